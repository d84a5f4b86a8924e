// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <functional>

class QWidget;

/// The name filters of the workbook dialogs.
inline const QString XlsSaveFilter = QStringLiteral("Excel文件 (*.xls)");
inline const QString XlsOpenFilter = QStringLiteral("Excel文件 (*.xls);;所有文件 (*.*)");

/// The save dialog: a chosen path ("" when cancelled). A chosen file is replaced without a
/// question, as the exports always did; a name without a suffix gets defaultSuffix.
/// chosenFilter, when given, receives the name filter the user chose ("" when a test answers).
QString ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                       QString *chosenFilter = nullptr);
/// The open dialog for an existing file, starting in initialFolder when given: a chosen path
/// ("" when cancelled).
QString ChooseOpenFile(QWidget *parent, const QString &filter,
                       const QString &initialFolder = QString());

/// Tests answer the dialogs instead: the hook gets the parent and the name filter and returns
/// the path, or "" to cancel. An empty function restores the dialog.
using FileNameHook = std::function<QString(QWidget *parent, const QString &filter)>;
void SetSaveFileNameHookForTest(FileNameHook hook);
void SetOpenFileNameHookForTest(FileNameHook hook);
