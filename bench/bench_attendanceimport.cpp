// riridivu - piece-rate and hourly wage program
#include "benchfixture.h"
// The attendance imports of 1,000 employees through the import dialog, for a month that already
// holds every one of them (each row replaces one), in both layouts: the time clock's summary
// and the hand-made sheet. Target: under 1 s from the click to the success message.

#include "benchdata.h"

#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlsbook.h>
#include <data/dbhouse.h>
#include <wages/drkq.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

// One sheet row for each benchmark employee, numbered from 0001 upward by number().
constexpr int Rows = BenchEmployees;
// Both layouts describe June: the time clock's period cell runs from the first to the thirtieth,
// and the hand-made sheet gives 6 as the month and the thirtieth as its date.
constexpr int Month = 6;
constexpr double TargetSeconds = 1.0;

std::map<std::string, ClickFigures> g_figures;
// Each case sets this before its runs. The open-file hook in main takes only the file name and
// joins it to the program folder, so the temp-folder part is never read.
QString g_sheet;

QString number(int i)
{
    // Numbers count from one and are padded to four digits: i = 0 gives "0001" and i = 41 gives
    // "0042".
    return QString::number(i + 1).rightJustified(4, QLatin1Char('0'));
}

QString days(int i)
{
    // Steps by half a day and repeats every 13 rows: i = 0 gives "20", i = 3 gives "21.5", i = 12
    // gives "26" and i = 13 gives "20" again.
    return QString::number(20 + (i % 13) * 0.5);
}

bool writeTimeClock(const QString &path, QString *error)
{
    XlsBook book;
    // The first sheet stays empty. The summary is on the second sheet, with the period at row 1,
    // column 1 and employee rows from row 4.
    book.addSheet(QStringLiteral("考勤记录"));
    const int sheet = book.addSheet(QStringLiteral("考勤汇总表"));
    book.setText(sheet, 1, 1, QStringLiteral("%1-06-01~%1-06-30").arg(BenchYear));
    for (int i = 0; i < Rows; ++i) {
        book.setText(sheet, 4 + i, 0, number(i));
        book.setText(sheet, 4 + i, 1, QStringLiteral("员工%1").arg(i + 1));
        book.setText(sheet, 4 + i, 2, QStringLiteral("车间%1").arg(i % BenchDepartments + 1));
        // Column 11 holds "26/" followed by the days, such as "26/21.5" for i = 3.
        book.setText(sheet, 4 + i, 11, QStringLiteral("26/") + days(i));
    }
    return book.save(path, error);
}

bool writeHandSheet(const QString &path, QString *error)
{
    XlsBook book;
    const int sheet = book.addSheet(QStringLiteral("考勤"));
    // Only the year column has a heading. Data rows begin at row 1, and the days go in as a number
    // rather than as text.
    book.setText(sheet, 0, 0, QStringLiteral("年份"));
    for (int i = 0; i < Rows; ++i) {
        book.setNumber(sheet, 1 + i, 0, BenchYear);
        book.setNumber(sheet, 1 + i, 1, Month);
        book.setText(sheet, 1 + i, 2, number(i));
        book.setText(sheet, 1 + i, 3, QStringLiteral("员工%1").arg(i + 1));
        book.setText(sheet, 1 + i, 4, QStringLiteral("车间%1").arg(i % BenchDepartments + 1));
        book.setNumber(sheet, 1 + i, 5, days(i).toDouble());
        book.setNumber(sheet, 1 + i, 6, 26);
        book.setText(sheet, 1 + i, 7, QStringLiteral("%1-06-30").arg(BenchYear));
    }
    return book.save(path, error);
}

/// One import through the dialog: answer the question, choose the file, import.
double importOnce(const char *button, QString *message)
{
    TFormdrkq dialog(nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    MessageResponder messages;
    auto *b = dialog.findChild<QPushButton *>(QString::fromLatin1(button));
    QElapsedTimer t;
    // Only the click is timed. Building and showing the dialog happen before the clock starts, and
    // the message text is read after it stops.
    t.start();
    b->click();
    const double seconds = t.nsecsElapsed() / 1e9;
    *message = messages.lastText();
    return seconds;
}

const struct Case
{
    const char *name;
    const char *button;
    const char *file;
    bool (*write)(const QString &, QString *);
} Cases[] = {
    {"BM_AttendanceImport/time_clock", "spSkinButton1", "clock.xls", &writeTimeClock},
    {"BM_AttendanceImport/hand_made", "spSkinButton2", "hand.xls", &writeHandSheet},
};

void BM_AttendanceImport(benchmark::State &state, const Case *c)
{
    g_sheet = QDir(QDir::tempPath()).filePath(QString::fromLatin1(c->file));
    ClickFigures f;
    double total = 0;
    for (auto _ : state) {
        const double seconds = importOnce(c->button, &f.message);
        state.SetIterationTime(seconds);
        total += seconds;
        f.worstSeconds = std::max(f.worstSeconds, seconds);
    }
    // Registration fixes five iterations, so the mean is the total divided by five.
    f.meanSeconds = total / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * Rows);
    g_figures[c->name] = f;
}

void printSummary()
{
    std::printf("\nImport of %d attendance rows over a month that holds them (target: under "
                "%.1f s):\n",
                Rows, TargetSeconds);
    for (const Case &c : Cases) {
        const auto found = g_figures.find(c.name);
        // A case whose benchmark did not run has no figures and prints nothing.
        if (found == g_figures.end())
            continue;
        PrintClickFigures(c.name, found->second, TargetSeconds);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_attendanceimport", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    QString error;
    for (const Case &c : Cases) {
        const QString path = QDir(program.folder()).filePath(QString::fromLatin1(c.file));
        // Both sheets are written once into the program folder before any benchmark runs; a failed
        // write ends the program.
        if (!c.write(path, &error))
            return program.fail(error);
        std::printf("%s: %d rows, %.1f KB\n", c.file, Rows, QFileInfo(path).size() / 1024.0);
    }
    const QString folder = program.folder();
    // Replaces the open-file dialog: each call returns the program folder joined to the current
    // case's file name, so each import reads the sheet its own case wrote.
    SetOpenFileNameHookForTest([folder](QWidget *, const QString &) {
        return QDir(folder).filePath(QFileInfo(g_sheet).fileName());
    });
    {
        // Counts the month's attendance rows before any import, to show that the month already
        // holds them.
        QSqlQuery q(program.house().database());
        q.exec(QStringLiteral("select count(*) from x_kqjlb where nf=%1 and yf=%2")
                   .arg(BenchYear)
                   .arg(Month));
        if (q.next())
            std::printf("Rows of the month before: %d\n", q.value(0).toInt());
    }
    for (const Case &c : Cases) {
        // Each registration keeps a pointer into the static Cases array, which outlives the run.
        benchmark::RegisterBenchmark(c.name, BM_AttendanceImport, &c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    const int rc = program.run(printSummary);
    SetOpenFileNameHookForTest({});
    return rc;
}
