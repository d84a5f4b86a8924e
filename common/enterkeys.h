// riridivu - piece-rate and hourly wage program
#pragma once

#include <functional>

class QEvent;
class QWidget;

// The keyboard walk of every window: Enter moves from field to field, a field reached by Enter
// or Tab has its whole text selected (typing replaces a "0"), and Enter on a focused button
// presses it (GateButton, clickgate.h). No button is ever a dialog's default, so Enter in a
// field never presses a button that does not have the focus. The repeats of Enter held down in
// another window reach no field (InstallKeyboardWatch, keyboardwatch.h).

/// A press or release of Enter or of the keypad's Enter: the one test every Enter rule uses.
bool IsEnterKey(const QEvent *event);

/// Gives w the focus as Tab would and selects its whole text (an edit, a spin box, an editable
/// list), also when it had the focus already.
void FocusField(QWidget *w);

/// Selects the whole text of w when it is an edit, a spin box or an editable list.
void SelectWholeText(QWidget *w);

/// A field of a window: where the clerk types or chooses (an edit, a list, a grid, a radio
/// button or check box), not a button that acts and not a tab strip.
bool IsField(const QWidget *w);
/// The field a window opens in: the first widget of its Tab chain that is shown and enabled and
/// takes typing or a choice from a list (an edit, a list, a grid), never a button, a tab strip
/// or a read-only edit; null when it has none.
QWidget *FirstField(const QWidget *window);

/// Runs an Enter handler; when the focus ends on another widget than it was on, that widget
/// has its whole text selected.
void RunEnterAction(const std::function<void()> &action);

/// Runs action (guarded) when Enter or keypad Enter is pressed in w; the key goes no further,
/// so it never reaches a dialog's default button. A field the action moves the focus to has
/// its text selected.
void OnEnter(QWidget *w, std::function<void()> action);
/// Enter in w moves the focus to next (FocusField).
void EnterMovesTo(QWidget *w, QWidget *next);
/// Runs action (guarded) when the focus leaves w; a box or menu taking the focus for a moment
/// is no leaving.
void OnFocusOut(QWidget *w, std::function<void()> action);
