// riridivu - piece-rate and hourly wage program
// The employee list's search on 1,000 employees: "查询" with a name or initials prefix must
// answer, the grid refreshed and painted, in under 50 ms.

#include "benchfixture.h"

#include <common/dbgrid.h>
#include <common/pinyin.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/sharedquery.h>
#include <master/ygcx.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Fills a fresh database with generated employees, opens the employee window and times each search
// case as one click of its search button, followed by a forced repaint of the grid and an event
// pass. Each case sets the name box and the department box once, then repeats the search twenty
// times under manual timing. Its mean, slowest run and row count go into g_figures under the case
// name. printSummary reads those figures after the run and judges each case by its slowest run
// against TargetMs. The employees are inserted before the window is created.
constexpr int Employees = 1000;
constexpr double TargetMs = 50.0;

const char16_t Surnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董";
const char16_t Given[] = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红燕建国志文";
const char *const Departments[] = {"裁剪", "车缝一组", "车缝二组", "车缝三组",
                                   "锁钉",  "整烫",     "包装",     "质检"};

struct Figures
{
    double meanMs = 0;
    double worstMs = 0;
    int rows = 0;
};
std::map<std::string, Figures> g_figures;

Tdbhouse *g_house = nullptr;
std::unique_ptr<TFormygcx> g_window;

/// Two- and three-character names, each used once: surname, one or two given characters
/// (35 surnames x 33 first characters cover the 1,000 without a repeat).
QString employeeName(int i)
{
    // The two character arrays hold 35 and 33 characters; std::size counts the terminating null,
    // hence the minus one.
    const int surnames = int(std::size(Surnames)) - 1;
    const int given = int(std::size(Given)) - 1;
    QString name(QChar(Surnames[i % surnames]));
    name += QChar(Given[(i / surnames) % given]);
    // Indices from 577 (35 x 33 / 2) on get a third character: i = 36 gives 李芳, while i = 577
    // gives 高超超.
    if (i >= surnames * given / 2)
        name += QChar(Given[(i * 7 + 3) % given]);
    return name;
}

bool fillEmployees(QString *error)
{
    // All 1,000 inserts share one transaction and one prepared statement; an error returns before
    // commit is reached.
    Transaction tx(*g_house);
    QSqlQuery q(g_house->database());
    q.prepare(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values(?,?,?,?,?)"));
    for (int i = 0; i < Employees; ++i) {
        const QString name = employeeName(i);
        // Employee numbers are zero-padded to four digits: i = 0 gives "0001", i = 999 gives
        // "1000".
        q.addBindValue(QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
        q.addBindValue(name);
        q.addBindValue(QString::fromUtf8(Departments[i % std::size(Departments)]));
        // Cycles through nine rates from 10.0 to 14.0 in steps of 0.5.
        q.addBindValue(10.0 + (i % 9) * 0.5);
        q.addBindValue(PinyinInitials(name));
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    tx.commit();
    return true;
}

template <class T>
T *child(const char *name)
{
    // Looks a widget up by object name anywhere under the window; findChild gives nullptr when
    // none matches.
    return g_window->findChild<T *>(QString::fromLatin1(name));
}

/// The searches timed: a name or initials prefix, some with a department.
const struct
{
    const char *name;
    const char *text;
    const char *department;
} Cases[] = {
    {"BM_Search/all", "", ""},
    {"BM_Search/initial_z", "z", ""},
    {"BM_Search/initials_zw", "zw", ""},
    {"BM_Search/name_zhang", "张", ""},
    {"BM_Search/initial_in_department", "l", "车缝二组"},
};

void BM_Search(benchmark::State &state, const char *key, const char *text,
               const char *department)
{
    auto *edit = child<QLineEdit>("Edit1");
    auto *combo = child<QComboBox>("ComboBox1");
    auto *search = child<QPushButton>("BitBtn1");
    // Both boxes are filled once before the loop; each timed run only clicks the button.
    edit->setText(QString::fromUtf8(text));
    combo->setEditText(QString::fromUtf8(department));
    Figures f;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        search->click();
        // The user sees the answer once the grid has painted its first screen.
        g_window->grid()->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        // Manual timing takes seconds, so the milliseconds are divided by 1000.
        state.SetIterationTime(ms / 1000);
        total += ms;
        f.worstMs = std::max(f.worstMs, ms);
    }
    f.meanMs = total / double(state.iterations());
    // The row count is read after the last run, from the second status panel.
    f.rows = child<StatusPanels>("sb1")->panelText(1).toInt();
    state.counters["rows"] = f.rows;
    g_figures[key] = f;
}

void registerAll()
{
    for (const auto &c : Cases) {
        benchmark::RegisterBenchmark(c.name, BM_Search, c.name, c.text, c.department)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
}

void printSummary()
{
    std::printf("\nEmployee search on %d employees (target: under %.0f ms):\n", Employees,
                TargetMs);
    for (const auto &c : Cases) {
        const auto found = g_figures.find(c.name);
        // A case that left no figures, such as one that did not run, is not printed.
        if (found == g_figures.end())
            continue;
        const Figures &f = found->second;
        std::printf("  %-32s mean %6.2f ms  slowest %6.2f ms  rows %4d  %-8s \"%s\" %s\n",
                    c.name, f.meanMs, f.worstMs, f.rows, f.worstMs < TargetMs ? "ok" : "TOO SLOW",
                    c.text, c.department);
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_employees", BenchDatabase::Fresh});
    if (!program.ok())
        return 1;
    g_house = &program.house();
    QString error;
    if (!fillEmployees(&error))
        return program.fail(error);

    g_window = std::make_unique<TFormygcx>();
    g_window->resize(1200, 700);
    g_window->show();
    QCoreApplication::processEvents();

    registerAll();
    const int rc = program.run(printSummary);
    // The window is destroyed here, while program and the database reached through it are still in
    // scope, rather than at static destruction after main returns.
    g_window.reset();
    return rc;
}
