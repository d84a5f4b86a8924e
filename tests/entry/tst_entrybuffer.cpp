// riridivu - piece-rate and hourly wage program
// The entry buffer: posting rules by mode, totals, blank rows, void, delete, save, close check.

#include "../testutil.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/entrybuffer.h>
#include <entry/entrybuffer3.h>

#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

/// An entry window's header as the tests set it.
class FakeHeader : public EntryHeaderSource
{
public:
    // The header the buffer reads; tests overwrite its fields between calls to drive refusals and
    // then mend them.
    EntryHeader h;
    // Each field the buffer asked to focus, in order; saveRequiresHeader expects exactly one entry
    // naming the empty field, or none for date, year and month.
    QList<EntryField> focused;
    // Counts sheetSaved calls: one successful save raises it to 1, and a save with nothing to keep
    // leaves it there.
    int saved = 0;

    // Returned by value at each call, so an edit to h takes effect at the buffer's next post or
    // save. postingRefusals relies on this when the mended header lets the same row post.
    EntryHeader header() const override { return h; }
    void focusField(EntryField field) override { focused.append(field); }
    void sheetSaved() override { ++saved; }
};

// The employee-mode header: employee 001 张三 of 车缝, document D-7 and no style. Month "03" is stored
// as yf=3 and year "2024" as nf=2024.
EntryHeader employeeHeader()
{
    EntryHeader h;
    h.date = QStringLiteral("2024-03-05");
    h.year = QStringLiteral("2024");
    h.month = QStringLiteral("03");
    h.djh = QStringLiteral("D-7");
    h.ygbh = QStringLiteral("001");
    h.ygxm = QStringLiteral("张三");
    h.bmmc = QStringLiteral("车缝");
    return h;
}

// The first column of the query's first row as an int; used for counts.
int count(const char *sql)
{
    return TestProgram::scalar(QString::fromUtf8(sql)).toInt();
}

// The buffer's shared query, reached through EntryBuffer::query() rather than through a buffer
// object. In twoCopiesOnOneFile, typeRow writes to the other copy's sheet once that copy is
// installed, and to m_buffer's again after m_buffer->install().
SharedQuery &qsg()
{
    return EntryBuffer::query();
}

/// Types a step and a quantity into buffer row `row` (0-based) and posts it.
void typeRow(int row, const QString &gxbh, double price, double quantity)
{
    // QVERIFY inside this void helper returns from the helper only, so a failed seek leaves the
    // row unposted and the caller carries on.
    SharedQuery &q = qsg();
    QVERIFY(q.seek(row));
    q.setFieldText(QStringLiteral("hh"), QStringLiteral("A100"));
    q.setFieldText(QStringLiteral("gxbh"), gxbh);
    q.setFieldDouble(QStringLiteral("gxdj"), price);
    q.setFieldDouble(QStringLiteral("sl"), quantity);
    // In mode 1 the header supplies employee, document and dates at post. For example, price 1.5
    // and quantity 2 give je=3 (employeeModeStampsRows).
    q.post();
}

/// The statements the connection runs while body runs, as written.
QStringList statementsOf(const std::function<void()> &body)
{
    QStringList run;
    // The trace goes on the raw handle of the connection dbhouse() returns at the moment of the
    // call.
    sqlite3 *db = dbhouse().handle();
    // SQLITE_TRACE_STMT hands the callback the statement's original SQL text in its fourth
    // argument, not the bound values. context is &run, which must outlive body.
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *sql) {
            static_cast<QStringList *>(context)->append(
                QString::fromUtf8(static_cast<const char *>(sql)));
            return 0;
        },
        &run);
    body();
    // A mask of 0 and a null callback remove the trace, so later statements are not appended to a
    // list that is about to go out of scope.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return run;
}

} // namespace

// Each slot runs between init and cleanup, each with a fresh TestProgram and a fresh buffer.
class TestEntryBuffer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshSheetHasHundredBlankRows();
    void employeeModeStampsRows();
    void postReadsNothingBack();
    void quantityTotalWithoutNoise();
    void postingRefusals_data();
    void postingRefusals();
    void styleModeAndFreeMode();
    void saveCopiesKeptRows();
    void saveRequiresHeader_data();
    void saveRequiresHeader();
    void saveIsAllOrNothing();
    void saveStopsOnUnpostableRow();
    void saveStyleModeTakesRowEmployees();
    void voidDeleteAndInsert();
    void closeCheck_data();
    void closeCheck();
    void stepSheetWithoutWindow();
    void twoCopiesOnOneFile();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<StatusPanels> m_panels;
    FakeHeader m_header;
    // Built by start; it holds pointers to m_header and m_panels, so it must be reset before them.
    std::unique_ptr<EntryBuffer> m_buffer;

    // Builds a buffer in the given mode with the fake header, no window and the panels, then
    // installs it and opens a fresh sheet, in that order.
    void start(int mode);
};

// The test object lives across all slots, so everything a slot could change is rebuilt here.
void TestEntryBuffer::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    CurrentOperator = QStringLiteral("op1");
    // Panel 1 shows the quantity total and panel 3 the amount total, as the tests below read them.
    m_panels = std::make_unique<StatusPanels>(4, 100);
    // Resets focused and saved, which would otherwise carry over from the previous slot because
    // m_header is a plain member.
    m_header = FakeHeader();
    m_header.h = employeeHeader();
    // The employees and the steps of A100 the sheets name.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc) values ('001','张三','车缝'),('002','李四','包装'),"
        "('003','王五','包装'),('004','李四','包装')"));
    // Step 'bad', priced 0, is the one saveIsAllOrNothing's trigger refuses.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj) values ('A100','01','上领',0.35),"
        "('A100','02','钉扣',0.2),('A100','03','锁眼',0.1),('A100','04','整烫',0.3),"
        "('A100','05','包装',0.1),('A100','07','打结',1.5),('A100','08','剪线',1),"
        "('A100','bad','',0)"));
}

// The buffer goes first because it was handed m_panels.get(); the program goes last because the
// others work on its database.
void TestEntryBuffer::cleanup()
{
    m_buffer.reset();
    m_panels.reset();
    m_messages.reset();
    m_program.reset();
}

void TestEntryBuffer::start(int mode)
{
    m_buffer = std::make_unique<EntryBuffer>(mode, &m_header, nullptr, m_panels.get());
    m_buffer->install();
    m_buffer->freshSheet();
}

void TestEntryBuffer::freshSheetHasHundredBlankRows()
{
    // A leftover row before start: the count of exactly 100 afterwards shows that freshSheet
    // empties the table before adding its blank rows.
    TestProgram::exec(QStringLiteral("insert into jjgz_sgk(ygbh,gxbh) values('x','y')"));
    start(1);
    QCOMPARE(EntryMode, 1);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    // Blank rows hold empty texts (''), not NULL, stamped with the operator; every number and the
    // date stay NULL.
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='' and ygxm='' and pyzjh='' and "
                   "hh='' and gxbh='' and gxmc='' and bmmc='' and djh='' and dw='' and "
                   "czy='op1' and bzsm is null and gxdj is null and sl is null and je is null "
                   "and nf is null and yf is null and rq is null"),
             100);
    QVERIFY(qsg().isOpen());
    QCOMPARE(qsg().row(), 0);
    QCOMPARE(m_panels->panelText(1), QString());
    QCOMPARE(m_panels->panelText(3), QString());
    // Entry order is iid order.
    QCOMPARE(qsg().asInteger(QStringLiteral("iid")),
             TestProgram::scalar("select min(iid) from jjgz_sgk").toLongLong());
}

// Three rows at price 1.5 and quantity 2 give a quantity total of 6 and an amount total of
// 3×3=9.00. Each row gets je=3 and the header's employee, document and dates.
void TestEntryBuffer::employeeModeStampsRows()
{
    start(1);
    for (int r = 0; r < 3; ++r)
        typeRow(r, QStringLiteral("0%1").arg(r + 1), 1.5, 2);
    QCOMPARE(m_panels->panelText(1), QStringLiteral("6"));
    QCOMPARE(m_panels->panelText(3), QStringLiteral("9.00"));
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='001' and ygxm='张三' and "
                   "bmmc='车缝' and djh='D-7' and nf=2024 and yf=3 and rq='2024-03-05' and "
                   "je=3"),
             3);
    // The calculated amount follows the row, NULL counting as 0.
    QVERIFY(qsg().seek(0));
    // je2 is the computed amount: 3 on row 0, and 0 on row 5, where price and quantity are both
    // NULL.
    QCOMPARE(qsg().asFloat(QStringLiteral("je2")), 3.0);
    QVERIFY(qsg().seek(5));
    QCOMPARE(qsg().asFloat(QStringLiteral("je2")), 0.0);
    QCOMPARE(m_messages->count(), 0);
}

// Only the second post is traced. Any select without sum( counts as a read-back; the sum(
// statements are the totals.
void TestEntryBuffer::postReadsNothingBack()
{
    // A quantity posted is the clerk's most frequent key: the row is written and the totals
    // summed, nothing read back. The sheet is this connection's own table, whose rows no
    // other copy of the program changes: its iid alone names a row.
    start(1);
    // Posting row 0 first means the traced call is a second post on an already-used sheet, not the
    // first one.
    typeRow(0, QStringLiteral("01"), 1.5, 2);
    const QStringList run = statementsOf([] { typeRow(1, QStringLiteral("02"), 1.5, 2); });
    QStringList reads;
    for (const QString &sql : run) {
        if (sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("sum(")))
            reads.append(sql);
    }
    QVERIFY2(reads.isEmpty(), qPrintable(reads.join(u'\n')));
    // Guards against an empty trace, for example one on the wrong connection, passing the
    // empty-reads check trivially.
    QVERIFY(run.size() > 0);
    QCOMPARE(count("select count(*) from jjgz_sgk where ygbh='001' and sl=2 and je=3"), 2);
    // Panel 1 reads 4 = 2 + 2 across the two posted rows.
    QCOMPARE(m_panels->panelText(1), QStringLiteral("4"));
}

void TestEntryBuffer::quantityTotalWithoutNoise()
{
    // A hundred rows of 0.1 sum to 9.99999999999998: the total reads as the clerk's 10, the
    // rows keep what was typed.
    start(1);
    // Every row has price 1 and quantity 0.1, so each amount is 0.1 and both totals land near 10.
    for (int r = 0; r < 100; ++r)
        typeRow(r, QStringLiteral("01"), 1, 0.1);
    QCOMPARE(FloatToStr(TestProgram::scalar(QStringLiteral("select sum(sl) from jjgz_sgk"))
                            .toDouble()),
             QStringLiteral("9.99999999999998"));
    QCOMPARE(m_panels->panelText(1), QStringLiteral("10"));
    QCOMPARE(m_panels->panelText(3), QStringLiteral("10.00"));
    // The rows still compare equal to 0.1, so only the shown totals are rounded.
    QCOMPARE(count("select count(*) from jjgz_sgk where sl=0.1"), 100);
}

// kind is the message kind shown. An empty message means its text is not compared; a lone space
// counts as an empty employee.
void TestEntryBuffer::postingRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("employee empty") << "ygbh" << "" << "message" << "员工编号不能为空！";
    QTest::newRow("employee a space") << "ygbh" << " " << "message" << "员工编号不能为空！";
    QTest::newRow("date not a date") << "date" << "2024-13-40" << "error" << "";
    QTest::newRow("year not a number") << "year" << "二〇二四" << "error" << "";
    QTest::newRow("month empty") << "month" << "" << "error" << "";
}

// The ternary chain picks the header field by name; any name other than ygbh, date or year falls
// through to month.
void TestEntryBuffer::postingRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    start(1);
    EntryHeader &h = m_header.h;
    (field == "ygbh" ? h.ygbh : field == "date" ? h.date : field == "year" ? h.year : h.month) =
        value;
    SharedQuery &q = qsg();
    q.setFieldText(QStringLiteral("gxbh"), QStringLiteral("01"));
    q.setFieldDouble(QStringLiteral("sl"), 4);
    // Guard reports false here because post fails on the bad header, and exactly one message is
    // shown for it.
    QVERIFY(!Guard([&] { q.post(); }));
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // The row stays in edit with what was typed; nothing reached the table.
    QCOMPARE(q.state(), SharedQuery::State::Edit);
    QCOMPARE(q.asString(QStringLiteral("gxbh")), QStringLiteral("01"));
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 0);
    // Mended header: the same row posts.
    m_header.h = employeeHeader();
    // Only the header changed: the row still in edit posts as typed, now with employee 001.
    QVERIFY(Guard([&] { q.post(); }));
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='01' and ygbh='001'"), 1);
}

// Mode 2 takes style and operator from the header even over the typed 'other' and 'someone'. The
// amount is 0.5×3=1.5.
void TestEntryBuffer::styleModeAndFreeMode()
{
    m_header.h.style = QStringLiteral("B200");
    start(2);
    SharedQuery &q = qsg();
    q.setFieldText(QStringLiteral("hh"), QStringLiteral("other"));
    q.setFieldText(QStringLiteral("czy"), QStringLiteral("someone"));
    q.setFieldText(QStringLiteral("ygbh"), QStringLiteral("009"));
    q.setFieldDouble(QStringLiteral("gxdj"), 0.5);
    q.setFieldDouble(QStringLiteral("sl"), 3);
    q.post();
    // Style, operator, dates and document from the header; the employee as typed.
    QCOMPARE(count("select count(*) from jjgz_sgk where hh='B200' and czy='op1' and "
                   "ygbh='009' and ygxm='' and djh='D-7' and nf=2024 and yf=3 and je=1.5"),
             1);
    QCOMPARE(m_panels->panelText(3), QStringLiteral("1.50"));

    m_header.h.style.clear();
    QVERIFY(q.seek(1));
    q.setFieldDouble(QStringLiteral("sl"), 1);
    // With the header's style cleared, the post is refused with the style message.
    QVERIFY(!Guard([&] { q.post(); }));
    QCOMPARE(m_messages->lastText(), QStringLiteral("型号/名称不能为空！"));

    // A mode without rules posts the row as edited and keeps no totals.
    q.cancel();
    m_buffer.reset();
    // Panel 3 is cleared by hand so that its staying empty shows mode 3 writes no totals.
    m_panels->setPanelText(3, QString());
    start(3);
    QCOMPARE(EntryMode, 3);
    qsg().setFieldDouble(QStringLiteral("gxdj"), 2);
    qsg().setFieldDouble(QStringLiteral("sl"), 2);
    qsg().post();
    // Mode 3 leaves je NULL despite price 2 and quantity 2, and stamps no employee.
    QCOMPARE(count("select count(*) from jjgz_sgk where sl=2 and je is null and ygbh=''"), 1);
    QCOMPARE(m_panels->panelText(3), QString());
}

void TestEntryBuffer::saveCopiesKeptRows()
{
    start(1);
    typeRow(0, QStringLiteral("01"), 0.35, 10);
    // 0.123456×3 is stored as je 0.370368.
    typeRow(1, QStringLiteral("02"), 0.123456, 3);
    // A step without a quantity is kept with 0.
    QVERIFY(qsg().seek(2));
    qsg().setFieldText(QStringLiteral("hh"), QStringLiteral("A100"));
    qsg().setFieldText(QStringLiteral("gxbh"), QStringLiteral("03"));
    qsg().setFieldText(QStringLiteral("bzsm"), QStringLiteral("返工"));
    qsg().post();
    // Dropped: a quantity without a step; a step without an employee.
    QVERIFY(qsg().seek(3));
    qsg().setFieldDouble(QStringLiteral("sl"), 5);
    qsg().post();
    // Written directly in SQL, so the header's employee is never stamped. This assumes freshSheet
    // gives consecutive iids, so min+4 is row 4.
    TestProgram::exec(QStringLiteral("update jjgz_sgk set gxbh='04', ygbh='' where iid="
                                     "(select min(iid)+4 from jjgz_sgk)"));
    QVERIFY(qsg().seek(0));

    QVERIFY(m_buffer->save());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据保存成功！")});
    QCOMPARE(m_header.saved, 1);
    QCOMPARE(count("select count(*) from jjgzbak"), 3);
    const QString pinyin = PinyinInitials(QStringLiteral("张三"));
    // Each kept row carries bzsm as an empty text: a NULL would make that row's || result NULL,
    // and group_concat would drop it from the string.
    QCOMPARE(TestProgram::scalar(
                 "select group_concat(gxbh||':'||sl||':'||je||':'||bzsm, ' ') from "
                 "(select * from jjgzbak order by iid)")
                 .toString(),
             QStringLiteral("01:10.0:3.5: 02:3.0:0.370368: 03:0.0:0.0:返工"));
    QCOMPARE(count("select count(*) from jjgzbak where ygbh='001' and ygxm='张三' and "
                   "bmmc='车缝' and djh='D-7' and nf=2024 and yf=3 and rq='2024-03-05' and "
                   "czy='op1' and hh='A100' and drrq is null"),
             3);
    // One pinyin code for all three rows, computed from 张三.
    QCOMPARE(TestProgram::scalar("select distinct pyzjh from jjgzbak").toString(), pinyin);
    QVERIFY(!pinyin.isEmpty());
    // A fresh sheet of 100 blank rows, remarks as empty texts; panels empty.
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='' and bzsm=''"), 100);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    QCOMPARE(qsg().recordCount(), 100);
    QCOMPARE(m_panels->panelText(1), QString());
    QCOMPARE(m_panels->panelText(3), QString());

    // Nothing to keep: nothing stored, and no success reported; the sheet stays as typed.
    m_messages->clear();
    QVERIFY(qsg().seek(5));
    qsg().setFieldDouble(QStringLiteral("sl"), 7);
    qsg().post();
    TestProgram::exec(QStringLiteral("update jjgz_sgk set gxbh='05', ygbh='' where iid="
                                     "(select min(iid)+6 from jjgz_sgk)"));
    // Row 5 has a quantity without a step, and the row at min+6 has a step without an employee, so
    // no row qualifies. save returns false, shows the reason and leaves both rows in the sheet.
    QVERIFY(!m_buffer->save());
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("没有要保存的数据：没有一行同时填有员工和工序！")});
    QCOMPARE(m_header.saved, 1);
    QCOMPARE(count("select count(*) from jjgzbak"), 3);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    QCOMPARE(count("select count(*) from jjgz_sgk where sl=7 or gxbh='05'"), 2);
}

void TestEntryBuffer::saveRequiresHeader_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // The focus column holds an EntryField as int.
    QTest::addColumn<int>("focus"); // -1: none
    QTest::newRow("date") << "date" << "" << "日期不能为空！" << -1;
    QTest::newRow("employee") << "ygbh" << "" << "员工号不能为空！" << int(EntryField::Ygbh);
    QTest::newRow("name") << "ygxm" << "" << "姓名不能为空！" << int(EntryField::Ygxm);
    QTest::newRow("name of blanks") << "ygxm" << "  " << "姓名不能为空！"
                                    << int(EntryField::Ygxm);
    QTest::newRow("year") << "year" << "" << "年份不能为空！" << -1;
    QTest::newRow("month") << "month" << "" << "月份不能为空！" << -1;
}

void TestEntryBuffer::saveRequiresHeader()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(int, focus);
    start(1);
    // A typed row ensures the save fails on the header, not on an empty sheet.
    typeRow(0, QStringLiteral("01"), 1, 1);
    EntryHeader &h = m_header.h;
    (field == "date"    ? h.date
     : field == "ygbh"  ? h.ygbh
     : field == "ygxm"  ? h.ygxm
     : field == "year"  ? h.year
                        : h.month) = value;
    // The refusal happens before anything is copied: jjgzbak stays empty and the sheet keeps its
    // 100 rows.
    QVERIFY(!Guard([&] { m_buffer->save(); }));
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(m_header.focused.size(), focus < 0 ? 0 : 1);
    if (focus >= 0)
        QCOMPARE(int(m_header.focused.first()), focus);
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
}

void TestEntryBuffer::saveIsAllOrNothing()
{
    start(1);
    typeRow(0, QStringLiteral("01"), 1, 1);
    typeRow(1, QStringLiteral("02"), 1, 2);
    typeRow(2, QStringLiteral("bad"), 1, 3);
    // The abort fires on the third copied row; the count of 0 afterwards shows the first two
    // copies were undone with it.
    TestProgram::exec(QStringLiteral("create trigger refuse before insert on jjgzbak "
                                     "when new.gxbh='bad' begin select raise(abort,'refused'); "
                                     "end"));
    QVERIFY(!Guard([&] { m_buffer->save(); }));
    QCOMPARE(m_messages->shown().last().kind, QStringLiteral("error"));
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    // The whole sheet is still there, blank rows included, and saves once the cause is gone.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh<>''"), 3);
    // With the trigger dropped, the same untouched sheet saves all three rows.
    TestProgram::exec(QStringLiteral("drop trigger refuse"));
    QVERIFY(Guard([&] { m_buffer->save(); }));
    QCOMPARE(count("select count(*) from jjgzbak"), 3);
}

void TestEntryBuffer::saveStopsOnUnpostableRow()
{
    start(1);
    typeRow(0, QStringLiteral("01"), 1, 1);
    QVERIFY(qsg().seek(1));
    qsg().setFieldText(QStringLiteral("hh"), QStringLiteral("A100"));
    qsg().setFieldText(QStringLiteral("gxbh"), QStringLiteral("02"));
    qsg().setFieldDouble(QStringLiteral("sl"), 7);
    // 2024-02-30 is no date, while row 1 is still in edit with quantity 7.
    m_header.h.date = QStringLiteral("2024-02-30");
    QVERIFY(!Guard([&] { m_buffer->save(); }));
    QCOMPARE(m_messages->shown().last().kind, QStringLiteral("error"));
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    // The failed save leaves row 1 in edit, with its value and as the current row.
    QCOMPARE(qsg().state(), SharedQuery::State::Edit);
    QCOMPARE(qsg().asFloat(QStringLiteral("sl")), 7.0);
    QCOMPARE(qsg().row(), 1);

    // 2024 is a leap year, so 02-29 converts.
    m_header.h.date = QStringLiteral("2024-02-29");
    QVERIFY(Guard([&] { m_buffer->save(); }));
    // Both rows are stored with 02-29, although row 0 was posted under 03-05: the copy takes the
    // header's date at save time.
    QCOMPARE(count("select count(*) from jjgzbak where rq='2024-02-29'"), 2);
}

// Style-mode rows are stored under the header's style with their own employees.
void TestEntryBuffer::saveStyleModeTakesRowEmployees()
{
    // The rows are stored under the header style, which has its steps.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj) values('B200','01','上领','件',0.4)"));
    m_header.h.style = QStringLiteral("B200");
    m_header.h.ygbh.clear();
    m_header.h.ygxm.clear();
    start(2);
    const QStringList names = {QStringLiteral("李四"), QStringLiteral("王五"),
                               QStringLiteral("李四")};
    for (int r = 0; r < names.size(); ++r) {
        QVERIFY(qsg().seek(r));
        // Codes 002, 003 and 004 with names 李四, 王五 and 李四, matching init's ryk rows.
        qsg().setFieldText(QStringLiteral("ygbh"), QStringLiteral("00%1").arg(r + 2));
        qsg().setFieldText(QStringLiteral("ygxm"), names.at(r));
        qsg().setFieldText(QStringLiteral("bmmc"), QStringLiteral("包装"));
        qsg().setFieldText(QStringLiteral("gxbh"), QStringLiteral("01"));
        qsg().setFieldDouble(QStringLiteral("sl"), 1);
        qsg().post();
    }
    QVERIFY(m_buffer->save());
    QCOMPARE(count("select count(*) from jjgzbak where hh='B200' and bmmc='包装' and djh='D-7'"),
             3);
    QCOMPARE(TestProgram::scalar("select pyzjh from jjgzbak where ygxm='王五'").toString(),
             PinyinInitials(QStringLiteral("王五")));
    // Initials follow each row's name: the two 李四 rows share one code, so 2 distinct.
    QCOMPARE(count("select count(distinct pyzjh) from jjgzbak"), 2);
}

void TestEntryBuffer::voidDeleteAndInsert()
{
    start(1);
    typeRow(0, QStringLiteral("01"), 2, 3);
    typeRow(1, QStringLiteral("02"), 1, 1);

    // Delete asks with the step number; No keeps the row.
    QVERIFY(qsg().seek(1));
    // The answer queued for the next question the buffer asks.
    m_messages->answer(IdNo);
    m_buffer->deleteCurrentRow();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除工序编号为：02的记录吗？"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    m_messages->answer(IdYes);
    m_buffer->deleteCurrentRow();
    QCOMPARE(count("select count(*) from jjgz_sgk"), 99);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh='02'"), 0);
    // What is left is row 0's 2×3=6.00; the current row moves to 0 after the delete.
    QCOMPARE(m_panels->panelText(3), QStringLiteral("6.00"));
    QCOMPARE(qsg().row(), 0);

    m_buffer->insertFiftyRows();
    QCOMPARE(count("select count(*) from jjgz_sgk"), 149);
    QCOMPARE(qsg().recordCount(), 149);
    // Both messages so far are the two delete questions.
    QCOMPARE(m_messages->count(), 2); // no question for the 50 rows

    m_messages->answer(IdNo);
    m_buffer->voidSheet();
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要作废此次录入的数据吗"));
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    QCOMPARE(count("select count(*) from jjgz_sgk"), 149);
    m_messages->answer(IdYes);
    m_buffer->voidSheet();
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    QCOMPARE(count("select count(*) from jjgz_sgk where gxbh=''"), 100);
    // After a void the totals read 0 and 0.00, not empty as after freshSheet or a save.
    QCOMPARE(m_panels->panelText(1), QStringLiteral("0"));
    QCOMPARE(m_panels->panelText(3), QStringLiteral("0.00"));

    // On a closed buffer both end without a word.
    qsg().close();
    m_messages->clear();
    m_buffer->voidSheet();
    m_buffer->deleteCurrentRow();
    QCOMPARE(m_messages->count(), 0);
}

void TestEntryBuffer::closeCheck_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<bool>("asks");
    // Which sheets count as unsaved: not a blank one, and not one holding only a quantity with no
    // step. An amount, steps priced 0 (total 0.00), a row left in edit or an open cell editor all
    // do.
    QTest::newRow("blank sheet") << "blank" << false << false;
    QTest::newRow("quantities at price 0 without steps") << "free" << false << false;
    QTest::newRow("amount") << "amount" << false << true;
    QTest::newRow("steps priced 0") << "zero-price steps" << false << true;
    QTest::newRow("row being edited") << "editing" << false << true;
    QTest::newRow("cell editor open") << "blank" << true << true;
}

void TestEntryBuffer::closeCheck()
{
    QFETCH(QString, sheet);
    QFETCH(bool, editorOpen);
    QFETCH(bool, asks);
    start(1);
    if (sheet == "free") {
        QVERIFY(qsg().seek(0));
        qsg().setFieldDouble(QStringLiteral("sl"), 4);
        // Posted in mode 1, so the header's employee is stamped, but no step or price is set.
        qsg().post();
    } else if (sheet == "amount") {
        typeRow(0, QStringLiteral("01"), 0.5, 2);
    } else if (sheet == "zero-price steps") {
        typeRow(0, QStringLiteral("01"), 0, 2);
        typeRow(1, QStringLiteral("02"), 0, 2);
        QCOMPARE(m_panels->panelText(3), QStringLiteral("0.00"));
    } else if (sheet == "editing") {
        // Not posted, so the row stays in edit.
        qsg().setFieldText(QStringLiteral("hh"), QStringLiteral("A100"));
    }
    const int rowsBefore = count("select count(*) from jjgz_sgk");
    if (asks) {
        m_messages->answer(IdNo);
        bool allowed = true;
        // Answering No makes Guard report false rather than closeQuery returning false. The sheet
        // and the open query are untouched.
        QVERIFY(!Guard([&] { allowed = m_buffer->closeQuery(editorOpen); }));
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("输入的数据还没有保存，您确定要关闭本窗体吗"
                                            "(建议先保存数据，再关闭窗体)？")});
        QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
        QCOMPARE(count("select count(*) from jjgz_sgk"), rowsBefore);
        QVERIFY(qsg().isOpen());
        m_messages->answer(IdYes);
    }
    bool allowed = false;
    // Once allowed, the sheet table is emptied to 0 rows and the query is closed.
    QVERIFY(Guard([&] { allowed = m_buffer->closeQuery(editorOpen); }));
    QVERIFY(allowed);
    QCOMPARE(m_messages->count(), asks ? 2 : 0);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QVERIFY(!qsg().isOpen());
}

void TestEntryBuffer::stepSheetWithoutWindow()
{
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj) values('S4','02','上袖','件',1),"
        "('S4','01','上领','件',0.5),('S4','03','剪线','件',0)"));
    // EntryBuffer3 installs mode 3; its fresh sheet holds no rows, unlike mode 1's hundred.
    EntryBuffer3 buffer(&m_header, nullptr, m_panels.get());
    buffer.install();
    buffer.freshSheet();
    QCOMPARE(EntryMode, 3);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    m_header.h = employeeHeader();
    m_header.h.style = QStringLiteral("S4");
    // Inserted as 02, 01, 03, but listed in step-number order, each with quantity 4; the call
    // returns the count, 3.
    QCOMPARE(buffer.listSteps(m_header.h, QStringLiteral("4")), 3);
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||sl, ' ') from "
                                 "(select * from jjgz_sgk order by iid)")
                 .toString(),
             QStringLiteral("01/4.0 02/4.0 03/4.0"));
    // A quantity or date that does not convert leaves that listing as it was.
    for (const auto &[quantity, date] : {std::pair{"4x", "2024-03-05"}, {"5", "2024-13-01"}}) {
        m_header.h.date = QString::fromLatin1(date);
        QVERIFY(!Guard([&] { buffer.listSteps(m_header.h, QString::fromLatin1(quantity)); }));
        QCOMPARE(count("select count(*) from jjgz_sgk where sl=4"), 3);
    }
    m_header.h.date = QStringLiteral("2024-03-05");

    // Rows posted as typed: nothing stamped, no totals after a post.
    SharedQuery &q = qsg();
    QVERIFY(q.seek(0));
    q.setFieldText(QStringLiteral("ygbh"), QStringLiteral("002"));
    q.setFieldText(QStringLiteral("ygxm"), QStringLiteral("李四"));
    q.post();
    QVERIFY(q.seek(2));
    q.setFieldText(QStringLiteral("ygbh"), QStringLiteral("003"));
    q.setFieldText(QStringLiteral("ygxm"), QStringLiteral("王五"));
    q.post();
    QCOMPARE(m_panels->panelText(3), QString());
    // All three rows keep je NULL: nothing is computed at post in this mode.
    QCOMPARE(count("select count(*) from jjgz_sgk where je is null"), 3);

    // A failing copy leaves the records and the sheet as they were.
    TestProgram::exec(QStringLiteral("create trigger refuse before insert on jjgzbak "
                                     "when new.gxbh='03' begin select raise(abort,'refused'); "
                                     "end"));
    // Only rows 01 and 03 have employees; refusing 03 undoes the copy of 01 as well, and the three
    // sheet rows remain.
    QVERIFY(!Guard([&] { buffer.save(); }));
    QCOMPARE(count("select count(*) from jjgzbak"), 0);
    QCOMPARE(count("select count(*) from jjgz_sgk"), 3);
    TestProgram::exec(QStringLiteral("drop trigger refuse"));
    // The year and date of the header at save time; the step priced 0 is kept.
    m_header.h.year = QStringLiteral("2025");
    // Row 02 has no employee and is dropped. Amounts are computed at save, 0.5×4=2.0 and 0×4=0.0,
    // and nf is the header's 2025 at save time.
    QVERIFY(Guard([&] { buffer.save(); }));
    QCOMPARE(TestProgram::scalar("select group_concat(gxbh||'/'||ygbh||'/'||pyzjh||'/'||je||'/'||"
                                 "nf||'/'||hh, ' ') from (select * from jjgzbak order by iid)")
                 .toString(),
             QStringLiteral("01/002/ls/2.0/2025/S4 03/003/ww/0.0/2025/S4"));
    // Afterwards the sheet holds 0 rows, not 100 blank rows as after a mode-1 save.
    QCOMPARE(count("select count(*) from jjgz_sgk"), 0);
    QCOMPARE(m_header.saved, 1);
}

// Two copies of the program on one database file: each types into a buffer of its own, so one
// opening, typing and saving a sheet neither empties nor stores the other's, and typing never
// waits for the other copy's lock on the file.
void TestEntryBuffer::twoCopiesOnOneFile()
{
    start(1);
    typeRow(0, QStringLiteral("01"), 0.5, 10);
    typeRow(1, QStringLiteral("02"), 1, 3);
    typeRow(2, QStringLiteral("03"), 2, 1);
    // Kept to check that dbhouse() returns to the first connection once the second is destroyed.
    Tdbhouse &first = m_program->house();
    {
        Tdbhouse second;
        QString error;
        QVERIFY2(second.connectTo(m_program->databasePath(), &error), qPrintable(error));
        // While second is connected, dbhouse() names it, so the other buffer and the helpers work
        // on the second connection.
        QCOMPARE(&dbhouse(), &second);
        FakeHeader header;
        header.h = employeeHeader();
        header.h.ygbh = QStringLiteral("002");
        header.h.ygxm = QStringLiteral("李四");
        StatusPanels panels(4, 100);
        {
            EntryBuffer other(1, &header, nullptr, &panels);
            other.install();
            other.freshSheet();
            // The other copy's own fresh sheet holds 100 rows, while the first copy's three typed
            // rows sit in its own sheet.
            QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
            typeRow(0, QStringLiteral("07"), 1.5, 4);
            typeRow(1, QStringLiteral("08"), 1, 2);
            QVERIFY(other.save());
            QCOMPARE(TestProgram::rows("select ygbh||'/'||gxbh||'/'||sl from jjgzbak order by iid"),
                     (QStringList{"002/07/4.0", "002/08/2.0"}));

            // While the other copy holds the file's exclusive lock, this one types on: a
            // fresh sheet, a posted row, fifty more rows, a deleted row and a void, without
            // waiting or failing.
            QSqlQuery lock(first.database());
            // Taken on the first connection, so the lock is held against the second, which the
            // other buffer uses.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // A write inside the exclusive transaction; it changes no value.
            QVERIFY(lock.exec(QStringLiteral("update userk set grant1=grant1")));
            QVERIFY(Guard([&] {
                other.freshSheet();
                typeRow(0, QStringLiteral("09"), 1, 1);
                other.insertFiftyRows();
                other.deleteCurrentRow();
                other.voidSheet();
            }));
            // All five operations ran under the lock; the void left a fresh 100-row sheet.
            QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
            // The rollback releases the lock before the second connection is destroyed.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            other.discard();
        }
    }
    // The first copy's sheet is whole; the file's own table never held a typed row.
    QCOMPARE(&dbhouse(), &first);
    // Makes this buffer the one qsg() reaches again.
    m_buffer->install();
    QCOMPARE(count("select count(*) from jjgz_sgk"), 100);
    // Unqualified, jjgz_sgk resolves to a table outside main, which is why the main file's table
    // stays empty while each connection keeps its own sheet.
    QCOMPARE(count("select count(*) from main.jjgz_sgk"), 0);
    m_messages->clear();
    QVERIFY(qsg().seek(0));
    QVERIFY(m_buffer->save());
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据保存成功！"));
    // The other copy's two rows come first in iid order, followed by this copy's three, none lost
    // or doubled.
    QCOMPARE(TestProgram::rows("select ygbh||'/'||gxbh||'/'||sl from jjgzbak order by iid"),
             (QStringList{"002/07/4.0", "002/08/2.0", "001/01/10.0", "001/02/3.0",
                          "001/03/1.0"}));
}

QTEST_MAIN(TestEntryBuffer)
#include "tst_entrybuffer.moc"
