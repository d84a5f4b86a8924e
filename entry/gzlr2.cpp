// riridivu - piece-rate and hourly wage program
#include "gzlr2.h"

#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dcgx.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/sharedquery.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// The not-found message that stepLookup hands to PickStep. The mode-3 window uses the shared
// NoStepOfStyleMessage instead.
const QString NoStepMessage = QStringLiteral("没有您需要查询的数据(请先添加好型号/名称的工序)!");

} // namespace

// Mode 1 keeps one employee for the whole sheet in the header. The grid's employee, name and
// workshop columns are hidden (visible false) and are filled from the header when a row is
// stamped.
TFormgzlr2::TFormgzlr2(QWidget *parent)
    : TEntryWindow(QStringLiteral("Formgzlr2"), QStringLiteral("计件工资录入方式1"), 1, parent)
{
    // --- Header.
    Edit1 = headerEdit("Edit1", 100, GroupBox1);
    BitBtn5 = lookupButton("BitBtn5", GroupBox1);
    Edit10 = headerEdit("Edit10", 90, GroupBox1);
    Edit11 = headerEdit("Edit11", 90, GroupBox1);
    // Hidden field holding the style chosen by the last grid style lookup. stepLookup reads it to
    // clear that style's ticks, then empties it.
    ehh = new QLineEdit(GroupBox1);
    ehh->setObjectName(QStringLiteral("ehh"));
    ehh->hide();

    QGridLayout *grid = headerLayout();
    auto *numberLabel = new QLabel(QStringLiteral("员工号\n或姓名"), GroupBox1);
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(numberLabel, 0, 0);
    grid->addLayout(withButton(Edit1, BitBtn5), 0, 1);
    addHeaderField(0, 2, QStringLiteral("姓名"), Edit10);
    addHeaderField(0, 4, QStringLiteral("车间"), Edit11);
    addHeaderField(0, 6, QStringLiteral("单号/订单号"), Edit3);
    addHeaderField(1, 0, QStringLiteral("填单日期"), withButton(Edit4, BitBtn1));
    addHeaderField(1, 2, QStringLiteral("工资所属年份"), Edit5);
    addHeaderField(1, 4, QStringLiteral("工资所属月份"), ComboBox1);
    // The label/field pairs sit in columns 0 to 7, so column 8 takes all the extra width. This is
    // also why the hints span 9 columns.
    grid->setColumnStretch(8, 1);
    addHints(2, 9,
             {"提示：输入好型号和单据号后，点新增，在下面列表中把光标",
              "放到货号/型号栏直接回车，光标自动往后移动到工序编号处，"
              "在工序编号处可以直接回车，比如你工序编号有1001,1002,2001等，"
              "可以输入1直接回车，也可以输入工序名称拼音助记符",
              "回车，软件会自动带出所有为1打头的工序编号(支持模糊查询功能),"
              "光标移动到数量栏后，在数量处输入好数量！"});

    // --- The sheet.
    addColumns({
        {"ygbh", "员工编(工)号", 90, false, true},
        {"ygxm", "员工姓名", 90, false, true},
        {"bmmc", "车间", 90, false, true},
        {"hh", "型号/产品名称", 150, true, true},
        {"gxbh", "工序编号", 110, true, true},
        {"gxmc", "工序名称", 200, true, true},
        {"dw", "单位", 60, true, true},
        {"gxdj", "工序单价", 90, true, true},
        {"sl", "数量", 80, true, true},
        {"je2", "金额", 100, false, false},
        {"je", "金额", 100, true, false},
        {"bzsm", "备注", 200, true, true},
    });
    const QColor aqua(0, 255, 255);
    // These colour lines find columns by field name, so they come after addColumns.
    DBGrid1->column(QStringLiteral("hh"))->color = aqua;
    DBGrid1->column(QStringLiteral("gxbh"))->color = aqua;
    setLookupColumns({ColEmployee, ColName, ColStyle, ColStep});
    // Enter walks style, step, step name, unit, price and quantity. A column not listed here, such
    // as remark, does nothing after the header check.
    setCellActions({{ColStyle, CellAction::StyleLookup},
                    {ColStep, CellAction::StepLookup},
                    {ColStepName, CellAction::NextColumn},
                    {ColUnit, CellAction::NextColumn},
                    {ColPrice, CellAction::NextColumn},
                    {ColQuantity, CellAction::Quantity}});

    N101 = addInsertRowsItem("N101");
    // The buffer is made for mode 1 over this grid and totals bar.
    setBuffer(std::make_unique<EntryBuffer>(1, this, DBGrid1, sb2));

    // --- Connections.
    onEnter(Edit1, [this] { BitBtn5Click(); });
    // The Enter chain runs employee lookup, workshop, document number, date, and ends with "新增".
    // Year and month are not in the chain.
    onEnter(Edit10, [this] { FocusField(Edit11); });
    onEnter(Edit11, [this] { FocusField(Edit3); });
    onEnter(Edit3, [this] { FocusField(Edit4); });
    onEnter(Edit4, [this] { spSkinButton1Click(); });
    AttachFocusButton(Edit1, BitBtn5);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormgzlr2::BitBtn5Click);
}

TFormgzlr2::~TFormgzlr2() = default;

EntryHeader TFormgzlr2::header() const
{
    // The base class supplies the shared date, year, month and document number; this window adds
    // the employee fields.
    EntryHeader h = TEntryWindow::header();
    h.ygbh = KeyText(Edit1);
    h.ygxm = Edit10->text();
    h.bmmc = Edit11->text();
    return h;
}

void TFormgzlr2::focusField(EntryField field)
{
    // Only the three employee fields are this window's own; every other field is focused by the
    // base class.
    if (field == EntryField::Ygbh)
        FocusField(Edit1);
    else if (field == EntryField::Ygxm)
        FocusField(Edit10);
    else if (field == EntryField::Bmmc)
        FocusField(Edit11);
    else
        TEntryWindow::focusField(field);
}

void TFormgzlr2::sheetSaved()
{
    // After a save the employee and document number are cleared, but date, year and month stay for
    // the next sheet.
    Edit1->clear();
    Edit10->clear();
    Edit11->clear();
    Edit3->clear();
    FocusField(Edit1);
}

// Also empties ehh, so no style's ticks carry over from the last time the window was shown.
void TFormgzlr2::resetHeader()
{
    Edit1->clear();
    Edit10->clear();
    Edit11->clear();
    ehh->clear();
}

// --- Header ------------------------------------------------------------------------------------

void TFormgzlr2::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = shared("qdcry");
        // Closes qdcry on every way out of the lambda, including the early returns and a thrown
        // error.
        const auto closeLookup = qScopeGuard([&q] { q.close(); });
        openEmployeeLookup(Edit1->text());
        // When nothing is found, the message is shown and the focus still moves on to the document
        // number. Edit1 keeps the typed text.
        if (q.isEmpty()) {
            MessageBox(NoDataMessage, QStringLiteral("软件提示"), MsgButtons::Ok,
                       MsgIcon::Information);
            FocusField(Edit3);
            return;
        }
        // A cancelled picker leaves the three fields as they were, and the focus where it was.
        if (!PickEmployee(this))
            return;
        // The picker leaves qdcry on the chosen row, so its fields are read from the current
        // record.
        Edit1->setText(q.asString(QStringLiteral("ygbh")));
        Edit10->setText(q.asString(QStringLiteral("ygxm")));
        Edit11->setText(q.asString(QStringLiteral("bmmc")));
        FocusField(Edit3);
    });
}

void TFormgzlr2::spSkinButton1Click()
{
    // The checks run in this order: the date first, then employee, year and month. Only the first
    // empty field's message is shown.
    startEntering({{Edit4->text(), QStringLiteral("日期不能为空！")},
                   {Edit1->text(), QStringLiteral("员工号不能为空！")},
                   {Edit5->text(), QStringLiteral("年份不能为空！")},
                   {ComboBox1->currentText(), QStringLiteral("月份不能为空！")}},
                  ColStyle);
}

// --- The grid ----------------------------------------------------------------------------------

bool TFormgzlr2::postsOnLeave() const
{
    // A row is posted on a click or on leaving the grid only once an employee is in the header.
    return !KeyText(Edit1).isEmpty();
}

bool TFormgzlr2::headerReady(int, bool)
{
    // Both the column and where Enter came from are ignored here. The employee number and name
    // must be given; the workshop need not be.
    if (KeyText(Edit1).isEmpty()) {
        ShowMessage(QStringLiteral("员工号不能为空！"));
        FocusField(Edit1);
        return false;
    }
    if (Trim(Edit10->text()).isEmpty()) {
        ShowMessage(QStringLiteral("员工姓名不能为空！"));
        FocusField(Edit10);
        return false;
    }
    return true;
}

void TFormgzlr2::styleLookup()
{
    // An empty result means the message or cancelled picker has already been handled, and the cell
    // is current again.
    const QString style = gridStyleLookup(ColStyle);
    if (style.isEmpty())
        return;
    ehh->setText(style);
    focusCell(ColStep);
}

void TFormgzlr2::stepLookup()
{
    SharedQuery &q = sheet();
    // Ticks left from an earlier grid style lookup are cleared before the steps are opened, so
    // they cannot be filled in by mistake.
    clearTicks(ehh->text());
    const QString style = q.asString(QStringLiteral("hh"));
    SharedQuery &steps = shared("qdcgx");
    const auto closeLookup = qScopeGuard([&steps] { steps.close(); });
    // The row's step number text is the search text. For example, typing "1" finds steps 1001,
    // 1002 and so on of the row's style, ordered by style then step.
    openStepLookup(q.asString(QStringLiteral("gxbh")), style, QStringLiteral("hh,gxbh"));
    const bool picker = steps.fetchTo(1);
    // The picker keeps to the row's style, so every ticked step belongs to it.
    if (!PickStep(this, style, NoStepMessage)) {
        backToCell(ColStep);
        return;
    }
    // When picker is false, the current step row is written alone and none of the tick handling
    // runs.
    if (!picker) {
        fillOneStep(steps);
        focusCell(ColQuantity);
        return;
    }
    steps.post(); // a tick just made
    // Two or more ticks fill one buffer row each, starting at the current row. A single tick goes
    // through fillOneStep like a plain pick.
    if (CountTickedSteps() >= 2) {
        const EntryHeader h = header();
        // The header is converted once, before any row changes. This call is outside
        // passOverConversion, so a value that does not convert ends the lookup and is reported.
        const EntryStamp stamp = EntryBuffer::convertHeader(h);
        fillTickedSteps(steps, [&](SharedQuery &row, SharedQuery &step) {
            row.setFieldText(QStringLiteral("gxbh"), step.asString(QStringLiteral("gxbh")));
            row.setFieldText(QStringLiteral("gxmc"), step.asString(QStringLiteral("gxmc")));
            row.setFieldText(QStringLiteral("dw"), step.asString(QStringLiteral("dw")));
            // Each filled row takes the current row's style, not the step record's own hh.
            row.setFieldText(QStringLiteral("hh"), style);
            row.setFieldDouble(QStringLiteral("gxdj"), step.asFloat(QStringLiteral("gxdj")));
            buffer().stampRow(row, h, stamp);
        });
    } else {
        fillOneStep(steps);
    }
    // Ticks are cleared for the row's style and, if it differs, for the style remembered in ehh.
    // This leaves none for the next lookup.
    clearTicks(style);
    if (!ehh->text().isEmpty() && ehh->text() != style)
        clearTicks(ehh->text());
    ehh->clear();
    focusCell(ColQuantity);
}

void TFormgzlr2::fillOneStep(SharedQuery &steps)
{
    SharedQuery &q = sheet();
    // The fill stops without a word at a header value that does not convert; the row keeps
    // what was filled before it.
    passOverConversion([&] {
        q.edit();
        q.setFieldText(QStringLiteral("gxbh"), steps.asString(QStringLiteral("gxbh")));
        q.setFieldText(QStringLiteral("gxmc"), steps.asString(QStringLiteral("gxmc")));
        q.setFieldText(QStringLiteral("dw"), steps.asString(QStringLiteral("dw")));
        // A single pick takes hh from the step record itself.
        q.setFieldText(QStringLiteral("hh"), steps.asString(QStringLiteral("hh")));
        q.setFieldDouble(QStringLiteral("gxdj"), steps.asFloat(QStringLiteral("gxdj")));
        const EntryHeader h = header();
        buffer().stampRow(q, h, EntryBuffer::convertHeader(h));
    });
    // The grid is repainted so values written into the buffer row show at once.
    DBGrid1->viewport()->update();
}

void TFormgzlr2::quantityEntered()
{
    SharedQuery &q = sheet();
    // A header that does not convert is reported; the row keeps what was typed.
    const EntryHeader h = header();
    // The conversion here is not passed over: a half-typed date, year or month stops before
    // posting, and the guard reports it.
    const EntryStamp stamp = EntryBuffer::convertHeader(h);
    buffer().stampRow(q, h, stamp);
    // Posting moves to the next row, or appends one at the end, with the style column current for
    // the next entry.
    postAndMoveOn(ColStyle);
}
