// riridivu - piece-rate and hourly wage program
// Saving a step's new name in the edit dialog, which carries the name into every saved
// piece-work record of that style and step, on the factory-size database: under 2 s, and the
// record update must find its rows through the index on (hh, gxbh).

#include "benchdata.h"
#include "benchfixture.h"

#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <master/xgsgkgx.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double TargetSeconds = 2.0;

const char *const RecordUpdateSql =
    "update jjgzbak set gxmc= :t0 where hh= :hh and gxbh= :gxbh ";

struct Step
{
    QString hh;
    QString gxbh;
    QString gxmc;
    qint64 records = 0;
};
Step g_step;
std::string g_plan;
bool g_planUsesIndex = false;
double g_worstSeconds = 0;
qint64 g_saves = 0;
double g_totalSeconds = 0;

/// The step with the most saved records: the heaviest rename.
bool findStep(QString *error)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(QStringLiteral("select hh, gxbh, count(*) from jjgzbak group by hh, gxbh "
                               "order by count(*) desc limit 1"))
        || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    g_step.hh = q.value(0).toString();
    g_step.gxbh = q.value(1).toString();
    g_step.records = q.value(2).toLongLong();
    q.finish();
    q.prepare(QStringLiteral("select gxmc from sgkgx where hh=? and gxbh=?"));
    q.addBindValue(g_step.hh);
    q.addBindValue(g_step.gxbh);
    if (!q.exec() || !q.next()) {
        *error = QStringLiteral("the step %1/%2 is not in sgkgx").arg(g_step.hh, g_step.gxbh);
        return false;
    }
    g_step.gxmc = q.value(0).toString();
    return true;
}

void readPlan()
{
    QSqlQuery q(dbhouse().database());
    q.prepare(QStringLiteral("explain query plan ") + QString::fromLatin1(RecordUpdateSql));
    q.bindValue(QStringLiteral(":t0"), QStringLiteral("x"));
    q.bindValue(QStringLiteral(":hh"), g_step.hh);
    q.bindValue(QStringLiteral(":gxbh"), g_step.gxbh);
    if (!q.exec()) {
        g_plan = q.lastError().text().toStdString();
        return;
    }
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    g_plan = lines.join(QStringLiteral("; ")).toStdString();
    g_planUsesIndex = lines.join(QLatin1Char(' ')).contains(QLatin1String("jjgzbak_step"));
}

void openStep()
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qsgkgx"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx where hh= :hh order by hh,gxbh,gxmc "));
    q.setText(QStringLiteral("hh"), g_step.hh);
    q.open();
    q.locate(QStringLiteral("gxbh"), g_step.gxbh);
}

// Each iteration opens the dialog on the step as the step window does, types a new name and
// saves; the names alternate, so every save really changes every record.
void BM_RenameStepIntoRecords(benchmark::State &state)
{
    MessageResponder messages;
    g_worstSeconds = 0;
    g_saves = 0;
    g_totalSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        openStep();
        TFormxgsgkgx dialog;
        dialog.loadStep(dbhouse().query(QStringLiteral("qsgkgx")));
        dialog.Edit3->setText(g_step.gxmc + (round++ % 2 ? QString() : QStringLiteral("改")));
        messages.clear();
        const Clock::time_point start = Clock::now();
        dialog.spSkinButton2->click();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (messages.lastText() != QStringLiteral("修改成功！")) {
            state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + messages.lastText()));
            break;
        }
        state.SetIterationTime(seconds);
        g_totalSeconds += seconds;
        g_worstSeconds = std::max(g_worstSeconds, seconds);
        ++g_saves;
    }
    state.counters["records"] = double(g_step.records);
}

BENCHMARK(BM_RenameStepIntoRecords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void printSummary()
{
    if (g_saves == 0)
        return;
    std::printf("\nRenaming step %s/%s into its %lld saved records (target under %.1f s):\n",
                qPrintable(g_step.hh), qPrintable(g_step.gxbh),
                static_cast<long long>(g_step.records), TargetSeconds);
    std::printf("  mean %8.1f ms, worst %8.1f ms   %s\n", g_totalSeconds / g_saves * 1000,
                g_worstSeconds * 1000, g_worstSeconds < TargetSeconds ? "ok" : "TOO SLOW");
    std::printf("  plan: %s   %s\n", g_plan.c_str(),
                g_planUsesIndex ? "ok (index jjgzbak_step)" : "NO INDEX");
}

} // namespace

int main(int argc, char **argv)
{
    // The renames write, so they work on a copy: the cached file must stay as generated.
    BenchProgram program(argc, argv,
                         {"bench_steprename", BenchDatabase::FactoryWritable});
    if (!program.ok())
        return 1;
    QString error;
    if (!findStep(&error))
        return program.fail(error);
    readPlan();
    return program.run(printSummary);
}
