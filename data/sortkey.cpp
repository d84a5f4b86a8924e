// riridivu - piece-rate and hourly wage program
#include "sortkey.h"

#include "schema.h"

#include <QHash>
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

/// The schema script's CREATE INDEX statements, each made "if not exists".
QList<QByteArray> schemaIndexes()
{
    QList<QByteArray> statements;
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+([^;]+);"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    auto it = re.globalMatch(SchemaScript());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        statements.append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2")
                              .arg(m.captured(1), m.captured(2))
                              .toUtf8());
    }
    return statements;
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
    for (const SortKeyColumn &k : SortKeyColumns) {
        if (!hasColumn(db, k.table, k.key))
            missing.append(&k);
    }
    if (missing.isEmpty())
        return true;
    if (!exec(db, "BEGIN IMMEDIATE", error))
        return false;
    // The work is counted in rows: each key column's rows, then each index's.
    auto lastRowid = [db](const char *table) {
        sqlite3_stmt *stmt = nullptr;
        qint64 last = 0;
        const QByteArray sql = QByteArray("select max(rowid) from ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            last = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return last;
    };
    const QList<QByteArray> indexes = schemaIndexes();
    qint64 rows = 0;
    for (const SortKeyColumn *k : std::as_const(missing))
        rows = qMax(rows, lastRowid(k->table));
    const qint64 step = qMax<qint64>(rows, 1);
    const qint64 total = step * (missing.size() + indexes.size());
    std::atomic<qint64> done{0};
    auto run = [&] {
        for (const SortKeyColumn *k : std::as_const(missing)) {
            if (!exec(db, QByteArray("ALTER TABLE ") + k->table + " ADD COLUMN " + k->key + " BLOB",
                      error))
                return false;
        }
        // The keys in slices of rows, so their progress shows.
        constexpr qint64 Slice = 100000;
        for (const SortKeyColumn *k : std::as_const(missing)) {
            const qint64 last = lastRowid(k->table);
            const qint64 base = done;
            for (qint64 from = 0; from < last; from += Slice) {
                const QByteArray sql = QByteArray("UPDATE ") + k->table + " SET " + k->key
                    + "=pinyinkey(" + k->text + ") WHERE rowid>" + QByteArray::number(from)
                    + " AND rowid<=" + QByteArray::number(from + Slice);
                if (!exec(db, sql, error))
                    return false;
                done = base + qMin(from + Slice, last) * step / qMax<qint64>(last, 1);
            }
            done = base + step;
        }
        for (const QByteArray &index : indexes) {
            if (!exec(db, index, error))
                return false;
            done += step;
        }
        return exec(db, "COMMIT", error);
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
