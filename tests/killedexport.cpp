// riridivu - piece-rate and hourly wage program
// An export that another process kills half-way, for the tests of what it leaves behind.
//
//     riri_killedexport xls|bmp <file>
//
// xls: begins the worksheet and writes ten thousand cells; bmp: writes the first three of
// twenty page images of a report. Then prints "writing" and waits to be killed (it gives up
// after a minute, leaving the export unfinished).

#include <common/xlswriter.h>
#include <reporting/reportrender.h>

#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void waitToBeKilled()
{
    std::printf("writing\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "xls") != 0 && std::strcmp(argv[1], "bmp") != 0)) {
        std::fprintf(stderr, "usage: %s xls|bmp <file>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    QString error;
    if (std::strcmp(argv[1], "xls") == 0) {
        const std::unique_ptr<XlsFile> xls = XlsCreate(path, &error);
        if (!xls) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        for (int row = 0; row < 10000; ++row)
            XlsWriteLabel(*xls, row, 0, QStringLiteral("第%1行").arg(row));
        waitToBeKilled();
        return 0;
    }
    QGuiApplication app(argc, argv);
    ReportDocument document;
    document.pages.resize(20);
    WriteReportImages(document, path, "BMP", 20, nullptr, &error, [](int done, int) {
        if (done == 3)
            waitToBeKilled();
        return true;
    });
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
}
