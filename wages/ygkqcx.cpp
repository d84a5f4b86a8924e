// riridivu - piece-rate and hourly wage program
#include "ygkqcx.h"

#include "attendance.h"
#include "drkq.h"
#include "kqfields.h"
#include "tabwindow.h"
#include "wageform.h"
#include "wagemonth.h"
#include "xgkq.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <common/enterkeys.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Returns the shared query named "qygkqcx", which backs the entry tab's grid; openEntryList
// rewrites its SQL each time the month's list is reopened, and the constructor registers it as
// owned by this window.
SharedQuery &qygkqcx()
{
    return dbhouse().query(QStringLiteral("qygkqcx"));
}

// Returns the shared query named "qkq2", which backs the query tab's grid; runQuery rebuilds its
// SQL and BitBtn15Click reopens it positioned on the edited row.
SharedQuery &qkq2()
{
    return dbhouse().query(QStringLiteral("qkq2"));
}

/// The eleven columns both lists show; money to the cent.
void addAttendanceColumns(TDbGrid *grid)
{
    // Each entry gives a field name, its header and its width in pixels, and the order of the
    // array is the column order in both grids.
    const struct
    {
        const char *field;
        const char *title;
        int width;
    } columns[] = {
        {"nf", "年份", 50},         {"yf", "月份", 40},          {"ygbh", "员工编号", 80},
        {"ygxm", "员工姓名", 80},   {"bmmc", "部门名称", 90},    {"kqts", "实出勤天数", 80},
        {"ycqts", "全勤天数", 70},  {"je", "全勤奖", 70},        {"czy", "操作员", 70},
        {"rq", "日期", 90},         {"bzsm", "备注", 150},
    };
    for (const auto &c : columns) {
        GridColumn &column = grid->addColumn(QString::fromLatin1(c.field),
                                             QString::fromUtf8(c.title), c.width);
        // Only the bonus column "je" gets the cent format; the other ten show their values as the
        // query returns them.
        if (qstrcmp(c.field, "je") == 0)
            column.displayFormat = CentFormat;
    }
}

// Deletes one attendance row by its iid through the shared "qup" query, which may still hold other
// SQL, so it is closed and cleared before the delete statement is added.
void deleteRow(const ListedRow &row)
{
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("delete from x_kqjlb where iid= :iid "));
    qup.execOnRow(row, true);
}

/// The entry list: the attendance rows of one wage month.
void openEntryList(TDbGrid *grid, int year, int month)
{
    // The query is closed before its SQL is replaced, and both parameters are bound before the
    // grid opens it, so the grid never runs the statement with an unbound :nf or :yf.
    SharedQuery &entry = qygkqcx();
    entry.close();
    entry.clearSql();
    entry.addSql(QStringLiteral("select * from x_kqjlb where nf= :nf and yf= :yf "));
    entry.setInt(QStringLiteral("nf"), year);
    entry.setInt(QStringLiteral("yf"), month);
    grid->openQuery();
}

// Pressing Return in from moves focus to to; the connection's context object is to, so the link is
// dropped if to is destroyed first.
void moveOnEnter(QLineEdit *from, QWidget *to)
{
    QObject::connect(from, &QLineEdit::returnPressed, to,
                     [to] { FocusField(to); });
}

} // namespace

TFormygkqcx::TFormygkqcx(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formygkqcx"), QStringLiteral("员工考勤管理"), parent)
{
    // Both list queries are registered to this window; the delete query "qup" is not.
    setOwnedQueries({QStringLiteral("qygkqcx"), QStringLiteral("qkq2")});
    resize(980, 620);
    m_pg1 = AddPageControl(this);

    // --- 考勤录入
    const TabPage tab1 = AddTabPage(m_pg1, "TabSheet1", QStringLiteral("考勤录入"));
    QGroupBox *header = nullptr;
    QVBoxLayout *headerLayout = AddGroup(tab1, "GroupBox1", QString(), &header);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    m_fields = new TAttendanceFields(header, grid);
    grid->setColumnStretch(12, 1);
    headerLayout->addLayout(grid);
    AddHint(header, headerLayout, "Label10", QStringLiteral("提示：直接输入好考勤数据后，再点保存按钮！"));
    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"BitBtn5", "新增", &TFormygkqcx::BitBtn5Click},
                  {"BitBtn1", "保存", &TFormygkqcx::BitBtn1Click},
                  {"BitBtn2", "删除", &TFormygkqcx::BitBtn2Click}},
                 80, header);
    // The export buttons are made on their own, outside AddButtonRow, because ExportOnClick wires
    // them to their grids only after both grids exist.
    QPushButton *export1 = MakeButton(header, "BitBtn3", QStringLiteral("导出Excel"), 80);
    buttons->addWidget(export1);
    AddButtonRow(buttons, this,
                 {{"BitBtn14", "导入考勤记录", &TFormygkqcx::BitBtn14Click},
                  {"BitBtn4", "返回", &TWorkWindow::closeWindow}},
                 80, header);
    buttons->addStretch(1);
    headerLayout->addLayout(buttons);
    m_dbGrid1 = AddListGrid(tab1, "DBGrid1", &qygkqcx());
    addAttendanceColumns(m_dbGrid1);
    m_sb1 = NewTotalsBar("sb1", QStringLiteral("总记录数："), QStringLiteral("合计金额："), tab1.page);
    tab1.layout->addWidget(m_sb1);
    // The totals bar under the entry list follows the grid's rows, showing the record count and
    // the sum of "je".
    FollowListTotals(m_sb1, m_dbGrid1, QStringLiteral("je"));

    // Year, month and Edit5 accept numeric keys only, and Return walks year, month, Edit1, Edit2,
    // Edit5 in that order.
    InstallNumericKeyFilter(m_fields->Edit3);
    InstallNumericKeyFilter(m_fields->Edit4);
    InstallNumericKeyFilter(m_fields->Edit5);
    moveOnEnter(m_fields->Edit3, m_fields->Edit4);
    moveOnEnter(m_fields->Edit4, m_fields->Edit1);
    moveOnEnter(m_fields->Edit1, m_fields->Edit2);
    moveOnEnter(m_fields->Edit2, m_fields->Edit5);

    // --- 考勤查询
    const TabPage tab2 = AddTabPage(m_pg1, "TabSheet2", QStringLiteral("考勤查询"));
    QGroupBox *box = nullptr;
    QVBoxLayout *boxLayout = AddGroup(tab2, "GroupBox2", QStringLiteral("查询条件"), &box);
    auto *fieldsRow = new QHBoxLayout;
    auto edit = [box](const char *name, int width) { return NewEdit(name, box, width); };
    m_edit6 = edit("Edit6", 60);
    m_edit7 = edit("Edit7", 40);
    m_edit8 = edit("Edit8", 100);
    m_comboBox1 = new QComboBox(box);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->setEditable(true);
    m_comboBox1->setMaxVisibleItems(30);
    m_comboBox1->setFixedWidth(110);
    m_edit11 = edit("Edit11", 95);
    m_edit12 = edit("Edit12", 95);
    QPushButton *bitBtn12 = MakeButton(box, "BitBtn12", QStringLiteral(">>>"));
    QPushButton *bitBtn13 = MakeButton(box, "BitBtn13", QStringLiteral(">>>"));
    // Both date-picker buttons start hidden but keep their size, so the date row does not shift
    // when they are shown; each is as wide as its ">>>" text plus 16 pixels.
    for (QPushButton *b : {bitBtn12, bitBtn13}) {
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        b->hide();
    }
    auto label = [box](const char *text) { return NewLabel(QString::fromUtf8(text), box); };
    fieldsRow->addWidget(label("年份"));
    fieldsRow->addWidget(m_edit6);
    fieldsRow->addWidget(label("月份"));
    fieldsRow->addWidget(m_edit7);
    fieldsRow->addWidget(label("员工编号或姓名"));
    fieldsRow->addWidget(m_edit8);
    fieldsRow->addWidget(label("所属部门"));
    fieldsRow->addWidget(m_comboBox1);
    fieldsRow->addStretch(1);
    boxLayout->addLayout(fieldsRow);
    auto *queryButtons = new QHBoxLayout;
    queryButtons->addWidget(label("日期从"));
    queryButtons->addWidget(m_edit11);
    queryButtons->addWidget(bitBtn12);
    queryButtons->addWidget(label("到"));
    queryButtons->addWidget(m_edit12);
    queryButtons->addWidget(bitBtn13);
    queryButtons->addSpacing(12);
    AddButtonRow(queryButtons, this,
                 {{"BitBtn7", "查询", &TFormygkqcx::BitBtn7Click}},
                 80, box);
    QPushButton *export2 = MakeButton(box, "BitBtn8", QStringLiteral("导出Excel"), 80);
    queryButtons->addWidget(export2);
    AddButtonRow(queryButtons, this,
                 {{"BitBtn10", "删除", &TFormygkqcx::BitBtn10Click},
                  {"BitBtn15", "修改", &TFormygkqcx::BitBtn15Click},
                  {"BitBtn9", "返回", &TWorkWindow::closeWindow}},
                 80, box);
    queryButtons->addStretch(1);
    boxLayout->addLayout(queryButtons);
    m_dbGrid2 = AddListGrid(tab2, "DBGrid2", &qkq2());
    addAttendanceColumns(m_dbGrid2);
    m_sb2 = NewTotalsBar("sb2", QStringLiteral("总记录数："), QStringLiteral("合计金额："), tab2.page);
    tab2.layout->addWidget(m_sb2);
    FollowListTotals(m_sb2, m_dbGrid2, QStringLiteral("je"));
    ExportOnClick(export1, m_dbGrid1, false);
    ExportOnClick(export2, m_dbGrid2, false);

    // Picking a start date moves focus to the end date, and picking an end date moves it to the
    // department box.
    connect(AttachDatePicker(m_edit11, bitBtn12), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit12); });
    connect(AttachDatePicker(m_edit12, bitBtn13), &TDatePickerLink::picked, this,
            [this] { FocusField(m_comboBox1); });
    // A click on the query grid records the current row's iid in SelectedRecordId.
    connect(m_dbGrid2, &QAbstractItemView::clicked, this, &TFormygkqcx::DBGrid2CellClick);
    connect(m_pg1, &QTabWidget::currentChanged, this, &TFormygkqcx::pg1Change);
}

void TFormygkqcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // The defaults are set on the first show only; later shows keep whatever the user typed.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

// Sets the entry header to today's year, month and date, sets both query dates to today, and fills
// the department box with distinct department names sorted by "collate PINYIN". It then calls
// newEntry, which opens the list of the header's month.
void TFormygkqcx::FormShow()
{
    const QDate today = Today();
    m_fields->Edit3->setText(IntToStr(today.year()));
    m_fields->Edit4->setText(ThisMonthText());
    m_fields->Edit1->clear();
    m_fields->Edit2->clear();
    m_fields->Edit5->clear();
    m_fields->Edit10->setText(DateToStr(today));
    m_edit11->setText(DateToStr(today));
    m_edit12->setText(DateToStr(today));
    FillList(m_comboBox1,
             QStringLiteral("select distinct bmmc from ryk order by bmmc collate PINYIN "));
    newEntry();
}

void TFormygkqcx::BitBtn5Click()
{
    Guard([this] {
        newEntry();
        FocusField(m_fields->Edit1);
    });
}

// Clears the per-employee fields, sets Edit13 to "0" and reopens the entry list for the year and
// month typed in Edit3 and Edit4, so a change to those two fields shows up here.
void TFormygkqcx::newEntry()
{
    for (QLineEdit *e : {m_fields->Edit1, m_fields->Edit2, m_fields->Edit5, m_fields->Edit9,
                         m_fields->ebzsm})
        e->clear();
    m_fields->Edit13->setText(QStringLiteral("0"));
    openEntryList(m_dbGrid1, StrToInt(m_fields->Edit3->text()), StrToInt(m_fields->Edit4->text()));
}

void TFormygkqcx::BitBtn1Click()
{
    Guard([this] {
        // The record is read from the header fields before the duplicate check, which looks up the
        // year, month and employee number of that same record.
        const AttendanceRecord record = m_fields->read(true);
        // One row per employee and month: a second one would pay the bonus twice.
        if (WageMonthRowExists(QStringLiteral("x_kqjlb"), record.nf, record.yf, record.ygbh)) {
            ShowMessage(QStringLiteral("此员工在本年月记录已录入了！"));
            return;
        }
        InsertAttendanceRow(record);
        newEntry();
        // Year, month and date stay: the next record starts with its employee.
        FocusField(m_fields->Edit1);
    });
}

void TFormygkqcx::BitBtn2Click()
{
    Guard([this] {
        // The row is taken before the confirmation, so the delete applies to the row that was
        // current when the button was pressed.
        const ListedRow row = RequireRow(qygkqcx()).listedRow();
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            return;
        RereadOnRowChanged([&row] { deleteRow(row); }, [this] { newEntry(); });
        // The list is reopened after the delete so the grid and its totals drop the removed row.
        newEntry();
    });
}

void TFormygkqcx::BitBtn14Click()
{
    Guard([this] {
        // The QPointer turns null if the dialog is destroyed while exec runs, and deleting null is
        // a no-op. Otherwise the dialog is deleted here, and newEntry then lists any imported rows
        // of the header's month.
        QPointer<TFormdrkq> dialog = new TFormdrkq(this);
        dialog->exec();
        delete dialog.data();
        newEntry();
    });
}

void TFormygkqcx::pg1Change(int index)
{
    // Only the query tab, index 1, resets fields. Each switch to it sets year and month to today's
    // and clears the name, while the department and the dates keep their values.
    if (index != 1)
        return;
    const QDate today = Today();
    m_edit6->setText(IntToStr(today.year()));
    m_edit7->setText(ThisMonthText());
    m_edit8->clear();
}

void TFormygkqcx::BitBtn7Click()
{
    Guard([this] { runQuery(); });
}

void TFormygkqcx::runQuery()
{
    // Without a year no query is built: the message is shown and Abort stops the handler.
    if (m_edit6->text().isEmpty()) {
        ShowMessage(QStringLiteral("年份不能为空！"));
        Abort();
    }
    SharedQuery &q = qkq2();
    // An empty month queries the whole year. The first clause carries "where" and every later one
    // starts with "and", so they join in any combination.
    const bool byMonth = !m_edit7->text().isEmpty();
    const int year = StrToInt(m_edit6->text());
    const int month = byMonth ? StrToInt(m_edit7->text()) : 0;
    QStringList clauses;
    if (byMonth)
        clauses << QStringLiteral("where nf= :nf and yf= :yf ");
    else
        clauses << QStringLiteral("where nf= :nf  ");
    const QString name = m_edit8->text();
    const QString department = m_comboBox1->currentText();
    if (!name.isEmpty())
        clauses << QStringLiteral(" and (ygbh like :ygbh or ygxm like :ygxm )");
    if (!department.isEmpty())
        clauses << QStringLiteral(" and  bmmc= :bmmc ");
    // The registration dates narrow a month's query only.
    QDateTime from;
    QDateTime to;
    if (byMonth && !m_edit11->text().isEmpty()) {
        from = StrToDateTime(m_edit11->text());
        clauses << QStringLiteral(" and  rq>= :rq0 ");
    }
    if (byMonth && !m_edit12->text().isEmpty()) {
        to = StrToDateTime(m_edit12->text());
        clauses << QStringLiteral(" and  rq<= :rq1 ");
    }
    // Adds the select, the collected clauses and then binds only the parameters whose clauses were
    // added, so every named parameter in the SQL gets a value.
    auto build = [&](SharedQuery &query, const QString &select) {
        query.close();
        query.clearSql();
        query.addSql(select);
        for (const QString &c : std::as_const(clauses))
            query.addSql(c);
        query.setInt(QStringLiteral("nf"), year);
        if (byMonth)
            query.setInt(QStringLiteral("yf"), month);
        if (!name.isEmpty()) {
            query.setText(QStringLiteral("ygbh"), name + QLatin1Char('%'));
            query.setText(QStringLiteral("ygxm"), name + QLatin1Char('%'));
        }
        if (!department.isEmpty())
            query.setText(QStringLiteral("bmmc"), department);
        if (from.isValid())
            query.setDateTime(QStringLiteral("rq0"), from);
        if (to.isValid())
            query.setDateTime(QStringLiteral("rq1"), to);
    };
    build(q, QStringLiteral("select * from x_kqjlb "));
    // The order is appended after build so it comes after every where clause.
    q.addSql(QStringLiteral(" order by ygbh "));
    m_dbGrid2->openQuery();
}

void TFormygkqcx::DBGrid2CellClick()
{
    Guard([] {
        SharedQuery &q = qkq2();
        // The iid is read only when the query is open and has rows; otherwise the previous
        // SelectedRecordId stays.
        if (q.isOpen() && !q.isEmpty())
            SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormygkqcx::BitBtn10Click()
{
    Guard([this] {
        const ListedRow row = RequireRow(qkq2()).listedRow();
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            return;
        // The deleted row may belong to the entry tab's month as well, so both lists are read
        // again, and the query tab keeps its current conditions.
        const auto reread = [this] {
            runQuery();
            reloadEntryList();
        };
        RereadOnRowChanged([&row] { deleteRow(row); }, reread);
        reread();
    });
}

void TFormygkqcx::reloadEntryList()
{
    // The entry list follows a change made from the query tab, with its totals; a month
    // typed there that does not convert keeps the list it shows.
    try {
        openEntryList(m_dbGrid1, StrToInt(m_fields->Edit3->text()),
                      StrToInt(m_fields->Edit4->text()));
    } catch (const std::exception &) {
        // refresh keeps the rows already listed rather than opening a new month.
        m_dbGrid1->refresh();
    }
}

void TFormygkqcx::BitBtn15Click()
{
    Guard([this] {
        SharedQuery &q = qkq2();
        // With no listed row the button does nothing.
        if (!q.isOpen() || q.isEmpty())
            return;
        const ListedRow row = q.listedRow();
        SelectedRecordId = row.id();
        // An edit may move the row into another month or out of it: both lists are read
        // anew.
        auto reload = [this] {
            SharedQuery &list = qkq2();
            list.close();
            // The query is reopened positioned at the edited row's iid, so the grid stays on that
            // row even if the edit changed its place in the order.
            list.reopenAt(QStringLiteral("iid"), SelectedRecordId);
            m_dbGrid2->refresh();
            reloadEntryList();
        };
        try {
            // The unique_ptr deletes the dialog whether exec returns or throws.
            const std::unique_ptr<TFormxgkq> dialog(new TFormxgkq(row, this));
            dialog->load(q);
            dialog->exec();
        } catch (...) {
            reload();
            throw;
        }
        reload();
    });
}
