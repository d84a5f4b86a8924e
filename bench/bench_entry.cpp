// riridivu - piece-rate and hourly wage program
// Piece-work entry on the factory-size database: every Enter of the entry grids of the three
// entry windows (style, step and employee lookups, the plain moves) and the quantity post must
// answer in under 16 ms, so the operator never waits on the keyboard; saving a sheet of 100
// rows (30 listed steps in the step sheet) into the year of records must take under 100 ms, and
// listing a style of 30 steps under 50 ms.

#include "benchdata.h"
#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/gzlr2.h>
#include <entry/gzlr3.h>
#include <entry/sglr.h>
#include <entry/sgcxtab.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times the operator's keys and saves in three entry windows, on a writable copy of the factory
// database. main picks a style, its seventh step and that step's price, a number matching one
// employee, a style of at least 30 steps and the first employee, then shows the TFormgzlr2 window
// as g_entry. A key benchmark moves the grid's cell to a row, sets that row's fields untimed,
// sends Enter, and checks the column it lands in and the fields it filled. A save benchmark fills
// the buffer table jjgz_sgk, triggers N1 and counts the records added to jjgzbak. Samples turns
// each benchmark's times into a mean, a 99th percentile and a worst figure in g_figures, which
// printSummary prints after the run.
constexpr double KeyTargetMs = 16.0;
constexpr double SaveTargetMs = 100.0;
constexpr double ListTargetMs = 50.0;
constexpr int SheetRows = 100;

struct Figures
{
    double meanMs = 0;
    double p99Ms = 0;
    double worstMs = 0;
    double targetMs = 0;
};
std::map<std::string, Figures> g_figures;

Tdbhouse *g_house = nullptr;
TFormgzlr2 *g_window = nullptr;
// withWindow points this at another window for its benchmark and back at g_window afterwards;
// goTo, pressEnter and currentColumn all go through it.
TEntryWindow *g_entry = nullptr; // the entry window the keys go to
QString g_style;     // a style of the factory
QString g_step;      // one of its process numbers
double g_price = 0;
QStringList g_employee; // number, name, workshop

// Binds the values in order to the ? placeholders and returns the first column of the first row.
// It returns an invalid QVariant when the query fails or finds no row, which later reads as 0 or
// an empty string.
QVariant scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(g_house->database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

// The prepare and expect lambdas read and set the current row's fields through this named shared
// query, whichever entry window is shown.
SharedQuery &sheet()
{
    return g_house->query(QStringLiteral("qsg"));
}

/// Times of one benchmark's runs, in seconds.
class Samples
{
public:
    void add(benchmark::State &state, double s)
    {
        // Under manual timing, the time given here is what the library reports, not the span
        // between PauseTiming and ResumeTiming.
        state.SetIterationTime(s);
        m_times.push_back(s);
    }
    void record(const std::string &key, double targetMs)
    {
        if (m_times.empty())
            return;
        std::vector<double> sorted = m_times;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double s : sorted)
            total += s;
        // The index is the floor of n x 0.99, capped at the last: for 200 runs it is 198, the
        // second slowest; for 20 runs 19.8 floors to 19, the slowest.
        const size_t p99 = std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99));
        // Seconds become milliseconds; a target of 0 marks a figure printed for comparison only.
        g_figures[key] = {total * 1000 / double(sorted.size()), sorted.at(p99) * 1000,
                          sorted.back() * 1000, targetMs};
    }

private:
    std::vector<double> m_times;
};

/// The grid's current cell, as the operator's arrow keys would leave it.
void goTo(int row, int column)
{
    TDbGrid *grid = g_entry->DBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(grid->queryModel()->index(row, column));
}

void pressEnter()
{
    // Press and release are both delivered synchronously with sendEvent, so the grid's key
    // handling has run when this returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(g_entry->DBGrid1, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(g_entry->DBGrid1, &release);
}

/// Times Enter in column on a row prepared by prepare (not timed); expect checks the outcome.
void timeEnter(benchmark::State &state, const std::string &key, int column,
               const std::function<void(int row)> &prepare,
               const std::function<bool(int row)> &expect, int rows = SheetRows)
{
    MessageResponder responder;
    Samples samples;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rows cycle from 0 to rows - 2 and never reach the last one, so the row after the current
        // one always exists for the checks that expect row + 1. With 100 rows, run 99 goes back to
        // row 0.
        const int row = run++ % (rows - 1);
        goTo(row, column);
        prepare(row);
        // Messages from the untimed preparation are cleared, so any message counted afterwards
        // came from the timed Enter.
        responder.clear();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        pressEnter();
        // The run's time is recorded before the check, so a failing run still appears in the
        // figures.
        samples.add(state, t.nsecsElapsed() / 1e9);
        // Any message the responder counts is a failure, as is a wrong column or field.
        if (responder.count() > 0 || !expect(row)) {
            state.SkipWithError(qPrintable(QStringLiteral("unexpected outcome: %1")
                                               .arg(responder.lastText())));
            break;
        }
    }
    samples.record(key, KeyTargetMs);
}

int currentColumn()
{
    return g_entry->DBGrid1->currentIndex().column();
}

void BM_EnterStyle(benchmark::State &state)
{
    timeEnter(
        state, "Enter: style lookup", TFormgzlr2::ColStyle,
        [](int) { sheet().setFieldText(QStringLiteral("hh"), g_style); },
        [](int) { return currentColumn() == TFormgzlr2::ColStep; });
}

void BM_EnterStep(benchmark::State &state)
{
    timeEnter(
        state, "Enter: step lookup and fill", TFormgzlr2::ColStep,
        [](int) {
            g_window->ehh->setText(g_style);
            sheet().setFieldText(QStringLiteral("hh"), g_style);
            sheet().setFieldText(QStringLiteral("gxbh"), g_step);
        },
        [](int) {
            // g_price was read from sgkgx for the same style and step, so the exact comparison
            // expects Enter to fill that same stored value.
            return currentColumn() == TFormgzlr2::ColQuantity
                && sheet().asFloat(QStringLiteral("gxdj")) == g_price;
        });
}

void BM_EnterMove(benchmark::State &state)
{
    timeEnter(
        state, "Enter: to the next column", TFormgzlr2::ColPrice, [](int) {},
        [](int) { return currentColumn() == TFormgzlr2::ColQuantity; });
}

void BM_QuantityPost(benchmark::State &state)
{
    timeEnter(
        state, "Enter: quantity posted", TFormgzlr2::ColQuantity,
        [](int) {
            SharedQuery &q = sheet();
            q.setFieldText(QStringLiteral("hh"), g_style);
            q.setFieldText(QStringLiteral("gxbh"), g_step);
            q.setFieldDouble(QStringLiteral("gxdj"), g_price);
            q.setFieldDouble(QStringLiteral("sl"), 12);
        },
        [](int row) {
            // With every field filled, Enter posts the row: expect wants the sheet on the next
            // row, back at the style column and in the Browse state.
            return sheet().row() == row + 1 && currentColumn() == TFormgzlr2::ColStyle
                && sheet().state() == SharedQuery::State::Browse;
        });
}

// The floor under every post: one committed update of a buffer row, nothing else. The buffer is
// the connection's own temporary table, so no commit waits for the disk.
void BM_CommitFloor(benchmark::State &state)
{
    Samples samples;
    // Each run adds 1 to sl of the buffer row with the lowest iid.
    const qint64 iid = scalar(QStringLiteral("select min(iid) from jjgz_sgk")).toLongLong();
    QSqlQuery q(g_house->database());
    q.prepare(QStringLiteral("update jjgz_sgk set sl=ifnull(sl,0)+1 where iid=?"));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        q.addBindValue(iid);
        q.exec();
        samples.add(state, t.nsecsElapsed() / 1e9);
    }
    samples.record("floor: one committed update", KeyTargetMs);
}

// For comparison, what a post cost while the buffer was a table of the database file: one
// committed update of a row in the file, whose rollback journal is synced to disk. (The copy of
// the database is the benchmark's own; the value is put back afterwards.)
void BM_FileCommit(benchmark::State &state)
{
    Samples samples;
    QSqlQuery q(g_house->database());
    q.prepare(QStringLiteral("update main.x_kqcs set je=ifnull(je,0)+? "
                             "where rowid=(select min(rowid) from main.x_kqcs)"));
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        q.addBindValue(1);
        // A run counts only if exactly one row changed, and runs counts those, so the put-back
        // below subtracts exactly what was added.
        const bool ok = q.exec() && q.numRowsAffected() == 1;
        samples.add(state, t.nsecsElapsed() / 1e9);
        if (!ok) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            break;
        }
        ++runs;
    }
    // Adds -runs to the same row, returning je to its value before the benchmark.
    q.addBindValue(-runs);
    q.exec();
    samples.record("file: one committed update", 0);
}

// F2 on a sheet of 100 filled rows: the current row posted, the clean-up, the copy into the
// year of records, the fresh sheet, all in one transaction. afterQueryTab: the operator looked
// at a month of saved records (about 200,000) on the query tab before coming back to enter.
void BM_SaveSheet(benchmark::State &state, bool afterQueryTab)
{
    MessageResponder responder;
    Samples samples;
    // Counted once before the loop and carried forward through before = after, so each save must
    // add exactly SheetRows records to jjgzbak.
    qint64 before = scalar(QStringLiteral("select count(*) from jjgzbak")).toLongLong();
    for (auto _ : state) {
        state.PauseTiming();
        g_window->Edit1->setText(g_employee.at(0));
        g_window->Edit10->setText(g_employee.at(1));
        QSqlQuery fill(g_house->database());
        // With no where clause, every row of jjgz_sgk gets the same employee, style, step and
        // price, a quantity of 3 and je of price x 3.
        fill.prepare(QStringLiteral("update jjgz_sgk set ygbh=?, ygxm=?, hh=?, gxbh=?, "
                                    "gxmc='bench', gxdj=?, sl=3, je=?*3"));
        fill.addBindValue(g_window->Edit1->text());
        fill.addBindValue(g_window->Edit10->text());
        fill.addBindValue(g_style);
        fill.addBindValue(g_step);
        fill.addBindValue(g_price);
        fill.addBindValue(g_price);
        fill.exec();
        // The buffer is reopened after the direct SQL update, so the timed save starts from the
        // rows just written.
        g_window->buffer().reopen();
        if (afterQueryTab) {
            // The query tab is shown for month 06 of BenchYear and then left again, all before the
            // timing starts.
            g_window->TabSheet2->Edit7->setText(QString::number(BenchYear));
            g_window->TabSheet2->ComboBox3->setEditText(QStringLiteral("06"));
            g_window->PageControl1->setCurrentWidget(g_window->TabSheet2);
            g_window->PageControl1->setCurrentWidget(g_window->TabSheet1);
        }
        goTo(0, TFormgzlr2::ColQuantity);
        responder.clear();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        g_window->N1->trigger();
        samples.add(state, t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        const qint64 after = scalar(QStringLiteral("select count(*) from jjgzbak")).toLongLong();
        state.ResumeTiming();
        // A run passes only with the success message and exactly SheetRows new records; otherwise
        // the last message is reported.
        if (responder.lastText() != QStringLiteral("数据保存成功！")
            || after != before + SheetRows) {
            state.SkipWithError(qPrintable(responder.lastText()));
            break;
        }
        before = after;
    }
    samples.record(afterQueryTab ? "F2: save, after the query tab"
                                 : "F2: save a sheet of 100 rows",
                   SaveTargetMs);
}

// --- The other two entry windows ------------------------------------------------------------

QString g_uniqueEmployee; // a number that finds exactly one employee
QString g_style30;        // a style of 30 steps (or the nearest above)
int g_style30Steps = 0;

/// Runs body with an entry window of type W shown in place of the mode-1 window.
template <class W>
void withWindow(const std::function<void(W *)> &body)
{
    // The window is sized and shown, with pending events processed, before g_entry switches to it
    // and body runs.
    auto window = std::make_unique<W>();
    window->resize(1280, 760);
    window->show();
    QCoreApplication::processEvents();
    g_entry = window.get();
    body(window.get());
    // The window's buffer is discarded before the window is destroyed. g_entry then returns to
    // g_window, whose buffer is installed again for the benchmarks that follow.
    window->buffer().discard();
    window.reset();
    g_entry = g_window;
    g_window->buffer().install();
}

void BM_Mode2Enter(benchmark::State &state, int column)
{
    withWindow<TFormsglr>([&](TFormsglr *w) {
        w->Edit1->setText(g_style);
        // fillStep is used only by the quantity case, which sets the step, its price, the employee
        // and a quantity of 12 before Enter posts the row.
        const auto fillStep = [] {
            SharedQuery &q = sheet();
            q.setFieldText(QStringLiteral("gxbh"), g_step);
            q.setFieldDouble(QStringLiteral("gxdj"), g_price);
        };
        // The column given at registration picks the case; any column not listed, here
        // ColQuantity, times the quantity post.
        switch (column) {
        case TFormsglr::ColEmployee:
            timeEnter(
                state, "mode 2: Enter: employee lookup", column,
                [](int) { sheet().setFieldText(QStringLiteral("ygbh"), g_uniqueEmployee); },
                [](int) { return currentColumn() == TFormsglr::ColWorkshop; });
            break;
        case TFormsglr::ColStep:
            timeEnter(
                state, "mode 2: Enter: step lookup and fill", column,
                [](int) { sheet().setFieldText(QStringLiteral("gxbh"), g_step); },
                [](int) {
                    return currentColumn() == TFormsglr::ColQuantity
                        && sheet().asFloat(QStringLiteral("gxdj")) == g_price;
                });
            break;
        case TFormsglr::ColStepName:
            timeEnter(
                state, "mode 2: Enter: to the next column", column, [](int) {},
                [](int) { return currentColumn() == TFormsglr::ColUnit; });
            break;
        default:
            timeEnter(
                state, "mode 2: Enter: quantity posted", column,
                [&](int) {
                    fillStep();
                    sheet().setFieldText(QStringLiteral("ygbh"), g_employee.at(0));
                    sheet().setFieldDouble(QStringLiteral("sl"), 12);
                },
                [](int row) {
                    return sheet().row() == row + 1 && currentColumn() == TFormsglr::ColEmployee
                        && sheet().state() == SharedQuery::State::Browse;
                });
        }
    });
}

void fillSheetRows(const QString &where)
{
    QSqlQuery fill(g_house->database());
    // where is appended as it stands, so an empty string updates every row; sl grows by 3 on each
    // call, starting from 0 where it was null.
    fill.prepare(QStringLiteral("update jjgz_sgk set ygbh=?, ygxm=?, bmmc=?, sl=ifnull(sl,0)+3")
                 + where);
    fill.addBindValue(g_employee.at(0));
    fill.addBindValue(g_employee.at(1));
    fill.addBindValue(g_employee.at(2));
    fill.exec();
}

/// F2 on a filled sheet: expected records added and "数据保存成功！", each run.
void timeSave(benchmark::State &state, TEntryWindow *w, const std::string &key,
              const std::function<void()> &prepare)
{
    MessageResponder responder;
    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        // before and the expected count are taken after prepare, on each run: each buffer row with
        // a non-empty gxbh must become one record of jjgzbak.
        const qint64 before = scalar(QStringLiteral("select count(*) from jjgzbak")).toLongLong();
        const qint64 rows =
            scalar(QStringLiteral("select count(*) from jjgz_sgk where gxbh<>''")).toLongLong();
        responder.clear();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        w->N1->trigger();
        samples.add(state, t.nsecsElapsed() / 1e9);
        state.PauseTiming();
        const qint64 after = scalar(QStringLiteral("select count(*) from jjgzbak")).toLongLong();
        state.ResumeTiming();
        if (responder.lastText() != QStringLiteral("数据保存成功！") || after != before + rows) {
            state.SkipWithError(qPrintable(responder.lastText()));
            break;
        }
    }
    samples.record(key, SaveTargetMs);
}

void BM_Mode2Save(benchmark::State &state)
{
    withWindow<TFormsglr>([&](TFormsglr *w) {
        w->Edit1->setText(g_style);
        timeSave(state, w, "mode 2: F2: save a sheet of 100 rows", [w] {
            QSqlQuery fill(g_house->database());
            // Gives every row the style, step and price before fillSheetRows adds the employee,
            // workshop and quantity.
            fill.prepare(QStringLiteral("update jjgz_sgk set hh=?, gxbh=?, gxmc='bench', "
                                        "gxdj=?"));
            fill.addBindValue(g_style);
            fill.addBindValue(g_step);
            fill.addBindValue(g_price);
            fill.exec();
            fillSheetRows(QString());
            w->buffer().reopen();
            goTo(0, TFormsglr::ColQuantity);
        });
    });
}

void BM_Mode3List(benchmark::State &state)
{
    withWindow<TFormgzlr3>([&](TFormgzlr3 *w) {
        MessageResponder responder;
        Samples samples;
        w->Edit1->setText(g_style30);
        w->Edit10->setText(QStringLiteral("5"));
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            // Each run clicks BitBtn6 to list the style's steps; the grid must then show exactly
            // g_style30Steps rows.
            w->BitBtn6->click();
            samples.add(state, t.nsecsElapsed() / 1e9);
            state.PauseTiming();
            const bool listed = w->DBGrid1->model()->rowCount() == g_style30Steps;
            state.ResumeTiming();
            if (!listed) {
                state.SkipWithError(qPrintable(responder.lastText()));
                break;
            }
        }
        samples.record("mode 3: 列出工序 of a 30-step style", ListTargetMs);
    });
}

void BM_Mode3Enter(benchmark::State &state, int column)
{
    withWindow<TFormgzlr3>([&](TFormgzlr3 *w) {
        // The buffer is empty: the listing asks nothing.
        w->Edit1->setText(g_style);
        w->Edit10->setText(QStringLiteral("5"));
        w->BitBtn6->click();
        // fetchMore is asked once before the count, and rows then bounds the rows timeEnter cycles
        // through, in place of SheetRows.
        w->DBGrid1->queryModel()->fetchMore(QModelIndex());
        const int rows = w->DBGrid1->model()->rowCount();
        switch (column) {
        case TFormgzlr3::ColEmployee:
            timeEnter(
                state, "mode 3: Enter: employee lookup", column,
                [](int) { sheet().setFieldText(QStringLiteral("ygbh"), g_uniqueEmployee); },
                [](int) { return currentColumn() == TFormgzlr3::ColQuantity; }, rows);
            break;
        case TFormgzlr3::ColStep:
            timeEnter(
                state, "mode 3: Enter: step lookup and fill", column,
                [](int) { sheet().setFieldText(QStringLiteral("gxbh"), g_step); },
                [](int) {
                    return currentColumn() == TFormgzlr3::ColEmployee
                        && sheet().asFloat(QStringLiteral("gxdj")) == g_price;
                },
                rows);
            break;
        default:
            timeEnter(
                state, "mode 3: Enter: quantity posted", column,
                [](int) { sheet().setFieldDouble(QStringLiteral("sl"), 12); },
                [](int row) {
                    return sheet().row() == row + 1 && currentColumn() == TFormgzlr3::ColEmployee;
                },
                rows);
        }
    });
}

void BM_Mode3Save(benchmark::State &state)
{
    withWindow<TFormgzlr3>([&](TFormgzlr3 *w) {
        w->Edit1->setText(g_style30);
        w->Edit10->setText(QStringLiteral("5"));
        timeSave(state, w, "mode 3: F2: save a sheet of 30 steps", [w] {
            // Each run clicks BitBtn6 again for g_style30 before fillSheetRows adds the employee
            // and quantity to every row.
            w->BitBtn6->click();
            fillSheetRows(QString());
            w->buffer().reopen();
            goTo(0, TFormgzlr3::ColQuantity);
        });
    });
}

void registerAll()
{
    using Bench = void (*)(benchmark::State &);
    // The four key benchmarks run 200 times each; saves run 20 times and the mode-3 listing 50.
    const std::pair<const char *, Bench> keys[] = {{"BM_EnterStyle", BM_EnterStyle},
                                                   {"BM_EnterStep", BM_EnterStep},
                                                   {"BM_EnterMove", BM_EnterMove},
                                                   {"BM_QuantityPost", BM_QuantityPost}};
    for (const auto &[name, fn] : keys) {
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    for (const auto &[name, fn] : {std::pair<const char *, Bench>{"BM_CommitFloor", BM_CommitFloor},
                                   {"BM_FileCommit", BM_FileCommit}}) {
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    for (bool afterQueryTab : {false, true}) {
        benchmark::RegisterBenchmark(afterQueryTab ? "BM_SaveSheet/after_query_tab"
                                                   : "BM_SaveSheet/entry_only",
                                     BM_SaveSheet, afterQueryTab)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    // timed applies the shared settings; the column enums are cast to int to match the int
    // parameter of BM_Mode2Enter and BM_Mode3Enter.
    const auto timed = [](benchmark::internal::Benchmark *b, int iterations) {
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
    };
    timed(benchmark::RegisterBenchmark("BM_Mode2Enter/employee", BM_Mode2Enter,
                                       int(TFormsglr::ColEmployee)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode2Enter/step", BM_Mode2Enter,
                                       int(TFormsglr::ColStep)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode2Enter/move", BM_Mode2Enter,
                                       int(TFormsglr::ColStepName)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode2Enter/quantity", BM_Mode2Enter,
                                       int(TFormsglr::ColQuantity)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode2Save", BM_Mode2Save), 20);
    timed(benchmark::RegisterBenchmark("BM_Mode3List", BM_Mode3List), 50);
    timed(benchmark::RegisterBenchmark("BM_Mode3Enter/employee", BM_Mode3Enter,
                                       int(TFormgzlr3::ColEmployee)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode3Enter/step", BM_Mode3Enter,
                                       int(TFormgzlr3::ColStep)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode3Enter/quantity", BM_Mode3Enter,
                                       int(TFormgzlr3::ColQuantity)),
          200);
    timed(benchmark::RegisterBenchmark("BM_Mode3Save", BM_Mode3Save), 20);
}

void printSummary()
{
    std::printf("\nPiece-work entry on the factory database (style %s, step %s):\n",
                qPrintable(g_style), qPrintable(g_step));
    // g_figures is a std::map, so the lines come out in key order, not in the order the benchmarks
    // ran.
    for (const auto &[key, f] : g_figures) {
        std::printf("  %-32s mean %6.2f ms  p99 %6.2f ms  worst %7.2f ms  ", key.c_str(),
                    f.meanMs, f.p99Ms, f.worstMs);
        // Figures with a target are judged on their 99th percentile; a target of 0 prints as for
        // comparison.
        if (f.targetMs > 0)
            std::printf("(target %4.0f ms)  %s\n", f.targetMs,
                        f.p99Ms < f.targetMs ? "ok" : "TOO SLOW");
        else
            std::printf("(for comparison)\n");
    }
    // A post writes the connection's own buffer, which no commit syncs to disk; the file's
    // commit shows what each post cost while the buffer was a table of the file.
    std::printf("  (judged on the 99th percentile)\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Saving writes: the benchmark works on a copy, never on the cached file.
    BenchProgram program(argc, argv, {"bench_entry", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    CurrentOperator = QStringLiteral("admin");
    g_style = scalar(QStringLiteral("select hh from x_hhb order by hh limit 1")).toString();
    // offset 6 picks the seventh step of the style in gxbh order; with fewer steps there is no row
    // and g_step stays empty.
    g_step = scalar(QStringLiteral("select gxbh from sgkgx where hh=? order by gxbh limit 1 "
                                   "offset 6"),
                    {g_style})
                 .toString();
    g_price = scalar(QStringLiteral("select gxdj from sgkgx where hh=? and gxbh=?"),
                     {g_style, g_step})
                  .toDouble();

    // A number that finds one employee only (the lookups match it anywhere), and a style of
    // 30 steps or the nearest above.
    g_uniqueEmployee =
        scalar(QStringLiteral("select r.ygbh from ryk r where length(r.ygbh)>0 and (select "
                              "count(*) from ryk o where o.ygbh like '%'||r.ygbh||'%' or "
                              "o.ygxm like '%'||r.ygbh||'%' or o.pyzjh like '%'||r.ygbh||'%')=1 "
                              "order by length(r.ygbh) desc limit 1"))
            .toString();
    {
        QSqlQuery steps(g_house->database());
        // Ordering by count then hh takes the smallest count at or above 30, with the lowest hh on
        // a tie; without such a style, g_style30 stays empty and g_style30Steps stays 0.
        steps.exec(QStringLiteral("select hh, count(*) from sgkgx group by hh having count(*)>=30 "
                                  "order by count(*), hh limit 1"));
        if (steps.next()) {
            g_style30 = steps.value(0).toString();
            g_style30Steps = steps.value(1).toInt();
        }
    }
    std::printf("Employee of one match %s, style %s of %d steps\n", qPrintable(g_uniqueEmployee),
                qPrintable(g_style30), g_style30Steps);

    auto window = std::make_unique<TFormgzlr2>();
    // The window is owned by main; g_window and g_entry only point at it for the benchmarks.
    g_window = window.get();
    g_entry = g_window;
    window->resize(1280, 760);
    window->show();
    QCoreApplication::processEvents();
    // g_employee gets the number, name and bmmc of the employee with the lowest iid, in that
    // order; the benchmarks index it 0 to 2.
    for (const char *field : {"ygbh", "ygxm", "bmmc"})
        g_employee.append(scalar(QStringLiteral("select %1 from ryk order by iid limit 1")
                                     .arg(QLatin1String(field)))
                              .toString());
    window->Edit1->setText(g_employee.at(0));
    window->Edit10->setText(g_employee.at(1));
    window->Edit11->setText(g_employee.at(2));

    registerAll();
    const int rc = program.run(printSummary);
    // The sheet is left as it stands; the copy goes with the temporary folder.
    window->buffer().discard();
    return rc;
}
