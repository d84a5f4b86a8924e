// riridivu - piece-rate and hourly wage program
#pragma once

#include "../testutil.h"

#include <reporting/reportpreview.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <functional>

/// Runs print, answering the report preview it shows with a PDF export into folder; the printed
/// text as PdfText reads it ("" when no preview showed). shown, when given, counts the previews;
/// fields or sources the layout names but the data lacks are logged.
inline QString PrintedText(const QString &folder, const std::function<void()> &print,
                           int *shown = nullptr)
{
    const QString pdf = QDir(folder).filePath(QStringLiteral("printed.pdf"));
    QFile::remove(pdf);
    int previews = 0;
    QStringList warnings;
    SetReportPreviewHookForTest([&](TReportPreview &preview) {
        ++previews;
        warnings = preview.document().warnings;
        QVERIFY(preview.exportPdfTo(pdf));
    });
    print();
    SetReportPreviewHookForTest({});
    if (shown)
        *shown = previews;
    if (!warnings.isEmpty())
        qWarning("report warnings: %s", qPrintable(warnings.join(QLatin1Char(';'))));
    return previews > 0 && QFile::exists(pdf) ? PdfText(pdf) : QString();
}
