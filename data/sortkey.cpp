// riridivu - piece-rate and hourly wage program
#include "sortkey.h"

#include "schema.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <iconv.h>

namespace {

/// glibc's converter to GB2312 (EUC-CN), opened once per thread (an iconv_t is not shareable).
class Gb2312
{
public:
    Gb2312() : m_cd(iconv_open("GB2312", "UTF-8")) {}
    ~Gb2312()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Gb2312(const Gb2312 &) = delete;
    Gb2312 &operator=(const Gb2312 &) = delete;

    /// The two bytes of a Chinese character of GB2312, or false when it has none there.
    bool hanzi(char32_t c, unsigned char out[2])
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        char *in = const_cast<char *>(utf8.constData());
        size_t inLeft = size_t(utf8.size());
        char buffer[8];
        char *o = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)
            || o - buffer != 2)
            return false;
        out[0] = static_cast<unsigned char>(buffer[0]);
        out[1] = static_cast<unsigned char>(buffer[1]);
        // Rows 16 to 87 hold the characters; the rows before them punctuation and symbols.
        return out[0] >= 0xB0 && out[0] <= 0xF7;
    }

private:
    iconv_t m_cd;
};

// Letters follow every GB2312 character (whose first byte is at most 0xF7), other characters
// follow the letters.
constexpr unsigned char Letter = 0xF8;
constexpr unsigned char OtherCharacter = 0xFE;

void pinyinKeyFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    // Names repeat on most rows: a small cache spares the conversion.
    thread_local QHash<QByteArray, QByteArray> cache;
    const QByteArray utf8 = QByteArray::fromRawData(text, bytes);
    auto it = cache.constFind(utf8);
    if (it == cache.constEnd()) {
        if (cache.size() > 20000)
            cache.clear();
        it = cache.insert(QByteArray(text, bytes),
                          PinyinSortKey(QString::fromUtf8(text, bytes)));
    }
    sqlite3_result_blob(context, it->constData(), int(it->size()), SQLITE_TRANSIENT);
}

bool exec(sqlite3 *db, const QByteArray &sql, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool hasColumn(sqlite3 *db, const char *table, const char *column)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("select 1 from pragma_table_info('") + table
        + "') where name='" + column + "'";
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK)
        found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

/// One prepared statement of the upgrade, finalised when it goes.
class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    /// Runs it with the integers given; true when it gave a row (its first column in *value).
    /// A failure leaves its message in error().
    bool step(std::initializer_list<qint64> values, qint64 *value = nullptr)
    {
        if (!m_stmt)
            return false;
        sqlite3_reset(m_stmt);
        int i = 0;
        for (const qint64 v : values)
            sqlite3_bind_int64(m_stmt, ++i, v);
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            if (value)
                *value = sqlite3_column_int64(m_stmt, 0);
            return sqlite3_column_type(m_stmt, 0) != SQLITE_NULL;
        }
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        return false;
    }
    const QString &error() const { return m_error; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

qint64 scalar(sqlite3 *db, const QByteArray &sql)
{
    Statement q(db, sql);
    qint64 value = 0;
    return q.step({}, &value) ? value : 0;
}

QSet<QByteArray> indexNames(sqlite3 *db)
{
    QSet<QByteArray> names;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type='index'", -1, &stmt,
                           nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return names;
}

/// A CREATE INDEX statement of the schema script, made "if not exists".
struct SchemaIndex
{
    QByteArray name;
    QByteArray table;
    QByteArray sql;
    int columns = 1;
    qint64 rows = 0; // of its table
    qint64 work = 0; // the units of work its building counts for
};

QList<SchemaIndex> schemaIndexes()
{
    QList<SchemaIndex> indexes;
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)([^;]*);"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    auto it = re.globalMatch(SchemaScript());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        indexes.append({m.captured(2).toUtf8(), m.captured(3).toUtf8(),
                        QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3%4")
                            .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4))
                            .toUtf8(),
                        int(m.captured(4).count(QLatin1Char(','))) + 1, 0, 0});
    }
    return indexes;
}

// The work of an upgrade is counted in rows, weighted by the time a row takes, so that the bar
// moves with the time spent: setting a row's keys (reading it, making its keys, writing it
// back) takes about 5/3 of the time one index takes for a row (reading and sorting its
// columns): on the factory database about 1.8 us against 1.1 us.
constexpr qint64 KeyRowCost = 5;
constexpr qint64 IndexRowCost = 3;
// Rows a statement of the key walk sets: enough to keep its per-statement cost small, few
// enough for the progress to move often.
constexpr qint64 KeySlice = 100000;

/// How far the building of one index has come, heard from SQLite's progress handler: the
/// statement runs a fixed number of virtual machine steps a row (reading its columns into the
/// sorter, then writing the sorted entries), which makes the share of the index done.
struct IndexBuild
{
    static constexpr int StepsACall = 10000;
    std::atomic<qint64> *done = nullptr;
    qint64 base = 0;    // done when it started
    qint64 work = 0;    // what it counts for
    double steps = 1;   // the steps it takes
    qint64 taken = 0;

    static int onProgress(void *self)
    {
        auto *b = static_cast<IndexBuild *>(self);
        b->taken += StepsACall;
        // The whole share is counted when the statement has ended, not before.
        const double share = std::min(0.95, double(b->taken) / b->steps);
        *b->done = b->base + qint64(share * double(b->work));
        return 0;
    }
};

/// Sets the keys of a table, a slice of rows at a time in rowid order, whatever its rowids
/// are (negative ones, gaps, the largest there is). done grows by the weighted rows set.
bool fillKeys(sqlite3 *db, const QByteArray &table, const QList<const SortKeyColumn *> &keys,
              std::atomic<qint64> &done, QString *error)
{
    QByteArray sets;
    for (const SortKeyColumn *k : keys)
        sets += QByteArray(sets.isEmpty() ? "" : ",") + k->key + "=pinyinkey(" + k->text + ")";
    Statement first(db, "select min(rowid) from " + table);
    Statement largest(db, "select max(rowid) from " + table);
    Statement sliceEnd(db, "select rowid from " + table
                               + " where rowid>=? order by rowid limit 1 offset "
                               + QByteArray::number(KeySlice - 1));
    Statement update(db, "UPDATE " + table + " SET " + sets + " WHERE rowid>=? AND rowid<=?");
    const auto failed = [&] {
        for (const Statement *q : {&first, &largest, &sliceEnd, &update}) {
            if (!q->error().isEmpty()) {
                if (error)
                    *error = q->error();
                return true;
            }
        }
        return false;
    };
    qint64 from = 0;
    qint64 last = 0;
    if (!first.step({}, &from) || !largest.step({}, &last)) // no rows, or a failure
        return !failed();
    while (true) {
        qint64 end = last;
        if (!sliceEnd.step({from}, &end))
            end = last;
        if (failed())
            return false;
        update.step({from, end});
        if (failed())
            return false;
        done += qint64(sqlite3_changes(db)) * KeyRowCost;
        // The next slice starts after this one's end, which is below the largest rowid
        // until the last slice (so end + 1 never overflows).
        if (end >= last)
            return true;
        from = end + 1;
    }
}

} // namespace

QByteArray PinyinSortKey(const QString &text)
{
    thread_local Gb2312 gb;
    QByteArray key;
    key.reserve(text.size() * 2);
    for (char32_t c : text.toUcs4()) {
        // Full-width letters and digits sort as their ASCII twins.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c -= 0xFEE0;
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c >= 'A' && c <= 'Z') {
            key.append(char(Letter));
            key.append(char(c));
            continue;
        }
        if (c < 0x80) {
            key.append(char(c));
            continue;
        }
        unsigned char two[2];
        if (gb.hanzi(c, two)) {
            key.append(char(two[0]));
            key.append(char(two[1]));
            continue;
        }
        key.append(char(OtherCharacter));
        key.append(char((c >> 16) & 0xFF));
        key.append(char((c >> 8) & 0xFF));
        key.append(char(c & 0xFF));
    }
    return key;
}

bool RegisterPinyinKeyFunction(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "pinyinkey", 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, pinyinKeyFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

bool InstallSortKeyTriggers(sqlite3 *db, QString *error)
{
    QByteArray sql;
    QStringList tables;
    for (const SortKeyColumn &k : SortKeyColumns) {
        if (!tables.contains(QLatin1String(k.table)))
            tables.append(QLatin1String(k.table));
    }
    for (const QString &t : std::as_const(tables)) {
        const QByteArray table = t.toLatin1();
        QByteArray sets;
        QByteArray texts;
        QByteArray wrong;
        for (const SortKeyColumn &k : SortKeyColumns) {
            if (table != k.table)
                continue;
            sets += QByteArray(sets.isEmpty() ? "" : ",") + k.key + "=pinyinkey(new." + k.text
                + ")";
            texts += QByteArray(texts.isEmpty() ? "" : ",") + k.text;
            wrong += QByteArray(wrong.isEmpty() ? "" : " OR ") + "new." + k.key
                + " IS NOT pinyinkey(new." + k.text + ")";
        }
        // A statement that writes the keys itself (a save of many records does) costs no
        // second write of its rows.
        const QByteArray body = " WHEN " + wrong + " BEGIN UPDATE " + table + " SET " + sets
            + " WHERE rowid=new.rowid; END;\n";
        sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + table + "_pinyinkey_insert AFTER INSERT ON main."
            + table + body;
        sql += "CREATE TEMP TRIGGER IF NOT EXISTS " + table + "_pinyinkey_update AFTER UPDATE OF "
            + texts + " ON main." + table + body;
    }
    return exec(db, sql, error);
}

bool UpgradeSortKeys(sqlite3 *db, QString *error, const UpgradeProgress &progress)
{
    QList<const SortKeyColumn *> missing;
    QList<QByteArray> tables; // the tables whose keys are missing, in order
    for (const SortKeyColumn &k : SortKeyColumns) {
        if (!hasColumn(db, k.table, k.key)) {
            missing.append(&k);
            if (!tables.contains(QByteArray(k.table)))
                tables.append(QByteArray(k.table));
        }
    }
    const QSet<QByteArray> present = indexNames(db);
    QList<QByteArray> retired;
    for (const RetiredIndex &r : RetiredIndexes) {
        if (present.contains(r.name))
            retired.append(r.name);
    }
    QList<SchemaIndex> indexes;
    for (SchemaIndex &index : schemaIndexes()) {
        if (!present.contains(index.name))
            indexes.append(index);
    }
    if (missing.isEmpty() && retired.isEmpty() && indexes.isEmpty())
        return true;
    if (!exec(db, "BEGIN IMMEDIATE", error))
        return false;
    // What there is to do, counted before it starts: the rows of each table whose keys are
    // set, the rows of each index's table for each index that is not there yet.
    QHash<QByteArray, qint64> rows;
    const auto rowsOf = [&](const QByteArray &table) {
        auto it = rows.constFind(table);
        if (it == rows.constEnd())
            it = rows.insert(table, scalar(db, "select count(*) from " + table));
        return *it;
    };
    qint64 total = 0;
    for (const QByteArray &table : std::as_const(tables))
        total += rowsOf(table) * KeyRowCost;
    for (SchemaIndex &index : indexes) {
        index.rows = rowsOf(index.table);
        index.work = index.rows * IndexRowCost;
        total += index.work;
    }
    std::atomic<qint64> done{0};
    auto run = [&] {
        for (const QByteArray &name : std::as_const(retired)) {
            if (!exec(db, "DROP INDEX IF EXISTS " + name, error))
                return false;
        }
        for (const SortKeyColumn *k : std::as_const(missing)) {
            if (!exec(db, QByteArray("ALTER TABLE ") + k->table + " ADD COLUMN " + k->key + " BLOB",
                      error))
                return false;
        }
        for (const QByteArray &table : std::as_const(tables)) {
            QList<const SortKeyColumn *> keys;
            for (const SortKeyColumn *k : std::as_const(missing)) {
                if (table == k->table)
                    keys.append(k);
            }
            if (!fillKeys(db, table, keys, done, error))
                return false;
        }
        for (const SchemaIndex &index : std::as_const(indexes)) {
            // Per row: each column, the rowid, the record and its insert into the sorter, the
            // loop; then reading it back, finding the end, the insert and the loop.
            IndexBuild build{&done, done, index.work,
                             std::max(1.0, double(index.rows) * (index.columns + 8)), 0};
            sqlite3_progress_handler(db, IndexBuild::StepsACall, &IndexBuild::onProgress, &build);
            const bool built = exec(db, index.sql, error);
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            if (!built)
                return false;
            done = build.base + index.work;
        }
        if (!exec(db, "COMMIT", error))
            return false;
        done = total;
        return true;
    };
    bool ok = false;
    if (!progress) {
        ok = run();
    } else {
        // The work runs on a thread of its own, which alone uses the connection meanwhile:
        // the caller hears how far it has come ten times a second, even while one statement
        // (an index's sort) runs for seconds.
        progress(0, total);
        std::mutex mutex;
        std::condition_variable finishedChanged;
        bool finished = false;
        std::thread worker([&] {
            const bool result = run();
            std::lock_guard<std::mutex> lock(mutex);
            ok = result;
            finished = true;
            finishedChanged.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        bool last = false;
        while (!last) {
            finishedChanged.wait_for(lock, std::chrono::milliseconds(100),
                                     [&] { return finished; });
            // The figures after the end are reported too.
            last = finished;
            lock.unlock();
            progress(done, total);
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    if (!ok)
        exec(db, "ROLLBACK", nullptr);
    return ok;
}
