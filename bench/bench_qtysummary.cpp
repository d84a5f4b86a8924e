// riridivu - piece-rate and hourly wage program
// The quantity summaries on the factory database: each variant's "统计" for a month and for a
// year of dates, to the first screen with count and totals, against one plain GROUP BY of the
// same rows in the same run; and the by-employee printout of a month to its first preview page
// and to a PDF file.

#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <reporting/reportpreview.h>
#include <reporting/reportrender.h>
#include <wages/cjclhz.h>
#include <wages/khhzcx.h>
#include <wages/qtysummary.h>
#include <wages/ygclhz.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace {

// Which of the three summary windows a case drives.
enum class Window { EmployeeSteps, Workshops, Styles };

struct Case
{
    const char *name;
    Window window;
    bool year;          // a year of dates, else March
    bool withWorkshops; // the workshop summary's mode
    // Holds a %1 placeholder, filled with MonthWhere or YearWhere by the case's year flag.
    const char *plain;  // the plain GROUP BY of the same rows
};

// The month is picked by the nf and yf columns; the year is picked by a range on rq instead.
const char *const MonthWhere = "where nf=2024 and yf=3";
const char *const YearWhere = "where rq>='2024-01-01' and rq<='2024-12-31'";

// Eight cases, each with a month and a year variant. The two steps_ cases use the workshop window
// with withWorkshops false. main registers them in this order.
const Case Cases[] = {
    {"BM_Summary/employee_steps_month", Window::EmployeeSteps, false, true,
     "select nf,yf,ygbh,ygxm,gxbh,gxmc,bmmc,sum(sl) from jjgzbak %1 "
     "group by nf,yf,ygbh,ygxm,gxbh,gxmc,bmmc"},
    {"BM_Summary/employee_steps_year", Window::EmployeeSteps, true, true,
     "select ygbh,ygxm,gxbh,gxmc,bmmc,sum(sl) from jjgzbak %1 group by ygbh,ygxm,gxbh,gxmc,bmmc"},
    {"BM_Summary/workshops_month", Window::Workshops, false, true,
     "select nf,yf,bmmc,hh,gxbh,gxmc,sum(sl) from jjgzbak %1 group by nf,yf,bmmc,hh,gxbh,gxmc"},
    {"BM_Summary/workshops_year", Window::Workshops, true, true,
     "select nf,yf,bmmc,hh,gxbh,gxmc,sum(sl) from jjgzbak %1 group by nf,yf,bmmc,hh,gxbh,gxmc"},
    {"BM_Summary/steps_month", Window::Workshops, false, false,
     "select nf,yf,gxbh,gxmc,sum(sl) from jjgzbak %1 group by nf,yf,gxbh,gxmc"},
    {"BM_Summary/steps_year", Window::Workshops, true, false,
     "select nf,yf,gxbh,gxmc,sum(sl) from jjgzbak %1 group by nf,yf,gxbh,gxmc"},
    {"BM_Summary/styles_month", Window::Styles, false, true,
     "select nf,yf,hh,gxbh,gxmc,sum(sl),sum(sl*gxdj) from jjgzbak %1 group by nf,yf,hh,gxbh,gxmc"},
    {"BM_Summary/styles_year", Window::Styles, true, true,
     "select hh,gxbh,gxmc,sum(sl),sum(sl*gxdj) from jjgzbak %1 group by hh,gxbh,gxmc"},
};

constexpr double MonthTargetMs = 1000;
constexpr double YearTargetMs = 3000;
// A case passes only if its slowest window time is at most three times the mean time of its plain
// statement.
constexpr double RatioGoal = 3;
constexpr double PreviewTargetMs = 2000;
constexpr double PdfTargetMs = 10000;

struct Figures
{
    double worstMs = 0;
    double plainMs = 0;
    QString count; // the styles' quantity
    QString total; // the styles' amount
};
std::map<std::string, Figures> g_figures;

// Times are maxima over the printout's iterations; pages and rows keep the values of the last
// iteration.
struct PrintFigures
{
    double layoutMs = 0; // laying out every page of the document alone
    double previewMs = 0;
    double pdfMs = 0;
    int pages = 0;
    int rows = 0;
};
PrintFigures g_print;

Tdbhouse *g_house = nullptr;
// The three windows are built once in main and shared by every case, so each case's settings
// persist into the next until setUpCase overwrites them.
std::unique_ptr<TFormygclhz> g_ygclhz;
std::unique_ptr<TFormcjclhz> g_cjclhz;
std::unique_ptr<TFormkhhzcx> g_khhzcx;
QString g_outFolder;

// Returns null when no descendant has that name, yet callers dereference the result at once, so
// each name used must exist in its window.
template <class T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

/// Runs the plain statement through all its rows; milliseconds.
double plainGroupBy(const Case &c)
{
    // The time covers exec and stepping through every row. Forward-only lets the driver drop rows
    // once passed.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(g_house->database());
    q.setForwardOnly(true);
    const QString sql = QString::fromLatin1(c.plain).arg(
        QString::fromLatin1(c.year ? YearWhere : MonthWhere));
    // On failure the error goes to stderr, but the elapsed time is still returned.
    if (!q.exec(sql))
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    int rows = 0;
    while (q.next())
        ++rows;
    return t.nsecsElapsed() / 1e6;
}

QWidget *windowOf(const Case &c)
{
    switch (c.window) {
    case Window::EmployeeSteps:
        return g_ygclhz.get();
    case Window::Workshops:
        return g_cjclhz.get();
    case Window::Styles:
        return g_khhzcx.get();
    }
    return nullptr;
}

// Both the year/month spin boxes and the date range are filled on every case; the checked radio
// button decides which one the window uses. The year button is RadioButton1 in the styles window
// and rb2 in the others; the date edits are Edit2/Edit3 there and Edit1/Edit2 elsewhere.
void setUpCase(const Case &c)
{
    QWidget *w = windowOf(c);
    child<QSpinBox>(w, "SpinEdit1")->setValue(2024);
    child<QSpinBox>(w, "SpinEdit2")->setValue(3);
    const bool styles = c.window == Window::Styles;
    child<QRadioButton>(w, c.year ? (styles ? "RadioButton1" : "rb2") : "rb1")->setChecked(true);
    child<QLineEdit>(w, styles ? "Edit2" : "Edit1")->setText(QStringLiteral("2024-01-01"));
    child<QLineEdit>(w, styles ? "Edit3" : "Edit2")->setText(QStringLiteral("2024-12-31"));
    if (c.window == Window::Workshops)
        child<QRadioButton>(w, c.withWorkshops ? "rbb1" : "rbb2")->setChecked(true);
}

// Setup runs once before the loop. Each iteration times only the click and the first paint of the
// grids. The plain statement runs after the time is taken, so it stays out of the iteration time;
// its mean goes to the plain_ms counter.
void BM_Summary(benchmark::State &state, const Case &c)
{
    QWidget *w = windowOf(c);
    setUpCase(c);
    Figures f;
    double plainTotal = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        child<QPushButton>(w, "spSkinButton2")->click();
        // The user sees the answer once the grid has painted its first screen.
        for (TDbGrid *grid : w->findChildren<TDbGrid *>()) {
            if (grid->isVisible())
                grid->viewport()->repaint();
        }
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        f.worstMs = std::max(f.worstMs, ms);
        plainTotal += plainGroupBy(c);
    }
    f.plainMs = plainTotal / double(state.iterations());
    // The panels are read after the last iteration: the count from panel 1 and the total from
    // panel 3.
    auto *sb1 = child<StatusPanels>(w, "sb1");
    f.count = sb1->panelText(1);
    f.total = sb1->panelText(3);
    state.counters["plain_ms"] = f.plainMs;
    g_figures[c.name] = f;
}

// "按员工打印" for March: about 30,000 rows.
void BM_ByEmployeePrint(benchmark::State &state)
{
    // Every iteration writes the same PDF path in the program's folder.
    const QString pdf = g_outFolder + QStringLiteral("/byemployee.pdf");
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        double previewMs = 0;
        double pdfMs = 0;
        // Inside the hook, previewMs is read from t after show and grab, so it covers the time
        // from the click to the first page painted. The PDF export and a second rendering from
        // qc1's rows are timed separately and are not part of previewMs.
        SetReportPreviewHookForTest([&](TReportPreview &preview) {
            preview.resize(1000, 700);
            preview.show();
            preview.grab();
            previewMs = t.nsecsElapsed() / 1e6;
            QElapsedTimer p;
            p.start();
            preview.exportPdfTo(pdf);
            pdfMs = p.nsecsElapsed() / 1e6;
            g_print.pages = preview.document().pageCount();
            QElapsedTimer l;
            l.start();
            // The rendered document is discarded; only the time to lay out every page again is
            // kept.
            const ReportDocument again = RenderReport(preview.layout(),
                                                      QtySummaryReportData(g_house->query(
                                                          QStringLiteral("qc1"))));
            g_print.layoutMs = std::max(g_print.layoutMs, l.nsecsElapsed() / 1e6);
        });
        child<QSpinBox>(g_ygclhz.get(), "SpinEdit1")->setValue(2024);
        child<QSpinBox>(g_ygclhz.get(), "SpinEdit2")->setValue(3);
        // If the hook is never called, previewMs stays 0 and g_print.pages stays 0, and
        // printSummary then leaves out the printout line.
        child<QPushButton>(g_ygclhz.get(), "spSkinButton5")->click();
        // The hook is cleared after the click, so later previews elsewhere do not run it.
        SetReportPreviewHookForTest({});
        state.SetIterationTime(previewMs / 1000);
        g_print.previewMs = std::max(g_print.previewMs, previewMs);
        g_print.pdfMs = std::max(g_print.pdfMs, pdfMs);
        // toInt yields 0 when panel 1 does not hold a plain number.
        g_print.rows = child<StatusPanels>(g_ygclhz.get(), "sb1")->panelText(1).toInt();
    }
}

void printSummary()
{
    std::printf("\nQuantity summaries (targets: a month under %.0f ms, a year under %.0f ms, "
                "at most %.0fx a plain GROUP BY of the same rows):\n",
                MonthTargetMs, YearTargetMs, RatioGoal);
    for (const Case &c : Cases) {
        const auto found = g_figures.find(c.name);
        if (found == g_figures.end())
            continue;
        const Figures &f = found->second;
        const double target = c.year ? YearTargetMs : MonthTargetMs;
        // The ratio is 0 when no plain time was measured. For example, 900 ms against a plain 250
        // ms gives 3.60, which misses even though it is under the 1000 ms target.
        const double ratio = f.plainMs > 0 ? f.worstMs / f.plainMs : 0;
        std::printf("  %-36s slowest %7.1f ms  plain GROUP BY %7.1f ms  ratio %4.2f  panels %7s / "
                    "%-12s %s\n",
                    c.name, f.worstMs, f.plainMs, ratio, qPrintable(f.count), qPrintable(f.total),
                    f.worstMs < target && ratio <= RatioGoal ? "ok" : "MISSES");
    }
    if (g_print.pages == 0)
        return;
    std::printf("\nBy-employee printout of March (%d rows, %d pages): first preview page "
                "%.0f ms (target %.0f; of it %.0f ms reading the rows and laying out every page), PDF %.0f ms "
                "(target %.0f) %s\n",
                g_print.rows, g_print.pages, g_print.previewMs, PreviewTargetMs, g_print.layoutMs,
                g_print.pdfMs, PdfTargetMs,
                g_print.previewMs < PreviewTargetMs && g_print.pdfMs < PdfTargetMs ? "ok"
                                                                                  : "MISSES");
}

} // namespace

int main(int argc, char **argv)
{
    // The summaries only read: the cached file itself serves.
    BenchProgram program(argc, argv, {"bench_qtysummary", BenchDatabase::Factory});
    if (!program.ok())
        return 1;
    // Set before the windows are built and before any benchmark reads it.
    g_house = &program.house();
    g_outFolder = program.folder();
    // A message would stop the run: it is recorded and printed instead.
    MessageResponder messages;
    g_ygclhz = std::make_unique<TFormygclhz>();
    g_cjclhz = std::make_unique<TFormcjclhz>();
    g_khhzcx = std::make_unique<TFormkhhzcx>();
    // Every window is shown at the same size, and one event pass lets them finish showing before
    // any timing.
    for (QWidget *w : std::initializer_list<QWidget *>{g_ygclhz.get(), g_cjclhz.get(),
                                                        g_khhzcx.get()}) {
        w->resize(1000, 620);
        w->show();
    }
    QCoreApplication::processEvents();

    for (const Case &c : Cases) {
        // c refers to an element of the static Cases array, so it outlives the run.
        benchmark::RegisterBenchmark(c.name, BM_Summary, c)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::RegisterBenchmark("BM_ByEmployeePrint", BM_ByEmployeePrint)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    // Called once the benchmarks finish.
    const int rc = program.run([&messages] {
        printSummary();
        for (const QString &text : messages.texts())
            std::printf("message: %s\n", qPrintable(text));
    });
    // The windows are destroyed here, while program and its database still exist. The globals
    // would otherwise be destroyed only after main returns.
    g_ygclhz.reset();
    g_cjclhz.reset();
    g_khhzcx.reset();
    return rc;
}
