// riridivu - piece-rate and hourly wage program
#include "schema.h"

#include "stagedfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

static void initSchemaResource()
{
    // The script is compiled into this static library; its resource must be registered by hand.
    Q_INIT_RESOURCE(schema);
}

QString SchemaScript()
{
    initSchemaResource();
    QFile f(QStringLiteral(":/sql/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool CreateDatabase(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (info.exists())
        return fail(QStringLiteral("%1 already exists").arg(path));
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Unable to create the folder %1").arg(info.absolutePath()));
    const QString script = SchemaScript();
    if (script.isEmpty())
        return fail(QStringLiteral("The schema script is missing"));

    // Made under a temporary name and put in place complete, synced, and only where no file
    // of its name has appeared meanwhile; a failure leaves nothing behind.
    StagedFiles staged(QRegularExpression(), true);
    QString stageError;
    const int file = staged.add(info.absoluteFilePath(), &stageError);
    if (file < 0)
        return fail(stageError);
    staged.setNoReplace(file);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(staged.path(file)).constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return fail(why);
    }
    const QByteArray sql = QByteArrayLiteral("BEGIN;\n") + script.toUtf8()
        + QByteArrayLiteral("\nCOMMIT;");
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    const QString why = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return fail(why);
    if (!staged.commit(&stageError))
        return fail(stageError);
    return true;
}
