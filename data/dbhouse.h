// riridivu - piece-rate and hourly wage program
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class SharedQuery;
struct sqlite3;

/// The data module: the one database connection and the named shared queries of the windows.
class Tdbhouse
{
public:
    Tdbhouse();
    ~Tdbhouse();
    Tdbhouse(const Tdbhouse &) = delete;
    Tdbhouse &operator=(const Tdbhouse &) = delete;

    /// The instance of the run: the last one created and not yet destroyed (a second one
    /// stands in until it goes, and then the first is the instance again).
    static Tdbhouse *instance();

    /// Opens an existing database read-write; a missing file or one that is not this program's
    /// database fails with a reason in error and leaves the module disconnected.
    /// The connection knows the collation PINYIN (Chinese by pinyin, case ignored), and holds
    /// its own entry buffer jjgz_sgk (a temporary table: see createPrivateBuffers). A database
    /// made before the stored sort keys is upgraded on the way; upgradeProgress, when given,
    /// hears how far that has come (done of total), and is never called when there is nothing
    /// to upgrade.
    bool connectTo(const QString &path, QString *error = nullptr,
                   const std::function<void(qint64 done, qint64 total)> &upgradeProgress = {});
    /// Closes every query and the connection (restore replaces the file after this).
    void disconnect();
    /// Closes every query and rolls back a running transaction; the connection stays open
    /// (the exit copy reads through it).
    void closeQueries();
    bool isConnected() const;
    QString databasePath() const { return m_path; }
    QSqlDatabase database() const;
    sqlite3 *handle() const;

    /// A shared query by name; unknown names are a programming error (DbError).
    SharedQuery &query(const QString &name);
    bool hasQueryName(const QString &name) const;

    // Transactions: one at a time; see Transaction for the guard. A transaction that writes
    // only this connection's temporary tables (the entry buffer) begins deferred: it takes no
    // lock on the file for its writes, so it never waits for another copy of the program.
    enum class Writes { File, PrivateOnly };
    void beginTransaction(Writes writes = Writes::File);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// Called before a statement writes to table: open results that read it become snapshots.
    void beforeWrite(const SharedQuery *writer, const QString &table);

private:
    void setupDeclaredQueries();
    /// PINYIN: the collation the grids sort text with.
    bool registerCollations();
    /// The entry buffer jjgz_sgk as a temporary table of this connection.
    void createPrivateBuffers(QString *error);

    QString m_connectionName;
    QString m_path;
    QHash<QString, std::shared_ptr<SharedQuery>> m_queries;
    bool m_inTransaction = false;
};

/// The data module of the run.
Tdbhouse &dbhouse();

/// Runs the statements between its creation and commit() as one transaction; rolls back when
/// it goes out of scope uncommitted (an error escaped).
class Transaction
{
public:
    explicit Transaction(Tdbhouse &house = dbhouse(),
                         Tdbhouse::Writes writes = Tdbhouse::Writes::File);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Tdbhouse &m_house;
    bool m_done = false;
};
