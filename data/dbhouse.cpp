// riridivu - piece-rate and hourly wage program
#include "dbhouse.h"

#include "dberror.h"
#include "sharedquery.h"
#include "sortkey.h"
#include "valuetext.h"

#include <QCollator>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>

namespace {

// Every data module alive, the newest last: the newest is the instance of the run.
QList<Tdbhouse *> g_instances;
int g_serial = 0;

// Every shared query the windows use, by the names they know them under.
const char *const QueryNames[] = {
    // scratch queries
    "qcx", "qup", "qin", "qins", "qsum", "qy", "qc", "qdcry", "qdchh", "qdcgx", "qlsh", "pub",
    "q1", "userk", "qed", "funk", "yhgrant", "qcsh", "qsg", "qsgcx", "qupbd", "qcbd", "qsumbd",
    "qcxbd", "qinsbd", "qdelbd", "cx2", "qls", "qzd", "qztc",
    // window list queries
    "qsgkgx", "qxzhh", "qxzgx", "qhh", "qyg", "qjzgx", "qdcjz", "qtccx", "qccsz", "qmthzcx",
    "qmthzcx2", "qmthzcx3", "kvrtj", "qgzkk", "qkkcx", "qkkhz", "qjb", "qjbcx", "qjbhz",
    "qdcplyg", "qjscx", "qjstj", "qygkqcx", "qkq2", "qxsgzcx", "qxscx", "qxzgz", "qc1", "qkh",
    "qkh2",
    // tables opened as tables, report data
    "quserk", "subfunk", "Customers", "Orders", "LineItems", "qkdst",
};

// Tables each connection keeps to itself (the piece-work entry buffer).
const char *const PrivateTables[] = {"jjgz_sgk"};

QVariant amountOf(const SharedQuery &q, int row)
{
    const QVariant price = q.valueAt(row, QStringLiteral("gxdj"));
    const QVariant qty = q.valueAt(row, QStringLiteral("sl"));
    return (price.isValid() ? price.toDouble() : 0.0) * (qty.isValid() ? qty.toDouble() : 0.0);
}

// Text sorted the way a Chinese user reads it: Chinese by pinyin, letters without regard to case.
// Texts the collator cannot tell apart but that differ by more than letter case ("车缝１组" with a
// full-width digit and "车缝1组") follow each other by their lower case: an order by such a
// column keeps each text in one block, as the printouts group it (without regard to case, as
// the columns compare), so a group never splits in two.
int comparePinyin(void *collator, int len1, const void *text1, int len2, const void *text2)
{
    if (len1 == len2 && std::memcmp(text1, text2, size_t(len1)) == 0)
        return 0;
    const QString a = QString::fromUtf8(static_cast<const char *>(text1), len1);
    const QString b = QString::fromUtf8(static_cast<const char *>(text2), len2);
    const int order = static_cast<const QCollator *>(collator)->compare(a, b);
    if (order != 0)
        return order;
    return a.toLower().compare(b.toLower());
}

void deleteCollator(void *collator)
{
    delete static_cast<QCollator *>(collator);
}

} // namespace

Tdbhouse::Tdbhouse()
    : m_connectionName(QStringLiteral("riridivu-%1").arg(++g_serial))
{
    for (const char *name : QueryNames) {
        const QString n = QString::fromLatin1(name);
        m_queries.insert(n.toLower(), std::make_shared<SharedQuery>(this, n));
    }
    setupDeclaredQueries();
    g_instances.append(this);
}

Tdbhouse::~Tdbhouse()
{
    disconnect();
    m_queries.clear();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    g_instances.removeOne(this);
}

Tdbhouse *Tdbhouse::instance()
{
    return g_instances.isEmpty() ? nullptr : g_instances.constLast();
}

Tdbhouse &dbhouse()
{
    Tdbhouse *house = Tdbhouse::instance();
    if (!house)
        throw DbError(QStringLiteral("The data module does not exist"));
    return *house;
}

void Tdbhouse::setupDeclaredQueries()
{
    using K = FieldKind;
    const QString money = QStringLiteral("0.00000");

    SharedQuery &qsg = query(QStringLiteral("qsg"));
    qsg.setDeclaredFields({{"iid", K::AutoNumber}, {"ygbh", K::Text}, {"ygxm", K::Text},
                           {"pyzjh", K::Text}, {"hh", K::Text}, {"gxbh", K::Text},
                           {"gxmc", K::Text}, {"gxdj", K::Double}, {"sl", K::Double},
                           {"je", K::Double}, {"nf", K::SmallInt}, {"yf", K::SmallInt},
                           {"rq", K::Date}, {"bmmc", K::Text}, {"czy", K::Text},
                           {"dw", K::Text}, {"djh", K::Text}, {"bzsm", K::Text}});
    qsg.addCalculatedField(QStringLiteral("je2"), K::Double, amountOf);
    qsg.setDisplayFormat(QStringLiteral("je2"), money);
    qsg.setDisplayFormat(QStringLiteral("je"), money);

    SharedQuery &qsgcx = query(QStringLiteral("qsgcx"));
    qsgcx.setDeclaredFields({{"iid", K::AutoNumber}, {"ygbh", K::Text}, {"ygxm", K::Text},
                             {"pyzjh", K::Text}, {"hh", K::Text}, {"gxbh", K::Text},
                             {"gxdj", K::Double}, {"sl", K::Double}, {"nf", K::SmallInt},
                             {"yf", K::SmallInt}, {"rq", K::Date}, {"bmmc", K::Text},
                             {"czy", K::Text}, {"dw", K::Text}, {"djh", K::Text},
                             {"gxmc", K::Text}, {"drrq", K::Date}, {"bzsm", K::Text}});
    qsgcx.addCalculatedField(QStringLiteral("je2"), K::Double, amountOf);
    qsgcx.setDisplayFormat(QStringLiteral("je2"), money);
    qsgcx.setDisplayFormat(QStringLiteral("gxdj"), money);

    query(QStringLiteral("qsgkgx"))
        .setDeclaredFields({{"iid", K::AutoNumber}, {"hh", K::Text}, {"gxbh", K::Text},
                            {"gxmc", K::Text}, {"dw", K::Text}, {"gxdj", K::Double},
                            {"pyzjh", K::Text}});
    SharedQuery &qdcgx = query(QStringLiteral("qdcgx"));
    qdcgx.setDeclaredFields({{"iid", K::AutoNumber}, {"hh", K::Text}, {"gxbh", K::Text},
                             {"gxmc", K::Text}, {"dw", K::Text}, {"gxdj", K::Double},
                             {"pyzjh", K::Text}, {"sfxz", K::Boolean}});
    qdcgx.setDisplayFormat(QStringLiteral("gxdj"), money);
    // The check summary: per employee and step, for a month, a date range or per work day.
    const QList<DeclaredField> summary{{"ygbh", K::Text}, {"ygxm", K::Text}, {"bmmc", K::Text},
                                       {"hh", K::Text},   {"gxmc", K::Text}, {"dw", K::Text},
                                       {"gxdj", K::Double}};
    QList<DeclaredField> monthSummary{{"nf", K::SmallInt}, {"yf", K::SmallInt}};
    monthSummary.append(summary);
    query(QStringLiteral("qmthzcx")).setDeclaredFields(monthSummary);
    query(QStringLiteral("qmthzcx2")).setDeclaredFields(summary);
    query(QStringLiteral("qmthzcx3")).setDeclaredFields(monthSummary);
    for (const char *name : {"qmthzcx", "qmthzcx2", "qmthzcx3"}) {
        query(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("gxdj"), money);
        query(QString::fromLatin1(name)).setDisplayFormat(QStringLiteral("expr1007"),
                                                          QuantityFormat);
    }
    // Sums of quantities and hours read without the noise of a long binary sum, in the grid
    // and in every printout of the query alike: the employee step and workshop summaries,
    // the timed-work summary.
    SharedQuery &qc1 = query(QStringLiteral("qc1"));
    qc1.setDisplayFormat(QStringLiteral("expr1006"), QuantityFormat);
    qc1.setDisplayFormat(QStringLiteral("expr1007"), QuantityFormat);
    query(QStringLiteral("qjstj")).setDisplayFormat(QStringLiteral("expr1001"), QuantityFormat);
    query(QStringLiteral("quserk"))
        .setDeclaredFields({{"dm", K::Text}, {"loginuser", K::Text}, {"pd", K::Text},
                            {"grant1", K::Text}, {"userid", K::Text}, {"yfjejx", K::Currency}});
    // The style summary: the month's rows and the date range's rows.
    const QString quantity = QStringLiteral("0.0000");
    SharedQuery &qkh = query(QStringLiteral("qkh"));
    qkh.setDeclaredFields({{"nf", K::SmallInt}, {"yf", K::SmallInt}, {"hh", K::Text},
                           {"gxbh", K::Text}, {"gxmc", K::Text}, {"expr1007", K::Double},
                           {"expr1008", K::Double}});
    SharedQuery &qkh2 = query(QStringLiteral("qkh2"));
    qkh2.setDeclaredFields({{"hh", K::Text}, {"gxbh", K::Text}, {"gxmc", K::Text},
                            {"expr1007", K::Double}, {"expr1008", K::Double}});
    for (SharedQuery *q : {&qkh, &qkh2}) {
        q->setDisplayFormat(QStringLiteral("expr1007"), quantity);
        q->setDisplayFormat(QStringLiteral("expr1008"), quantity);
    }
    query(QStringLiteral("subfunk"))
        .setDeclaredFields({{"ownerename", K::Text}, {"funcename", K::Text},
                            {"funccname", K::Text}});
}

bool Tdbhouse::connectTo(const QString &path, QString *error,
                          const std::function<void(qint64, qint64)> &upgradeProgress)
{
    disconnect();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        if (QSqlDatabase::contains(m_connectionName)) {
            QSqlDatabase::database(m_connectionName, false).close();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
        return false;
    };
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("The SQLite driver of Qt is not installed"));
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("No database file at %1").arg(path));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // mode=rw: an existing file only; SQLite must never create an empty database here.
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                           "and name in ('userk','jjgzbak','hfsck')"))
                || !probe.next())
                why = probe.lastError().text();
            else if (probe.value(0).toInt() != 3)
                why = QStringLiteral("%1 is not a riridivu database").arg(path);
            probe.finish();
            // A larger page cache helps the summaries over years of records, and helper
            // threads share the large sorts of their GROUP BY.
            if (why.isEmpty()) {
                probe.exec(QStringLiteral("PRAGMA cache_size=-65536"));
                probe.exec(QStringLiteral("PRAGMA threads=4"));
            }
        }
    }
    if (why.isEmpty() && !registerCollations())
        why = QStringLiteral("Unable to register the PINYIN collation");
    // The stored pinyin sort keys: kept right by this connection's triggers; a database made
    // before they existed gets them here, once.
    if (why.isEmpty()
        && (!RegisterPinyinKeyFunction(handle()) || !UpgradeSortKeys(handle(), &why, upgradeProgress)
            || !InstallSortKeyTriggers(handle(), &why)) && why.isEmpty())
        why = QStringLiteral("Unable to register the pinyin sort key");
    if (why.isEmpty())
        createPrivateBuffers(&why);
    if (!why.isEmpty())
        return fail(why);
    m_path = info.absoluteFilePath();
    return true;
}

void Tdbhouse::createPrivateBuffers(QString *error)
{
    // Each copy of the program types its sheets into a table of its own: a temporary table of
    // the file's definition, which an unqualified name finds before the file's table. Typing
    // then writes nothing to the shared file, and a second copy of the program on the same
    // file neither empties this one's sheet nor waits for it.
    QSqlQuery q(database());
    for (const char *name : PrivateTables) {
        const QString table = QString::fromLatin1(name);
        if (!q.prepare(QStringLiteral("select sql from main.sqlite_master where type='table' "
                                      "and name=?"))) {
            *error = q.lastError().text();
            return;
        }
        q.addBindValue(table);
        if (!q.exec()) {
            *error = q.lastError().text();
            return;
        }
        if (!q.next())
            continue; // statements on it fail as they would without it
        QString sql = q.value(0).toString();
        q.finish();
        static const QRegularExpression create(
            QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = create.match(sql);
        if (!m.hasMatch()) {
            *error = QStringLiteral("Unexpected definition of table %1").arg(table);
            return;
        }
        sql.replace(0, m.capturedLength(), QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
        if (!q.exec(sql)) {
            *error = q.lastError().text();
            return;
        }
    }
}

bool Tdbhouse::registerCollations()
{
    sqlite3 *h = handle();
    if (!h)
        return false;
    auto *collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // SQLite owns the collator from here on, also when the registration fails.
    return sqlite3_create_collation_v2(h, "PINYIN", SQLITE_UTF8, collator, comparePinyin,
                                       deleteCollator)
        == SQLITE_OK;
}

void Tdbhouse::disconnect()
{
    closeQueries();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

void Tdbhouse::closeQueries()
{
    for (auto &q : m_queries)
        q->close();
    if (m_inTransaction && QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.rollback();
    }
    m_inTransaction = false;
}

bool Tdbhouse::isConnected() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Tdbhouse::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

sqlite3 *Tdbhouse::handle() const
{
    const QVariant h = database().driver() ? database().driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.constData());
    return nullptr;
}

SharedQuery &Tdbhouse::query(const QString &name)
{
    const auto it = m_queries.constFind(name.toLower());
    if (it == m_queries.constEnd())
        throw DbError(QStringLiteral("No shared query named %1").arg(name));
    return *it.value();
}

bool Tdbhouse::hasQueryName(const QString &name) const
{
    return m_queries.contains(name.toLower());
}

void Tdbhouse::beforeWrite(const SharedQuery *writer, const QString &table)
{
    Q_UNUSED(writer);
    // A result still being read from a table that is about to change is completed first, so a
    // walk over it sees the rows as they were when it was opened.
    for (auto &q : m_queries) {
        if (!q->hasLiveCursor() || !q->readsTable(table))
            continue;
        if (q->snapshotOnWrite())
            q->fetchAll();
        else
            q->releaseCursor();
    }
}

void Tdbhouse::beginTransaction(Writes writes)
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("A transaction is already running"));
    // IMMEDIATE takes the write lock at once, waiting through the busy timeout while another
    // copy of the program writes. A deferred BEGIN would read first and then fail at once
    // ("database is locked") when it comes to write, as SQLite cannot wait there. Writes to
    // temporary tables alone never ask for the file's write lock, so they begin deferred.
    QSqlQuery begin(database());
    if (!begin.exec(writes == Writes::PrivateOnly ? QStringLiteral("BEGIN DEFERRED")
                                                  : QStringLiteral("BEGIN IMMEDIATE")))
        throw DbError(begin.lastError());
    m_inTransaction = true;
}

void Tdbhouse::commit()
{
    // Run as a statement, so a failure keeps SQLite's result code (a full disk, a busy file).
    QSqlQuery commit(database());
    if (!commit.exec(QStringLiteral("COMMIT")))
        throw DbError(commit.lastError());
    m_inTransaction = false;
}

void Tdbhouse::rollback()
{
    if (!m_inTransaction)
        return;
    // A rollback aborts statements still reading; complete them first.
    for (auto &q : m_queries) {
        if (q->hasLiveCursor() && !q->snapshotOnWrite()) {
            q->releaseCursor();
        } else if (q->hasLiveCursor()) {
            try {
                q->fetchAll();
            } catch (const DbError &) {
                q->close();
            }
        }
    }
    database().rollback();
    m_inTransaction = false;
}

Transaction::Transaction(Tdbhouse &house, Tdbhouse::Writes writes)
    : m_house(house)
{
    m_house.beginTransaction(writes);
}

Transaction::~Transaction()
{
    if (!m_done)
        m_house.rollback();
}

void Transaction::commit()
{
    m_house.commit();
    m_done = true;
}
