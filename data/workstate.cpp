// riridivu - piece-rate and hourly wage program
#include "workstate.h"

int EntryMode = 0;
QString CurrentOperator;
qint64 SelectedRecordId = 0;
int ChildFormTop = 1;
int ChildFormLeft = 1;

void ResetWorkState()
{
    EntryMode = 0;
    CurrentOperator.clear();
    SelectedRecordId = 0;
    ChildFormTop = 1;
    ChildFormLeft = 1;
}
