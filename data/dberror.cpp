// riridivu - piece-rate and hourly wage program
#include "dberror.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

struct Explained
{
    int code; // primary result code
    const char *text;
};

// What a clerk is told for the errors that have a cause outside the program.
const Explained ExplainedErrors[] = {
    {SQLITE_FULL, "磁盘空间不足，数据未保存。"},
    {SQLITE_READONLY, "数据库文件只读，数据未保存。"},
    {SQLITE_BUSY, "数据库正被另一程序使用，请稍后再试。"},
    {SQLITE_LOCKED, "数据库正被另一程序使用，请稍后再试。"},
    {SQLITE_CORRUPT, "数据库文件已损坏，请从备份恢复数据。"},
    {SQLITE_NOTADB, "数据库文件已损坏，请从备份恢复数据。"},
    {SQLITE_IOERR, "读写数据库文件时出错，数据未保存，请检查磁盘。"},
};

} // namespace

QString DbErrorExplanation(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    for (const Explained &e : ExplainedErrors) {
        if (e.code == primary)
            return QString::fromUtf8(e.text);
    }
    return QString();
}

QString DbErrorText(int sqliteCode, const QString &sqliteText)
{
    const QString explained = DbErrorExplanation(sqliteCode);
    if (explained.isEmpty())
        return sqliteText;
    const QString own = sqliteText.trimmed().isEmpty()
        ? QString::fromUtf8(sqlite3_errstr(sqliteCode))
        : sqliteText.trimmed();
    return explained + QLatin1Char('\n') + own;
}

QString DbErrorText(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return error.text();
    const QString own = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString shown = DbErrorText(code, own);
    // Errors that keep SQLite's text keep Qt's whole text, as before.
    return shown == own ? error.text() : shown;
}

void PrepareOrThrow(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw DbError(q.lastError());
}

void ExecOrThrow(QSqlQuery &q)
{
    if (!q.exec())
        throw DbError(q.lastError());
}

void ExecOrThrow(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw DbError(q.lastError());
}

RowChangedError::RowChangedError(Action action)
    : DbError(action == Action::Save
                  ? QStringLiteral("这条记录已被别处修改或删除，本次修改没有保存。\n"
                                   "列表已重新读取，请核对后再做。")
                  : QStringLiteral("这条记录已被别处修改或删除，本次没有删除任何记录。\n"
                                   "列表已重新读取，请核对后再做。"))
    , m_action(action)
{}
