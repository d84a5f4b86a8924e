// riridivu - piece-rate and hourly wage program
// The saved-record query tab: filters, sorting, delete, export, style search and the clearing
// of an employee's month.

#include "../testutil.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/pickerbase.h>
#include <common/statuspanels.h>
#include <common/workwindow.h>
#include <common/xlsreader.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>
#include <entry/qczd.h>
#include <entry/sgcxtab.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Drives the saved-record query tab through its fields and buttons over a seeded database, then
// checks what it lists, sums, stores and reports. init fixes the clock at 2024-03-15, fills the
// employee, style and saved-record tables, builds a mode-1 tab in a shown window and calls
// FormShow. QtTest runs init before each test and cleanup after it. Results are read back through
// the shared query named qsgcx (list, listed), the jjgzbak table itself (storedIds, totalOf) and
// the status panels. MessageResponder records every message and answers questions. Modal dialogs
// are handled by callbacks registered before the click that opens them, and file and folder
// prompts by hooks that cleanup resets.
SharedQuery &list()
{
    return dbhouse().query(QStringLiteral("qsgcx"));
}

/// The iids the list shows, in its order.
QList<qint64> listed()
{
    return ListedIds(list());
}

// Reads every stored iid in ascending order with one group_concat. On an empty table the null
// result becomes an empty string, which SkipEmptyParts turns into an empty list.
QList<qint64> storedIds()
{
    QList<qint64> ids;
    const QString all = TestProgram::scalar(
        QStringLiteral("select group_concat(iid) from (select iid from jjgzbak order by iid)"))
                            .toString();
    for (const QString &id : all.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(id.toLongLong());
    return ids;
}

/// The amount the status bar must show for these records.
QString totalOf(const QList<qint64> &ids)
{
    QStringList list;
    for (qint64 id : ids)
        list.append(QString::number(id));
    // Sums price times quantity, not the stored je column. For the March set this is 5 + 1 + 2 + 7
    // + 1.5 + 2 = 18.5, which the status bar shows as "18.50".
    const QVariant sum = TestProgram::scalar(
        QStringLiteral("select sum(gxdj*sl) from jjgzbak where iid in (%1)").arg(list.join(',')));
    // A result that is not valid counts as zero. It is then formatted by CentText so it can be
    // compared with the status panel text.
    return CentText(sum.isValid() ? sum.toDouble() : 0.0);
}

void clickRow(TDbGrid *grid, int row)
{
    // Scrolls to the cell first so visualRect gives a point inside the viewport. The click makes
    // that row the list's current record, which the delete test reads back through iid and
    // SelectedRecordId.
    const QModelIndex index = grid->model()->index(row, 4);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class TestSgcxtab : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsCurrentMonthByName();
    void namesStylesAndDepartmentsByPinyin();
    void filters_data();
    void filters();
    void sortOptions_data();
    void sortOptions();
    void badFilterClearsListAndFigures_data();
    void badFilterClearsListAndFigures();
    void deleteAsksAndRemovesOne();
    void emptyListActionsDoNothing();
    void exportWritesTheGrid();
    void styleSearch_data();
    void styleSearch();
    void clearMonth_data();
    void clearMonth();
    void clearMonthDialog();
    void backClosesTheWindow();

private:
    // spSkinButton6 reads the list again with whatever filters and sort option the tab holds at
    // the moment.
    void query() { m_tab->spSkinButton6->click(); }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_window;
    // The tab is a child of m_window, so resetting m_window in cleanup deletes it; this pointer is
    // never freed directly.
    TSavedRecordTab *m_tab = nullptr;
};

void TestSgcxtab::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    // The fixed date makes the tab default to year 2024 and month 03, which every expected
    // "current month" list relies on.
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    // Four employees in two departments; the department box later lists exactly these two, 包装
    // before 车缝.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values"
        "('001','张三','车缝',0,'zs'),('002','李四','车缝',0,'ls'),"
        "('003','王五','包装',0,'ww'),('004','赵六','包装',0,'zl')"));
    // Styles A100 and B200 are the only ones the style search and the picker can offer.
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj,dw,pyzjh) values"
        "('A100','01','上领',0.35,'件','sl'),('A100','02','上袖',0.2,'件','sx'),"
        "('B200','01','锁眼',0.4,'件','sy')"));
    // iid 1..8. Record 7 has no name, record 8 was saved without initials; the time on
    // record 2 keeps it out of "to 2024-03-05".
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,djh,"
        "bzsm) values"
        "('002','李四','ls','A100','1','上领',0.5,10,5,2024,3,'2024-03-05','车缝','admin','件',"
        "'D1',''),"
        "('001','张三','zs','A100','10','上袖',0.25,4,1,2024,3,'2024-03-05 10:30:00','车缝',"
        "'admin','件','D1',''),"
        "('001','张三','zs','B200','01','锁眼',1,2,2,2024,3,'2024-03-06','车缝','admin','件',"
        "'D2',''),"
        "('003','王五','ww','A100','01','上领',0.35,20,7,2024,3,'2024-03-01','包装','admin',"
        "'件','D3',''),"
        "('001','张三','zs','A100','1','上领',0.5,6,3,2024,2,'2024-02-20','车缝','admin','件',"
        "'D4',''),"
        "('002','李四','ls','A100','1','上领',0.5,1,0.5,2023,3,'2023-03-10','车缝','admin',"
        "'件','D5',''),"
        "('','','','A100','1','上领',0.5,3,1.5,2024,3,'2024-03-07','','admin','件','D6',''),"
        "('004','赵六','','B200','02','钉扣',2,1,2,2024,3,'2024-03-02','包装','admin','件',"
        "'D7','')"));
    m_window = std::make_unique<QWidget>();
    // Mode 1 is the variant most tests use; the filters test builds the other modes separately.
    m_tab = new TSavedRecordTab(1, m_window.get());
    m_window->resize(1200, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // FormShow runs after the window is exposed and fills the year, month and department defaults.
    m_tab->FormShow();
}

void TestSgcxtab::cleanup()
{
    // The window goes first, so the tab is destroyed before the hooks, responder and test program
    // are.
    m_window.reset();
    SetSaveFileNameHookForTest({});
    SetDesktopHookForTest({});
    m_messages.reset();
    m_program.reset();
}

void TestSgcxtab::showsCurrentMonthByName()
{
    QCOMPARE(child<QLineEdit>(m_tab, "Edit7")->text(), QStringLiteral("2024"));
    QCOMPARE(child<QComboBox>(m_tab, "ComboBox3")->currentText(), QStringLiteral("03"));
    auto *departments = child<QComboBox>(m_tab, "ComboBox2");
    // Only departments from the seeded employees appear, with no blank entry; the current text
    // still starts empty.
    QCOMPARE(departments->count(), 2);
    QCOMPARE(departments->itemText(0), QStringLiteral("包装"));
    QCOMPARE(departments->currentText(), QString());
    // rbb1, sorting by name, is the default.
    QVERIFY(child<QRadioButton>(m_tab, "rbb1")->isChecked());
    // "工资核对" opens the check summary modally over the window.
    QString opened;
    // Registered before the click because the dialog runs modally inside it; rejecting it lets the
    // click return.
    WhenModal([&opened](QDialog *d) {
        opened = d->windowTitle();
        d->reject();
    });
    child<QPushButton>(m_tab, "spSkinButton11")->click();
    QCOMPARE(opened, QStringLiteral("汇总明细"));

    // What switching to the tab does.
    m_tab->BitBtn4Click();
    // By name in pinyin order: li, wang, zhang, zhao (the unnamed record first).
    QCOMPARE(listed(), (QList<qint64>{7, 1, 4, 2, 3, 8}));
    QCOMPARE(m_tab->DBGrid2->model()->rowCount(), 6);
    auto *sb1 = child<StatusPanels>(m_tab, "sb1");
    QCOMPARE(sb1->panelText(0), QStringLiteral("总记录数："));
    QCOMPARE(sb1->panelText(1), QStringLiteral("6"));
    QCOMPARE(sb1->panelText(2), QStringLiteral("合计金额："));
    // The six March records are 1, 2, 3, 4, 7 and 8, and their amounts add to 18.50.
    QCOMPARE(sb1->panelText(3), QStringLiteral("18.50"));
    QVERIFY(m_messages->texts().isEmpty());

    // The grid: row numbers, the style first, prices and amounts with five decimals.
    const QAbstractItemModel *model = m_tab->DBGrid2->model();
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("型号/名称"));
    QCOMPARE(model->headerData(17, Qt::Horizontal).toString(), QStringLiteral("所属部门"));
    // Row 3 in name order is record 2. Its price 0.25 appears with five decimals, its amount 0.25
    // × 4 = 1 with two, and its saved time is kept.
    QCOMPARE(model->index(3, 0).data().toString(), QStringLiteral("4"));
    QCOMPARE(model->index(3, 9).data().toString(), QStringLiteral("0.25000"));
    QCOMPARE(model->index(3, 11).data().toString(), QStringLiteral("1.00"));
    QCOMPARE(model->index(3, 12).data().toString(), QStringLiteral("2024-03-05 10:30:00"));
}

void TestSgcxtab::namesStylesAndDepartmentsByPinyin()
{
    // Code point order would put 外, 缝 and 赵 elsewhere.
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc) values('011','艾一','质检'),('012','艾二','裁剪'),"
        "('013','艾三','缝制')"));
    // These rows get iids 9 to 12 and all fall in 2025/01. Record 11's name begins with a
    // full-width Latin letter and sorts after every Chinese name.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,hh,gxbh,sl,gxdj,nf,yf) values"
        "('011','外婆','外套',1,1,1,2025,1),('012','陈一','衬衫',1,1,1,2025,1),"
        "('013','Ａa','裤子',1,1,1,2025,1),('014','阿姨','衬衫',1,1,1,2025,1)"));
    // FormShow is called again so the department box picks up the three new departments: bao, cai,
    // che, feng, zhi.
    m_tab->FormShow();
    QStringList departments;
    for (int i = 0; i < m_tab->ComboBox2->count(); ++i)
        departments << m_tab->ComboBox2->itemText(i);
    QCOMPARE(departments, (QStringList{"包装", "裁剪", "车缝", "缝制", "质检"}));

    m_tab->Edit7->setText(QStringLiteral("2025"));
    // An empty month widens the query to the whole year.
    m_tab->ComboBox3->setEditText(QString());
    query();
    QCOMPARE(listed(), (QList<qint64>{12, 10, 9, 11})); // a yi, chen, wai, then Ａa
    m_tab->rbb2->click();
    query();
    // Records 10 and 12 share the style 衬衫 and keep entry order.
    QCOMPARE(listed(), (QList<qint64>{10, 12, 11, 9})); // chen shan, ku zi, wai tao
}

void TestSgcxtab::filters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QList<qint64>>("ids");
    using L = QList<qint64>;
    // Each row sets every filter field. The expected iids follow the default name order, with ties
    // kept in entry order.
    auto row = [](const char *title, int mode, const char *name, const char *year,
                  const char *month, const char *step, const char *department,
                  const char *document, const char *from, const char *to, const char *style,
                  const L &ids) {
        QTest::newRow(title) << mode << QString::fromUtf8(name) << QString::fromUtf8(year)
                             << QString::fromUtf8(month) << QString::fromUtf8(step)
                             << QString::fromUtf8(department) << QString::fromUtf8(document)
                             << QString::fromUtf8(from) << QString::fromUtf8(to)
                             << QString::fromUtf8(style) << ids;
    };
    row("the month", 1, "", "2024", "03", "", "", "", "", "", "", L{7, 1, 4, 2, 3, 8});
    row("one-digit month", 1, "", "2024", "3", "", "", "", "", "", "", L{7, 1, 4, 2, 3, 8});
    row("the whole year", 1, "", "2024", "", "", "", "", "", "", "", L{7, 1, 4, 2, 3, 5, 8});
    // Across all years, record 6 (李四, 2023) follows record 1, and record 5 (张三, February) follows
    // 2 and 3.
    row("everything", 1, "", "", "", "", "", "", "", "", "", L{7, 1, 6, 4, 2, 3, 5, 8});
    row("another year", 1, "", "2023", "", "", "", "", "", "", "", L{6});
    row("name prefix", 1, "张", "2024", "03", "", "", "", "", "", "", L{2, 3});
    // In mode 1 the text matches the start of the name or of the initials, and initials ignore
    // case. Record 8 has no initials, so only its name finds it.
    row("initials prefix", 1, "z", "2024", "03", "", "", "", "", "", "", L{2, 3});
    row("initials in capitals", 1, "ZS", "2024", "03", "", "", "", "", "", "", L{2, 3});
    row("no initials: found by name", 1, "赵", "2024", "03", "", "", "", "", "", "", L{8});
    row("no initials: not by initials", 1, "zl", "2024", "03", "", "", "", "", "", "", L{});
    row("not inside a name", 1, "三", "2024", "03", "", "", "", "", "", "", L{});
    // Step "1" matches records 1 and 7, but not "10" on record 2 or "01" on record 4.
    row("process number exact", 1, "", "2024", "03", "1", "", "", "", "", "", L{7, 1});
    row("department", 1, "", "2024", "03", "", "包装", "", "", "", "", L{4, 8});
    row("document", 1, "", "2024", "03", "", "", "D1", "", "", "", L{1, 2});
    row("date from", 1, "", "2024", "03", "", "", "", "2024-03-05", "", "", L{7, 1, 2, 3});
    // Record 2 is saved at 10:30 that day, so a bare end date leaves it out.
    row("date to: that day without time", 1, "", "2024", "03", "", "", "", "", "2024-03-05", "",
        L{1, 4, 8});
    row("date to, short form", 1, "", "2024", "03", "", "", "", "", "2024-3-5", "", L{1, 4, 8});
    row("one day", 1, "", "", "", "", "", "", "2024-03-05", "2024-03-05", "", L{1});
    row("style exact", 1, "", "2024", "03", "", "", "", "", "", "A100", L{7, 1, 4, 2});
    row("style not by prefix", 1, "", "2024", "03", "", "", "", "", "", "A1", L{});
    row("name, style and date", 1, "张", "2024", "03", "", "", "", "2024-03-05", "", "A100",
        L{2});
    // Record 7 also has step "1", but its department is empty, so it is excluded.
    row("department and step over the years", 1, "", "", "", "1", "车缝", "", "", "", "",
        L{1, 6, 5});
    // The other entry windows' variants.
    row("mode 2: name inside", 2, "三", "2024", "03", "", "", "", "", "", "", L{2, 3});
    row("mode 2: process number prefix", 2, "", "2024", "03", "1", "", "", "", "", "",
        L{7, 1, 2});
    row("mode 2: style prefix", 2, "", "2024", "03", "", "", "", "", "", "A1", L{7, 1, 4, 2});
    row("mode 3: name from the start", 3, "三", "2024", "03", "", "", "", "", "", "", L{});
    row("mode 3: style prefix", 3, "", "2024", "03", "", "", "", "", "", "B", L{3, 8});
}

void TestSgcxtab::filters()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, step);
    QFETCH(QString, department);
    QFETCH(QString, document);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, style);
    QFETCH(QList<qint64>, ids);
    TSavedRecordTab *tab = m_tab;
    std::unique_ptr<TSavedRecordTab> other;
    // Other modes get a separate tab with no parent. listed() still reads query qsgcx, so that tab
    // fills the same shared list.
    if (mode != 1) {
        other = std::make_unique<TSavedRecordTab>(mode);
        tab = other.get();
        tab->FormShow();
    }
    tab->Edit6->setText(name);
    tab->Edit7->setText(year);
    tab->ComboBox3->setEditText(month);
    tab->Edit9->setText(step);
    tab->ComboBox2->setEditText(department);
    tab->Edit2->setText(document);
    tab->Edit12->setText(from);
    tab->Edit13->setText(to);
    tab->Edit14->setText(style);
    tab->spSkinButton6->click();

    QCOMPARE(listed(), ids);
    QCOMPARE(tab->DBGrid2->model()->rowCount(), ids.size());
    QCOMPARE(tab->sb1->panelText(1), QString::number(ids.size()));
    // The amount panel must equal the sum computed directly from the table for the same records.
    QCOMPARE(tab->sb1->panelText(3), totalOf(ids));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestSgcxtab::sortOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("by name, then entry") << "rbb1" << QList<qint64>{7, 1, 4, 2, 3, 8};
    // A100 steps sort as strings, "01", "1", "1", "10", giving 4, 1, 7, 2. Then come B200's 3 and
    // 8.
    QTest::newRow("by style and step") << "rbb2" << QList<qint64>{4, 1, 7, 2, 3, 8};
    // Record 1's bare date sorts before record 2's 10:30 on the same day.
    QTest::newRow("by date") << "rbb3" << QList<qint64>{4, 8, 1, 2, 3, 7};
    QTest::newRow("by entry") << "rbb4" << QList<qint64>{1, 2, 3, 4, 7, 8};
}

void TestSgcxtab::sortOptions()
{
    QFETCH(QString, option);
    QFETCH(QList<qint64>, ids);
    QTest::mouseClick(child<QRadioButton>(m_tab, option.toLatin1().constData()),
                      Qt::LeftButton);
    query();
    QCOMPARE(listed(), ids);
    // The first row is current and shown.
    QCOMPARE(list().row(), 0);
    QCOMPARE(m_tab->DBGrid2->currentIndex().row(), 0);
}

void TestSgcxtab::badFilterClearsListAndFigures_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("year") << "Edit7" << "abc" << "“abc”不是有效的整数。";
    QTest::newRow("month") << "ComboBox3" << "1x" << "“1x”不是有效的整数。";
    // February has no 30th, so the date fails to parse.
    QTest::newRow("date from") << "Edit12" << "2024-02-30"
                               << "“2024-02-30”不是有效的日期。";
    QTest::newRow("date to") << "Edit13" << "abc" << "“abc”不是有效的日期。";
}

void TestSgcxtab::badFilterClearsListAndFigures()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    // The list is opened first so that clearing it afterwards can be seen.
    query();
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("6"));

    QWidget *w = child(m_tab, field.toLatin1().constData());
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setEditText(text);
    else
        static_cast<QLineEdit *>(w)->setText(text);
    query();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().kind, QStringLiteral("error"));
    QCOMPARE(m_messages->lastText(), error);
    // A bad filter closes the list outright. An empty result instead stays open and shows 0 and
    // 0.00.
    QVERIFY(!list().isOpen());
    QCOMPARE(m_tab->DBGrid2->model()->rowCount(), 0);
    QCOMPARE(m_tab->sb1->panelText(1), QString());
    QCOMPARE(m_tab->sb1->panelText(3), QString());
    QCOMPARE(m_tab->sb1->panelText(0), QStringLiteral("总记录数："));

    // Delete, edit and export on the closed list end silently.
    m_messages->clear();
    m_tab->spSkinButton7->click();
    m_tab->spSkinButton10->click();
    m_tab->spSkinButton8->click();
    QVERIFY(m_messages->texts().isEmpty());
}

void TestSgcxtab::deleteAsksAndRemovesOne()
{
    query();
    clickRow(m_tab->DBGrid2, 3);
    // Row 3 in name order holds record 2.
    QCOMPARE(list().asInteger(QStringLiteral("iid")), 2);
    QCOMPARE(SelectedRecordId, 2);

    // Answering No leaves all eight rows. The question names record 2's step number 10 and
    // defaults to No.
    m_messages->answer(IdNo);
    m_tab->spSkinButton7->click();
    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("您确定要删除工序编号为：10的记录吗？"));
    QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    QCOMPARE(storedIds().size(), 8);

    m_messages->answer(IdYes);
    m_tab->spSkinButton7->click();
    QCOMPARE(storedIds(), (QList<qint64>{1, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(listed(), (QList<qint64>{7, 1, 4, 3, 8}));
    QCOMPARE(m_tab->DBGrid2->model()->rowCount(), 5);
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("5"));
    // Removing record 2's amount of 1 takes the total from 18.50 to 17.50.
    QCOMPARE(m_tab->sb1->panelText(3), QStringLiteral("17.50"));
}

void TestSgcxtab::emptyListActionsDoNothing()
{
    m_tab->Edit6->setText(QStringLiteral("nobody"));
    query();
    QVERIFY(list().isOpen() && list().isEmpty());
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("0"));
    QCOMPARE(m_tab->sb1->panelText(3), QStringLiteral("0.00"));
    bool asked = false;
    // The hook notes any request for a file name; export on an empty list must never ask.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    m_tab->spSkinButton7->click();
    m_tab->spSkinButton10->click();
    m_tab->spSkinButton8->click();
    QVERIFY(!asked);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(storedIds().size(), 8);
}

void TestSgcxtab::exportWritesTheGrid()
{
    query();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.xls"));
    // The save dialog is replaced by the temporary path, and opening the folder is only recorded.
    SetSaveFileNameHookForTest([&](QWidget *, const QString &) { return path; });
    QString openedFolder;
    SetDesktopHookForTest([&](const QString &, const QString &p) { openedFolder = p; });
    m_tab->spSkinButton8->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据导出完毕！"));
    QVERIFY(!openedFolder.isEmpty());

    XlsWorkbook book;
    QString error;
    QVERIFY2(book.open(path, &error), qPrintable(error));
    QVERIFY(book.selectSheet(0));
    // One header row plus the six March records.
    QCOMPARE(book.rowCount(), 7);
    // Cells are read column first. Row 2 is record 1 (李四), since unnamed record 7 comes first.
    // Columns 10 and 11 hold its quantity 10 and amount 5 without the grid's decimals.
    QCOMPARE(book.cell(0, 0), QString());
    QCOMPARE(book.cell(1, 0), QStringLiteral("型号/名称"));
    QCOMPARE(book.cell(4, 0), QStringLiteral("员工姓名"));
    QCOMPARE(book.cell(4, 2), QStringLiteral("李四"));
    QCOMPARE(book.cell(10, 2), QStringLiteral("10"));
    QCOMPARE(book.cell(11, 2), QStringLiteral("5"));
}

void TestSgcxtab::styleSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("message");
    // "a" matches only A100, and the edit takes the full code. "Z" matches nothing and stays as
    // typed. Empty text matches both styles and opens the picker.
    QTest::newRow("one style") << "a" << false << "A100" << "";
    QTest::newRow("none") << "Z" << false << "Z" << "没有您需要查询的数据!";
    QTest::newRow("several: the picker") << "" << true << "B200" << "";
}

void TestSgcxtab::styleSearch()
{
    QFETCH(QString, typed);
    QFETCH(bool, picker);
    QFETCH(QString, style);
    QFETCH(QString, message);
    auto *edit = child<QLineEdit>(m_tab, "Edit14");
    auto *button = child<QPushButton>(m_tab, "BitBtn8");
    QVERIFY(!button->isVisible());
    edit->setFocus();
    // The search button shows only while the style edit has focus, so the check waits for the
    // focus change.
    QTRY_VERIFY(button->isVisible());
    edit->setText(typed);
    bool seen = false;
    // Key_Down moves one row before 选择 is pressed, which with A100 and B200 listed picks B200.
    // seen records whether the picker appeared at all.
    whenModal<TPickerDialog>(&seen, [](TPickerDialog *dialog) {
        QTest::keyClick(dialog->grid(), Qt::Key_Down);
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("选择")) {
                b->click();
                break;
            }
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seen, picker);
    QCOMPARE(edit->text(), style);
    if (message.isEmpty()) {
        QVERIFY(m_messages->texts().isEmpty());
    } else {
        QCOMPARE(m_messages->lastText(), message);
        QCOMPARE(m_messages->shown().last().caption, QStringLiteral("软件提示"));
    }
}

void TestSgcxtab::clearMonth_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<qint64>>("gone");
    QTest::addColumn<QString>("message");
    using L = QList<qint64>;
    // Empty year and month keep the dialog's defaults of 2024 and 03, so employee 001 loses
    // records 2 and 3.
    QTest::newRow("the current month") << "001" << "" << "" << "确定" << L{2, 3} << "数据清除成功！";
    QTest::newRow("another month") << "001" << "2024" << "02" << "确定" << L{5} << "数据清除成功！";
    // Clearing reports success even when no row matches.
    QTest::newRow("nothing matches") << "009" << "" << "" << "确定" << L{} << "数据清除成功！";
    QTest::newRow("cancelled") << "001" << "" << "" << "取消" << L{} << "";
    QTest::newRow("no employee") << "" << "" << "" << "确定" << L{} << "员工编号不能为空";
    // A number made of a space counts as empty.
    QTest::newRow("employee a space") << " " << "" << "" << "确定" << L{} << "员工编号不能为空";
    // "-" means the year field is emptied; the error then quotes the empty text.
    QTest::newRow("no year") << "001" << "-" << "" << "确定" << L{}
                             << "“”不是有效的整数。";
}

void TestSgcxtab::clearMonth()
{
    QFETCH(QString, number);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, button);
    QFETCH(QList<qint64>, gone);
    QFETCH(QString, message);
    // The list is opened first so that rereading it after a successful clear can be checked.
    query();
    QCOMPARE(m_tab->sb1->panelText(1), QStringLiteral("6"));
    bool seen = false;
    whenModal<TFormqczd>(&seen, [&](TFormqczd *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("清除指定员工年月计件工资"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit1")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "Edit2")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "Edit3")->text(), QStringLiteral("2024"));
        QCOMPARE(child<QLineEdit>(dialog, "Edit4")->text(), QStringLiteral("03"));
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), number);
        if (year == QLatin1String("-"))
            child<QLineEdit>(dialog, "Edit3")->clear();
        else if (!year.isEmpty())
            child<QLineEdit>(dialog, "Edit3")->setText(year);
        if (!month.isEmpty())
            child<QLineEdit>(dialog, "Edit4")->setText(month);
        // Only the button whose caption matches is clicked.
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->text() == button)
                b->click();
        }
    });
    m_tab->spSkinButton12->click();
    QVERIFY(seen);
    QList<qint64> expected{1, 2, 3, 4, 5, 6, 7, 8};
    for (qint64 id : gone)
        expected.removeOne(id);
    QCOMPARE(storedIds(), expected);
    if (message.isEmpty())
        QVERIFY(m_messages->texts().isEmpty());
    else
        QCOMPARE(m_messages->texts(), QStringList{message});
    // Only a successful clear rereads the list. The expected list is the default March order minus
    // the removed records.
    if (message == QStringLiteral("数据清除成功！")) {
        // The list was read again.
        QList<qint64> shown{7, 1, 4, 2, 3, 8};
        for (qint64 id : gone)
            shown.removeOne(id);
        QCOMPARE(listed(), shown);
        QCOMPARE(m_tab->sb1->panelText(1), QString::number(shown.size()));
    }
    // The dialog is freed in every case.
    QTRY_VERIFY(m_tab->findChildren<TFormqczd *>().isEmpty());
}

void TestSgcxtab::clearMonthDialog()
{
    TFormqczd dialog(m_tab);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Year and month take digits only.
    auto *year = child<QLineEdit>(&dialog, "Edit3");
    // Non-digit keys are dropped, leaving "2024".
    QTest::keyClicks(year, QStringLiteral("2a0-2.4"));
    QCOMPARE(year->text(), QStringLiteral("2024"));
    QVERIFY(child<QLineEdit>(&dialog, "Edit2")->isReadOnly());

    // 选择: one employee by the start of the name fills number and name.
    auto *number = child<QLineEdit>(&dialog, "Edit1");
    // "李" starts exactly one employee's name, so 选择 fills number 002 and name 李四 and moves focus
    // to the year.
    number->setText(QStringLiteral("李"));
    child<QPushButton>(&dialog, "BitBtn3")->click();
    QCOMPARE(number->text(), QStringLiteral("002"));
    QCOMPARE(child<QLineEdit>(&dialog, "Edit2")->text(), QStringLiteral("李四"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(year));

    // Nobody: the message, nothing changed.
    number->setText(QStringLiteral("x"));
    child<QPushButton>(&dialog, "BitBtn3")->click();
    QCOMPARE(m_messages->lastText(), QStringLiteral("没有您需要查询的数据!"));
    QCOMPARE(number->text(), QStringLiteral("x"));
    QCOMPARE(child<QLineEdit>(&dialog, "Edit2")->text(), QStringLiteral("李四"));
}

void TestSgcxtab::backClosesTheWindow()
{
    TWorkWindow window(QStringLiteral("Formgzlrx"), QStringLiteral("x"));
    auto *tab = new TSavedRecordTab(1, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Inside a work window, the back button hides that window.
    tab->spSkinButton9->click();
    QTRY_VERIFY(!window.isVisible());

    // Outside a work window the embedding widget is told.
    QSignalSpy spy(m_tab, &TSavedRecordTab::closeRequested);
    m_tab->spSkinButton9->click();
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(TestSgcxtab)
#include "tst_sgcxtab.moc"
