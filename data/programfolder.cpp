// riridivu - piece-rate and hourly wage program
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    folderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramPath(const QString &relative)
{
    return QDir(ProgramFolder()).filePath(relative);
}

QString DatabasePath()
{
    return ProgramPath(QStringLiteral("dat/kvrdemo.db"));
}
