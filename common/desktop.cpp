// riridivu - piece-rate and hourly wage program
#include "desktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <utility>

namespace {

std::function<void(const QString &, const QString &)> s_hook;

void open(const QString &kind, const QString &path)
{
    if (s_hook) {
        s_hook(kind, path);
        return;
    }
    // Without a GUI there is no desktop to ask. A failure is ignored: the caller's work is
    // done, and the user can still open the folder by hand.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // A file URL, never a command line: the path cannot change what is run.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

void OpenFolder(const QString &path)
{
    open(QStringLiteral("folder"), path);
}

void OpenDocument(const QString &path)
{
    open(QStringLiteral("document"), path);
}

void SetDesktopHookForTest(std::function<void(const QString &kind, const QString &path)> hook)
{
    s_hook = std::move(hook);
}
