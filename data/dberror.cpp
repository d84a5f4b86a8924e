// riridivu - piece-rate and hourly wage program
#include "dberror.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

struct Explained
{
    int code; // primary result code
    const char *text;
};

// What a clerk is told for the errors that have a cause outside the program: what happened
// and what to do about it.
const Explained ExplainedErrors[] = {
    {SQLITE_FULL, "磁盘空间不足，数据未保存。请腾出磁盘空间后再试。"},
    {SQLITE_READONLY, "数据库文件只读，数据未保存。请检查数据库文件和它所在的文件夹能否写入。"},
    {SQLITE_CANTOPEN, "无法打开数据库文件，数据未保存。请检查数据库文件和它所在的文件夹能否写入。"},
    {SQLITE_BUSY, "数据库正被另一程序使用，请稍后再试。"},
    {SQLITE_LOCKED, "数据库正被另一程序使用，请稍后再试。"},
    {SQLITE_CORRUPT, "数据库文件已损坏，请从备份恢复数据。"},
    {SQLITE_NOTADB, "数据库文件已损坏，请从备份恢复数据。"},
    {SQLITE_IOERR, "读写数据库文件时出错，数据未保存，请检查磁盘。"},
};

// SQLite's and Qt's words are English: they go to standard error, for whoever looks after the
// program, and never into a message box.
void logDatabaseText(int sqliteCode, const QString &text)
{
    qWarning("riridivu: database error %d: %s", sqliteCode, qUtf8Printable(text));
}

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
    logDatabaseText(sqliteCode, sqliteText.trimmed().isEmpty()
                                    ? QString::fromUtf8(sqlite3_errstr(sqliteCode))
                                    : sqliteText.trimmed());
    const QString explained = DbErrorExplanation(sqliteCode);
    return explained.isEmpty() ? QStringLiteral("数据库操作出错（错误码%1）。").arg(sqliteCode)
                               : explained;
}

QString DbErrorText(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Qt's text holds SQLite's words and its own (those often translated): both are logged.
    if (ok && code != SQLITE_OK)
        return DbErrorText(code, error.text());
    // An error of Qt's driver alone (a statement it could not bind, a lost connection).
    qWarning("riridivu: database error: %s", qUtf8Printable(error.text()));
    return QStringLiteral("数据库操作出错。");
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
