// riridivu - piece-rate and hourly wage program
#include "wagesheet.h"

#include <common/convert.h>
#include <common/helpers.h>
#include <common/pinyin.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QHash>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// A band holds a piece-work amount within this distance of its bounds: the amount is a sum
// of products of doubles (21 x 0.35 + 3008 x 0.33 gives 999.9900000000001), while the bounds
// are typed to the cent.
constexpr double BandTolerance = 0.000001;

constexpr int GenerationSteps = 8;

/// One kind of record the sheet is built from.
struct Source
{
    const char *table;
    const char *amount;     // what a record adds to its employee's sum
    const char *dateColumn; // the date the range filters
};

const Source PieceWork{"jjgzbak", "gxdj*sl", "rq"};
const Source TimedWork{"x_jsgzb", "jsje", "drq"};
const Source Attendance{"x_kqjlb", "je", "rq"};
const Source Deductions{"gzkk", "kkje", "rq"};
const Source Overtime{"gzjb", "jbje", "rq"};

/// The columns a new sheet row gets from the step that creates it.
struct NewRow
{
    const char *je;
    const char *jsje;
    const char *jbje;
};

const NewRow PieceWorkRow{"s.amount", "null", "0"};
const NewRow TimedWorkRow{"0", "s.amount", "0"};
const NewRow OvertimeRow{"0", "0", "s.amount"};

SharedQuery &shared(const char *name)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    return q;
}

/// The employee numbers of the piece work in order, found by one index seek each. A date range
/// reads the index on (ygbh, rq) for each of them: that costs what the range holds, however
/// many years the table keeps, and yields the records already grouped by employee.
const char *const PieceWorkEmployees =
    "(with recursive e(y) as (select min(ygbh) from jjgzbak union all "
    "select (select min(ygbh) from jjgzbak where ygbh>e.y) from e where e.y is not null) "
    "select y from e)";

/// One part of groupedSource(): employees is an SQL list the employee number must be in, ""
/// for any number, nullptr for none (NULL).
QString groupedPart(SharedQuery &q, const Source &src, const WagePeriod &p, bool withName,
                    const char *employees)
{
    QString sql = QStringLiteral("select ygbh,");
    if (withName)
        sql += QStringLiteral("ygxm,max(iid) as lastiid,");
    sql += QStringLiteral("coalesce(sum(%1),0) as amount from %2 ")
               .arg(QLatin1String(src.amount), QLatin1String(src.table));
    if (!employees)
        sql += QStringLiteral("where ygbh is null and ");
    else if (*employees)
        sql += QStringLiteral("where ygbh in %1 and ").arg(QLatin1String(employees));
    else
        sql += QStringLiteral("where ");
    if (p.mode == WagePeriod::Mode::Month) {
        sql += QStringLiteral("nf= :nf and yf= :yf ");
        q.setInt(QStringLiteral("nf"), p.year);
        q.setInt(QStringLiteral("yf"), p.month);
        if (!p.namePrefix.isEmpty()) {
            sql += QStringLiteral("and ygxm like :ygxm ");
            q.setText(QStringLiteral("ygxm"), p.namePrefix + QLatin1Char('%'));
        }
    } else {
        sql += QStringLiteral("ygxm like :ygxm ");
        q.setText(QStringLiteral("ygxm"), p.namePrefix + QLatin1Char('%'));
        const QLatin1String date(src.dateColumn);
        if (p.from.isValid()) {
            sql += QStringLiteral("and %1>= :rq0 ").arg(date);
            q.setDateTime(QStringLiteral("rq0"), p.from);
        }
        if (p.to.isValid()) {
            sql += QStringLiteral("and %1<= :rq1 ").arg(date);
            q.setDateTime(QStringLiteral("rq1"), p.to);
        }
    }
    sql += QStringLiteral("group by ygbh");
    return sql;
}

/// The period's records of a source summed per employee number: ygbh, amount and, with
/// withName, the name on the employee's latest record (the row of max(iid)). The filter's
/// parameters are set on q.
QString groupedSource(SharedQuery &q, const Source &src, const WagePeriod &p, bool withName)
{
    if (p.mode == WagePeriod::Mode::DateRange && &src == &PieceWork) {
        // The records without an employee number are a group of their own, as in GROUP BY.
        return groupedPart(q, src, p, withName, PieceWorkEmployees)
            + QStringLiteral(" union all ") + groupedPart(q, src, p, withName, nullptr);
    }
    return groupedPart(q, src, p, withName, "");
}

/// A wage month's piece work per employee with the number and name of the employee's latest
/// record (the row of max(iid), as groupedSource() gives them): that record is the employee's
/// last entry in the index on (nf, yf, ygbh), whose equal keys follow the record order, found
/// by one seek. Cheaper than carrying the row of max(iid) through the month's aggregate, which
/// copies the number and name of every record; the same rows. The parameters are set on q.
QString monthPieceWorkWithLatest(SharedQuery &q, const WagePeriod &p)
{
    const QString grouped = groupedSource(q, PieceWork, p, false);
    QString seek = QStringLiteral("select k.iid from jjgzbak k where k.nf= :nf and k.yf= :yf "
                                  "and k.ygbh is g.ygbh ");
    if (!p.namePrefix.isEmpty())
        seek += QStringLiteral("and k.ygxm like :ygxm ");
    seek += QStringLiteral("order by k.iid desc limit 1");
    return QStringLiteral("select l.ygbh as ygbh,l.ygxm as ygxm,g.amount as amount from (%1) "
                          "as g cross join jjgzbak l on l.iid=(%2)")
        .arg(grouped, seek);
}

/// Adds a row for every employee number of the source that has none yet.
void insertRows(const Source &src, const NewRow &row, const WagePeriod &p)
{
    SharedQuery &qin = shared("qin");
    const QString grouped = &src == &PieceWork && p.mode == WagePeriod::Mode::Month
        ? monthPieceWorkWithLatest(qin, p)
        : groupedSource(qin, src, p, true);
    qin.addSql(QStringLiteral("insert into hfsck(ygbh,ygxm,pyzjh,bmmc,nf,yf,je,jsje,jbje,kkje,"
                              "sfje) "));
    // The department is the employee's in the list of employees, empty when he is not in it.
    qin.addSql(QStringLiteral("select s.ygbh,coalesce(s.ygxm,''),'',coalesce((select r.bmmc "
                              "from ryk r where r.ygbh=s.ygbh order by r.iid limit 1),''),"
                              ":sheetnf,:sheetyf,%1,%2,%3,0,s.amount ")
                   .arg(QLatin1String(row.je), QLatin1String(row.jsje),
                        QLatin1String(row.jbje)));
    qin.addSql(QStringLiteral("from (%1) as s ").arg(grouped));
    qin.addSql(QStringLiteral("where not exists (select 1 from hfsck h where h.ygbh is s.ygbh) "
                              "order by s.ygbh"));
    const bool byMonth = p.mode == WagePeriod::Mode::Month;
    qin.setInt(QStringLiteral("sheetnf"), byMonth ? p.year : 0);
    qin.setInt(QStringLiteral("sheetyf"), byMonth ? p.month : 0);
    qin.exec();
}

/// Sets a column of the rows after rowid `after` to the employee's sum of the source and adds
/// the sum to (or, with subtract, takes it from) the net pay.
void updateRows(const Source &src, const char *column, bool subtract, const WagePeriod &p,
                qint64 after = 0)
{
    SharedQuery &qup = shared("qup");
    const QString grouped = groupedSource(qup, src, p, false);
    qup.addSql(QStringLiteral("update hfsck set %1=s.amount,sfje=sfje%2s.amount ")
                   .arg(QLatin1String(column), QLatin1String(subtract ? "-" : "+")));
    qup.addSql(QStringLiteral("from (%1) as s ").arg(grouped));
    qup.addSql(QStringLiteral("where hfsck.ygbh is s.ygbh and hfsck.rowid> :after "));
    qup.setInt(QStringLiteral("after"), after);
    qup.exec();
}

qint64 lastRowId()
{
    SharedQuery &qls = shared("qls");
    qls.addSql(QStringLiteral("select coalesce(max(rowid),0) as expr1001 from hfsck "));
    qls.open();
    const qint64 last = qls.asInteger(QStringLiteral("expr1001"));
    qls.close();
    return last;
}

/// The pinyin initials of every row's name, computed here and written in one prepared batch.
void fillInitials()
{
    Tdbhouse &house = dbhouse();
    struct Named
    {
        qint64 rowid;
        QString name;
    };
    QList<Named> rows;
    {
        QSqlQuery names(house.database());
        names.setForwardOnly(true);
        PrepareOrThrow(names, QStringLiteral("select rowid,ygxm from hfsck"));
        ExecOrThrow(names);
        while (names.next())
            rows.append({names.value(0).toLongLong(), names.value(1).toString()});
    }
    house.beforeWrite(nullptr, QStringLiteral("hfsck"));
    // A thousand single-row updates: straight through SQLite, one statement bound and stepped
    // again for each row, without the driver's work per execution.
    sqlite3 *db = house.handle();
    sqlite3_stmt *update = nullptr;
    const auto fail = [&] {
        const QString why = DbErrorText(sqlite3_extended_errcode(db),
                                        QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(update);
        throw DbError(why);
    };
    if (!db
        || sqlite3_prepare_v2(db, "update hfsck set pyzjh= ? where rowid= ?", -1, &update,
                              nullptr)
            != SQLITE_OK)
        fail();
    QHash<QString, QByteArray> initials;
    for (const Named &r : std::as_const(rows)) {
        auto it = initials.constFind(r.name);
        if (it == initials.constEnd())
            it = initials.insert(r.name, PinyinInitials(r.name).toUtf8());
        const QByteArray &text = it.value();
        if (sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_STATIC)
                != SQLITE_OK
            || sqlite3_bind_int64(update, 2, r.rowid) != SQLITE_OK
            || sqlite3_step(update) != SQLITE_DONE)
            fail();
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
}

/// Each row's piece-work amount gets the bonus of the first band, in the order of the bonus
/// amounts, that holds it; the net pay gets that bonus rounded to the cent.
void addBandBonus()
{
    struct Band
    {
        double bonus;
        double low;
        double high;
    };
    QList<Band> bands;
    SharedQuery &qztc = shared("qztc");
    qztc.addSql(QStringLiteral("select je,fw1,fw2 from x_ccje order by je,iid "));
    qztc.open();
    for (; !qztc.eof(); qztc.next()) {
        bands.append({qztc.asFloat(QStringLiteral("je")), qztc.asFloat(QStringLiteral("fw1")),
                      qztc.asFloat(QStringLiteral("fw2"))});
    }
    qztc.close();
    // A row keeps a NULL tcgz until a band has taken it, so a later band never overrides it.
    for (const Band &b : std::as_const(bands)) {
        SharedQuery &qup = shared("qup");
        qup.addSql(QStringLiteral("update hfsck set tcgz= :tcgz,sfje=sfje+ :t0 where tcgz is "
                                  "null and coalesce(je,0)>= :low and coalesce(je,0)<= :high "));
        qup.setDouble(QStringLiteral("tcgz"), b.bonus);
        qup.setDouble(QStringLiteral("t0"), RoundToDigits(2, b.bonus));
        qup.setDouble(QStringLiteral("low"), b.low - BandTolerance);
        qup.setDouble(QStringLiteral("high"), b.high + BandTolerance);
        qup.exec();
    }
}

} // namespace

WagePeriod WagePeriod::wageMonth(int year, int month, const QString &namePrefix)
{
    WagePeriod p;
    p.mode = Mode::Month;
    p.year = year;
    p.month = month;
    p.namePrefix = namePrefix;
    return p;
}

WagePeriod WagePeriod::dateRange(const QString &namePrefix, const QString &fromText,
                                 const QString &toText)
{
    WagePeriod p;
    p.mode = Mode::DateRange;
    p.namePrefix = namePrefix;
    if (!fromText.isEmpty())
        p.from = StrToDateTime(fromText);
    if (!toText.isEmpty())
        p.to = StrToDateTime(toText);
    return p;
}

WageSheetTotals GenerateWageSheet(const WagePeriod &period, bool overProductionBonus,
                                  const WageProgress &progress)
{
    int position = 0;
    const auto stepDone = [&] {
        if (progress)
            progress(++position, GenerationSteps);
    };
    if (progress)
        progress(0, GenerationSteps);

    Transaction transaction;
    SharedQuery &qup = shared("qup");
    qup.addSql(QStringLiteral("delete from hfsck "));
    qup.exec();
    stepDone();

    insertRows(PieceWork, PieceWorkRow, period);
    stepDone();

    updateRows(TimedWork, "jsje", false, period);
    insertRows(TimedWork, TimedWorkRow, period);
    stepDone();

    updateRows(Attendance, "qqje", false, period);
    stepDone();
    updateRows(Deductions, "kkje", true, period);
    stepDone();

    // Overtime adds to the rows there are and creates the rest; the rows it creates then get
    // their attendance bonus and deductions like every other row.
    const qint64 before = lastRowId();
    updateRows(Overtime, "jbje", false, period);
    insertRows(Overtime, OvertimeRow, period);
    // Most months have no overtime of an employee without a row: nothing to sum again then.
    if (lastRowId() != before) {
        updateRows(Attendance, "qqje", false, period, before);
        updateRows(Deductions, "kkje", true, period, before);
    }
    stepDone();

    fillInitials();
    stepDone();

    if (overProductionBonus)
        addBandBonus();
    const WageSheetTotals totals = ReadWageSheetTotals();
    transaction.commit();
    stepDone();
    return totals;
}

WageSheetTotals ReadWageSheetTotals()
{
    SharedQuery &qsum = shared("qsum");
    qsum.addSql(QStringLiteral("select count(*) as expr1001,sum(sfje) as expr1002 from hfsck "));
    qsum.open();
    WageSheetTotals totals;
    totals.rows = int(qsum.asInteger(QStringLiteral("expr1001")));
    totals.netPay = qsum.asFloat(QStringLiteral("expr1002"));
    qsum.close();
    return totals;
}

void ClearWageMonth(int year, int month)
{
    Transaction transaction;
    for (const char *table : {"jjgzbak", "x_xzgzb", "x_xsgzb", "x_jsgzb"}) {
        SharedQuery &qup = shared("qup");
        qup.addSql(QStringLiteral("delete from  %1 where  nf= :nf and yf= :yf ")
                       .arg(QLatin1String(table)));
        qup.setInt(QStringLiteral("nf"), year);
        qup.setInt(QStringLiteral("yf"), month);
        qup.exec();
    }
    SharedQuery &qup = shared("qup");
    qup.addSql(QStringLiteral("delete from  hfsck   "));
    qup.exec();
    transaction.commit();
}

QStringList PieceWorkQueryPlan(const WagePeriod &period)
{
    SharedQuery &qcx = shared("qcx");
    const QString grouped = period.mode == WagePeriod::Mode::Month
        ? monthPieceWorkWithLatest(qcx, period)
        : groupedSource(qcx, PieceWork, period, true);
    qcx.addSql(QStringLiteral("explain query plan ") + grouped);
    qcx.open();
    QStringList plan;
    for (; !qcx.eof(); qcx.next())
        plan.append(qcx.asString(QStringLiteral("detail")));
    qcx.close();
    return plan;
}
