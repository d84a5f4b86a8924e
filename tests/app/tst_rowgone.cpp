// riridivu - piece-rate and hourly wage program
// The edit and delete of one chosen row, in every window that writes it by its id: when another
// copy of the program removed the row meanwhile, changed it, or restored an earlier copy of the
// file and gave the row's id to a new row, nothing is written, nothing says it was done, the
// clerk is told and the list is read anew.

#include "../testutil.h"

#include <common/clock.h>
#include <common/dbgrid.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <entry/sgcxtab.h>
#include <master/ccjegl.h>
#include <master/hhgl.h>
#include <master/jzgxcx.h>
#include <master/plxzgx.h>
#include <master/sgkgxcx.h>
#include <master/tcygsz.h>
#include <master/ygcx.h>
#include <wages/gzkk.h>
#include <wages/jbgzlr.h>
#include <wages/jsgzcx.h>
#include <wages/xsgz.h>
#include <wages/xzgzgl.h>
#include <wages/ygkqcx.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

void click(QWidget *parent, const char *name)
{
    child<QPushButton>(parent, name)->click();
}

/// Makes the grid's row the current one, as a click on it does.
void clickRow(QWidget *window, const char *grid, int row)
{
    auto *g = child<TDbGrid>(window, grid);
    g->setCurrentIndex(g->model()->index(row, 1));
    emit g->clicked(g->currentIndex());
}

/// Opens a top-level window, shown.
template <class W>
std::unique_ptr<QWidget> shown()
{
    auto w = std::make_unique<W>();
    w->resize(1100, 700);
    w->show();
    return w;
}

struct Case
{
    const char *name;
    /// The rows the window works on; the first its list shows is the one the clerk chooses.
    const char *fixture;
    /// Every table the action may write, compared whole before and after.
    QStringList tables;
    /// The list the window shows the row in.
    const char *list;
    bool deleting;
    /// Opens the window with its list on the chosen row.
    std::function<std::unique_ptr<QWidget>()> open;
    /// The clerk's 修改 or 删除 on that row, answering what the window asks.
    std::function<void(QWidget *, MessageResponder *)> act;
};

std::unique_ptr<QWidget> savedRecords()
{
    auto w = std::make_unique<QWidget>();
    auto *tab = new TSavedRecordTab(1, w.get());
    w->resize(1200, 600);
    w->show();
    tab->FormShow();
    tab->rbb4->click();
    tab->BitBtn4Click();
    return w;
}

std::unique_ptr<QWidget> queryTab(std::unique_ptr<QWidget> w, const char *tabs, const char *clear,
                                  const char *search, const char *grid)
{
    child<QTabWidget>(w.get(), tabs)->setCurrentIndex(1);
    if (clear)
        child<QLineEdit>(w.get(), clear)->clear();
    click(w.get(), search);
    clickRow(w.get(), grid, 0);
    return w;
}

// The rows each window works on: the first its list shows is the one the clerk chooses.
const char *const BaseSteps = "insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh) values"
                              "('A01','锁眼','件',0.3,'sy'),('B02','包装','箱',0.05,'bz')";
const char *const Commission =
    "insert into ygtcb(ygbh,ygxm,bmmc,tcl) values('001','张三','车缝',0),('002','李四','包装',0)";
const char *const Records =
    "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,djh,bzsm) "
    "values('001','张三','zs','A100','01','上领',0.35,10,3.5,2024,3,'2024-03-05','车缝','admin',"
    "'件','D1',''),('002','李四','ls','A100','02','上袖',0.5,4,2,2024,3,'2024-03-06','包装',"
    "'admin','件','D2','')";
const char *const Overtime =
    "insert into gzjb(ygbh,ygxm,pyzjh,bmmc,sl,dj,jbje,yy,rq,nf,yf,bz) values "
    "('001','张三','zs','车缝',2,15,30,'赶货','2024-03-10',2024,3,'否'),"
    "('002','李四','ls','车缝',1,10,10,'','2024-03-11',2024,3,'否')";
const char *const TimedWork =
    "insert into x_jsgzb(nf,yf,ygbh,ygxm,xss,jsdj,jsje,drq,bmmc,bzsm) values "
    "(2024,3,'001','张三',8,15,120,'2024-03-05','车缝',''),"
    "(2024,3,'002','李四',1,12,12,'2024-03-06','包装','')";
const char *const SalesWages =
    "insert into x_xsgzb(nf,yf,ygbh,ygxm,dxje,hsxsje,bhsxsje,sfje,xsll,tcds,xstc,jjje,jbje,kkje,"
    "zgzje,drq) values (2024,3,'101','周销',0,1130,1000,130,0,0,0,0,0,0,10,'2024-03-02'),"
    "(2024,3,'102','吴销',0,0,0,0,0,0,0,0,0,0,20,'2024-03-02')";
const char *const Attendance =
    "insert into x_kqjlb(ygbh,ygxm,bmmc,nf,yf,kqts,ycqts,je,rq,czy,bzsm) values "
    "('001','张三','车缝',2024,3,26,26,100,'2024-03-15','a',''),"
    "('002','李四','车缝',2024,3,20,26,0,'2024-03-15','a','')";
const char *const OfficeWages =
    "insert into x_xzgzb(nf,yf,ygbh,ygxm,dxje,zgzje,drq) values "
    "(2024,3,'A01','周文',3000,3000,'2024-03-10'),(2024,3,'A02','郑武',2000,2000,'2024-03-10')";

/// A window that is a dialog of its own, shown without an owner.
template <class W>
std::unique_ptr<QWidget> ownerless()
{
    auto w = std::make_unique<W>(nullptr);
    w->show();
    return w;
}

std::unique_ptr<QWidget> overtimeQuery()
{
    return queryTab(shown<TFormjbgzlr>(), "PageControl1", nullptr, "spSkinButton4", "DBGrid2");
}

const char *const Deductions =
    "insert into gzkk(ygbh,ygxm,pyzjh,bmmc,kkje,yy,rq,nf,yf,bz) values "
    "('0002','朱国','zg','车缝',77,'','2024-03-13',2024,3,'否'),"
    "('0001','张三','zs','车缝',50,'迟到','2024-03-14',2024,3,'否')";

/// The deductions' entry list, on its last row, the one entered last.
std::unique_ptr<QWidget> deductionEntry()
{
    return shown<TFormgzkk>();
}

std::unique_ptr<QWidget> deductionQuery()
{
    return queryTab(shown<TFormgzkk>(), "PageControl1", nullptr, "spSkinButton4", "DBGrid2");
}

/// The overtime entry list with its current row ticked, by the space bar.
std::unique_ptr<QWidget> overtimeTicked()
{
    auto w = shown<TFormjbgzlr>();
    auto *g = child<TDbGrid>(w.get(), "dbgrid1");
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Space);
    return w;
}

/// The process steps of style A100.
std::unique_ptr<QWidget> stepsOfA100()
{
    auto w = shown<TFormsgkgxcx>();
    child<QLineEdit>(w.get(), "Edit1")->setText(QStringLiteral("A100"));
    click(w.get(), "spSkinButton1");
    return w;
}

std::unique_ptr<QWidget> timedWorkEntry()
{
    auto w = shown<TFormjsgzcx>();
    clickRow(w.get(), "DBGrid1", 0);
    return w;
}

std::unique_ptr<QWidget> salesQuery()
{
    return queryTab(shown<TFormxsgz>(), "pg1", "Edit18", "BitBtn9", "DBGrid2");
}

std::unique_ptr<QWidget> attendanceQuery()
{
    return queryTab(shown<TFormygkqcx>(), "pg1", nullptr, "BitBtn7", "DBGrid2");
}

std::unique_ptr<QWidget> officeQuery()
{
    return queryTab(shown<TFormxzgzgl>(), "pg1", "Edit18", "BitBtn9", "DBGrid2");
}

/// Clicks the button of that objectName, else the one of that caption.
void press(QWidget *parent, const char *name)
{
    if (auto *b = parent->findChild<QPushButton *>(QString::fromLatin1(name)))
        b->click();
    else
        button(parent, name)->click();
}

/// The delete behind the button name (an objectName or a caption), answered Yes.
std::function<void(QWidget *, MessageResponder *)> deleteBy(const char *name)
{
    return [name](QWidget *w, MessageResponder *m) {
        m->answer(IdYes);
        press(w, name);
    };
}

/// 修改 behind the window's button opener: the dialog's field set to text, then its button
/// save pressed (objectNames or captions).
std::function<void(QWidget *, MessageResponder *)> editBy(const char *opener, const char *field,
                                                          const char *text, const char *save)
{
    return [=](QWidget *w, MessageResponder *) {
        WhenModal([=](QDialog *d) {
            child<QLineEdit>(d, field)->setText(QString::fromUtf8(text));
            press(d, save);
        });
        press(w, opener);
    };
}

const QList<Case> &cases()
{
    static const QList<Case> all = {
        {"base step: 修改", BaseSteps, {"x_jzgxb"}, "qjzgx", false, shown<TFormjzgxcx>,
         editBy("修改", "Edit4", "0.4", "保存")},
        {"base step: 删除", BaseSteps, {"x_jzgxb"}, "qjzgx", true, shown<TFormjzgxcx>,
         deleteBy("删除")},
        {"base step, batch choice: 删除", BaseSteps, {"x_jzgxb"}, "qxzgx", true,
         ownerless<TFormplxzgx>, deleteBy("BitBtn5")},
        {"commission: 修改", Commission, {"ygtcb"}, "qtccx", false, ownerless<TFormtcygsz>,
         editBy("修改", "Edit4", "5", "确定")},
        {"commission: 删除", Commission, {"ygtcb"}, "qtccx", true, ownerless<TFormtcygsz>,
         deleteBy("删除")},
        // The steps take the new name in the same transaction: they keep the old one.
        {"style: 修改",
         "insert into x_hhb(hh) values('A100'),('B200');"
         "insert into sgkgx(hh,gxbh,gxmc,gxdj) values('A100','01','上领',0.35)",
         {"x_hhb", "sgkgx"}, "qhh", false, shown<TFormhhgl>,
         editBy("修改", "Edit1", "A101", "BitBtn1")},
        {"style: 删除", "insert into x_hhb(hh) values('A100'),('B200')", {"x_hhb"}, "qhh", true,
         shown<TFormhhgl>, deleteBy("删除")},
        {"style steps: 删除",
         "insert into sgkgx(hh,gxbh,gxmc,gxdj) values('A100','01','上领',0.35),"
         "('A100','02','上袖',0.4)",
         {"sgkgx"}, "qsgkgx", true, stepsOfA100, deleteBy("spSkinButton5")},
        // The records take the new name in the same transaction: they keep the old one.
        {"style steps: 修改",
         "insert into sgkgx(hh,gxbh,gxmc,gxdj,dw) values('A100','01','上领',0.2,'件'),"
         "('A100','02','上袖',0.4,'件');"
         "insert into jjgzbak(ygbh,hh,gxbh,gxmc,gxdj,sl,je) values('001','A100','01','上领',0.2,"
         "10,2)",
         {"sgkgx", "jjgzbak"}, "qsgkgx", false, stepsOfA100,
         editBy("spSkinButton4", "Edit3", "上领口", "spSkinButton2")},
        {"piece-work bands: 删除", "insert into x_ccje(je) values(100),(200)", {"x_ccje"},
         "qccsz", true, shown<TFormccjegl>, deleteBy("BitBtn3")},
        // The records take the new name in the same transaction: they keep the old one.
        {"employee: 修改",
         "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values('001','张三','车缝',12.5,'zs'),"
         "('002','李四','车缝',10,'ls');"
         "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,sl,nf,yf) values('001','张三','zs','A100',7,2024,3)",
         {"ryk", "jjgzbak"}, "qyg", false, shown<TFormygcx>,
         editBy("修改", "Edit2", "张山", "保存")},
        {"saved records: 修改", Records, {"jjgzbak"}, "qsgcx", false, savedRecords,
         editBy("spSkinButton10", "Edit4", "12", "保存")},
        {"saved records: 删除", Records, {"jjgzbak"}, "qsgcx", true, savedRecords,
         deleteBy("spSkinButton7")},
        {"overtime: 修改", Overtime, {"gzjb"}, "qjbcx", false, overtimeQuery,
         editBy("spSkinButton7", "Edit4", "赶货到夜", "spSkinButton5")},
        {"overtime: 删除", Overtime, {"gzjb"}, "qjbcx", true, overtimeQuery,
         deleteBy("spSkinButton6")},
        {"overtime: 钩选记录批量删除", Overtime, {"gzjb"}, "qjb", true, overtimeTicked,
         deleteBy("spSkinButton13")},
        {"deduction: 删除一条", Deductions, {"gzkk"}, "qgzkk", true, deductionEntry,
         deleteBy("spSkinButton3")},
        {"deduction: 修改", Deductions, {"gzkk"}, "qkkcx", false, deductionQuery,
         editBy("spSkinButton7", "Edit3", "999", "spSkinButton5")},
        {"deduction: 删除", Deductions, {"gzkk"}, "qkkcx", true, deductionQuery,
         deleteBy("spSkinButton6")},
        {"bonus band: 修改", "insert into x_ccje(je,fw1,fw2) values(100,0,99),(200,100,199)",
         {"x_ccje"}, "qccsz", false, shown<TFormccjegl>,
         editBy("BitBtn5", "Edit2", "5", "BitBtn1")},
        {"timed work: 修改", TimedWork, {"x_jsgzb", "x_bzb"}, "qjscx", false, timedWorkEntry,
         editBy("BitBtn14", "Edit10", "130", "BitBtn1")},
        {"timed work: 删除", TimedWork, {"x_jsgzb"}, "qjscx", true, timedWorkEntry,
         deleteBy("BitBtn3")},
        {"sales wage: 修改", SalesWages, {"x_xsgzb"}, "qxscx", false, salesQuery,
         editBy("BitBtn14", "Edit9", "7", "BitBtn2")},
        {"sales wage: 删除", SalesWages, {"x_xsgzb"}, "qxscx", true, salesQuery,
         deleteBy("BitBtn12")},
        {"attendance: 修改", Attendance, {"x_kqjlb"}, "qkq2", false, attendanceQuery,
         editBy("BitBtn15", "Edit5", "25", "BitBtn1")},
        {"attendance: 删除", Attendance, {"x_kqjlb"}, "qkq2", true, attendanceQuery,
         deleteBy("BitBtn10")},
        {"office wage: 修改", OfficeWages, {"x_xzgzb"}, "qxscx", false, officeQuery,
         editBy("BitBtn17", "Edit7", "100", "BitBtn1")},
        {"office wage: 删除", OfficeWages, {"x_xzgzb"}, "qxscx", true, officeQuery,
         deleteBy("BitBtn12")},
    };
    return all;
}

/// Every row of the tables, in storage order.
QStringList stored(const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        for (const QString &row :
             TestProgram::rows(QStringLiteral("select * from %1 order by rowid").arg(table)))
            rows.append(table + QLatin1Char(':') + row);
    }
    return rows;
}

} // namespace

class TestRowGone : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removedElsewhereWritesNothing_data();
    void removedElsewhereWritesNothing();
    void changedElsewhereWritesNothing_data();
    void changedElsewhereWritesNothing();
    void idGivenAgainAfterRestoreWritesNothing_data();
    void idGivenAgainAfterRestoreWritesNothing();
    void deductionOfAnotherAfterRestoreIsLeftAlone();

private:
    /// Fills the case's rows, opens its window and returns the id of the row the clerk chose.
    qint64 openOnChosenRow(const Case &c);
    /// The clerk's action on the chosen row: nothing of its tables written, the refusal shown
    /// and nothing said to be done.
    void actIsRefused(const Case &c);

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_window;
};

void TestRowGone::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
}

void TestRowGone::cleanup()
{
    m_window.reset();
    m_messages.reset();
    m_program.reset();
}

void TestRowGone::removedElsewhereWritesNothing_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

qint64 TestRowGone::openOnChosenRow(const Case &c)
{
    for (const QString &statement : QString::fromUtf8(c.fixture).split(QLatin1Char(';')))
        TestProgram::exec(statement);
    m_window = c.open();
    ProcessPendingEvents();
    SharedQuery &list = dbhouse().query(QString::fromLatin1(c.list));
    if (!list.isOpen() || list.isEmpty())
        return 0;
    const qint64 chosen = list.asInteger(QStringLiteral("iid"));
    if (!ListedIds(list).contains(chosen))
        return 0;
    m_messages->clear();
    return chosen;
}

void TestRowGone::actIsRefused(const Case &c)
{
    const QStringList before = stored(c.tables);

    c.act(m_window.get(), m_messages.get());
    ProcessPendingEvents();

    QCOMPARE(stored(c.tables), before);
    const QString refusal = QString::fromStdString(
        RowChangedError(c.deleting ? RowChangedError::Action::Delete
                                   : RowChangedError::Action::Save)
            .what());
    const QStringList texts = m_messages->texts();
    QVERIFY2(texts.contains(refusal), qPrintable(texts.join(QLatin1String(" / "))));
    for (const QString &text : texts)
        QVERIFY2(!text.contains(QStringLiteral("成功")), qPrintable(text));
    QVERIFY(dbhouse().query(QString::fromLatin1(c.list)).isOpen());
}

void TestRowGone::removedElsewhereWritesNothing()
{
    QFETCH(int, index);
    const Case &c = cases().at(index);
    const qint64 chosen = openOnChosenRow(c);
    QVERIFY(chosen > 0);

    // Another office computer removes the chosen row while the list still shows it.
    {
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("delete from %1 where iid=%2").arg(c.tables.first()).arg(chosen));
    }
    actIsRefused(c);
    if (QTest::currentTestFailed())
        return;
    // The list shows what is stored now.
    QVERIFY(!ListedIds(dbhouse().query(QString::fromLatin1(c.list))).contains(chosen));
}

void TestRowGone::changedElsewhereWritesNothing_data()
{
    removedElsewhereWritesNothing_data();
}

void TestRowGone::changedElsewhereWritesNothing()
{
    QFETCH(int, index);
    const Case &c = cases().at(index);
    const qint64 chosen = openOnChosenRow(c);
    QVERIFY(chosen > 0);
    SharedQuery &list = dbhouse().query(QString::fromLatin1(c.list));
    // The first column of the table the list shows besides the id and the tick.
    QString column;
    for (const QString &name :
         TestProgram::rows(QStringLiteral("select name from pragma_table_info('%1') order by cid")
                               .arg(c.tables.first()))) {
        if (column.isEmpty() && name != QLatin1String("iid") && name != QLatin1String("sfxz")
            && list.fieldIndex(name) >= 0)
            column = name;
    }
    QVERIFY(!column.isEmpty());

    // Another office computer edits the chosen row while the list still shows it as it was.
    {
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("update %1 set %2=case when typeof(%2) in ('integer','real') "
                                  "then %2+1 else ifnull(%2,'')||'改' end where iid=%3")
                       .arg(c.tables.first(), column)
                       .arg(chosen));
    }
    const QVariant edited = TestProgram::scalar(
        QStringLiteral("select %1 from %2 where iid=%3").arg(column, c.tables.first()).arg(chosen));
    actIsRefused(c);
    if (QTest::currentTestFailed())
        return;
    // The other copy's edit stands, and the list, read anew, shows it (unless the edit took
    // the row out of what the list shows).
    if (list.locate(QStringLiteral("iid"), chosen))
        QCOMPARE(list.value(column), edited);
}

void TestRowGone::idGivenAgainAfterRestoreWritesNothing_data()
{
    removedElsewhereWritesNothing_data();
}

void TestRowGone::idGivenAgainAfterRestoreWritesNothing()
{
    QFETCH(int, index);
    const Case &c = cases().at(index);
    // The morning's copy of the file, before any of the rows was entered.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString morning = folder.filePath(QStringLiteral("morning.db"));
    {
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("vacuum into '%1'").arg(morning));
    }
    const qint64 chosen = openOnChosenRow(c);
    QVERIFY(chosen > 0);

    // Another copy of the program restores the morning's file, which brings back its id
    // counters, and enters new rows: the id the list shows is handed out again, to another row.
    {
        OtherCopy other(m_program->databasePath());
        other.restoreFrom(morning);
        while (other.scalar(QStringLiteral("select ifnull(max(iid),0) from %1")
                                .arg(c.tables.first()))
                   .toLongLong()
               < chosen)
            other.exec(QStringLiteral("insert into %1 default values").arg(c.tables.first()));
    }
    QVERIFY(TestProgram::scalar(QStringLiteral("select count(*) from %1 where iid=%2")
                                    .arg(c.tables.first())
                                    .arg(chosen))
                .toInt()
            == 1);
    actIsRefused(c);
}

void TestRowGone::deductionOfAnotherAfterRestoreIsLeftAlone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString morning = folder.filePath(QStringLiteral("morning.db"));
    {
        OtherCopy other(m_program->databasePath());
        other.exec(QStringLiteral("vacuum into '%1'").arg(morning));
    }
    TestProgram::exec("insert into gzkk(ygbh,ygxm,pyzjh,bmmc,kkje,yy,rq,nf,yf,bz) values "
                      "('0001','张三','zs','车缝',50,'','2024-03-14',2024,3,'否')");
    // Both lists of 扣款录入 show the deduction: the entry tab's and the query tab's.
    m_window = deductionQuery();
    ProcessPendingEvents();
    SharedQuery &entry = dbhouse().query(QStringLiteral("qgzkk"));
    SharedQuery &query = dbhouse().query(QStringLiteral("qkkcx"));
    QCOMPARE(entry.asString(QStringLiteral("ygbh")), QStringLiteral("0001"));
    QCOMPARE(query.asString(QStringLiteral("ygbh")), QStringLiteral("0001"));
    const qint64 listed = entry.asInteger(QStringLiteral("iid"));

    // The other office computer restores the morning's backup and enters 朱国's deduction,
    // which takes the id both lists show.
    {
        OtherCopy other(m_program->databasePath());
        other.restoreFrom(morning);
        other.exec(QStringLiteral("insert into gzkk(ygbh,ygxm,pyzjh,bmmc,kkje,yy,rq,nf,yf,bz) "
                                  "values('0002','朱国','zg','车缝',77,'','2024-03-14',2024,3,"
                                  "'否')"));
    }
    const QString theirs = QStringLiteral("select group_concat(iid||':'||ygbh||':'||kkje) from gzkk");
    QCOMPARE(TestProgram::scalar(theirs).toString(), QStringLiteral("%1:0002:77.0").arg(listed));

    const QString deleteRefused = QString::fromStdString(
        RowChangedError(RowChangedError::Action::Delete).what());
    const QString saveRefused = QString::fromStdString(
        RowChangedError(RowChangedError::Action::Save).what());
    m_messages->clear();
    deleteBy("spSkinButton3")(m_window.get(), m_messages.get()); // 删除一条
    ProcessPendingEvents();
    QCOMPARE(TestProgram::scalar(theirs).toString(), QStringLiteral("%1:0002:77.0").arg(listed));
    QVERIFY2(m_messages->texts().contains(deleteRefused),
             qPrintable(m_messages->texts().join(QLatin1String(" / "))));
    // The entry list, read anew, shows 朱国's deduction.
    QCOMPARE(entry.asString(QStringLiteral("ygbh")), QStringLiteral("0002"));

    m_messages->clear();
    editBy("spSkinButton7", "Edit3", "999", "spSkinButton5")(m_window.get(), m_messages.get());
    ProcessPendingEvents();
    QCOMPARE(TestProgram::scalar(theirs).toString(), QStringLiteral("%1:0002:77.0").arg(listed));
    QVERIFY2(m_messages->texts().contains(saveRefused),
             qPrintable(m_messages->texts().join(QLatin1String(" / "))));
    QCOMPARE(query.asString(QStringLiteral("ygbh")), QStringLiteral("0002"));
}

QTEST_MAIN(TestRowGone)
#include "tst_rowgone.moc"
