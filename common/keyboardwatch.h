// riridivu - piece-rate and hourly wage program
#pragma once

class QKeyEvent;
class QWidget;

// Where the keyboard goes as the program's dialogs and message boxes open and close, watched
// for all of them in one place (InstallKeyboardWatch):
//
// - A dialog opens with the keyboard in a field and that field's text selected (FocusField):
//   the field its own opening chose, else its first field (FirstField). A message box keeps
//   its button. The text stays selected while the window system hands the keyboard about, up
//   to the clerk's first key or click in the dialog.
// - When a dialog or message box closes, the window it came from (the one active when it
//   opened) is made the active window again, with the keyboard where it was, so typing, Tab
//   and Alt work on without a click; also when the dialog closes right after its own message.
// - Enter held down in one window and repeating into another one (a dialog a button opened, or
//   the window behind a dialog that closed) moves and presses nothing there; a button presses
//   only for an Enter that went down on it (GateButton, clickgate.h). Both ask IsEnterRepeat.
// - A work window (TWorkWindow) turns its pages by the page keys, Ctrl+Tab and Ctrl+PgDn
//   forward, Ctrl+Shift+Tab and Ctrl+PgUp back, before anything else sees them (the MDI area
//   would switch windows by Ctrl+Tab, a grid would page by Ctrl+PgDn), and learns where its
//   keyboard is, through this one watch of the program's input.

/// Installs the watch on the running application; once, at start-up, before any window shows.
/// Further calls do nothing.
void InstallKeyboardWatch();

/// Puts the watch before every other filter of the program's input, so that it sees the page
/// keys first (an MDI area's own filter, installed later, would take Ctrl+Tab to switch
/// windows). A work window calls it as it first shows.
void PutKeyboardWatchFirst();

/// Whether press, a press of Enter, repeats an Enter held down: flagged so by the window system,
/// or the press of a release and press pair of one timestamp, the form some window systems give
/// a held key. Without the watch installed only the window system's flag tells.
bool IsEnterRepeat(const QKeyEvent *press);

/// The window the keyboard is in, or is on its way back to after a dialog closed: the window a
/// new dialog or message box comes from. Null when the program has none.
QWidget *KeyboardWindow();
