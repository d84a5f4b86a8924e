// riridivu - piece-rate and hourly wage program
#pragma once

class QAbstractButton;

/// Takes every input of button, by mouse and by keyboard, through one filter, installed when
/// the button is made (MakeButton does; a button made another way calls it right after `new`).
///
/// - Enter or keypad Enter on the focused button presses it as a click does (Space keeps Qt's
///   own handling). A press counts only for a key that went down while this button had the
///   focus: the repeats of a held key, flagged by the window system or coming as release/press
///   pairs of one timestamp, press nothing, also after the window changed under the key
///   (IsEnterRepeat, keyboardwatch.h).
/// - A press by Enter or by the mouse is one press, gated alike: while its handlers run, the
///   input delivered meanwhile (an event loop inside them) and the input queued meanwhile,
///   delivered just after (told by the input events' timestamps, which the window system gives
///   in one clock), press nothing. So a second click or Enter on a long query, summary or
///   generation does not run it a second time.
///
/// The filter hands the input straight to the button to time the handlers' run: a filter
/// installed on the button later still sees the input first; one installed before would not.
void GateButton(QAbstractButton *button);
