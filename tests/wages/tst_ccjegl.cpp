// riridivu - piece-rate and hourly wage program
// The over-production bonus bands, the bonus switch and the invoice tax rate; the bands as the
// wage sheet applies them.

#include "../testutil.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <master/ccjegl.h>
#include <master/xzccsz.h>
#include <wages/wagesheet.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString bandsText()
{
    // Every x_ccje row becomes "je:fw1-fw2", ordered by je and joined by spaces, so the two rows
    // from init read "50.0:0.0-999.99 100.0:1000.0-1999.99". The ".0" on whole numbers is how the
    // stored reals print, and the expected strings depend on it.
    return TestProgram::scalar(
               QStringLiteral("select group_concat(je||':'||fw1||'-'||fw2, ' ') from "
                              "(select * from x_ccje order by je)"))
        .toString();
}

void fill(QWidget *dialog, const char *amount, const char *from, const char *to)
{
    // Edit1 takes the band's amount, Edit2 its lower bound and Edit3 its upper bound, the same
    // fields the edit dialog fills from the selected row.
    child<QLineEdit>(dialog, "Edit1")->setText(QString::fromUtf8(amount));
    child<QLineEdit>(dialog, "Edit2")->setText(QString::fromUtf8(from));
    child<QLineEdit>(dialog, "Edit3")->setText(QString::fromUtf8(to));
}

} // namespace

class TestCcjegl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveBand_data();
    void saveBand();
    void editReplacesTheBandAndTheSheetPaysIt();
    void dialogRefusals();
    void bonusSwitch_data();
    void bonusSwitch();
    void taxRate_data();
    void taxRate();

private:
    void openWindow();

    // The three members are reset in cleanup in the reverse of the order init creates them, with
    // the window first.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<TFormccjegl> m_window;
};

void TestCcjegl::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // Every test starts from two bands: amount 50 for 0 to 999.99 and amount 100 for 1000 to
    // 1999.99.
    TestProgram::exec(
        QStringLiteral("insert into x_ccje(je,fw1,fw2) values (50,0,999.99),(100,1000,1999.99)"));
}

void TestCcjegl::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestCcjegl::openWindow()
{
    m_window = std::make_unique<TFormccjegl>();
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestCcjegl::saveBand_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("bands");
    // A new amount is added as a third band, and bandsText sorts it after 100.
    QTest::newRow("new band") << "200" << "2000" << "99999"
                              << "50.0:0.0-999.99 100.0:1000.0-1999.99 200.0:2000.0-99999.0";
    // The amount identifies the band. Saving 100 again swaps its bounds to 1200-1500 and adds no
    // second 100 row.
    QTest::newRow("same amount replaces") << "100" << "1200" << "1500"
                                          << "50.0:0.0-999.99 100.0:1200.0-1500.0";
    // Empty bounds are stored as 0. The 30 band then sorts before 50 because bandsText orders by
    // je.
    QTest::newRow("empty bounds are 0") << "30" << "" << ""
                                        << "30.0:0.0-0.0 50.0:0.0-999.99 100.0:1000.0-1999.99";
    // A bound that is not a number is refused before the band of that amount goes.
    QTest::newRow("bad bound") << "100" << "x" << "5"
                               << "50.0:0.0-999.99 100.0:1000.0-1999.99";
    // A non-numeric amount leaves both bands exactly as init put them.
    QTest::newRow("bad amount") << "abc" << "1" << "5" << "50.0:0.0-999.99 100.0:1000.0-1999.99";
}

void TestCcjegl::saveBand()
{
    QFETCH(QString, amount);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, bands);
    // The "bad bound" and "bad amount" rows make SaveBonusBand throw ConversionError. Catching it
    // lets the comparison below show that nothing was written or removed.
    try {
        SaveBonusBand(amount, from, to);
    } catch (const ConversionError &) {
    }
    QCOMPARE(bandsText(), bands);
}

void TestCcjegl::editReplacesTheBandAndTheSheetPaysIt()
{
    // One piece-rate record for employee 001 in March 2024. After the 50 band is edited to 60, the
    // sheet pays this record a tcgz of 60, which shows it falls in the first band.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq) values "
        "('001','张三',0.5,1000,2024,3,'2024-03-04')"));
    openWindow();
    // The grid shows the bands' money to the cent.
    const QAbstractItemModel *grid = child<QAbstractItemView>(m_window.get(), "DBGrid1")->model();
    QStringList shown;
    for (int column = 0; column < grid->columnCount(); ++column)
        shown << grid->index(0, column).data().toString();
    // The regex drops a leading run of digits and its bar, the first grid column. Only amount and
    // bounds are compared, each formatted to two decimals.
    QCOMPARE(shown.join(QLatin1Char('|')).remove(QRegularExpression(QStringLiteral("^[0-9]*\\|"))),
             QStringLiteral("50.00|0.00|999.99"));
    // The 50 band is the first row in amount order.
    whenModal<TFormxzccsz>([](TFormxzccsz *d) {
        // The dialog opens filled from the current row, which is the 50 band.
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("50"));
        QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), QStringLiteral("999.99"));
        child<QLineEdit>(d, "Edit1")->setText(QStringLiteral("60"));
        button(d, "保存")->click();
        // The dialog stays open for the next band, emptied.
        QVERIFY(d->isVisible());
        QVERIFY(child<QLineEdit>(d, "Edit1")->text().isEmpty());
    });
    // The handler is registered before this click because the click returns only after the modal
    // dialog has closed.
    button(m_window.get(), "修改")->click();
    // The 50 band is replaced by 60 with the same bounds, not added beside it.
    QCOMPARE(bandsText(), QStringLiteral("60.0:0.0-999.99 100.0:1000.0-1999.99"));
    // The shared band query still holds two rows after the edit.
    QCOMPARE(dbhouse().query(QStringLiteral("qccsz")).recordCount(), 2);

    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), true);
    // 60 comes from the edited band. A pay of 50 here would mean the sheet still read the old
    // band.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select tcgz from hfsck where ygbh='001'"))
                 .toDouble(),
             60.0);
}

void TestCcjegl::dialogRefusals()
{
    openWindow();
    whenModal<TFormxzccsz>([](TFormxzccsz *d) {
        // An empty amount is refused with a message before any bound is read.
        fill(d, "", "1", "2");
        button(d, "保存")->click();
        // The amount is valid but the lower bound is not. This gives the second message, which
        // quotes the bad text.
        fill(d, "70", "x", "2");
        button(d, "保存")->click();
        // Still open with what was typed.
        QCOMPARE(child<QLineEdit>(d, "Edit2")->text(), QStringLiteral("x"));
    });
    button(m_window.get(), "新增")->click();
    // Exactly two messages mean each refused save spoke once and the dialog did not close in
    // between.
    QCOMPARE(m_messages->texts().size(), 2);
    QCOMPARE(m_messages->texts().first(), QStringLiteral("超产金额不能为空！"));
    QVERIFY(m_messages->texts().last().contains(QStringLiteral("x")));
    QCOMPARE(bandsText(), QStringLiteral("50.0:0.0-999.99 100.0:1000.0-1999.99"));

    // Delete asks; No keeps the band.
    m_messages->answer(IdNo);
    button(m_window.get(), "删除")->click();
    QCOMPARE(bandsText(), QStringLiteral("50.0:0.0-999.99 100.0:1000.0-1999.99"));
    m_messages->answer(IdYes);
    // With Yes, the current first row, the 50 band, is deleted.
    button(m_window.get(), "删除")->click();
    QCOMPARE(bandsText(), QStringLiteral("100.0:1000.0-1999.99"));
}

void TestCcjegl::bonusSwitch_data()
{
    // Only the exact text "是" ticks the box. An empty value or any other text, "yes" included,
    // leaves it unticked.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("on") << "是" << true;
    QTest::newRow("off") << "否" << false;
    QTest::newRow("missing") << "" << false;
    QTest::newRow("other text") << "yes" << false;
}

void TestCcjegl::bonusSwitch()
{
    QFETCH(QString, stored);
    QFETCH(bool, ticked);
    TGlobal &global = m_program->global();
    global.s_sfcc = stored;
    const QString ini = global.path();
    // The settings file is removed so that its existence afterwards shows whether anything wrote
    // it.
    QFile::remove(ini);
    openWindow();
    auto *cb1 = child<QCheckBox>(m_window.get(), "cb1");
    QCOMPARE(cb1->isChecked(), ticked);
    // Opening writes nothing.
    QVERIFY(!QFile::exists(ini));
    // A click flips both the box and s_sfcc between "是" and "否", and writes the new value to the
    // settings file.
    QTest::mouseClick(cb1, Qt::LeftButton);
    QCOMPARE(global.s_sfcc, ticked ? QStringLiteral("否") : QStringLiteral("是"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must hold the key with the new value, for example "s_sfcc=否" after unticking.
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("s_sfcc=") + global.s_sfcc));
}

void TestCcjegl::taxRate_data()
{
    // Each refused input leaves the stored rate at the 1.13 set before the window opened.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("rate") << "1.17" << "保存成功！" << "1.17";
    QTest::newRow("empty") << "" << "发票税率不能为空！" << "1.13";
    QTest::newRow("zero") << "0" << "发票税率必须是大于0的数字！" << "1.13";
    QTest::newRow("negative") << "-1" << "发票税率必须是大于0的数字！" << "1.13";
    // A lone "." is refused as a number greater than 0, not as an empty field.
    QTest::newRow("a dot") << "." << "发票税率必须是大于0的数字！" << "1.13";
}

void TestCcjegl::taxRate()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    // The window's Edit1 is filled from ss_slz when it opens, as the next check shows.
    m_program->global().ss_slz = QStringLiteral("1.13");
    openWindow();
    auto *edit1 = child<QLineEdit>(m_window.get(), "Edit1");
    QCOMPARE(edit1->text(), QStringLiteral("1.13"));
    edit1->setText(typed);
    button(m_window.get(), "保存")->click();
    // The same message slot carries both the success text and the refusal texts.
    QCOMPARE(m_messages->lastText(), message);
    QCOMPARE(m_program->global().ss_slz, stored);
}

QTEST_MAIN(TestCcjegl)
#include "tst_ccjegl.moc"
