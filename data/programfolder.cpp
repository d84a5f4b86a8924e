// riridivu - piece-rate and hourly wage program
#include "programfolder.h"

#include "stagedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {
QString &folderOverride()
{
    // Empty means no override is set, and the executable's folder is used.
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
    // cleanPath removes ".." parts, doubled separators and a trailing separator. An empty folder
    // clears the override.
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

bool MakeFolderFor(const QString &filePath, QString *error)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // Cleared first, so an errno left by an earlier call is not reported as the reason.
    errno = 0;
    if (QDir().mkpath(folder))
        return true;
    // mkpath ends with the failing call, whose errno says why.
    const int why = errno;
    if (error) {
        *error = QStringLiteral("无法建立文件夹：%1").arg(QDir::toNativeSeparators(folder));
        // An errno of 0 records no reason, so only the folder message is given.
        if (why != 0)
            *error += QLatin1Char('\n') + FileErrorText(why);
    }
    return false;
}
