// riridivu - piece-rate and hourly wage program
#pragma once

class QAbstractButton;

/// A button whose click is running ignores the clicks made meanwhile: those delivered while its
/// handlers run (an event loop inside them) and those queued while they ran, delivered just
/// after (told by the input events' timestamps, which the window system gives in one clock). So
/// a second click on a long query, summary or generation does not run it a second time.
/// The gate hands the input it lets through straight to the button, past the event filters
/// installed on the button before it: install it first, right after making the button.
void GateClicks(QAbstractButton *button);
