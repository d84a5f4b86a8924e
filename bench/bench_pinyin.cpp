// riridivu - piece-rate and hourly wage program
// Pinyin initials of the texts the windows store them for: names and step names.

#include "benchfixture.h"

#include <common/pinyin.h>

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr double TargetMicroseconds = 2;

// Ten characters: a name with the department and a number, the longest a grid shows often.
const QString TenCharacters = QStringLiteral("欧阳秀英缝制一车间７");

void BM_PinyinTenCharacters(benchmark::State &state)
{
    QString result;
    for (auto _ : state) {
        result = PinyinInitials(TenCharacters);
        benchmark::DoNotOptimize(result);
    }
    state.counters["chars"] = double(TenCharacters.size());
}
BENCHMARK(BM_PinyinTenCharacters);

void BM_PinyinNames(benchmark::State &state)
{
    const QStringList names = {QStringLiteral("张三丰"), QStringLiteral("李四"),
                               QStringLiteral("王秀英"), QStringLiteral("上领(翻领)"),
                               QStringLiteral("A-12 钉扣"), QStringLiteral("①号机")};
    qsizetype i = 0;
    for (auto _ : state) {
        QString result = PinyinInitials(names.at(i));
        benchmark::DoNotOptimize(result);
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_PinyinNames);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, {"bench_pinyin", BenchDatabase::None, false, false});
    if (!program.ok())
        return 1;
    program.run();

    // One plain figure for the summary, measured the same way as above.
    constexpr int Rounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    qsizetype total = 0;
    for (int i = 0; i < Rounds; ++i)
        total += PinyinInitials(TenCharacters).size();
    const double us = std::chrono::duration<double, std::micro>(
                          std::chrono::steady_clock::now() - start).count() / Rounds;
    std::printf("\nPinyinInitials of a 10-character text: %.3f us (target under %.0f us): %s\n",
                us, TargetMicroseconds, us < TargetMicroseconds && total > 0 ? "ok" : "TOO SLOW");
    return 0;
}
