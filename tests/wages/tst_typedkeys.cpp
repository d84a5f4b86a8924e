// riridivu - piece-rate and hourly wage program
// A typed key (employee number, style, step number) in every window that saves one: blanks
// alone are refused with the window's own message and write nothing; blanks around the key are
// not stored, so the row reaches its employee, style or step. The piece-work entry windows
// count too: the employee of the header (one employee per sheet) or of a grid row, and the
// style of the header, by which the grid's step lookup finds the steps. Blanks are any blanks:
// full-width from a Chinese input method, no-break. A window that stores an employee's record
// stores a number only if it names an employee of the list, and then with the name, department
// and initials the list holds, whatever name the window showed: full-width digits are no
// number of the list, and a number typed over another employee's name takes its own.

#include "windowdriver.h"

#include <common/clock.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/dbgrid.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <entry/gzlr2.h>
#include <entry/gzlr3.h>
#include <entry/sglr.h>
#include <entry/sgxg.h>
#include <master/gxcopy.h>
#include <master/plxzgx.h>
#include <master/tcygsz.h>
#include <master/xzhh.h>
#include <master/xzjzgx.h>
#include <master/xzsgkgx.h>
#include <master/xzyg.h>
#include <wages/adjustmentbase.h>
#include <wages/gzkk.h>
#include <wages/jbgzlr.h>
#include <wages/jsgzcx.h>
#include <wages/timedworkfields.h>
#include <wages/wagesheet.h>
#include <wages/xgjs.h>
#include <wages/xgkq.h>
#include <wages/xsgz.h>
#include <wages/xzgzgl.h>
#include <wages/ygkqcx.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

QString text(const QString &sql)
{
    return TestProgram::scalar(sql).toString();
}

int count(const QString &sql)
{
    return TestProgram::scalar(sql).toInt();
}

void set(QWidget *window, const char *name, const QString &value)
{
    child<QLineEdit>(window, name)->setText(value);
}

void press(QWidget *window, const char *name)
{
    child<QPushButton>(window, name)->click();
}

/// The March 2024 wage sheet's amount of column for employee 001 (-1 when he has no row).
double sheetValue(const char *column)
{
    GenerateWageSheet(WagePeriod::wageMonth(2024, 3), false);
    const QVariant v = TestProgram::scalar(
        QStringLiteral("select %1 from hfsck where ygbh='001'").arg(QLatin1String(column)));
    return v.isValid() ? v.toDouble() : -1;
}

/// Types text into a cell of an entry window's sheet, as a closed cell editor stores it, and
/// presses Enter there unless told not to.
void enterCell(TEntryWindow *w, int row, int column, const QString &typed, bool enter = true)
{
    QAbstractItemModel *model = w->DBGrid1->model();
    const QModelIndex cell = model->index(row, column);
    w->DBGrid1->setCurrentIndex(cell);
    QVERIFY(model->setData(cell, typed, Qt::EditRole));
    if (enter)
        w->DBGrid1KeyPress(column);
}

/// One window that saves a typed key: how to type the key and save, where the key is stored,
/// the message for a key of blanks, and how a saved key is found again.
struct KeyWindow
{
    const char *name;
    const char *setup; // a statement run first, or null
    std::function<QWidget *(const QString &key)> save;
    const char *stored; // a select of the stored keys, joined by "|"
    const char *blankMessage;
    const char *savedMessage; // what a save says, or null
    std::function<void(QWidget *window)> found;
    // Windows that store an employee's record: a select of the stored number, name and as
    // many of department and initials as the table keeps, joined by "/" (null: the key is no
    // employee number), and whether a refusal names the sheet's row.
    const char *employee = nullptr;
    int employeeColumns = 0;
    bool rowMessage = false;
};

/// What the employee list holds for number, as employee selects it.
QString listed(const QString &number, int columns)
{
    const QStringList values =
        number == QLatin1String("001")
            ? QStringList{"001", "张三", "车缝", PinyinInitials(QStringLiteral("张三"))}
            : QStringList{"002", "李四", "包装", PinyinInitials(QStringLiteral("李四"))};
    return values.mid(0, columns).join(QLatin1Char('/'));
}

} // namespace

class TestTypedKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typedKey_data();
    void typedKey();
    void paddedKeyLooksUp_data();
    void paddedKeyLooksUp();

private:
    template <class W>
    W *show(W *w)
    {
        m_window.reset(w);
        w->resize(1000, 700);
        w->show();
        return w;
    }
    QList<KeyWindow> windows();

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<QWidget> m_window;
};

void TestTypedKeys::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_owner = std::make_unique<QWidget>();
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    m_program->global().strautobh = QStringLiteral("N");
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh) values ('001','张三','车缝','zs'),"
        "('002','李四','包装','ls')"));
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,gxdj) values ('A100','01','上领',0.5)"));
    // March's piece work puts 001 on the wage sheet, where the other money joins him.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,gxdj,sl,nf,yf,rq) values "
        "('001','张三',0.5,100,2024,3,'2024-03-04')"));
    TestProgram::exec(QStringLiteral(
        "insert into x_jzgxb(gxbh,gxmc,gxdj) values ('05','钉扣',0.05)"));
}

void TestTypedKeys::cleanup()
{
    m_window.reset();
    m_owner.reset();
    m_messages.reset();
    m_program.reset();
}

QList<KeyWindow> TestTypedKeys::windows()
{
    const auto payAdjustment = [this](QWidget *w, const QString &key) {
        set(w, "Edit1", key);
        set(w, "Edit2", QStringLiteral("张三"));
        set(w, "Edit3", QStringLiteral("30"));
        set(w, "Edit5", QStringLiteral("2024-03-10"));
        set(w, "Edit6", QStringLiteral("2024"));
        set(w, "Edit7", QStringLiteral("03"));
        press(w, "spSkinButton1");
        return w;
    };
    // Employee 001 does step 01 of the style 10 times: 5.00 more for him in March.
    const auto pieceWorkFound = [](QWidget *) { QCOMPARE(sheetValue("je"), 55.0); };
    const char *const styleSteps = "insert into sgkgx(hh,gxbh,gxmc,gxdj) values ('001','01','上领',0.5)";
    const auto styleStepFound = [](QWidget *) {
        // The grid found the step of the style although its name was typed with blanks.
        QCOMPARE(text(QStringLiteral("select group_concat(gxbh||'/'||gxmc||'/'||gxdj) from "
                                     "jjgzbak where iid>1")),
                 QStringLiteral("01/上领/0.5"));
    };
    // Mode 2's sheet under a style, its first row filled by the lookups: employee 001, step 01.
    const auto styleSheetRow = [this](const QString &style) {
        auto *w = show(new TFormsglr);
        w->Edit1->setText(style);
        enterCell(w, 0, TFormsglr::ColEmployee, QStringLiteral("001"));
        enterCell(w, 0, TFormsglr::ColStep, QStringLiteral("01"));
        enterCell(w, 0, TFormsglr::ColQuantity, QStringLiteral("10"));
        return w;
    };
    return {
        {"entry mode 1, header employee", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormgzlr2);
             w->Edit1->setText(QStringLiteral("001"));
             w->Edit10->setText(QStringLiteral("张三"));
             enterCell(w, 0, TFormgzlr2::ColStyle, QStringLiteral("A100"));
             enterCell(w, 0, TFormgzlr2::ColStep, QStringLiteral("01"));
             enterCell(w, 0, TFormgzlr2::ColQuantity, QStringLiteral("10"));
             w->Edit1->setText(key);
             w->N1->trigger();
             return w;
         },
         "select group_concat(ygbh,'|') from jjgzbak where iid>1", "员工号不能为空！",
         "数据保存成功！", pieceWorkFound, "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from jjgzbak where iid>1", 4},
        {"entry mode 2, grid employee", nullptr,
         [=](const QString &key) {
             // A row filled by its lookups, then the number typed over.
             TFormsglr *w = styleSheetRow(QStringLiteral("A100"));
             enterCell(w, 0, TFormsglr::ColEmployee, key, false);
             w->N1->trigger();
             return w;
         },
         "select group_concat(ygbh,'|') from jjgzbak where iid>1",
         "第1行有工序和数量，但没有员工，请先输入员工再保存！", "数据保存成功！", pieceWorkFound,
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from jjgzbak where iid>1", 4, true},
        {"entry mode 3, grid employee", nullptr,
         [this](const QString &key) {
             // The number typed without Enter: no lookup fills the row.
             auto *w = show(new TFormgzlr3);
             w->Edit1->setText(QStringLiteral("A100"));
             w->Edit10->setText(QStringLiteral("10"));
             w->BitBtn6Click();
             enterCell(w, 0, TFormgzlr3::ColEmployee, key, false);
             w->N1->trigger();
             return w;
         },
         "select group_concat(ygbh,'|') from jjgzbak where iid>1",
         "没有要保存的数据：没有一行同时填有员工和数量！", "数据保存成功！", pieceWorkFound,
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from jjgzbak where iid>1", 4, true},
        {"entry mode 2, header style", styleSteps,
         [=](const QString &key) {
             // A style of blanks stops the grid at once: it is typed over the filled sheet.
             TFormsglr *w = styleSheetRow(KeyText(key).isEmpty() ? QStringLiteral("001") : key);
             w->Edit1->setText(key);
             w->N1->trigger();
             return w;
         },
         "select group_concat(hh,'|') from jjgzbak where iid>1", "货号不能为空！",
         "数据保存成功！", styleStepFound},
        {"entry mode 3, header style", styleSteps,
         [this](const QString &key) {
             auto *w = show(new TFormgzlr3);
             w->Edit1->setText(key);
             w->Edit10->setText(QStringLiteral("10"));
             w->BitBtn6Click();
             if (!KeyText(key).isEmpty()) {
                 enterCell(w, 0, TFormgzlr3::ColStep, QStringLiteral("01"));
                 enterCell(w, 0, TFormgzlr3::ColEmployee, QStringLiteral("001"));
             }
             w->N1->trigger();
             return w;
         },
         "select group_concat(hh,'|') from jjgzbak where iid>1", "货号不能为空！",
         "数据保存成功！", styleStepFound},
        {"deductions", nullptr,
         [=, this](const QString &key) { return payAdjustment(show(new TFormgzkk), key); },
         "select group_concat(ygbh,'|') from gzkk", "员工工号不能为空！", nullptr,
         [](QWidget *) { QCOMPARE(sheetValue("kkje"), 30.0); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from gzkk", 4},
        {"overtime", nullptr,
         [=, this](const QString &key) { return payAdjustment(show(new TFormjbgzlr), key); },
         "select group_concat(ygbh,'|') from gzjb", "员工工号不能为空！", nullptr,
         [](QWidget *) { QCOMPARE(sheetValue("jbje"), 30.0); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from gzjb", 4},
        {"deduction edit",
         "insert into gzkk(ygbh,ygxm,kkje,nf,yf,rq) values ('009','张三',30,2024,3,'2024-03-10')",
         [this](const QString &key) {
             auto *w = show(new TFormgzkk);
             press(w, "spSkinButton4");
             whenModal<TPayAdjustmentDialog>([key](TPayAdjustmentDialog *d) {
                 set(d, "Edit1", key);
                 press(d, "spSkinButton5");
             });
             press(w, "spSkinButton7");
             return w;
         },
         "select group_concat(ygbh,'|') from gzkk", "员工工号不能为空！", "修改成功！",
         [](QWidget *) { QCOMPARE(sheetValue("kkje"), 30.0); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from gzkk", 4},
        {"timed work edit",
         "insert into x_jsgzb(nf,yf,ygbh,ygxm,jsje,drq) values "
         "(2024,3,'009','张三',160.5,'2024-03-12')",
         [this](const QString &key) {
             auto *w = show(new TFormjsgzcx);
             whenModal<TFormxgjs>([key](TFormxgjs *d) {
                 d->fields()->Edit4->setText(key);
                 press(d, "BitBtn1");
             });
             press(w, "BitBtn14");
             return w;
         },
         "select group_concat(ygbh,'|') from x_jsgzb", "员工编号不能为空！", nullptr,
         [](QWidget *) { QCOMPARE(sheetValue("jsje"), 160.5); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc,'|') from x_jsgzb", 3},
        {"piece-work edit",
         "insert into jjgzbak(ygbh,ygxm,hh,gxbh,gxmc,gxdj,sl,nf,yf,rq) values "
         "('009','张三','A100','01','上领',0.5,10,2024,3,'2024-03-04')",
         [this](const QString &key) {
             SharedQuery &list = dbhouse().query(QStringLiteral("qsgcx"));
             list.close();
             list.clearSql();
             list.addSql(QStringLiteral("select * from jjgzbak where iid>1"));
             list.open();
             auto *d = show(new TFormsgxg(m_owner.get()));
             d->fillFrom(list);
             set(d, "Edit6", key);
             press(d, "spSkinButton2");
             return d;
         },
         "select group_concat(ygbh,'|') from jjgzbak where iid>1", "员工编号不能为空！",
         "修成保存成功！", pieceWorkFound, "select group_concat(ygbh||'/'||ygxm||'/'||bmmc||'/'||pyzjh,'|') from jjgzbak where iid>1", 4},
        {"timed work", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormjsgzcx);
             TTimedWorkFields *f = w->fields();
             f->Edit1->setText(QStringLiteral("2024"));
             f->Edit2->setText(QStringLiteral("03"));
             f->Edit3->setText(QStringLiteral("2024-03-12"));
             f->Edit4->setText(key);
             f->Edit5->setText(QStringLiteral("张三"));
             f->Edit10->setText(QStringLiteral("160.5"));
             press(w, "BitBtn2");
             return w;
         },
         "select group_concat(ygbh,'|') from x_jsgzb", "员工编号不能为空！", nullptr,
         [](QWidget *) { QCOMPARE(sheetValue("jsje"), 160.5); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc,'|') from x_jsgzb", 3},
        {"attendance", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormygkqcx);
             set(w, "Edit1", key);
             set(w, "Edit2", QStringLiteral("张三"));
             set(w, "Edit5", QStringLiteral("26"));
             set(w, "Edit13", QStringLiteral("100"));
             press(w, "BitBtn1");
             return w;
         },
         "select group_concat(ygbh,'|') from x_kqjlb", "员工编号不能为空！", nullptr,
         [](QWidget *w) {
             QCOMPARE(sheetValue("qqje"), 100.0);
             // The same employee with a blank behind his number is the same employee.
             set(w, "Edit1", QStringLiteral("001 "));
             set(w, "Edit2", QStringLiteral("张三"));
             set(w, "Edit5", QStringLiteral("26"));
             press(w, "BitBtn1");
             QCOMPARE(count(QStringLiteral("select count(*) from x_kqjlb")), 1);
         },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc,'|') from x_kqjlb", 3},
        {"attendance edit",
         "insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,je,rq) values "
         "('009','张三',2024,3,26,100,'2024-03-10')",
         [this](const QString &key) {
             auto *w = show(new TFormygkqcx);
             w->findChild<QTabWidget *>()->setCurrentIndex(1);
             set(w, "Edit6", QStringLiteral("2024"));
             set(w, "Edit7", QStringLiteral("03"));
             set(w, "Edit11", QString());
             set(w, "Edit12", QString());
             press(w, "BitBtn7");
             whenModal<TFormxgkq>([key](TFormxgkq *d) {
                 set(d, "Edit1", key);
                 press(d, "BitBtn1");
             });
             press(w, "BitBtn15");
             return w;
         },
         "select group_concat(ygbh,'|') from x_kqjlb", "员工编号不能为空！", "修改成功！",
         [](QWidget *) { QCOMPARE(sheetValue("qqje"), 100.0); },
         "select group_concat(ygbh||'/'||ygxm||'/'||bmmc,'|') from x_kqjlb", 3},
        {"sales", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormxsgz);
             set(w, "Edit1", key);
             set(w, "Edit2", QStringLiteral("张三"));
             set(w, "Edit4", QStringLiteral("1130"));
             press(w, "BitBtn3");
             return w;
         },
         "select group_concat(ygbh,'|') from x_xsgzb", "员工编号不能为空！", nullptr,
         [](QWidget *w) {
             // A second save of the month replaces the employee's row.
             set(w, "Edit1", QStringLiteral("001"));
             set(w, "Edit2", QStringLiteral("张三"));
             set(w, "Edit4", QStringLiteral("2260"));
             press(w, "BitBtn3");
             QCOMPARE(text(QStringLiteral("select group_concat(ygbh||':'||hsxsje) from x_xsgzb")),
                      QStringLiteral("001:2260.0"));
         },
         "select group_concat(ygbh||'/'||ygxm,'|') from x_xsgzb", 2},
        {"administrative wages", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormxzgzgl);
             set(w, "Edit4", key);
             set(w, "Edit5", QStringLiteral("张三"));
             set(w, "Edit6", QStringLiteral("3000"));
             press(w, "BitBtn2");
             return w;
         },
         "select group_concat(ygbh,'|') from x_xzgzb", "员工编号不能为空！", nullptr,
         [](QWidget *w) {
             set(w, "Edit4", QStringLiteral("001"));
             set(w, "Edit5", QStringLiteral("张三"));
             set(w, "Edit6", QStringLiteral("3500"));
             press(w, "BitBtn2");
             QCOMPARE(text(QStringLiteral("select group_concat(ygbh||':'||dxje) from x_xzgzb")),
                      QStringLiteral("001:3500.0"));
         },
         "select group_concat(ygbh||'/'||ygxm,'|') from x_xzgzb", 2},
        {"employees", "delete from ryk",
         [this](const QString &key) {
             auto *w = show(new TFormxzyg(m_owner.get()));
             set(w, "Edit1", key);
             set(w, "Edit2", QStringLiteral("张三"));
             child<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("后整"));
             press(w, "BitBtn1");
             return w;
         },
         "select group_concat(ygbh,'|') from ryk", "员工编号不能为空！", nullptr,
         [](QWidget *) {
             // The piece work of 001 finds its employee's department.
             sheetValue("je");
             QCOMPARE(text(QStringLiteral("select bmmc from hfsck where ygbh='001'")),
                      QStringLiteral("后整"));
         }},
        {"commission employees", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormtcygsz(nullptr));
             set(w, "Edit1", key);
             set(w, "Edit2", QStringLiteral("张三"));
             press(w, "BitBtn2");
             return w;
         },
         "select group_concat(ygbh,'|') from ygtcb", "员工工号不能为空！", nullptr,
         [this](QWidget *w) {
             m_messages->clear();
             set(w, "Edit1", QStringLiteral("001"));
             set(w, "Edit2", QStringLiteral("张三"));
             press(w, "BitBtn2");
             QCOMPARE(m_messages->texts(), QStringList{"存在相同的员工编号，不能保存！"});
         }},
        {"styles", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormxzhh(m_owner.get()));
             set(w, "Edit1", key);
             press(w, "BitBtn1");
             return w;
         },
         "select group_concat(hh,'|') from x_hhb", "型号/名称不能为空！", nullptr,
         [](QWidget *w) {
             // Saving the name again keeps one row of it.
             set(w, "Edit1", QStringLiteral("001"));
             press(w, "BitBtn1");
             QCOMPARE(count(QStringLiteral("select count(*) from x_hhb")), 1);
         }},
        {"style steps", "delete from sgkgx",
         [this](const QString &key) {
             auto *w = show(new TFormxzsgkgx(m_owner.get()));
             w->prepareNew();
             set(w, "Edit1", QStringLiteral("A100"));
             set(w, "Edit2", key);
             set(w, "Edit3", QStringLiteral("上领"));
             set(w, "Edit4", QStringLiteral("0.5"));
             press(w, "spSkinButton2");
             return w;
         },
         "select group_concat(gxbh,'|') from sgkgx", "工序编号不能为空！", nullptr,
         [](QWidget *w) {
             // The same number again is the same step: its price changes.
             set(w, "Edit1", QStringLiteral(" A100"));
             set(w, "Edit2", QStringLiteral("001"));
             set(w, "Edit3", QStringLiteral("上领"));
             set(w, "Edit4", QStringLiteral("0.6"));
             press(w, "spSkinButton2");
             QCOMPARE(text(QStringLiteral("select group_concat(hh||'/'||gxbh||'/'||gxdj) "
                                          "from sgkgx")),
                      QStringLiteral("A100/001/0.6"));
             QCOMPARE(text(QStringLiteral("select group_concat(hh) from x_hhb")),
                      QStringLiteral("A100"));
         }},
        {"base steps", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormxzjzgx(m_owner.get()));
             set(w, "Edit2", key);
             set(w, "Edit3", QStringLiteral("上领"));
             press(w, "BitBtn1");
             return w;
         },
         "select group_concat(gxbh,'|') from x_jzgxb where gxbh<>'05'", "工序编号不能为空！", nullptr,
         [this](QWidget *w) {
             m_messages->clear();
             set(w, "Edit2", QStringLiteral("001"));
             set(w, "Edit3", QStringLiteral("上领"));
             press(w, "BitBtn1");
             QCOMPARE(count(QStringLiteral("select count(*) from x_jzgxb where gxbh='001'")), 1);
             QCOMPARE(m_messages->count(), 1);
         }},
        {"batch steps of a style", "delete from sgkgx",
         [this](const QString &key) {
             auto *w = show(new TFormplxzgx(m_owner.get()));
             QAbstractItemModel *model = w->dbgrid1->model();
             model->setData(model->index(0, 1), Qt::Checked, Qt::CheckStateRole);
             set(w, "Edit1", key);
             press(w, "BitBtn1");
             return w;
         },
         "select group_concat(hh,'|') from sgkgx", "型号/名称不能为空", "保存成功！",
         [](QWidget *) {
             QCOMPARE(text(QStringLiteral("select group_concat(hh||'/'||gxbh) from sgkgx")),
                      QStringLiteral("001/05"));
         }},
        {"copied steps", nullptr,
         [this](const QString &key) {
             auto *w = show(new TFormgxcopy(m_owner.get()));
             set(w, "Edit1", QStringLiteral(" A100"));
             set(w, "Edit3", key);
             press(w, "spSkinButton6");
             return w;
         },
         "select group_concat(hh,'|') from sgkgx where hh<>'A100'", "拷贝后的新增货号不能为空！", "拷贝成功！",
         [](QWidget *) {
             QCOMPARE(text(QStringLiteral("select group_concat(hh||'/'||gxbh) from sgkgx "
                                          "where hh='001'")),
                      QStringLiteral("001/01"));
         }},
    };
}

void TestTypedKeys::typedKey_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("outcome"); // "blank", "stored" (the key), "unknown"
    const QString fullWidth(QChar(0x3000));
    const QString noBreak(QChar(0x00A0));
    for (const KeyWindow &w : windows()) {
        const auto row = [&w](const char *name, const QString &typed, const char *outcome) {
            QTest::addRow("%s: %s", w.name, name)
                << QString::fromUtf8(w.name) << typed << QString::fromLatin1(outcome);
        };
        row("blanks", QStringLiteral("   "), "blank");
        row("full-width blanks", fullWidth.repeated(3), "blank");
        row("no-break blanks", noBreak + QLatin1Char(' ') + noBreak, "blank");
        row("padded", QStringLiteral(" 001 "), "stored");
        row("full-width padded", fullWidth + QStringLiteral("001") + noBreak, "stored");
        if (!w.employee)
            continue;
        // The number an input method types in full-width mode is no number of the list.
        row("full-width digits", QStringLiteral("００１"), "unknown");
        row("unknown number", QStringLiteral(" 003 "), "unknown");
        // Typed over the name the window shows (looked up, or typed) for 001.
        row("another employee's number", QStringLiteral("002"), "stored");
    }
}

void TestTypedKeys::typedKey()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QString, outcome);
    const QList<KeyWindow> all = windows();
    const auto it = std::find_if(all.begin(), all.end(), [&](const KeyWindow &w) {
        return QString::fromUtf8(w.name) == window;
    });
    QVERIFY(it != all.end());
    if (it->setup)
        TestProgram::exec(QString::fromUtf8(it->setup));
    const QString storedSql = QString::fromLatin1(it->stored);
    const QString before = text(storedSql);

    QWidget *w = it->save(typed);
    // QString's own trimming knows every Unicode blank.
    const QString key = typed.trimmed();
    if (outcome == QLatin1String("blank")) {
        QCOMPARE(m_messages->texts(), QStringList{QString::fromUtf8(it->blankMessage)});
        QCOMPARE(text(storedSql), before);
        return;
    }
    if (outcome == QLatin1String("unknown")) {
        const QString message =
            it->rowMessage
                ? QStringLiteral("第1行的员工编号“%1”在员工资料中不存在，请改正后再保存！")
                : QStringLiteral("员工编号“%1”在员工资料中不存在，不能保存！");
        QCOMPARE(m_messages->texts(), QStringList{message.arg(key)});
        QCOMPARE(text(storedSql), before);
        if (it->rowMessage) {
            // The keyboard is in the refused number's cell.
            auto *entry = qobject_cast<TEntryWindow *>(w);
            QVERIFY(entry);
            const QModelIndex at = entry->DBGrid1->currentIndex();
            QCOMPARE(at.row(), 0);
            QCOMPARE(entry->DBGrid1->columns().at(at.column()).field, QStringLiteral("ygbh"));
        }
        return;
    }
    QCOMPARE(m_messages->texts(), it->savedMessage ? QStringList{QString::fromUtf8(it->savedMessage)}
                                                   : QStringList());
    QCOMPARE(text(storedSql), key);
    if (it->employee) {
        QCOMPARE(text(QString::fromLatin1(it->employee)), listed(key, it->employeeColumns));
    }
    if (key == QLatin1String("001"))
        it->found(w);
}

void TestTypedKeys::paddedKeyLooksUp_data()
{
    // The window, its number field where Enter looks the employee up, and the name field the
    // one employee found fills.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("administrative wages") << "xzgzgl" << "Edit4" << "Edit5";
    QTest::newRow("deductions") << "gzkk" << "Edit1" << "Edit2";
}

void TestTypedKeys::paddedKeyLooksUp()
{
    QFETCH(QString, window);
    QFETCH(QString, number);
    QFETCH(QString, name);
    QWidget *w = window == QLatin1String("xzgzgl") ? static_cast<QWidget *>(show(new TFormxzgzgl))
                                                   : show(new TFormgzkk);
    auto *edit = child<QLineEdit>(w, number.toLatin1().constData());
    edit->setText(QStringLiteral(" 001 "));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(edit->text(), QStringLiteral("001"));
    QCOMPARE(child<QLineEdit>(w, name.toLatin1().constData())->text(), QStringLiteral("张三"));
}

QTEST_MAIN(TestTypedKeys)
#include "tst_typedkeys.moc"
