// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// Installs Qt's own Chinese translation (qtbase_zh_CN), so the file, print and folder
/// dialogs and the standard buttons read Chinese. `folder` empty: Qt's translations folder.
/// False when the file is missing or unreadable; the program then runs on with Qt's English.
bool InstallQtChineseTranslation(const QString &folder = QString());
