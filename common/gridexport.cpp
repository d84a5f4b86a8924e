// riridivu - piece-rate and hourly wage program
#include "gridexport.h"

#include "dbgrid.h"
#include "filedialogs.h"

#include "desktop.h"
#include "messages.h"
#include "waitcursor.h"
#include "xlswriter.h"

#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>

namespace {

// How often the window is allowed to repaint while a long export runs.
constexpr int RepaintIntervalMs = 100;

QString tooManyRowsText()
{
    return QStringLiteral("数据超过%1行，无法导出到Excel文件！").arg(XlsMaxDataRows);
}

/// A grid column that goes to the sheet: its sheet column and its field in the query.
struct SheetColumn
{
    int column = 0;
    int field = -1; // -1: no such field (the drawn "序号" column); its cells stay empty
    FieldKind kind = FieldKind::Unknown;
};

QString valueText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return FloatText(v.toDouble());
    return v.toString();
}

QString dateText(const QVariant &v)
{
    const QString stored = valueText(v);
    // A stored date without a time already reads as it is shown.
    if (stored.size() <= 10)
        return stored;
    const QDateTime dt = ParseCanonicalDate(stored);
    // A text the column should not hold is still exported, as it stands.
    return dt.isValid() ? DisplayDateText(dt) : stored;
}

bool isEmptyText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

void writeWhole(XlsFile &xls, int row, int column, const QVariant &v)
{
    if (!v.isValid() || isEmptyText(v)) {
        XlsWriteInteger(xls, row, column, 0);
        return;
    }
    if (v.typeId() != QMetaType::Double) {
        bool ok = false;
        const qint64 i = v.toLongLong(&ok);
        if (ok) {
            XlsWriteInteger(xls, row, column, i);
            return;
        }
    }
    // A fraction in a whole-number column keeps its value rather than being cut.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return;
    if (std::trunc(d) == d && std::abs(d) < 9.0e15)
        XlsWriteInteger(xls, row, column, qint64(d));
    else
        XlsWriteNumber(xls, row, column, d);
}

void writeFloat(XlsFile &xls, int row, int column, const QVariant &v)
{
    if (!v.isValid() || isEmptyText(v)) {
        XlsWriteNumber(xls, row, column, 0);
        return;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        XlsWriteNumber(xls, row, column, d);
}

void writeCell(XlsFile &xls, int row, const SheetColumn &c, const QVariant &v)
{
    switch (c.kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        writeWhole(xls, row, c.column, v);
        return;
    case FieldKind::Double:
    case FieldKind::Currency:
        writeFloat(xls, row, c.column, v);
        return;
    case FieldKind::Date:
        XlsWriteLabel(xls, row, c.column, dateText(v));
        return;
    case FieldKind::Boolean:
        XlsWriteLabel(xls, row, c.column,
                      !v.isValid() ? QString()
                                   : v.toLongLong() != 0 ? QStringLiteral("True")
                                                         : QStringLiteral("False"));
        return;
    case FieldKind::Text:
    case FieldKind::AutoNumber:
    case FieldKind::Unknown:
        XlsWriteLabel(xls, row, c.column, valueText(v));
        return;
    }
}

QString chooseFileName(QWidget *parent)
{
    return ChooseSaveFile(parent, XlsSaveFilter, QStringLiteral("xls"));
}

void exportGrid(QWidget *parent, SharedQuery &query, const QList<GridColumn> &columns,
                bool skipFirstColumn)
{
    try {
        if (!query.isOpen() || query.isEmpty())
            return;
        // Told before the dialog, so nobody picks a file that cannot be written.
        if (query.recordCount() > XlsMaxDataRows) {
            ShowMessage(tooManyRowsText());
            return;
        }
    } catch (const std::exception &e) {
        ShowMessage(QStringLiteral("数据导出失败：%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    const QString path = chooseFileName(parent);
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        const WaitCursor wait;
        written = WriteGridXls(path, query, columns, skipFirstColumn, &error);
    }
    if (!written) {
        ShowMessage(QStringLiteral("数据导出失败：%1").arg(error));
        return;
    }
    ShowMessage(QStringLiteral("数据导出完毕！"));
    OpenFolder(QFileInfo(path).absolutePath());
}

} // namespace

bool WriteGridXls(const QString &path, SharedQuery &query, const QList<GridColumn> &columns,
                  bool skipFirstColumn, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!query.isOpen())
        return fail(QStringLiteral("没有可导出的数据"));
    try {
        // Rows are read by number and the current row never moves; an edit in progress is
        // posted first, so the sheet holds what the grid shows.
        if (query.state() == SharedQuery::State::Edit
            || query.state() == SharedQuery::State::Insert)
            query.post();
        if (query.isEmpty())
            return fail(QStringLiteral("没有可导出的数据"));
        if (query.recordCount() > XlsMaxDataRows)
            return fail(tooManyRowsText());

        QList<SheetColumn> sheet;
        for (int c = skipFirstColumn ? 1 : 0; c < columns.size(); ++c) {
            const GridColumn &gc = columns.at(c);
            if (!gc.visible)
                continue;
            SheetColumn sc;
            sc.column = c;
            sc.field = gc.field.isEmpty() ? -1 : query.fieldIndex(gc.field);
            if (sc.field >= 0)
                sc.kind = query.fields().at(sc.field).kind;
            sheet.append(sc);
        }

        QString reason;
        const std::unique_ptr<XlsFile> xls = XlsCreate(path, &reason);
        if (!xls)
            return fail(reason);
        XlsWriteFormat(*xls, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
        for (const SheetColumn &sc : std::as_const(sheet))
            XlsWriteLabel(*xls, 0, sc.column, columns.at(sc.column).title);

        QElapsedTimer sincePaint;
        sincePaint.start();
        // The query fetches as it is walked; fetchTo throws when the database fails mid-way,
        // and the unfinished file is then discarded.
        for (int r = 0; query.fetchTo(r); ++r) {
            if (r >= XlsMaxDataRows)
                return fail(tooManyRowsText());
            for (const SheetColumn &sc : std::as_const(sheet)) {
                if (sc.field < 0)
                    continue;
                try {
                    writeCell(*xls, r + 1, sc, query.valueAt(r, sc.field));
                } catch (const std::exception &) {
                    // A calculated value that fails leaves its cell empty; the rest is written.
                }
            }
            if (sincePaint.elapsed() >= RepaintIntervalMs) {
                // Repaint only: a click or key in the middle of the walk must not run a handler.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                sincePaint.restart();
            }
        }
        if (!XlsClose(*xls, &reason))
            return fail(reason);
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

void ExportGridToXls(QWidget *parent, SharedQuery &query, const QList<GridColumn> &columns)
{
    exportGrid(parent, query, columns, true);
}

void ExportGridToXlsAll(QWidget *parent, SharedQuery &query, const QList<GridColumn> &columns)
{
    exportGrid(parent, query, columns, false);
}


void ExportGridToXls(TDbGrid *grid)
{
    if (grid && grid->query())
        ExportGridToXls(grid, *grid->query(), grid->columns());
}

void ExportGridToXlsAll(TDbGrid *grid)
{
    if (grid && grid->query())
        ExportGridToXlsAll(grid, *grid->query(), grid->columns());
}
