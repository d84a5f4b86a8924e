// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct sqlite3;

/// The key a Chinese text sorts by, stored beside a name column of the large tables so that
/// an index in plain byte order lists names by pinyin: GB2312 orders its 3,755 common
/// characters by pinyin. As in the grids' Chinese order, digits and punctuation come first,
/// then the Chinese characters, then letters (without regard to case, full-width ones as their
/// ASCII twins); GB2312's rarer characters follow its common ones, and characters outside
/// GB2312 come last, in code point order. Equal texts have equal keys; NULL has none (SQL
/// NULL). The key never depends on the machine or the library version, so stored keys stay
/// right.
QByteArray PinyinSortKey(const QString &text);

/// Makes the SQL function pinyinkey(text) (a blob, NULL for NULL) known on a connection.
bool RegisterPinyinKeyFunction(sqlite3 *db);

/// The stored sort keys: each names the table, the text column and the key column beside it.
struct SortKeyColumn
{
    const char *table;
    const char *text;
    const char *key;
};
inline constexpr SortKeyColumn SortKeyColumns[] = {
    {"jjgzbak", "ygxm", "ygxmpx"},
    {"jjgzbak", "hh", "hhpx"},
};

/// Keeps the stored keys right on a connection: temporary triggers (they live in the
/// connection, not in the file) set a key whenever its row is inserted or its text updated,
/// whatever statement writes it, unless the statement wrote the right key itself (cheaper for
/// a save of many rows: "pinyinkey(ygxm)" in its column list). Needs pinyinkey().
bool InstallSortKeyTriggers(sqlite3 *db, QString *error);

/// How far an upgrade has come: done of total units of work (total stays the same through one
/// upgrade). Called on the caller's thread at the start and about ten times a second until the
/// upgrade ends (also with the same figures), so that a window showing it stays painted; the
/// upgrade itself then runs on a thread of its own.
using UpgradeProgress = std::function<void(qint64 done, qint64 total)>;

/// An index that earlier builds of the program made and the schema has since replaced, with its
/// CREATE statement as they wrote it.
struct RetiredIndex
{
    const char *name;
    const char *sql;
};
inline constexpr RetiredIndex RetiredIndexes[] = {
    {"jjgzbak_nf", "CREATE INDEX jjgzbak_nf ON jjgzbak (nf)"},
};

/// Brings a database of an earlier form of the program to the current one, in one transaction:
/// one made before the keys existed gets their columns and their values; and whatever the
/// columns, the indexes become the schema's own set: the retired ones go, the missing ones are
/// made. A database in the current form is left alone (one look at the table's columns and the
/// names of the indexes), and progress is never called. Needs pinyinkey().
bool UpgradeSortKeys(sqlite3 *db, QString *error, const UpgradeProgress &progress = {});
