// riridivu - piece-rate and hourly wage program
// Re-pricing the saved piece-work records of a style: by wage month, by work dates, the
// checks before anything is written, and the one transaction.

#include "../testutil.h"

#include <master/gxgzsgk.h>

#include <common/clock.h>
#include <common/messages.h>
#include <data/dbhouse.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

/// gxdj of every record, by iid, as "iid:price" texts.
QStringList prices()
{
    QStringList out;
    QSqlQuery q(dbhouse().database());
    // Reads je as well, so each text is iid:gxdj:je. The expectations show repricing changing gxdj
    // while je keeps the value record() wrote.
    q.exec(QStringLiteral("select iid, gxdj, je from jjgzbak order by iid"));
    while (q.next())
        out.append(QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
    return out;
}

} // namespace

// Each test starts from a fresh program with the clock fixed, the steps of S1 and T2, seven saved
// records, and the dialog open on style S1.
class TestGxgzsgk : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnThisMonth();
    void modesShowTheirFields();
    void reprices_data();
    void reprices();
    void laterStepOfTheSameNumberWins();
    void refusedOrBadInputWritesNothing_data();
    void refusedOrBadInputWritesNothing();
    void failureRollsEverythingBack();

private:
    // Inserts a saved record for employee 001 with quantity 10 and je = gxdj * 10, so the old
    // price 0.1 gives je 1.
    void record(int iid, const char *hh, const char *gxbh, double gxdj, int nf, int yf,
                const char *rq);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    // Reset first in cleanup, before the responder and the program it relies on.
    std::unique_ptr<TFormgxgzsgk> m_dialog;
};

void TestGxgzsgk::record(int iid, const char *hh, const char *gxbh, double gxdj, int nf,
                         int yf, const char *rq)
{
    TestProgram::exec(QStringLiteral("insert into jjgzbak(iid,ygbh,hh,gxbh,gxdj,sl,je,nf,yf,rq) "
                                     "values(%1,'001','%2','%3',%4,10,%5,%6,%7,'%8')")
                          .arg(iid)
                          .arg(QString::fromUtf8(hh), QString::fromUtf8(gxbh))
                          .arg(gxdj)
                          .arg(gxdj * 10)
                          .arg(nf)
                          .arg(yf)
                          .arg(QString::fromUtf8(rq)));
}

void TestGxgzsgk::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Set before the dialog is made, since the dialog takes its year, month and dates from this
    // clock.
    SetClockForTest(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj) values"
        "('S1','A','上领',0.5),('S1','B','上袖',0.8),('T2','A','上领',0.9),"
        "('T2','B','上袖',0.7)"));
    // Old prices 0.1 everywhere; C is a number S1 no longer has.
    record(1, "S1", "A", 0.1, 2024, 3, "2024-03-04");
    // With S1 and month 3 of 2024, records 1 to 4 qualify. Record 3 has the lower-case number a,
    // and record 4 has a number without a step, so it keeps its price. Record 5 is of month 4,
    // record 6 is of T2, and record 7 is of another year.
    record(2, "S1", "B", 0.1, 2024, 3, "2024-03-05");
    record(3, "S1", "a", 0.1, 2024, 3, "2024-03-05 10:00:00");
    record(4, "S1", "C", 0.1, 2024, 3, "2024-03-05");
    record(5, "S1", "A", 0.1, 2024, 4, "2024-03-06");
    record(6, "T2", "A", 0.1, 2024, 3, "2024-03-05");
    record(7, "s1", "B", 0.1, 2023, 3, "2023-03-05");
    m_dialog = std::make_unique<TFormgxgzsgk>();
    m_dialog->Edit3->setText(QStringLiteral("S1"));
    m_dialog->show();
}

void TestGxgzsgk::cleanup()
{
    // Taken before the dialog is destroyed, named after the test function that just ran.
    SaveScreenshot(m_dialog.get(), QStringLiteral("gxgzsgk-%1")
                                       .arg(QString::fromLatin1(QTest::currentTestFunction())));
    m_dialog.reset();
    m_messages.reset();
    m_program.reset();
}

void TestGxgzsgk::opensOnThisMonth()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("重新计算工资"));
    QVERIFY(m_dialog->Edit3->isReadOnly());
    QVERIFY(m_dialog->rb1->isChecked());
    QCOMPARE(m_dialog->sp1->value(), 2024);
    QCOMPARE(m_dialog->sp2->value(), 5);
    QCOMPARE(m_dialog->sp1->minimum(), 1998);
    QCOMPARE(m_dialog->sp1->maximum(), 2050);
    // The date range runs from one month before the clock's day up to that day.
    QCOMPARE(m_dialog->Edit1->text(), QStringLiteral("2024-04-20"));
    QCOMPARE(m_dialog->Edit2->text(), QStringLiteral("2024-05-20"));
}

void TestGxgzsgk::modesShowTheirFields()
{
    // rb1 shows the year and month fields; rb2 shows the date fields with their buttons and
    // labels. check() expects the two sets in opposite states.
    const QList<QWidget *> month{m_dialog->sp1, m_dialog->sp2, m_dialog->Label2, m_dialog->Label3};
    const QList<QWidget *> dates{m_dialog->Edit1, m_dialog->Edit2, m_dialog->BitBtn1,
                                 m_dialog->BitBtn2, m_dialog->Label4, m_dialog->Label5};
    const auto check = [&](bool byDates) {
        for (QWidget *w : month)
            QCOMPARE(w->isVisible(), !byDates);
        for (QWidget *w : dates)
            QCOMPARE(w->isVisible(), byDates);
    };
    check(false);
    QTest::mouseClick(m_dialog->rb2, Qt::LeftButton);
    check(true);
    // The ">>>" buttons stay on screen while the date fields are, focus or not.
    m_dialog->spSkinButton1->setFocus();
    check(true);
    QTest::mouseClick(m_dialog->rb1, Qt::LeftButton);
    check(false);
}

// In month mode the dates are ignored, so record 5 (month 4) is left alone. In date mode the year
// and month are ignored, so record 5, dated within the range, is repriced.
void TestGxgzsgk::reprices_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    const QStringList old{"1:0.1:1", "2:0.1:1", "3:0.1:1", "4:0.1:1",
                          "5:0.1:1", "6:0.1:1", "7:0.1:1"};
    QStringList month = old;
    month[0] = "1:0.5:1";
    month[1] = "2:0.8:1";
    month[2] = "3:0.5:1"; // the number compares without regard to case
    QTest::newRow("2024-03") << false << "" << "" << month;
    QStringList range = old;
    range[0] = "1:0.5:1";
    range[1] = "2:0.8:1";
    range[2] = "3:0.5:1";
    range[4] = "5:0.5:1";
    QTest::newRow("dates 03-04..03-06") << true << "2024-03-04" << "2024-03-06" << range;
    QStringList oneDay = old;
    // Of the three records on that day, only record 2 changes: record 4 has no step, and record 3
    // carries a time of day.
    oneDay[1] = "2:0.8:1"; // 10:00 on that day lies after the day's midnight
    QTest::newRow("one day") << true << "2024-03-05" << "2024-03-05" << oneDay;
}

void TestGxgzsgk::reprices()
{
    QFETCH(bool, byDates);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    if (byDates) {
        QTest::mouseClick(m_dialog->rb2, Qt::LeftButton);
        m_dialog->Edit1->setText(from);
        m_dialog->Edit2->setText(to);
    } else {
        m_dialog->sp1->setValue(2024);
        m_dialog->sp2->setValue(3);
    }
    // spSkinButton4 starts the run: the question first, then the repricing and the completion
    // message.
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), (QStringList{QStringLiteral("您确定要重新计算工资吗？"),
                                               QStringLiteral("工资重新计算完成！")}));
    // The question offers No as its default button.
    QCOMPARE(m_messages->shown().at(0).defaultButton, int(IdNo));
    QCOMPARE(m_messages->shown().at(0).caption, QStringLiteral("询问"));
    QCOMPARE(prices(), expected);
    // The progress bar is back at 0 after the run, and the dialog stays open for another run.
    QCOMPARE(m_dialog->pg1->value(), 0);
    QVERIFY(m_dialog->isVisible());

    // Running it again sets the same prices again.
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    // Prices are taken from the steps, not from the records' old prices, so a second run gives the
    // same result.
    QCOMPARE(prices(), expected);
}

// S1 now has both A (0.5) and the added a (0.6). Because the number compares without case, records
// 1 and 3 take 0.6 from the step inserted later, and record 2 keeps B's 0.8.
void TestGxgzsgk::laterStepOfTheSameNumberWins()
{
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxdj) values('S1','a',0.6)"));
    m_dialog->sp1->setValue(2024);
    m_dialog->sp2->setValue(3);
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    QCOMPARE(prices().mid(0, 3), (QStringList{"1:0.6:1", "2:0.8:1", "3:0.6:1"}));
}

// kinds lists what the responder saw, in order: a plain message, the question box or an error.
// When message is given, it is the last text shown.
void TestGxgzsgk::refusedOrBadInputWritesNothing_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("message");
    // A missing or blank style is refused before the question is asked.
    QTest::newRow("no style") << "" << int(IdYes) << "" << QStringList{"message"}
                              << "产品名称/型号不能为空！";
    QTest::newRow("style of blanks") << "  " << int(IdYes) << "" << QStringList{"message"}
                                     << "产品名称/型号不能为空！";
    QTest::newRow("answered No") << "S1" << int(IdNo) << "" << QStringList{"box"}
                                 << "您确定要重新计算工资吗？";
    // A style without steps runs through to the completion message yet changes no price.
    QTest::newRow("style without steps")
        << "X9" << int(IdYes) << "" << QStringList{"box", "message"} << "工资重新计算完成！";
    // A date that does not convert, or a blank one, gives an error after the question; its text is
    // only checked to be non-empty.
    QTest::newRow("date that does not convert")
        << "S1" << int(IdYes) << "2024-13-01" << QStringList{"box", "error"} << "";
    QTest::newRow("empty date") << "S1" << int(IdYes) << " " << QStringList{"box", "error"}
                                << "";
}

void TestGxgzsgk::refusedOrBadInputWritesNothing()
{
    QFETCH(QString, style);
    QFETCH(int, answer);
    QFETCH(QString, from);
    QFETCH(QStringList, kinds);
    QFETCH(QString, message);
    const QStringList before = prices();
    m_dialog->Edit3->setText(style);
    // With a date given, the run is by dates. Otherwise month 3 of the clock's year is chosen, so
    // a run that went ahead would reprice records 1 to 4 and show in prices().
    if (!from.isEmpty()) {
        QTest::mouseClick(m_dialog->rb2, Qt::LeftButton);
        m_dialog->Edit1->setText(from);
    } else {
        m_dialog->sp2->setValue(3);
    }
    // The answer is set before the click, ready for the question the run asks.
    m_messages->answer(answer);
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    QStringList shownKinds;
    for (const MessageResponder::Shown &s : m_messages->shown())
        shownKinds.append(s.kind);
    QCOMPARE(shownKinds, kinds);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    else
        QVERIFY(!m_messages->lastText().isEmpty());
    QCOMPARE(prices(), before);
    // Whatever the refusal, no transaction is left open.
    QVERIFY(!dbhouse().inTransaction());
}

// S1 gets 398 steps N1..N398 plus Z, which with A and B makes 401, and record 8 has number Z. The
// trigger aborts the update of record 8 after records repriced by the earlier statement were
// already changed inside the transaction.
void TestGxgzsgk::failureRollsEverythingBack()
{
    // 400 steps take two statements; the second fails, and the first one's prices go too.
    TestProgram::exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 398) "
        "insert into sgkgx(hh,gxbh,gxdj) select 'S1', 'N' || i, 1 from n"));
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxdj) values('S1','Z',2)"));
    record(8, "S1", "Z", 0.1, 2024, 3, "2024-03-05");
    TestProgram::exec(QStringLiteral(
        "create trigger refuse_z before update of gxdj on jjgzbak when new.gxbh = 'Z' "
        "begin select raise(abort, 'refused'); end"));
    const QStringList before = prices();
    m_dialog->sp1->setValue(2024);
    m_dialog->sp2->setValue(3);
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    QCOMPARE(m_messages->shown().last().kind, QStringLiteral("error"));
    // The error message carries the database's error code.
    QVERIFY(m_messages->lastText().contains(QStringLiteral("数据库操作出错（错误码1811）")));
    QCOMPARE(prices(), before);
    QVERIFY(!dbhouse().inTransaction());

    // Without the obstacle the same run prices both statements' steps.
    TestProgram::exec(QStringLiteral("drop trigger refuse_z"));
    // With the trigger dropped, record 1 gets A's 0.5 and record 8 gets Z's 2.
    QTest::mouseClick(m_dialog->spSkinButton4, Qt::LeftButton);
    QCOMPARE(prices().first(), QStringLiteral("1:0.5:1"));
    QCOMPARE(prices().last(), QStringLiteral("8:2:1"));
}

QTEST_MAIN(TestGxgzsgk)
#include "tst_gxgzsgk.moc"
