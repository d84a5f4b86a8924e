// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <functional>

/// Shows a folder in the desktop's file manager.
void OpenFolder(const QString &path);
/// Opens a file in the desktop program that handles its kind.
void OpenDocument(const QString &path);
/// Sends OpenFolder ("folder") and OpenDocument ("document") calls to `hook` instead of the
/// desktop; an empty function restores the desktop.
void SetDesktopHookForTest(std::function<void(const QString &kind, const QString &path)> hook);
