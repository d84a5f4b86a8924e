// riridivu - piece-rate and hourly wage program
#include "xzpljb.h"

#include "wageform.h"
#include "wageentries.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace {

// One shared query backs the employee grid, the query button and the batch save, so they all see
// the same rows and the same ticks.
SharedQuery &employeeList()
{
    return dbhouse().query(QStringLiteral("qdcplyg"));
}

} // namespace

TFormxzpljb::TFormxzpljb(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzpljb"));
    setWindowTitle(QStringLiteral("批量添加加班工资"));
    // Drops the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(760, 600);
    auto *layout = new QVBoxLayout(this);

    auto *pick = new QGroupBox(QStringLiteral("批量选择员"), this);
    pick->setObjectName(QStringLiteral("GroupBox1"));
    auto *pickLayout = new QVBoxLayout(pick);
    auto *filters = new QGroupBox(QStringLiteral("查询条件"), pick);
    filters->setObjectName(QStringLiteral("GroupBox3"));
    auto *filterRow = new QHBoxLayout(filters);
    m_edit1 = NewEdit("Edit1", filters, 100);
    m_comboBox1 = NewTextList("ComboBox1", filters);
    filterRow->addWidget(NewLabel(QStringLiteral("员工姓名/拼音助记符"), filters));
    filterRow->addWidget(m_edit1, 1);
    filterRow->addWidget(NewLabel(QStringLiteral("部门"), filters));
    filterRow->addWidget(m_comboBox1, 1);
    AddButtonRow(filterRow, this, {{"BitBtn1", "查询", &TFormxzpljb::BitBtn1Click}}, 0, filters);
    QLabel *hint = NewLabel(QStringLiteral("提示：请先点击“查询”按钮！"), filters);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    filterRow->addWidget(hint, 1);
    pickLayout->addWidget(filters);

    m_dbgrid1 = new TDbGrid(pick);
    m_dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    m_dbgrid1->setOptions(GridOption::RowNumbers | GridOption::TitleSort | GridOption::Find
                          | GridOption::EnterToNextCell);
    // The "选择" column is drawn as a tick box; the batch save counts the ticked rows.
    m_dbgrid1->addColumn(QStringLiteral("sfxz"), QStringLiteral("选择"), 40).tick = true;
    m_dbgrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 90);
    m_dbgrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("姓名"), 90);
    m_dbgrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门"), 100);
    m_dbgrid1->addColumn(QStringLiteral("jsdj"), QStringLiteral("单价"), 70);
    m_dbgrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 90);
    m_dbgrid1->setQuery(&employeeList());
    pickLayout->addWidget(m_dbgrid1, 1);
    layout->addWidget(pick, 1);

    auto *values = new QGroupBox(QStringLiteral("员工加班时长和单价"), this);
    values->setObjectName(QStringLiteral("GroupBox2"));
    auto *grid = new QGridLayout(values);
    m_edit15 = NewEdit("Edit15", values, 60);
    m_edit16 = NewEdit("Edit16", values, 60);
    m_edit3 = NewEdit("Edit3", values, 60);
    m_edit4 = NewEdit("Edit4", values, 160);
    m_edit4->setMaxLength(200);
    m_edit5 = NewEdit("Edit5", values, 90);
    m_edit6 = NewEdit("Edit6", values, 50);
    m_edit7 = NewEdit("Edit7", values, 40);
    // Only the hours, rate, amount, year and month fields take numeric keys; the reason and the
    // date accept any text.
    for (QLineEdit *e : {m_edit15, m_edit16, m_edit3, m_edit6, m_edit7})
        InstallNumericKeyFilter(e);
    QPushButton *bitBtn2 = MakeButton(values, "BitBtn2", QStringLiteral(">>>"));
    // The date button takes no space changes: it is hidden, but its place in the grid is kept, so
    // the row does not shift when it shows.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    bitBtn2->setSizePolicy(policy);
    bitBtn2->hide();
    grid->addWidget(NewLabel(QStringLiteral("加班时长"), values), 0, 0);
    grid->addWidget(m_edit15, 0, 1);
    grid->addWidget(NewLabel(QStringLiteral("小时"), values), 0, 2);
    grid->addWidget(NewLabel(QStringLiteral("单价"), values), 0, 3);
    grid->addWidget(m_edit16, 0, 4);
    grid->addWidget(NewLabel(QStringLiteral("加班金额"), values), 0, 5);
    grid->addWidget(m_edit3, 0, 6);
    grid->addWidget(NewLabel(QStringLiteral("加班原因"), values), 1, 0);
    grid->addWidget(m_edit4, 1, 1, 1, 6);
    grid->addWidget(NewLabel(QStringLiteral("填单日期"), values), 2, 0);
    grid->addWidget(m_edit5, 2, 1);
    grid->addWidget(bitBtn2, 2, 2);
    grid->addWidget(NewLabel(QStringLiteral("所属年份"), values), 2, 3);
    grid->addWidget(m_edit6, 2, 4);
    grid->addWidget(NewLabel(QStringLiteral("所属月份"), values), 2, 5);
    grid->addWidget(m_edit7, 2, 6);
    layout->addWidget(values);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn3", "批量保存", &TFormxzpljb::BitBtn3Click},
                  {"BitBtn4", "返回", &QDialog::reject}});
    layout->addLayout(buttons);

    // After a date is picked, the focus goes to the year.
    connect(AttachDatePicker(m_edit5, bitBtn2), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit6); });
    // Each keystroke in the name filter and each department change reruns the query, which also
    // clears every tick.
    connect(m_edit1, &QLineEdit::textChanged, this, &TFormxzpljb::BitBtn1Click);
    connect(m_comboBox1, &QComboBox::currentTextChanged, this, &TFormxzpljb::BitBtn1Click);
    // A change to hours or rate recomputes the amount, unless m_keepAmount holds it.
    connect(m_edit15, &QLineEdit::textChanged, this, &TFormxzpljb::amountChanged);
    connect(m_edit16, &QLineEdit::textChanged, this, &TFormxzpljb::amountChanged);
    // Enter moves nowhere in this window.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}

// FormShow runs on the first show only, so showing the dialog again keeps the filters, the list
// and the typed values.
void TFormxzpljb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormxzpljb::FormShow()
{
    {
        // Blocks currentTextChanged while the list is filled, so filling it does not fire a query.
        const QSignalBlocker block(m_comboBox1);
        FillList(m_comboBox1,
                 QStringLiteral("select distinct bmmc  from ryk order by bmmc collate PINYIN "));
    }
    ClearEmployeeTicks();
    // The date, year and month default to today. Amount and reason start empty, while hours and
    // rate keep their text.
    m_edit5->setText(DateToStr(Today()));
    m_edit6->setText(ThisYearText());
    m_edit7->setText(ThisMonthText());
    m_edit3->clear();
    m_edit4->clear();
    m_dbgrid1->setFocus();
}

void TFormxzpljb::BitBtn1Click()
{
    Guard([this] {
        // Ticks are cleared before the list is rebuilt, so a new search never carries over earlier
        // choices.
        ClearEmployeeTicks();
        SharedQuery &q = employeeList();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from ryk where (ygxm like :ygxm or pyzjh like :pyzjh) "));
        // The text is wrapped in % on both sides, so it matches anywhere in the name or the pinyin
        // code. An empty filter gives "%%" and matches every non-null value.
        const QString contains = QLatin1Char('%') + m_edit1->text() + QLatin1Char('%');
        q.setText(QStringLiteral("ygxm"), contains);
        q.setText(QStringLiteral("pyzjh"), contains);
        // The department condition is added only when a department is chosen; an empty choice
        // lists every department.
        if (!m_comboBox1->currentText().isEmpty()) {
            q.addSql(QStringLiteral(" and bmmc= :bmmc  "));
            q.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
        }
        q.addSql(QStringLiteral("  order by bmmc collate PINYIN,ygbh,ygxm"));
        m_dbgrid1->openQuery();
    });
}

void TFormxzpljb::amountChanged()
{
    // Set while empty hours and rate are turned into "0", so that step does not overwrite the
    // amount.
    if (m_keepAmount)
        return;
    Guard([this] {
        // SetAmount fills Edit3 from the hours in Edit15 and the rate in Edit16.
        SetAmount(m_edit3, m_edit15, m_edit16);
    });
}

void TFormxzpljb::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = employeeList();
        // An unqueried or empty list ends the save without any message.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        // Commits a tick still being edited in the grid, so it is counted and saved.
        m_dbgrid1->commitEdit();
        // At least one employee must be ticked; otherwise the message is shown and the save ends.
        if (TickedEmployees() == 0) {
            ShowMessage(QStringLiteral("至少钩选一条员工记录！"));
            Abort();
        }
        RequireFields({{m_edit3, "金额不能为空！"},
                       {m_edit5, "填单日期不能为空！"},
                       {m_edit6, "年份不能为空！"},
                       {m_edit7, "月份不能为空！"}});
        // An hour or rate left empty counts as 0 and leaves the typed amount as it is.
        m_keepAmount = true;
        // Run after the required fields are checked, so a blank amount is refused before the empty
        // hours and rate are touched.
        ZeroEmpty({m_edit15, m_edit16});
        m_keepAmount = false;
        PayAdjustment values;
        // StrToFloat and StrToInt throw on text that is not a number, and then nothing is saved.
        values.hours = StrToFloat(m_edit15->text());
        values.rate = StrToFloat(m_edit16->text());
        values.amount = StrToFloat(m_edit3->text());
        values.yy = m_edit4->text();
        values.rq = StrToDateTime(m_edit5->text());
        values.nf = StrToInt(m_edit6->text());
        values.yf = WageMonthOfText(m_edit7->text());
        // One call writes the same values for every ticked employee of q.
        AddBatchOvertime(q, values);
        // Only the per-batch values are cleared; the date, year and month stay for the next batch.
        for (QLineEdit *e : {m_edit3, m_edit4, m_edit15, m_edit16})
            e->clear();
        FocusField(m_edit1);
        // The list is reopened under its current filter, and saved tells listeners that new
        // overtime rows exist.
        m_dbgrid1->reopenQuery();
        emit saved();
    });
}
