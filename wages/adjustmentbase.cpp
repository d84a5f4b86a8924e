// riridivu - piece-rate and hourly wage program
#include "adjustmentbase.h"

#include "wageform.h"
#include "xzpljb.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSizePolicy>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

/// A ">>>" button that keeps its place in the row while hidden.
QPushButton *sideButton(const char *name, const QString &caption, QWidget *parent)
{
    // Builds the small ">>>" button placed beside a field. It uses a fixed size policy whose
    // retainSizeWhenHidden flag keeps its slot in the row while hidden, so hiding bitBtn4 does not
    // shift the fields after it. The width is the caption's pixel advance plus 16, giving the text
    // 8 pixels of room on each side.
    QPushButton *b = MakeButton(parent, name, caption);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    b->setSizePolicy(policy);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
    return b;
}

// Makes the word-wrapped red tip label placed under the entry, query and summary boxes.
QLabel *hint(const QString &text, QWidget *parent)
{
    QLabel *l = NewLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #c00000"));
    return l;
}

/// Adds label and field to row.
void addField(QHBoxLayout *row, const QString &label, QWidget *field, QWidget *extra = nullptr)
{
    // The label is parented to the field's own parent so it lives in the same group box. The field
    // takes stretch 1, so fields share the spare width, and any extra widget follows the field.
    // The 8-pixel gap separates this label/field pair from the next one.
    row->addWidget(NewLabel(label, field->parentWidget()));
    row->addWidget(field, 1);
    if (extra)
        row->addWidget(extra);
    row->addSpacing(8);
}

QString question(const QString &head, const QString &name)
{
    // Builds the delete prompt by appending the row's name and the fixed ending to the given head,
    // so head + "张三" reads as one question ending in "的记录吗？".
    return head + name + QStringLiteral("的记录吗？");
}

// The empty-amount messages: index 0 is used for deductions and index 1 for overtime. The window
// picks the index from overtime(); the dialog picks it from whether m_edit8 exists.
const char *const AmountRequired[] = {"扣款金额不能为空！", "金额不能为空！"};

} // namespace

// The kind picks both the object name and the title. The three tabs are added in the order entry,
// query, summary, so index 0 is the entry tab that FormShow selects.
TPayAdjustmentWindow::TPayAdjustmentWindow(AdjustmentKind kind, QWidget *parent)
    : TWorkWindow(kind == AdjustmentKind::Deduction ? QStringLiteral("Formgzkk")
                                                    : QStringLiteral("Formjbgzlr"),
                  kind == AdjustmentKind::Deduction ? QStringLiteral("扣款")
                                                    : QStringLiteral("加班工资录入"),
                  parent),
      m_kind(kind)
{
    // These are the same three names that entryQuery, listQuery and summaryQuery look up for each
    // kind, so the registered set matches the queries the grids are bound to.
    setOwnedQueries(overtime() ? QStringList{"qjb", "qjbcx", "qjbhz"}
                               : QStringList{"qgzkk", "qkkcx", "qkkhz"});
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const QString word = overtime() ? QStringLiteral("加班") : QStringLiteral("扣款");
    m_pages->addTab(buildEntryTab(), word + QStringLiteral("金额录入"));
    m_pages->addTab(buildQueryTab(), word + QStringLiteral("金额查询"));
    m_pages->addTab(buildSummaryTab(), word + QStringLiteral("金额汇总"));
    layout->addWidget(m_pages);
}

SharedQuery &TPayAdjustmentWindow::entryQuery() const
{
    // Each accessor looks the query up by name in dbhouse() on every call and returns a reference.
    // Any grid bound with setQuery therefore shares the very object the handlers rebuild and
    // reopen.
    return dbhouse().query(overtime() ? QStringLiteral("qjb") : QStringLiteral("qgzkk"));
}

SharedQuery &TPayAdjustmentWindow::listQuery() const
{
    return dbhouse().query(overtime() ? QStringLiteral("qjbcx") : QStringLiteral("qkkcx"));
}

SharedQuery &TPayAdjustmentWindow::summaryQuery() const
{
    return dbhouse().query(overtime() ? QStringLiteral("qjbhz") : QStringLiteral("qkkhz"));
}

QWidget *TPayAdjustmentWindow::buildEntryTab()
{
    // Fields are created before addField places them. m_edit15 and m_edit16 are created only in
    // overtime mode, and every later use of them sits behind an overtime() check.
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(tab);
    auto *box = new QGroupBox(tab);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);

    m_edit1 = NewEdit("Edit1", box, 90);
    auto *bitBtn4 = sideButton("BitBtn4", QStringLiteral(">>>"), box);
    // Starts hidden; sideButton's size policy keeps its place in the row while it is hidden.
    bitBtn4->hide();
    AttachFocusButton(m_edit1, bitBtn4);
    m_edit2 = NewEdit("Edit2", box, 90);
    m_edit3 = NewEdit("Edit3", box, 80);
    InstallNumericKeyFilter(m_edit3);
    m_edit4 = NewEdit("Edit4", box, 160);
    // The reason text is limited to 200 characters.
    m_edit4->setMaxLength(200);
    m_edit5 = NewEdit("Edit5", box, 90);
    auto *bitBtn1 = sideButton("BitBtn1", QStringLiteral(">>>"), box);
    m_edit6 = NewEdit("Edit6", box, 50);
    m_edit7 = NewEdit("Edit7", box, 40);
    m_edit8 = NewEdit("Edit8", box);
    // Never shown. fillEmployee puts the employee's department here, and a save clears it together
    // with the visible fields.
    m_edit8->hide();

    auto *row1 = new QHBoxLayout;
    addField(row1, QStringLiteral("员工工号"), m_edit1, bitBtn4);
    addField(row1, QStringLiteral("员工姓名"), m_edit2);
    auto *row2 = new QHBoxLayout;
    // In overtime mode the hours and rate go on the first row. Any text change in either one runs
    // amountChanged, which refills the amount field through SetAmount.
    if (overtime()) {
        m_edit15 = NewEdit("Edit15", box, 60);
        m_edit16 = NewEdit("Edit16", box, 60);
        InstallNumericKeyFilter(m_edit15);
        InstallNumericKeyFilter(m_edit16);
        addField(row1, QStringLiteral("加班时长"), m_edit15, NewLabel(QStringLiteral("小时"), box));
        addField(row1, QStringLiteral("单价"), m_edit16);
        connect(m_edit15, &QLineEdit::textChanged, this, &TPayAdjustmentWindow::amountChanged);
        connect(m_edit16, &QLineEdit::textChanged, this, &TPayAdjustmentWindow::amountChanged);
    }
    row1->addStretch(1);
    const QString word = overtime() ? QStringLiteral("加班") : QStringLiteral("扣款");
    addField(row2, word + QStringLiteral("金额"), m_edit3);
    addField(row2, word + QStringLiteral("原因"), m_edit4);
    row2->setStretchFactor(m_edit4, 3);
    auto *row3 = new QHBoxLayout;
    addField(row3, QStringLiteral("填单日期"), m_edit5, bitBtn1);
    addField(row3, QStringLiteral("所属年份"), m_edit6);
    addField(row3, QStringLiteral("所属月份"), m_edit7);
    row3->addStretch(1);
    boxLayout->addLayout(row1);
    boxLayout->addLayout(row2);
    boxLayout->addLayout(row3);
    boxLayout->addWidget(hint(overtime() ? QStringLiteral("提示：输入好员工工号，时长单价和原因后")
                                         : QStringLiteral("提示：输入好员工工号，姓名扣款金额和原因后"),
                              box));
    boxLayout->addWidget(hint(QStringLiteral("点“保存”按钮！"), box));

    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton2", "重填", &TPayAdjustmentWindow::bitiniClick},
                  {"spSkinButton1", "保存", &TPayAdjustmentWindow::spSkinButton1Click},
                  {"spSkinButton3", "删除一条", &TPayAdjustmentWindow::spSkinButton3Click}},
                 0, box);
    if (overtime()) {
        AddButtonRow(buttons, this,
                     {{"spSkinButton13", "钩选记录批量删除",
                       &TPayAdjustmentWindow::spSkinButton13Click},
                      {"spSkinButton14", "批量添加加班工资",
                       &TPayAdjustmentWindow::spSkinButton14Click}},
                     0, box);
    }
    AddButtonRow(buttons, this, {{"spSkinButton5", "返回", &TWorkWindow::closeWindow}}, 0, box);
    // No layout is given here, so this "bitini" button has no place in any row. Its one created
    // button is hidden at once but still calls bitiniClick.
    AddButtonRow<TPayAdjustmentWindow>(nullptr, this,
                                       {{"bitini", "", &TPayAdjustmentWindow::bitiniClick}}, 0,
                                       box)
        .first()
        ->hide();
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    layout->addWidget(box);

    m_dbGrid1 = new TDbGrid(tab);
    m_dbGrid1->setObjectName(overtime() ? QStringLiteral("dbgrid1") : QStringLiteral("DBGrid1"));
    // Every amount column in the three grids uses CentFormat as its display format.
    const QString money = CentFormat;
    if (overtime()) {
        m_dbGrid1->setOptions(GridOption::RowNumbers | GridOption::TitleSort | GridOption::Find
                              | GridOption::EnterToNextCell);
        // The tick column is stored in field sfxz. bitiniClick clears these ticks, and
        // spSkinButton13Click deletes the rows that are ticked.
        m_dbGrid1->addColumn(QStringLiteral("sfxz"), QStringLiteral("选择"), 40).tick = true;
        m_dbGrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 80);
        m_dbGrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("姓名"), 80);
        m_dbGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门"), 90);
        m_dbGrid1->addColumn(QStringLiteral("sl"), QStringLiteral("时长(小时)"), 70);
        m_dbGrid1->addColumn(QStringLiteral("dj"), QStringLiteral("单价"), 70);
        m_dbGrid1->addColumn(QStringLiteral("jbje"), QStringLiteral("加班金额"), 80).displayFormat =
            money;
        m_dbGrid1->addColumn(QStringLiteral("yy"), QStringLiteral("加班原因"), 150);
        m_dbGrid1->addColumn(QStringLiteral("rq"), QStringLiteral("填单日期"), 90);
        m_dbGrid1->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
        m_dbGrid1->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
        m_dbGrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 80);
    } else {
        m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
        m_dbGrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工工号"), 80);
        m_dbGrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 80);
        m_dbGrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 80);
        m_dbGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("所属部门"), 90);
        m_dbGrid1->addColumn(QStringLiteral("kkje"), QStringLiteral("扣款金额"), 80).displayFormat =
            money;
        m_dbGrid1->addColumn(QStringLiteral("yy"), QStringLiteral("扣款原因"), 160);
        m_dbGrid1->addColumn(QStringLiteral("rq"), QStringLiteral("填单日期"), 90);
        m_dbGrid1->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
        m_dbGrid1->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    }
    // The grid reads from entryQuery(), the query that reloadEntryList rebuilds.
    m_dbGrid1->setQuery(&entryQuery());
    layout->addWidget(m_dbGrid1, 1);

    // Enter walks the header to 保存, where Enter saves; the deductions' walk goes on through
    // date and year, the overtime's ends at the reason.
    OnEnter(m_edit1, [this] { Edit1KeyPress(); });
    connect(bitBtn4, &QPushButton::clicked, this, &TPayAdjustmentWindow::BitBtn4Click);
    // The save button is found by its object name. It exists only after the AddButtonRow call
    // above has created it, so this lookup must come after that call.
    QWidget *save = box->findChild<QPushButton *>(QStringLiteral("spSkinButton1"));
    if (overtime()) {
        EnterMovesTo(m_edit2, m_edit15);
        EnterMovesTo(m_edit15, m_edit16);
        EnterMovesTo(m_edit16, m_edit3);
        EnterMovesTo(m_edit3, m_edit4);
        for (QLineEdit *e : {m_edit4, m_edit5, m_edit6, m_edit7})
            EnterMovesTo(e, save);
    } else {
        EnterMovesTo(m_edit2, m_edit3);
        EnterMovesTo(m_edit3, m_edit4);
        EnterMovesTo(m_edit4, m_edit5);
        EnterMovesTo(m_edit5, m_edit6);
        EnterMovesTo(m_edit6, m_edit7);
        EnterMovesTo(m_edit7, save);
        // Only deductions fill year and month from the date when focus leaves the date field.
        // Choosing a date with the picker, in either mode, only moves focus on to the year field.
        OnFocusOut(m_edit5, [this] { Edit5Exit(); });
    }
    connect(AttachDatePicker(m_edit5, bitBtn1), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit6); });
    return tab;
}

// The query tab filters by a name or initials prefix, a date range and a department. Its grid uses
// listQuery(), an Excel export button and a totals bar that tracks the grid.
QWidget *TPayAdjustmentWindow::buildQueryTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(tab);
    auto *box = new QGroupBox(QStringLiteral("查询条件"), tab);
    box->setObjectName(QStringLiteral("GroupBox2"));
    auto *boxLayout = new QVBoxLayout(box);
    m_edit9 = NewEdit("Edit9", box, 90);
    m_edit10 = NewEdit("Edit10", box, 90);
    m_edit11 = NewEdit("Edit11", box, 90);
    auto *bitBtn2 = sideButton("BitBtn2", QStringLiteral(">>>"), box);
    auto *bitBtn3 = sideButton("BitBtn3", QStringLiteral(">>>"), box);
    m_comboBox1 = NewTextList("ComboBox1", box);
    auto *row = new QHBoxLayout;
    addField(row, QStringLiteral("员工姓名或拼音助记符"), m_edit9);
    addField(row, QStringLiteral("填单日期从"), m_edit10, bitBtn2);
    addField(row, QStringLiteral("到"), m_edit11, bitBtn3);
    addField(row, QStringLiteral("所属部门"), m_comboBox1);
    boxLayout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton4", "查询", &TPayAdjustmentWindow::spSkinButton4Click},
                  {"spSkinButton6", "删除", &TPayAdjustmentWindow::spSkinButton6Click},
                  {"spSkinButton7", "修改", &TPayAdjustmentWindow::spSkinButton7Click}},
                 0, box);
    QPushButton *exportButton = MakeButton(box, "spSkinButton8", QStringLiteral("导出Excel"));
    buttons->addWidget(exportButton);
    AddButtonRow(buttons, this, {{"spSkinButton9", "返回", &TWorkWindow::closeWindow}}, 0, box);
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    // The overtime mode alone shows a tip about partial-name search. Both modes match on a prefix
    // in runQuery.
    if (overtime())
        boxLayout->addWidget(hint(QStringLiteral("提示：支持模糊查询功能，比如员工为张三，可输入“张”"
                                                 "就可以查询！"),
                                  box));
    layout->addWidget(box);

    m_dbGrid2 = new TDbGrid(tab);
    m_dbGrid2->setObjectName(QStringLiteral("DBGrid2"));
    m_dbGrid2->setOptions(overtime() ? GridOptions(GridOption::RowSelect)
                                     : GridOption::RowSelect | GridOption::WheelAsArrows);
    // This column is bound to no field and is headed 序号.
    m_dbGrid2->addColumn(QString(), QStringLiteral("序号"), 45);
    m_dbGrid2->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工工号"), 80);
    m_dbGrid2->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 80);
    if (!overtime())
        m_dbGrid2->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 80);
    m_dbGrid2->addColumn(QStringLiteral("bmmc"), QStringLiteral("所属部门"), 90);
    if (overtime()) {
        m_dbGrid2->addColumn(QStringLiteral("sl"), QStringLiteral("加班时长"), 70);
        m_dbGrid2->addColumn(QStringLiteral("dj"), QStringLiteral("单价"), 70);
    }
    // AdjustmentAmountColumn(m_kind) gives the amount field's name. The totals bar, the edit
    // dialog and the summary's sum all use the same call, so all of them follow the same column.
    m_dbGrid2->addColumn(AdjustmentAmountColumn(m_kind),
                         overtime() ? QStringLiteral("加班金额") : QStringLiteral("扣款金额"), 80)
        .displayFormat = CentFormat;
    m_dbGrid2->addColumn(QStringLiteral("yy"),
                         overtime() ? QStringLiteral("加班原因") : QStringLiteral("扣款原因"), 150);
    m_dbGrid2->addColumn(QStringLiteral("rq"), QStringLiteral("填单日期"), 90);
    m_dbGrid2->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
    m_dbGrid2->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    if (overtime())
        m_dbGrid2->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 80);
    m_dbGrid2->setQuery(&listQuery());
    ExportOnClick(exportButton, m_dbGrid2, true);
    // Clicks on the list go to DBGrid2CellClick, which records the row id only in overtime mode.
    connect(m_dbGrid2, &TDbGrid::clicked, this, &TPayAdjustmentWindow::DBGrid2CellClick);
    layout->addWidget(m_dbGrid2, 1);

    m_sb1 = NewTotalsBar("sb1", QStringLiteral("总记录数："),
                         overtime() ? QStringLiteral("总加班金额：") : QStringLiteral("总扣款金额："),
                         tab);
    layout->addWidget(m_sb1);
    // The totals bar follows m_dbGrid2 and shows the record count and the total of the amount
    // column.
    FollowListTotals(m_sb1, m_dbGrid2, AdjustmentAmountColumn(m_kind));

    connect(AttachDatePicker(m_edit10, bitBtn2), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit11); });
    AttachDatePicker(m_edit11, bitBtn3);
    return tab;
}

// The summary tab takes year, month, name and department and shows one summed row for each
// employee. The grid's "expr1001" column must keep the alias used in spSkinButton10Click, or the
// sum column stays empty.
QWidget *TPayAdjustmentWindow::buildSummaryTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet3"));
    auto *layout = new QVBoxLayout(tab);
    auto *box = new QGroupBox(QStringLiteral("查询条件"), tab);
    box->setObjectName(QStringLiteral("GroupBox3"));
    auto *boxLayout = new QVBoxLayout(box);
    m_edit12 = NewEdit("Edit12", box, 50);
    m_edit13 = NewEdit("Edit13", box, 40);
    m_edit14 = NewEdit("Edit14", box, 90);
    m_comboBox2 = NewTextList("ComboBox2", box);
    auto *row = new QHBoxLayout;
    addField(row, QStringLiteral("所属年份"), m_edit12);
    addField(row, QStringLiteral("所属月份"), m_edit13);
    addField(row, QStringLiteral("员工姓名"), m_edit14);
    addField(row, QStringLiteral("所属部门"), m_comboBox2);
    boxLayout->addLayout(row);
    boxLayout->addWidget(hint(overtime()
                                  ? QStringLiteral("提示：不输入员工姓中则统计所有员工加班金额！")
                                  : QStringLiteral("提示：不输入员工姓中则统计所有员工扣款金额！"),
                              box));
    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton10", "统计", &TPayAdjustmentWindow::spSkinButton10Click}}, 0, box);
    QPushButton *exportButton = MakeButton(box, "spSkinButton11", QStringLiteral("导出Excel"));
    buttons->addWidget(exportButton);
    AddButtonRow(buttons, this, {{"spSkinButton12", "返回", &TWorkWindow::closeWindow}}, 0, box);
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    layout->addWidget(box);

    m_dbGrid3 = new TDbGrid(tab);
    m_dbGrid3->setObjectName(QStringLiteral("DBGrid3"));
    m_dbGrid3->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    m_dbGrid3->addColumn(QString(), QStringLiteral("序号"), 45);
    m_dbGrid3->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
    m_dbGrid3->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    m_dbGrid3->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 90);
    m_dbGrid3->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 90);
    m_dbGrid3->addColumn(QStringLiteral("expr1001"),
                         overtime() ? QStringLiteral("加班金额") : QStringLiteral("扣款金额"), 90)
        .displayFormat = CentFormat;
    m_dbGrid3->setQuery(&summaryQuery());
    ExportOnClick(exportButton, m_dbGrid3, true);
    layout->addWidget(m_dbGrid3, 1);
    return tab;
}

void TPayAdjustmentWindow::showEvent(QShowEvent *event)
{
    // The base handler runs first. FormShow runs only on the first show, so a window shown again
    // keeps what the user had typed and listed.
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TPayAdjustmentWindow::FormShow()
{
    // Fills both department lists from the same distinct, pinyin-collated query. It then opens the
    // entry tab and resets it, sets the summary to the current year and month, and sets the query
    // date range.
    placeAtChildPosition();
    const QString departments =
        QStringLiteral("select distinct bmmc from ryk order by bmmc collate PINYIN ");
    FillList(m_comboBox1, departments);
    FillList(m_comboBox2, departments);
    m_pages->setCurrentIndex(0);
    bitiniClick();
    m_edit12->setText(ThisYearText());
    m_edit13->setText(ThisMonthText());
    m_edit14->clear();
    // The query range starts 30 days back for overtime and 7 for deductions. For deductions on the
    // 10th of a month, the range runs from the 3rd to the 10th.
    m_edit10->setText(DateToStr(Today().addDays(overtime() ? -30 : -7)));
    m_edit11->setText(DateToStr(Today()));
    m_edit9->clear();
}

// Lists rows dated from 60 days back (overtime) or 7 days back (deductions) up to today, sorted by
// iid. With atLast the current row is the last one, the highest iid, which the row just saved
// should hold; otherwise it is the first. refresh redraws the grid on the new position.
void TPayAdjustmentWindow::reloadEntryList(bool atLast)
{
    SharedQuery &q = entryQuery();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from %1 where rq>= :rq0 and rq<= :rq1 order by  iid ")
                 .arg(AdjustmentTable(m_kind)));
    q.setDate(QStringLiteral("rq0"), Today().addDays(overtime() ? -60 : -7));
    q.setDate(QStringLiteral("rq1"), Today());
    m_dbGrid1->openQuery();
    if (atLast)
        q.last();
    else
        q.first();
    m_dbGrid1->refresh();
}

void TPayAdjustmentWindow::bitiniClick()
{
    // Resets the entry tab. Ticks are cleared before the reload so the grid shows them cleared.
    // The update covers the same 60-day span the overtime list shows.
    Guard([this] {
        if (overtime()) {
            // The ticks of the rows the list is about to show start cleared.
            SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
            qup.close();
            qup.clearSql();
            qup.addSql(QStringLiteral("update gzjb set sfxz= :t0  where rq>= :rq0 and rq<= :rq1 "));
            qup.setBool(QStringLiteral("t0"), false);
            qup.setDate(QStringLiteral("rq0"), Today().addDays(-60));
            qup.setDate(QStringLiteral("rq1"), Today());
            qup.exec();
        }
        reloadEntryList(true);
        // Date, year and month start at today. Number, name, amount and reason start empty, and so
        // do hours and rate in overtime mode.
        for (QLineEdit *e : {m_edit1, m_edit2, m_edit3, m_edit4})
            e->clear();
        if (overtime()) {
            m_edit15->clear();
            m_edit16->clear();
        }
        m_edit5->setText(DateToStr(Today()));
        m_edit6->setText(ThisYearText());
        m_edit7->setText(ThisMonthText());
        FocusField(m_edit1);
    });
}

void TPayAdjustmentWindow::fillEmployee(SharedQuery &qdcry)
{
    // Copies number, name and department from qdcry's current row. The caller must have that row
    // positioned on the chosen employee, as PickEmployee does.
    m_edit1->setText(qdcry.asString(QStringLiteral("ygbh")));
    m_edit2->setText(qdcry.asString(QStringLiteral("ygxm")));
    m_edit8->setText(qdcry.asString(QStringLiteral("bmmc")));
}

// Runs when Enter is pressed in the number field. The typed key plus '%' is matched as a prefix
// against number, name or initials, so "张" finds every name that begins with 张. If the pick is
// cancelled, the field keeps its text and focus stays put.
void TPayAdjustmentWindow::Edit1KeyPress()
{
    SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
    qdcry.close();
    qdcry.clearSql();
    qdcry.addSql(QStringLiteral(
        "select * from ryk where ygbh like :ygbh or ygxm like :ygxm or pyzjh like :pyzjh "));
    const QString prefix = KeyText(m_edit1) + QLatin1Char('%');
    qdcry.setText(QStringLiteral("ygbh"), prefix);
    qdcry.setText(QStringLiteral("ygxm"), prefix);
    qdcry.setText(QStringLiteral("pyzjh"), prefix);
    qdcry.open();
    if (!PickEmployee(this)) {
        qdcry.close();
        return;
    }
    fillEmployee(qdcry);
    qdcry.close();
    // Focus moves to the name field, from which Enter carries on along the chain set in
    // buildEntryTab.
    FocusField(m_edit2);
}

// Offers the whole employee table with no filter. After a pick, focus skips the name and goes to
// hours (overtime) or amount (deductions).
void TPayAdjustmentWindow::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        qdcry.close();
        qdcry.clearSql();
        qdcry.addSql(QStringLiteral("select * from ryk "));
        qdcry.open();
        if (PickEmployee(this)) {
            fillEmployee(qdcry);
            FocusField(overtime() ? m_edit15 : m_edit3);
        }
        qdcry.close();
    });
}

void TPayAdjustmentWindow::Edit5Exit()
{
    // An empty date leaves year and month as they were.
    if (m_edit5->text().isEmpty())
        return;
    const QDateTime date = StrToDateTime(m_edit5->text());
    // Year is taken as four digits and month as two, so a date in March writes "03" into the month
    // field.
    m_edit6->setText(date.toString(QStringLiteral("yyyy")));
    m_edit7->setText(date.toString(QStringLiteral("MM")));
}

void TPayAdjustmentWindow::amountChanged()
{
    // Set only while save puts zeros into empty hours or rate, so a typed amount is not replaced
    // by a recomputed one.
    if (m_keepAmount)
        return;
    Guard([this] {
        SetAmount(m_edit3, m_edit15, m_edit16);
    });
}

// Saves one new row. Required fields are checked first. The amount is the text in the amount
// field, not recomputed here. The month text is read through WageMonthOfText. The employee data
// comes from the listed employee for the number.
void TPayAdjustmentWindow::spSkinButton1Click()
{
    Guard([this] {
        RequireFields({{m_edit1, "员工工号不能为空！"},
                       {m_edit2, "员工姓名不能为空！"},
                       {m_edit3, AmountRequired[overtime() ? 1 : 0]},
                       {m_edit5, "填单日期不能为空！"},
                       {m_edit6, "年份不能为空！"},
                       {m_edit7, "月份不能为空！"}});
        PayAdjustment row;
        if (overtime()) {
            // An hour or rate left empty counts as 0 and leaves the typed amount as it is.
            m_keepAmount = true;
            ZeroEmpty({m_edit15, m_edit16});
            m_keepAmount = false;
            row.hours = StrToFloat(m_edit15->text());
            row.rate = StrToFloat(m_edit16->text());
        }
        row.amount = StrToFloat(m_edit3->text());
        row.yy = m_edit4->text();
        row.rq = StrToDateTime(m_edit5->text());
        row.nf = StrToInt(m_edit6->text());
        row.yf = WageMonthOfText(m_edit7->text());
        // The employee the list holds for the number, whatever name the window shows.
        TakeListedEmployee(m_edit1, row);
        InsertAdjustment(m_kind, row);
        // Date, year and month are kept for the next entry. The hidden department is cleared along
        // with the fields the user sees.
        for (QLineEdit *e : {m_edit1, m_edit2, m_edit8, m_edit3, m_edit4})
            e->clear();
        if (overtime()) {
            m_edit15->clear();
            m_edit16->clear();
        }
        FocusField(m_edit1);
        // Reloads at the last row so the row just inserted becomes the current one.
        reloadEntryList(true);
    });
}

// Deletes the current entry row after confirmation. The row key is taken before the delete. The
// list is then reloaded at the last row for deductions and at the first row for overtime, on the
// changed-row path as well as on success.
void TPayAdjustmentWindow::spSkinButton3Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryQuery());
        if (!AskDelete(question(QStringLiteral("您确定要删除姓名为："),
                               q.asString(QStringLiteral("ygxm")))))
            Abort();
        const ListedRow row = q.listedRow();
        RereadOnRowChanged([&] { DeleteAdjustment(m_kind, row); },
                           [this] { reloadEntryList(!overtime()); });
        reloadEntryList(!overtime());
    });
}

// Batch delete of ticked overtime rows. It stops on a closed or empty list, or if the grid's
// pending edit cannot be stored.
void TPayAdjustmentWindow::spSkinButton13Click()
{
    Guard([this] {
        SharedQuery &q = entryQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        // A tick still in its editor is stored first.
        if (!m_dbGrid1->commitEdit())
            Abort();
        if (!AskDelete(QStringLiteral("您确定要删除钩选好的这些记录吗？")))
            Abort();
        // DeleteTickedOvertime works from the ticks in the entry query. The list is then reloaded
        // at its first row.
        RereadOnRowChanged([&] { DeleteTickedOvertime(q); },
                           [this] { reloadEntryList(false); });
        reloadEntryList(false);
    });
}

void TPayAdjustmentWindow::spSkinButton14Click()
{
    Guard([this] {
        // The batch-add dialog reloads the list at its last row each time it reports a save. The
        // QPointer yields null if the dialog is already gone, and deleting null does nothing.
        QPointer<TFormxzpljb> dialog = new TFormxzpljb(this);
        connect(dialog, &TFormxzpljb::saved, this, [this] { reloadEntryList(true); });
        dialog->exec();
        delete dialog.data();
    });
}

// Builds the list query one condition at a time. With an empty name box the pattern is just "%",
// so the name/initials condition does not narrow the list.
void TPayAdjustmentWindow::runQuery()
{
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from %1 where (ygxm like :ygxm or pyzjh like :pyzjh )")
                 .arg(AdjustmentTable(m_kind)));
    const QString prefix = m_edit9->text() + QLatin1Char('%');
    q.setText(QStringLiteral("ygxm"), prefix);
    q.setText(QStringLiteral("pyzjh"), prefix);
    // Each date bound and the department filter is added only when its field is filled, so empty
    // fields leave that side open.
    if (!m_edit10->text().isEmpty()) {
        q.addSql(QStringLiteral(" and rq>= :rq0 "));
        q.setDateTime(QStringLiteral("rq0"), StrToDateTime(m_edit10->text()));
    }
    if (!m_edit11->text().isEmpty()) {
        q.addSql(QStringLiteral(" and rq<= :rq1 "));
        q.setDateTime(QStringLiteral("rq1"), StrToDateTime(m_edit11->text()));
    }
    if (!m_comboBox1->currentText().isEmpty()) {
        q.addSql(QStringLiteral(" and bmmc= :bmmc "));
        q.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
    }
    // Overtime sorts by number and then date; deductions sort by number only.
    q.addSql(overtime() ? QStringLiteral(" order by  ygbh,rq ")
                        : QStringLiteral(" order by ygbh "));
    m_dbGrid2->openQuery();
}

void TPayAdjustmentWindow::spSkinButton4Click()
{
    Guard([this] { runQuery(); });
}

// Deletes the current list row after confirmation, then reopens the list with the same conditions.
// It reopens on the changed-row path as well.
void TPayAdjustmentWindow::spSkinButton6Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(listQuery());
        if (!AskDelete(question(QStringLiteral("您确定要删除员工姓名为："),
                               q.asString(QStringLiteral("ygxm")))))
            Abort();
        const ListedRow row = q.listedRow();
        RereadOnRowChanged([&] { DeleteAdjustment(m_kind, row); },
                           [this] { m_dbGrid2->reopenQuery(); });
        m_dbGrid2->reopenQuery();
    });
}

// Opens the edit dialog on the current list row.
void TPayAdjustmentWindow::spSkinButton7Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        // Nothing to edit on a closed or empty list.
        if (!q.isOpen() || q.isEmpty() || q.eof())
            Abort();
        QPointer<TPayAdjustmentDialog> dialog = newEditDialog();
        // The row is loaded under its own Guard. If loading fails, the dialog is never shown, but
        // it is still deleted and the list is still reopened.
        const bool filled = Guard([&] { dialog->loadRow(q); });
        if (filled)
            dialog->exec();
        delete dialog.data();
        m_dbGrid2->reopenQuery();
        // In overtime mode, after reopening, the list moves back to the row whose id the last cell
        // click recorded.
        if (overtime()) {
            q.locate(QStringLiteral("iid"), SelectedRecordId);
            m_dbGrid2->refresh();
        }
    });
}

// In overtime mode, records the clicked row's iid for spSkinButton7Click to find again after
// reopening.
void TPayAdjustmentWindow::DBGrid2CellClick()
{
    if (!overtime())
        return;
    Guard([this] {
        SharedQuery &q = RequireRow(listQuery());
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

// Sums the amount column for each year, month, number and name, sorted by number. Year and month
// are required and bound as integers. The name must match exactly, unlike the prefix match on the
// query tab.
void TPayAdjustmentWindow::spSkinButton10Click()
{
    Guard([this] {
        RequireFields({{m_edit12, "年份不能为空！"}, {m_edit13, "月份不能为空！"}});
        SharedQuery &q = summaryQuery();
        q.close();
        q.clearSql();
        // The sum's alias expr1001 is the field that the summary grid's amount column reads.
        q.addSql(QStringLiteral("select nf,yf,ygbh,ygxm,sum(%1) as expr1001 from %2 "
                                "where nf= :nf and yf= :yf ")
                     .arg(AdjustmentAmountColumn(m_kind), AdjustmentTable(m_kind)));
        q.setInt(QStringLiteral("nf"), StrToInt(m_edit12->text()));
        q.setInt(QStringLiteral("yf"), StrToInt(m_edit13->text()));
        if (!m_edit14->text().isEmpty()) {
            q.addSql(QStringLiteral(" and ygxm= :ygxm "));
            q.setText(QStringLiteral("ygxm"), m_edit14->text());
        }
        if (!m_comboBox2->currentText().isEmpty()) {
            q.addSql(QStringLiteral(" and bmmc= :bmmc "));
            q.setText(QStringLiteral("bmmc"), m_comboBox2->currentText());
        }
        q.addSql(QStringLiteral(" group by nf,yf,ygbh,ygxm order by ygbh "));
        m_dbGrid3->openQuery();
    });
}

// --- The edit dialog ------------------------------------------------------------------------

TPayAdjustmentDialog::TPayAdjustmentDialog(AdjustmentKind kind, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    // The dialog's object name, title and field labels are chosen by kind.
    const bool overtime = kind == AdjustmentKind::Overtime;
    setObjectName(overtime ? QStringLiteral("Formxgjb") : QStringLiteral("Formxgkk"));
    setWindowTitle(overtime ? QStringLiteral("修改加班工资") : QStringLiteral("修改扣款"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    int row = 0;
    auto add = [&](const QString &label, QLineEdit *edit) {
        form->addWidget(NewLabel(label, this), row, 0);
        form->addWidget(edit, row, 1);
        ++row;
    };
    m_edit1 = NewEdit("Edit1", this, 160);
    m_edit2 = NewEdit("Edit2", this);
    m_edit3 = NewEdit("Edit3", this);
    m_edit4 = NewEdit("Edit4", this);
    m_edit5 = NewEdit("Edit5", this);
    m_edit6 = NewEdit("Edit6", this);
    m_edit7 = NewEdit("Edit7", this);
    add(QStringLiteral("员工工号"), m_edit1);
    add(QStringLiteral("员工姓名"), m_edit2);
    if (overtime) {
        // Hours and rate are created only for overtime. loadRow and spSkinButton5Click treat a set
        // m_edit8 as the sign of overtime rather than reading m_kind.
        m_edit8 = NewEdit("Edit8", this);
        m_edit9 = NewEdit("Edit9", this);
        add(QStringLiteral("加班时长"), m_edit8);
        add(QStringLiteral("加班单价"), m_edit9);
        InstallNumericKeyFilter(m_edit8);
        InstallNumericKeyFilter(m_edit9);
        // Only the user's own change of hours or rate recomputes: the stored amount shows.
        connect(m_edit8, &QLineEdit::textEdited, this, &TPayAdjustmentDialog::amountEdited);
        connect(m_edit9, &QLineEdit::textEdited, this, &TPayAdjustmentDialog::amountEdited);
    }
    InstallNumericKeyFilter(m_edit3);
    add(overtime ? QStringLiteral("加班金额") : QStringLiteral("扣款金额"), m_edit3);
    add(overtime ? QStringLiteral("加班原因") : QStringLiteral("扣款原因"), m_edit4);
    add(QStringLiteral("填单日期"), m_edit5);
    add(QStringLiteral("所属年份"), m_edit6);
    add(QStringLiteral("所属月份"), m_edit7);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"spSkinButton5", "保存", &TPayAdjustmentDialog::spSkinButton5Click},
                  {"spSkinButton1", "取消", &QDialog::reject}});
    layout->addLayout(buttons);
    // Enter stays in its field.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}

// Keeps the row's key for the update and the number it was loaded with, so save can tell whether
// the employee was changed. The amount is read from the kind's amount column.
void TPayAdjustmentDialog::loadRow(const SharedQuery &q)
{
    m_row = q.listedRow();
    m_loadedNumber = q.asString(QStringLiteral("ygbh"));
    m_edit1->setText(m_loadedNumber);
    m_edit2->setText(q.asString(QStringLiteral("ygxm")));
    if (m_edit8) {
        m_edit8->setText(q.asString(QStringLiteral("sl")));
        m_edit9->setText(q.asString(QStringLiteral("dj")));
    }
    m_edit3->setText(q.asString(AdjustmentAmountColumn(m_kind)));
    m_edit4->setText(q.asString(QStringLiteral("yy")));
    m_edit5->setText(q.asString(QStringLiteral("rq")));
    m_edit6->setText(q.asString(QStringLiteral("nf")));
    m_edit7->setText(q.asString(QStringLiteral("yf")));
}

void TPayAdjustmentDialog::amountEdited()
{
    Guard([this] {
        // Refills the amount from the hours and rate, as the entry tab does.
        SetAmount(m_edit3, m_edit8, m_edit9);
    });
}

// Unlike the entry tab, empty hours or rate are refused here rather than counted as 0.
void TPayAdjustmentDialog::spSkinButton5Click()
{
    Guard([this] {
        RequireFields({{m_edit1, "员工工号不能为空！"},
                       {m_edit2, "员工姓名不能为空！"},
                       {m_edit3, AmountRequired[m_edit8 ? 1 : 0]},
                       {m_edit5, "填单日期不能为空！"},
                       {m_edit6, "年份不能为空！"},
                       {m_edit7, "月份不能为空！"}});
        PayAdjustment row;
        if (m_edit8) {
            RequireFields({{m_edit8, "加班时长不能为空！"}, {m_edit9, "单价不能为空！"}});
            row.hours = StrToFloat(m_edit8->text());
            row.rate = StrToFloat(m_edit9->text());
        }
        row.ygbh = KeyText(m_edit1);
        row.ygxm = m_edit2->text();
        row.amount = StrToFloat(m_edit3->text());
        row.yy = m_edit4->text();
        row.rq = StrToDateTime(m_edit5->text());
        row.nf = StrToInt(m_edit6->text());
        row.yf = WageMonthOfText(m_edit7->text());
        // Another number must name an employee of the list, whose name, initials and
        // department the row then takes; the row's own employee may have left the list.
        const bool newEmployee = row.ygbh != KeyText(m_loadedNumber);
        if (newEmployee)
            TakeListedEmployee(m_edit1, row);
        // A row changed or removed elsewhere meanwhile: nothing is written, and the dialog
        // closes after the message for the list to be read anew.
        RereadOnRowChanged([&] { UpdateAdjustment(m_kind, m_row, row, newEmployee); },
                           [this] { reject(); });
        // The success message is shown before the dialog is accepted, and spSkinButton7Click then
        // reopens the list.
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}
