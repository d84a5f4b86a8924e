// riridivu - piece-rate and hourly wage program
#pragma once

#include <app/main.h>

#include <QStringList>

/// The class names of every work window the main window can open as an MDI window, whoever
/// registered it, sorted.
inline QStringList RegisteredWindowClasses()
{
    QStringList classes;
    const auto &registry = TFormmain::workWindows();
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it->create && it->kind == OpenKind::Window)
            classes << it.key();
    }
    classes.sort();
    return classes;
}
