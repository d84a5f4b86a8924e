// riridivu - piece-rate and hourly wage program
#pragma once

#include "../testutil.h"

#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/xlsreader.h>

#include <QApplication>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Driving the wage entry windows as a user does: typing into named fields, Enter, and the
// modal dialogs they open.

/// Types text into the widget: ASCII key by key, anything else as an input method commits it.
inline void typeText(QWidget *widget, const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii) {
        QTest::keyClicks(widget, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

/// Empties the named edit and types text into it key by key (key filters apply).
inline void typeInto(QWidget *window, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(window, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->clear();
    typeText(edit, text);
}

inline QString textOf(QWidget *window, const char *name)
{
    return child<QLineEdit>(window, name)->text();
}

/// Clicks an export button with the save dialog answered; the first rows of the sheet written,
/// each row's cells joined by "|" (an empty list when nothing was written).
inline QStringList exportedRows(QWidget *window, const char *button, int rows)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("导出.xls"));
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    SetDesktopHookForTest([](const QString &, const QString &) {});
    child<QPushButton>(window, button)->click();
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    XlsWorkbook book;
    QStringList result;
    if (!QFileInfo::exists(path) || !book.open(path) || !book.selectSheet(0))
        return result;
    for (int r = 0; r < rows && r < book.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < book.columnCount(); ++c)
            cells << book.cell(c, r);
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}
