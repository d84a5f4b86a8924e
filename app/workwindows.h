// riridivu - piece-rate and hourly wage program
#pragma once

/// Registers every work window and dialog the main window can open (TFormmain::workWindows).
void RegisterWorkWindows();
