// riridivu - piece-rate and hourly wage program
#pragma once

class QMainWindow;

/// Asks every window but the main window to close: the work windows of its MDI area in the
/// order they were opened, then the hidden helper windows (which only hide). Stops at the first
/// window that refuses and returns false; the windows closed before it stay closed.
bool CloseOtherForms(QMainWindow *mainWindow);
