// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

class QCoreApplication;
class SharedQuery;
class Tdbhouse;

/// Which database a benchmark program's folder holds.
enum class BenchDatabase {
    None,            ///< no database: the program lays out what it needs itself
    Fresh,           ///< an empty database made from the schema
    Factory,         ///< the cached factory database, shared (the benchmark only reads)
    FactoryWritable, ///< a copy of the factory database of its own (the benchmark writes)
};

struct BenchOptions
{
    const char *name;                               ///< the program's name in error prints
    BenchDatabase database = BenchDatabase::Factory;
    bool widgets = true; ///< a QApplication on the offscreen platform, else a QCoreApplication
    bool connect = true; ///< a Tdbhouse connected to the program folder's database
};

/// The set-up every benchmark program's main shares: Google Benchmark's arguments, the
/// application object, a temporary program folder with its database and the connection.
/// Set-up errors are printed as "<name>: <error>"; main returns 1 when ok() is false.
class BenchProgram
{
public:
    BenchProgram(int &argc, char **argv, const BenchOptions &options);
    ~BenchProgram();
    BenchProgram(const BenchProgram &) = delete;
    BenchProgram &operator=(const BenchProgram &) = delete;

    bool ok() const { return m_ok; }
    /// Prints "<name>: <error>" and returns 1, for the program's own set-up failures.
    int fail(const QString &error) const;
    /// The connection (only with options.connect).
    Tdbhouse &house() const { return *m_house; }
    /// The temporary program folder.
    QString folder() const { return m_folder.path(); }
    /// Runs the benchmarks named on the command line, then the summary; returns main's code.
    int run(const std::function<void()> &summary = {});

private:
    BenchOptions m_options;
    bool m_ok = false;
    std::unique_ptr<QCoreApplication> m_app;
    QTemporaryDir m_folder;
    std::unique_ptr<Tdbhouse> m_house;
};

/// SQLite's query plan of a statement on the connection, its steps joined by "; ", with the
/// values of params bound to the statement's :name parameters; the error text when it does
/// not prepare.
std::string BenchQueryPlan(const QString &statement, const SharedQuery *params = nullptr);
/// What a benchmark that clicks through a window measured over its iterations: the mean and
/// slowest time from the click to the result, and the last message the window showed.
struct ClickFigures
{
    double meanSeconds = 0;
    double worstSeconds = 0;
    QString message;
};

/// One summary line: name, mean and slowest in ms, "ok" or "TOO SLOW" against the target, and
/// the message on one line.
void PrintClickFigures(const char *name, const ClickFigures &figures, double targetSeconds);

/// The floor a copy that must reach the disk is measured against: cp (the program at cpPath) of
/// source into target, then an fsync of the copy, as a copy that is to survive a power cut
/// needs. Seconds, or a negative number when cp failed or the copy is not bytes long.
double CopyFloorSeconds(const QString &cpPath, const QString &source, const QString &target,
                        qint64 bytes);
