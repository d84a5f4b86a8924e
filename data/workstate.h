// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

// Program-wide working state, one value for the whole run.

/// Which entry window the entry buffer serves: 1, 2 or 3; 0 before any entry window was shown.
extern int EntryMode;
/// Code of the logged-in operator as stored in userk.dm; set only by a successful login.
extern QString CurrentOperator;
/// iid of the list-grid row last clicked, to find the row again after a refresh.
extern qint64 SelectedRecordId;
/// Where the work windows place themselves when shown.
extern int ChildFormTop;
extern int ChildFormLeft;

/// Back to the values of a fresh start (tests).
void ResetWorkState();
