// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

/// The folder that holds the settings file, dat/, backup/, report/ and the help folder.
/// By default the executable's folder; tests and benchmarks point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString &folder);

/// Path of a file or folder inside the program folder ("dat/kvrdemo.db").
QString ProgramPath(const QString &relative);

/// The database file inside the program folder.
QString DatabasePath();

/// Makes the folder that is to hold the file at filePath, with those above it; true when it is
/// there. False with the reason in error, in the words a clerk reads, when it cannot be made.
bool MakeFolderFor(const QString &filePath, QString *error);
