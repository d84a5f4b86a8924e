// riridivu - piece-rate and hourly wage program
// The dialogs that write a style's process steps: add, edit, copy, rename and batch add.

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <master/gxcopy.h>
#include <master/plxzgx.h>
#include <master/xghhts.h>
#include <master/xgsgkgx.h>
#include <master/xzsgkgx.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A fixed clock, so anything the dialogs take from the current time is the same on every run.
const QDateTime TestDay(QDate(2024, 3, 5), QTime(10, 0));

void openStepList(const QString &style)
{
    // The shared query qsgkgx is the step list that the dialogs reload after saving. It is
    // reopened on one style, as the window does.
    SharedQuery &q = dbhouse().query(QStringLiteral("qsgkgx"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx where hh= :hh order by hh,gxbh,gxmc "));
    q.setText(QStringLiteral("hh"), style);
    q.open();
}

int scalarInt(const QString &sql)
{
    return TestProgram::scalar(sql).toInt();
}

/// Rows of sgkgx as "hh|gxbh|gxmc|dw|gxdj|pyzjh", ordered by style and number.
QStringList steps(const QString &style = QString())
{
    QStringList rows;
    QSqlQuery q(dbhouse().database());
    // ifnull(?,'')='' turns an empty or null style into "every row". typeof(gxdj) adds "NOT REAL"
    // to a row, so a price stored as text or an integer shows up in the comparison.
    q.prepare(QStringLiteral("select hh,gxbh,gxmc,dw,gxdj,pyzjh,typeof(gxdj) from sgkgx "
                             "where ifnull(?,'')='' or hh=? order by hh,gxbh"));
    q.addBindValue(style);
    q.addBindValue(style);
    q.exec();
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 6; ++i)
            cols << q.value(i).toString();
        if (q.value(6).toString() != QLatin1String("real"))
            cols << QStringLiteral("NOT REAL");
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

/// Types text character by character, Chinese characters included.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // ASCII letters and digits get their upper-case key code; other characters, Chinese ones
        // included, get key 0 and travel only in the event text. The events are sent straight to
        // the widget.
        QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128
                                              ? int(c.toUpper().unicode()) : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

int doubledPairs()
{
    // Counts the style/number pairs that occur more than once. Zero means every pair in sgkgx is
    // unique.
    return scalarInt(QStringLiteral("select count(*) from (select hh,gxbh from sgkgx "
                                    "group by hh,gxbh having count(*)>1)"));
}

} // namespace

class TestSgkgxDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addNumbering_data();
    void addNumbering();
    void addSavesAndKeepsSideTables();
    void addRefusesBadInput_data();
    void addRefusesBadInput();
    void addCopiesLastRecord();
    void addEnterMovesFocus();
    void addDialogLooks();

    void editPrice_data();
    void editPrice();
    void editRenamesRecordsInOneTransaction();
    void editOfStepChangedElsewhere_data();
    void editOfStepChangedElsewhere();

    void copyRefusals_data();
    void copyRefusals();
    void copyWholeStyle();
    void copyOntoPartlyFilledStyle();
    void copyLookup();

    void rename_data();
    void rename();
    void renameDialogResults();

    void batchAdd();
    void batchSelectAllAndDelete();

private:
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_owner;
};

void TestSgkgxDialogs::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_owner = std::make_unique<QWidget>();
    SetClockForTest(TestDay);
    // Step A100/02's price 0.123456 has more than five decimals, which editPrice uses. B200/01's
    // initials "old" are not the name's own.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values"
        "('A100','01','上领','件',0.35,'sl'),('A100','02','上袖','件',0.123456,'sx'),"
        "('A100','03','锁眼','个',0.2,'sy'),('B200','01','上领','件',0.4,'old')"));
    TestProgram::exec(QStringLiteral("insert into x_hhb(hh) values('A100'),('B200')"));
    // The catalogue's 01 shares a number with a step of A100, 04 is new to A100, and 2403000000041
    // is the highest number. The automatic numbers below follow after it.
    TestProgram::exec(QStringLiteral(
        "insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh) values"
        "('01','上领(基础)','打',0.5,'slj'),('2403000000041','钉扣','粒',0.05,'dk'),"
        "('04','打枣','个',0.15,'dz')"));
}

void TestSgkgxDialogs::cleanup()
{
    // The owner goes first, then the message responder, then the program with its database.
    m_owner.reset();
    m_messages.reset();
    m_program.reset();
}

void TestSgkgxDialogs::addNumbering_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("afterSave");
    QTest::addColumn<QString>("generated");
    // Automatic numbering opens on the next number, 042, and moves on to 043 after a save. By
    // hand, the field starts empty, and "生成编号" yields 042 regardless of the "0007" typed.
    QTest::newRow("automatic") << "Y" << "2403000000042" << "2403000000043" << "2403000000043";
    QTest::newRow("by hand") << "N" << "" << "" << "2403000000042";
}

void TestSgkgxDialogs::addNumbering()
{
    QFETCH(QString, setting);
    QFETCH(QString, opened);
    QFETCH(QString, afterSave);
    QFETCH(QString, generated);
    // prepareNew reads this global setting to tick cb1 and to fill Edit2.
    TGlobal::instance()->strautobh = setting;
    TFormxzsgkgx dialog(m_owner.get());
    dialog.prepareNew();
    QCOMPARE(dialog.cb1->isChecked(), setting == QLatin1String("Y"));
    QCOMPARE(dialog.Edit2->text(), opened);

    dialog.Edit1->setText(QStringLiteral("C300"));
    if (opened.isEmpty())
        dialog.Edit2->setText(QStringLiteral("0007"));
    dialog.Edit3->setText(QStringLiteral("缝边"));
    dialog.Edit4->setText(QStringLiteral("0.3"));
    // spSkinButton2 saves. A successful add shows no message.
    dialog.spSkinButton2->click();
    QCOMPARE(m_messages->texts(), QStringList());
    // The style stays for the next step, the rest starts over.
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("C300"));
    QCOMPARE(dialog.Edit2->text(), afterSave);
    QVERIFY(dialog.Edit3->text().isEmpty());

    // "生成编号" switches automatic numbering on and stores it at once.
    dialog.BitBtn3->click();
    QCOMPARE(dialog.Edit2->text(), generated);
    // A second TGlobal is loaded from the same path, so the check sees the stored file, not the
    // in-memory setting.
    TGlobal stored(TGlobal::instance()->path());
    stored.Load();
    QCOMPARE(stored.strautobh, QStringLiteral("Y"));
    // Unticking cb1 writes "N" at once, with no save.
    dialog.cb1->setChecked(false);
    stored.Load();
    QCOMPARE(stored.strautobh, QStringLiteral("N"));
}

void TestSgkgxDialogs::addSavesAndKeepsSideTables()
{
    TGlobal::instance()->strautobh = QStringLiteral("N");
    // The list is opened on A100 to check that saving reopens it with the same query, which gives
    // 3 rows.
    openStepList(QStringLiteral("A100"));
    TFormxzsgkgx dialog(m_owner.get());
    dialog.prepareNew();

    // A new style with a number the catalogue lacks.
    dialog.Edit1->setText(QStringLiteral("C300"));
    dialog.Edit2->setText(QStringLiteral("09"));
    dialog.Edit3->setText(QStringLiteral("拉链"));
    // The initials are already proposed from the name 拉链: "ll".
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("ll"));
    dialog.Edit6->setText(QStringLiteral("条"));
    dialog.Edit4->setText(QStringLiteral("1.25"));
    dialog.spSkinButton2->click();
    QCOMPARE(steps(QStringLiteral("C300")), QStringList{"C300|09|拉链|条|1.25|ll"});
    // A new style gets an x_hhb row, and a number the catalogue lacks gets a catalogue row with
    // the step's name, unit and price.
    QCOMPARE(scalarInt("select count(*) from x_hhb where hh='C300'"), 1);
    QCOMPARE(TestProgram::scalar("select gxmc||'|'||dw||'|'||gxdj from x_jzgxb where gxbh='09'")
                 .toString(),
             QStringLiteral("拉链|条|1.25"));
    // The step list was reopened with its own query.
    QCOMPARE(dbhouse().query(QStringLiteral("qsgkgx")).recordCount(), 3);

    // An existing pair is updated: name, price and initials, never the unit; the catalogue
    // row of a known number stays as it was.
    dialog.Edit2->setText(QStringLiteral("01"));
    dialog.Edit1->setText(QStringLiteral("A100"));
    dialog.Edit3->setText(QStringLiteral("上领口"));
    dialog.Edit6->setText(QStringLiteral("打"));
    dialog.Edit4->setText(QStringLiteral("0.45"));
    dialog.spSkinButton2->click();
    // The unit stays 件 although 打 was typed. The initials are derived again from the new name:
    // "slk".
    QCOMPARE(steps(QStringLiteral("A100")).first(), QStringLiteral("A100|01|上领口|件|0.45|slk"));
    QCOMPARE(scalarInt("select count(*) from sgkgx where hh='A100'"), 3);
    QCOMPARE(scalarInt("select count(*) from x_hhb where hh='A100'"), 1);
    // Catalogue number 01 keeps its own name.
    QCOMPARE(TestProgram::scalar("select gxmc from x_jzgxb where gxbh='01'").toString(),
             QStringLiteral("上领(基础)"));
    QCOMPARE(doubledPairs(), 0);
    QCOMPARE(m_messages->count(), 0);
}

void TestSgkgxDialogs::addRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("fields"); // Edit1..Edit4
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no style") << QStringList{"", "05", "钉扣", "1"} << "message"
                              << "货号不能为空！";
    // A style of spaces only counts as empty.
    QTest::newRow("blank style") << QStringList{"  ", "05", "钉扣", "1"} << "message"
                                 << "货号不能为空！";
    QTest::newRow("no number") << QStringList{"C300", "", "钉扣", "1"} << "message"
                               << "工序编号不能为空！";
    QTest::newRow("no name") << QStringList{"C300", "05", "", "1"} << "message"
                             << "工序名称不能为空！";
    QTest::newRow("no price") << QStringList{"C300", "05", "钉扣", ""} << "message"
                              << "工序单价不能为空！";
    // "1.2.3" and "-" pass the empty check but are not numbers. They raise an error-kind message
    // whose text is not checked.
    QTest::newRow("price not a number") << QStringList{"C300", "05", "钉扣", "1.2.3"} << "error"
                                        << "";
    QTest::newRow("price minus only") << QStringList{"C300", "05", "钉扣", "-"} << "error" << "";
}

void TestSgkgxDialogs::addRefusesBadInput()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TGlobal::instance()->strautobh = QStringLiteral("N");
    TFormxzsgkgx dialog(m_owner.get());
    dialog.prepareNew();
    // The four entries of each data row fill Edit1 to Edit4 in this order.
    QLineEdit *edits[] = {dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Edit4};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(fields.at(i));
    dialog.spSkinButton2->click();
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->shown().first().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(m_messages->lastText(), message);
    // All three tables keep their row counts: 4 steps, 2 styles, 3 catalogue rows.
    QCOMPARE(scalarInt("select count(*) from sgkgx"), 4);
    QCOMPARE(scalarInt("select count(*) from x_hhb"), 2);
    QCOMPARE(scalarInt("select count(*) from x_jzgxb"), 3);
    QCOMPARE(dialog.Edit3->text(), fields.at(2)); // nothing cleared
}

void TestSgkgxDialogs::addCopiesLastRecord()
{
    TGlobal::instance()->strautobh = QStringLiteral("Y");
    // B200/07 is inserted last, so it has the highest iid and is the step that spSkinButton3
    // copies.
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,dw,gxdj) "
                                     "values('B200','07','打枣','个',0.125)"));
    TFormxzsgkgx dialog(m_owner.get());
    dialog.prepareNew();
    // With the list closed the button does nothing.
    dbhouse().query(QStringLiteral("qsgkgx")).close();
    dialog.Edit1->setText(QStringLiteral("X"));
    // With qsgkgx closed, spSkinButton3 leaves every field alone.
    dialog.spSkinButton3->click();
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("X"));

    // The step added last of all styles, not the current row of the list.
    openStepList(QStringLiteral("A100"));
    dialog.spSkinButton3->click();
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("B200"));
    // With automatic numbering on, the number field holds the next generated number rather than
    // the copied 07.
    QCOMPARE(dialog.Edit2->text(), QStringLiteral("2403000000042"));
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("打枣"));
    QCOMPARE(dialog.Edit6->text(), QStringLiteral("个"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("0.125"));
    // B200/07 has no stored initials. These come from the name 打枣.
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("dz"));
    SharedQuery &list = dbhouse().query(QStringLiteral("qsgkgx"));
    QCOMPARE(list.recordCount(), 5);
    // The copy reopens qsgkgx on every step, ordered by iid: 4+1 = 5 rows.
    QCOMPARE(list.sql().trimmed(), QStringLiteral("select * from sgkgx  order by iid"));

    // Saving the copy keeps the pair unique and the list keeps listing every step.
    dialog.spSkinButton2->click();
    QCOMPARE(scalarInt("select count(*) from sgkgx where hh='B200'"), 3);
    QCOMPARE(list.recordCount(), 6);
}

void TestSgkgxDialogs::addEnterMovesFocus()
{
    TFormxzsgkgx dialog(m_owner.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The Enter order: style, number, name, unit, price, initials. Return and Enter alternate, so
    // both keys move focus.
    const QList<QLineEdit *> order{dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Edit6,
                                   dialog.Edit4, dialog.Edit5};
    order.first()->setFocus();
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
    // The price edit takes numbers only.
    dialog.Edit4->clear();
    // Letters and other non-numeric characters are dropped: "1a.5元" becomes "1.5".
    typeText(dialog.Edit4, QStringLiteral("1a.5元"));
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("1.5"));
    // Name changes propose the initials.
    typeText(dialog.Edit3, QStringLiteral("钉扣"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("dk"));
    // None of the key presses closed the dialog or raised a message.
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_messages->count(), 0);
}

void TestSgkgxDialogs::addDialogLooks()
{
    TGlobal::instance()->strautobh = QStringLiteral("Y");
    TFormxzsgkgx dialog(m_owner.get());
    dialog.prepareNew();
    dialog.Edit1->setText(QStringLiteral("A100"));
    dialog.Edit3->setText(QStringLiteral("上领"));
    dialog.Edit6->setText(QStringLiteral("件"));
    dialog.Edit4->setText(QStringLiteral("0.35"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A minimum size check for the add dialog.
    QVERIFY(dialog.width() >= 400 && dialog.height() >= 300);
    // The other dialogs are shown only for their pictures.
    if (qEnvironmentVariableIsEmpty("RIRI_SCREENSHOT_DIR"))
        return;
    SaveScreenshot(&dialog, QStringLiteral("xzsgkgx"));
    TFormgxcopy copy(m_owner.get());
    copy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&copy));
    SaveScreenshot(&copy, QStringLiteral("gxcopy"));
    TFormplxzgx batch(m_owner.get());
    batch.show();
    QVERIFY(QTest::qWaitForWindowExposed(&batch));
    SaveScreenshot(&batch, QStringLiteral("plxzgx"));
}

void TestSgkgxDialogs::editPrice_data()
{
    QTest::addColumn<bool>("loaded"); // filled by loadStep, else by hand as "0.00000"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // The field shows 0.12346. If it is left unchanged, whether filled by loadStep or typed by
    // hand, the stored 0.123456 is kept.
    QTest::newRow("unchanged, loaded") << true << "" << 0.123456;
    QTest::newRow("unchanged, filled by hand") << false << "" << 0.123456;
    QTest::newRow("changed") << true << "0.5" << 0.5;
    // A newly typed price is stored in full, with seven decimals.
    QTest::newRow("retyped more digits") << true << "0.1234567" << 0.1234567;
}

void TestSgkgxDialogs::editPrice()
{
    QFETCH(bool, loaded);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    openStepList(QStringLiteral("A100"));
    SharedQuery &list = dbhouse().query(QStringLiteral("qsgkgx"));
    QVERIFY(list.locate(QStringLiteral("gxbh"), QStringLiteral("02")));
    TFormxgsgkgx dialog(m_owner.get());
    if (loaded) {
        dialog.loadStep(list);
    } else {
        dialog.Edit1->setText(QStringLiteral("A100"));
        dialog.Edit2->setText(QStringLiteral("02"));
        dialog.Edit3->setText(QStringLiteral("上袖"));
        dialog.Edit4->setText(QStringLiteral("0.12346"));
        dialog.Edit5->setText(QStringLiteral("sx"));
        dialog.Edit6->setText(QStringLiteral("件"));
    }
    QCOMPARE(dialog.Edit4->text(), QStringLiteral("0.12346"));
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("sx"));
    // The style and number cannot be edited, so an edit never moves a step to another pair.
    QVERIFY(dialog.Edit1->isReadOnly() && dialog.Edit2->isReadOnly());
    dialog.show();
    // Unlike the add dialog, the edit dialog saves a changed unit.
    dialog.Edit6->setText(QStringLiteral("双"));
    if (!typed.isEmpty())
        dialog.Edit4->setText(typed);
    dialog.spSkinButton2->click();
    QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});
    // After the success message, the dialog closes as accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(TestProgram::scalar("select gxdj from sgkgx where hh='A100' and gxbh='02'")
                 .toDouble(),
             stored);
    QCOMPARE(TestProgram::scalar("select dw from sgkgx where hh='A100' and gxbh='02'").toString(),
             QStringLiteral("双"));
}

void TestSgkgxDialogs::editRenamesRecordsInOneTransaction()
{
    // Records for A100 and a100 take the new name for number 01. B200/01 and A100/02 keep theirs,
    // and je does not change.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,hh,gxbh,gxmc,gxdj,sl,je) values"
        "('001','A100','01','上领',0.3,10,3),('002','a100','01','上领',0.3,20,6),"
        "('003','B200','01','上领',0.4,5,2),('004','A100','02','上袖',0.1,1,0.1)"));
    openStepList(QStringLiteral("A100"));
    SharedQuery &list = dbhouse().query(QStringLiteral("qsgkgx"));
    QVERIFY(list.locate(QStringLiteral("gxbh"), QStringLiteral("01")));

    // A failure in the record update leaves the step as it was.
    TestProgram::exec(QStringLiteral("create trigger stop_rename before update on jjgzbak "
                                     "begin select raise(abort,'locked'); end"));
    {
        TFormxgsgkgx dialog(m_owner.get());
        dialog.loadStep(list);
        dialog.Edit3->setText(QStringLiteral("上领子"));
        dialog.spSkinButton2->click();
        QCOMPARE(m_messages->shown().last().kind, QStringLiteral("error"));
        QCOMPARE(TestProgram::scalar("select gxmc from sgkgx where hh='A100' and gxbh='01'")
                     .toString(),
                 QStringLiteral("上领"));
    }
    TestProgram::exec(QStringLiteral("drop trigger stop_rename"));
    // The error from the first attempt is dropped, so the next check sees only the success
    // message.
    m_messages->clear();

    TFormxgsgkgx dialog(m_owner.get());
    dialog.loadStep(list);
    dialog.Edit3->setText(QStringLiteral("上领子"));
    // The initials are derived from the new name: "slz".
    QCOMPARE(dialog.Edit5->text(), QStringLiteral("slz"));
    dialog.spSkinButton2->click();
    QCOMPARE(m_messages->texts(), QStringList{"修改成功！"});
    QCOMPARE(TestProgram::scalar("select group_concat(ygbh||':'||gxmc||':'||gxdj||':'||je,',') "
                                 "from (select * from jjgzbak order by iid)")
                 .toString(),
             QStringLiteral("001:上领子:0.3:3.0,002:上领子:0.3:6.0,003:上领:0.4:2.0,"
                            "004:上袖:0.1:0.1"));
    QCOMPARE(TestProgram::scalar("select pyzjh from sgkgx where hh='A100' and gxbh='01'")
                 .toString(),
             QStringLiteral("slz"));
}

void TestSgkgxDialogs::editOfStepChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("storedPrice");
    QTest::newRow("removed") << "delete from sgkgx where hh='A100' and gxbh='03'" << 2 << "";
    QTest::newRow("price changed") << "update sgkgx set gxdj=0.35 where hh='A100' and gxbh='03'"
                                   << 3 << "0.35";
}

void TestSgkgxDialogs::editOfStepChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, left);
    QFETCH(QString, storedPrice);
    // A record for A100/03 whose name would change if the edit were written.
    TestProgram::exec(QStringLiteral("insert into jjgzbak(ygbh,hh,gxbh,gxmc) "
                                     "values('001','A100','03','锁眼')"));
    openStepList(QStringLiteral("A100"));
    SharedQuery &list = dbhouse().query(QStringLiteral("qsgkgx"));
    QVERIFY(list.locate(QStringLiteral("gxbh"), QStringLiteral("03")));
    TFormxgsgkgx dialog(m_owner.get());
    dialog.loadStep(list);
    dialog.show();
    // Another copy of the program, while the dialog shows the step as it was.
    {
        // The second connection is in its own scope, so it is closed before the dialog saves.
        OtherCopy other(m_program->databasePath());
        other.exec(elsewhere);
    }
    dialog.Edit3->setText(QStringLiteral("锁眼2"));
    dialog.spSkinButton2->click();
    // The only message is the text of RowChangedError for a save. The dialog ends rejected.
    QCOMPARE(m_messages->texts(),
             QStringList{QString::fromStdString(
                 RowChangedError(RowChangedError::Action::Save).what())});
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Nothing written: neither the step nor the records' name.
    QCOMPARE(TestProgram::scalar("select gxmc from jjgzbak").toString(), QStringLiteral("锁眼"));
    QCOMPARE(scalarInt("select count(*) from sgkgx where hh='A100'"), left);
    QCOMPARE(TestProgram::scalar("select group_concat(gxmc||':'||gxdj) from sgkgx "
                                 "where hh='A100' and gxbh='03'")
                 .toString(),
             storedPrice.isEmpty() ? QString() : QStringLiteral("锁眼:") + storedPrice);
    // The list, read anew, shows the step as stored now.
    QCOMPARE(list.locate(QStringLiteral("gxbh"), QStringLiteral("03")), !storedPrice.isEmpty());
    if (!storedPrice.isEmpty())
        QCOMPARE(list.asFloat(QStringLiteral("gxdj")), storedPrice.toDouble());
}

void TestSgkgxDialogs::copyRefusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << "" << "C300" << "原货号不能为空！";
    QTest::newRow("no target") << "A100" << "" << "拷贝后的新增货号不能为空！";
    QTest::newRow("onto itself") << "A100" << "A100" << "不能拷贝到同一型号！";
    // Source and target are compared without case.
    QTest::newRow("onto itself, other case") << "a100" << "A100" << "不能拷贝到同一型号！";
    // Z900 has no steps, so it counts as missing.
    QTest::newRow("source without steps") << "Z900" << "C300" << "原货号不存在！";
}

void TestSgkgxDialogs::copyRefusals()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    TFormgxcopy dialog(m_owner.get());
    dialog.show();
    dialog.Edit1->setText(source);
    dialog.Edit3->setText(target);
    // spSkinButton6 runs the copy.
    dialog.spSkinButton6->click();
    QCOMPARE(m_messages->texts(), QStringList{message});
    // Nothing was written to sgkgx or x_hhb.
    QCOMPARE(scalarInt("select count(*) from sgkgx"), 4);
    QCOMPARE(scalarInt("select count(*) from x_hhb"), 2);
}

void TestSgkgxDialogs::copyWholeStyle()
{
    TFormgxcopy dialog(m_owner.get());
    // instance() returns the dialog while it exists.
    QCOMPARE(TFormgxcopy::instance(), &dialog);
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("A100"));
    dialog.Edit3->setText(QStringLiteral("C300"));
    dialog.spSkinButton6->click();
    QCOMPARE(m_messages->texts(), QStringList{"拷贝成功！"});
    // Same numbers, names, units and prices; the initials are the name's own.
    QCOMPARE(steps(QStringLiteral("C300")),
             (QStringList{"C300|01|上领|件|0.35|sl", "C300|02|上袖|件|0.123456|sx",
                          "C300|03|锁眼|个|0.2|sy"}));
    QCOMPARE(scalarInt("select count(*) from x_hhb where hh='C300'"), 1);
    // The progress bar's maximum is the number of steps read (3), and its value is back at 0
    // afterwards.
    QCOMPARE(dialog.pg1->maximum(), 3);
    QCOMPARE(dialog.pg1->value(), 0);
    QVERIFY(dialog.isVisible()); // stays open for the next copy

    // Hidden and shown again, it starts empty; "返回" only hides it.
    dialog.spSkinButton2->click();
    QVERIFY(!dialog.isVisible());
    dialog.show();
    QVERIFY(dialog.Edit1->text().isEmpty() && dialog.Edit3->text().isEmpty());
    QCOMPARE(TFormgxcopy::instance(), &dialog);
}

void TestSgkgxDialogs::copyOntoPartlyFilledStyle()
{
    // B200 holds 01 already (with its own name and price, which stay).
    TFormgxcopy dialog(m_owner.get());
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("A100"));
    // The target is typed in lower case. B200/01 matches without case and is skipped. New rows
    // keep the typed "b200", and no second x_hhb row is added.
    dialog.Edit3->setText(QStringLiteral("b200"));
    dialog.spSkinButton6->click();
    QCOMPARE(m_messages->texts(), QStringList{"拷贝成功！已有工序1条未复制"});
    QCOMPARE(doubledPairs(), 0);
    QCOMPARE(steps(QStringLiteral("B200")),
             (QStringList{"B200|01|上领|件|0.4|old", "b200|02|上袖|件|0.123456|sx",
                          "b200|03|锁眼|个|0.2|sy"}));
    QCOMPARE(scalarInt("select count(*) from x_hhb where hh='B200'"), 1);

    // Copying once more adds nothing at all.
    m_messages->clear();
    // All three numbers now exist in the target, so the count of skipped steps is 3.
    dialog.spSkinButton6->click();
    QCOMPARE(m_messages->texts(), QStringList{"拷贝成功！已有工序3条未复制"});
    QCOMPARE(scalarInt("select count(*) from sgkgx"), 6);
}

void TestSgkgxDialogs::copyLookup()
{
    TFormgxcopy dialog(m_owner.get());
    dialog.show();
    TestProgram::exec(QStringLiteral("delete from sgkgx where hh='B200'"));
    // With only one style having steps, BitBtn1 fills Edit3 directly, with no chooser.
    dialog.BitBtn1->click(); // one style: taken at once
    QCOMPARE(dialog.Edit3->text(), QStringLiteral("A100"));
    TestProgram::exec(QStringLiteral("delete from sgkgx"));
    // With no steps at all, there is a message and Edit1 stays empty.
    dialog.BitBtn5->click();
    QCOMPARE(m_messages->texts(), QStringList{"没有您需要查询的数据!"});
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("软件提示"));
    QVERIFY(dialog.Edit1->text().isEmpty());
}

void TestSgkgxDialogs::rename_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("styles"); // hh of each step, by style then number
    const QStringList before{"A100", "A100", "A100", "B200"};
    // All three A100 steps become C300. Sorted by style, they now come after B200.
    QTest::newRow("new name") << "A100" << "C300" << true << ""
                              << QStringList{"B200", "C300", "C300", "C300"};
    // A change of case only is allowed.
    QTest::newRow("case only") << "A100" << "a100" << true << ""
                               << QStringList{"a100", "a100", "a100", "B200"};
    // Refused because B200 already has number 01, which A100/01 would collide with.
    QTest::newRow("shared number") << "A100" << "B200" << false
                                   << "修改后的型号/名称已有相同的工序编号，不能修改！" << before;
    QTest::newRow("no old name") << "" << "C300" << false << "原型号/名称不能为空！" << before;
    QTest::newRow("no new name") << "A100" << "" << false << "修改后的型号/名称不能为空！"
                                 << before;
}

void TestSgkgxDialogs::rename()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QFETCH(QStringList, styles);
    // A record under A100, to check that records keep the old name.
    TestProgram::exec(
        QStringLiteral("insert into jjgzbak(ygbh,hh,gxbh) values('001','A100','01')"));
    // RenameStyleSteps reports whether it renamed anything.
    QCOMPARE(RenameStyleSteps(from, to), done);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QStringList found;
    for (const QString &row : steps())
        found << row.section(QLatin1Char('|'), 0, 0);
    QCOMPARE(found, styles);
    // Only the steps move: the style list and the records keep the old name.
    QCOMPARE(scalarInt("select count(*) from x_hhb where hh in ('A100','B200')"), 2);
    QCOMPARE(scalarInt("select count(*) from x_hhb"), 2);
    QCOMPARE(TestProgram::scalar("select hh from jjgzbak").toString(), QStringLiteral("A100"));
}

void TestSgkgxDialogs::renameDialogResults()
{
    TFormxghhts dialog(m_owner.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("修改型号/名称"));
    // BitBtn2 ends exec with 6 and BitBtn3 with 7.
    QTimer::singleShot(0, &dialog,
                       [&dialog, expected = ExpectModal()] { dialog.BitBtn2->click(); });
    QCOMPARE(dialog.exec(), 6);
    QTimer::singleShot(0, &dialog,
                       [&dialog, expected = ExpectModal()] { dialog.BitBtn3->click(); });
    QCOMPARE(dialog.exec(), 7);
    // Two styles with steps: the picker opens; its "取消" leaves the field alone.
    dialog.Edit1->setText(QStringLiteral("keep"));
    QTimer::singleShot(0, [expected = ExpectModal()] {
        QWidget *picker = QApplication::activeModalWidget();
        QVERIFY(picker);
        picker->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
    });
    // BitBtn5 opens the style picker, which the timer cancels.
    dialog.BitBtn5->click();
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("keep"));
}

void TestSgkgxDialogs::batchAdd()
{
    // Every tick and xsdj are set first, to show that opening the dialog resets them.
    TestProgram::exec(QStringLiteral("update x_jzgxb set sfxz=1, xsdj=9"));
    TFormplxzgx dialog(m_owner.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Opening clears every tick and copies the price into xsdj.
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where sfxz<>0"), 0);
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where xsdj=gxdj"), 3);
    QAbstractItemModel *model = dialog.dbgrid1->model();
    QCOMPARE(model->rowCount(), 3); // 01, 04, 2403000000041

    // Nothing ticked and no style: a message, nothing written.
    dialog.BitBtn1->click();
    QCOMPARE(m_messages->texts(), QStringList{"型号/名称不能为空"});

    // Tick all three; 01 exists in A100. Change the price of 04 in the grid.
    for (int row = 0; row < 3; ++row)
        QVERIFY(model->setData(model->index(row, 1), Qt::Checked, Qt::CheckStateRole));
    // Row 1 is number 04. Column 5 is its price, and the edit is written to the catalogue.
    QVERIFY(model->setData(model->index(1, 5), QStringLiteral("0.175"), Qt::EditRole));
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where sfxz<>0"), 3);

    dialog.Edit1->setText(QStringLiteral("A100"));
    m_messages->clear();
    dialog.BitBtn1->click();
    QCOMPARE(m_messages->texts(), QStringList{"保存成功！"});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A100/01 takes the catalogue's name, unit and price but keeps its initials "sl". 04 and
    // 2403000000041 are added with the catalogue's initials.
    QCOMPARE(steps(QStringLiteral("A100")),
             (QStringList{"A100|01|上领(基础)|打|0.5|sl", "A100|02|上袖|件|0.123456|sx",
                          "A100|03|锁眼|个|0.2|sy", "A100|04|打枣|个|0.175|dz",
                          "A100|2403000000041|钉扣|粒|0.05|dk"}));
    // The price typed in the grid is the catalogue's own.
    QCOMPARE(TestProgram::scalar("select gxdj from x_jzgxb where gxbh='04'").toDouble(), 0.175);
    QCOMPARE(doubledPairs(), 0);
    // A100 already had an x_hhb row, so none is added.
    QCOMPARE(scalarInt("select count(*) from x_hhb"), 2);
}

void TestSgkgxDialogs::batchSelectAllAndDelete()
{
    TFormplxzgx dialog(m_owner.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // cbb1 ticks every row in the table, and a second click clears them all.
    dialog.cbb1->click();
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where sfxz<>0"), 3);
    QCOMPARE(dialog.dbgrid1->model()->index(2, 1).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    dialog.cbb1->click();
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where sfxz<>0"), 0);

    // The current row goes from the catalogue, after a Yes.
    dialog.dbgrid1->setCurrentIndex(dialog.dbgrid1->model()->index(1, 2));
    m_messages->answer(IdNo);
    dialog.BitBtn5->click();
    QCOMPARE(scalarInt("select count(*) from x_jzgxb"), 3);
    m_messages->answer(IdYes);
    dialog.BitBtn5->click();
    // The same question is shown for the No and for the Yes.
    QCOMPARE(m_messages->texts(),
             (QStringList{"您确定要删除些条记录吗？", "您确定要删除些条记录吗？"}));
    QCOMPARE(scalarInt("select count(*) from x_jzgxb where gxbh='04'"), 0);
    QCOMPARE(m_messages->shown().last().defaultButton, int(IdNo));
    // The grid is read again, leaving 2 rows.
    QCOMPARE(dialog.dbgrid1->model()->rowCount(), 2);
    // The steps of the styles are not the catalogue.
    QCOMPARE(scalarInt("select count(*) from sgkgx"), 4);
}

QTEST_MAIN(TestSgkgxDialogs)
#include "tst_sgkgxdialogs.moc"
