// riridivu - piece-rate and hourly wage program
#include "sglr.h"

#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/helpers.h>
#include <common/dcgx.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScopeGuard>

// Builds the window on TEntryWindow with 2 as its mode number, the same number the entry buffer
// gets below; header, sheet columns, cell actions and Enter keys are all set up before any handler
// can run.
TFormsglr::TFormsglr(QWidget *parent)
    : TEntryWindow(QStringLiteral("Formsglr"), QStringLiteral("计件工资录入2"), 2, parent)
{
    // --- Header.
    Edit1 = headerEdit("Edit1", 120, GroupBox1);
    BitBtn5 = lookupButton("BitBtn5", GroupBox1);
    // These three hidden fields remember the employee of the last employee lookup. fillStep copies
    // them into every row a step pick fills, which is how ticked steps all land on that one
    // employee.
    eygbh = new QLineEdit(GroupBox1);
    eygbh->setObjectName(QStringLiteral("eygbh"));
    eygxm = new QLineEdit(GroupBox1);
    eygxm->setObjectName(QStringLiteral("eygxm"));
    ebmmc = new QLineEdit(GroupBox1);
    ebmmc->setObjectName(QStringLiteral("ebmmc"));
    for (QLineEdit *hidden : {eygbh, eygxm, ebmmc})
        hidden->hide();

    addHeaderField(0, 0, QStringLiteral("型号/名称"), withButton(Edit1, BitBtn5));
    addHeaderField(0, 2, QStringLiteral("单据号/订单号"), Edit3);
    addHeaderField(0, 4, QStringLiteral("填单日期"), withButton(Edit4, BitBtn1));
    addHeaderField(1, 0, QStringLiteral("工资所属年份"), Edit5);
    addHeaderField(1, 2, QStringLiteral("工资所属月份"), ComboBox1);
    headerLayout()->setColumnStretch(6, 1);
    addHints(2, 7,
             {"提示：输入好款式和单据号后，点新增，在下面列表中把光标",
              "放到员工编号栏直接回车，光标自动往后移动,表格数量那一列，输好数量后回车),"
              "光标自动跳到下一行,整张单据录入后，点“保存按钮”！",
              "为了加快输入速度,建议直接用键盘操作就可以了!"});

    // --- The sheet.
    addColumns({
        {"ygbh", "员工编(工)号", 90, true, true},
        {"ygxm", "员工姓名", 80, true, true},
        {"bmmc", "车间", 70, true, true},
        {"gxbh", "工序编号", 80, true, true},
        {"gxmc", "工序名称", 150, true, true},
        {"dw", "单位", 50, true, true},
        {"gxdj", "工序单价", 80, true, true},
        {"sl", "数量", 70, true, true},
        {"je", "金额", 80, true, false},
        {"hh", "型号/名称", 100, true, false},
        {"bzsm", "备注", 150, true, true},
    });
    // Aqua marks the two columns whose Enter opens a lookup, employee number and step number, as
    // EmployeeLookup and StepLookup below.
    const QColor aqua(0, 255, 255);
    DBGrid1->column(QStringLiteral("ygbh"))->color = aqua;
    DBGrid1->column(QStringLiteral("gxbh"))->color = aqua;
    setLookupColumns({ColEmployee, ColName, ColStep});
    // The amount, style and remark columns get no action. The employee name and the step's name,
    // unit and price just pass Enter on to the next column.
    setCellActions({{ColEmployee, CellAction::EmployeeLookup},
                    {ColName, CellAction::NextColumn},
                    {ColWorkshop, CellAction::NextColumn},
                    {ColStep, CellAction::StepLookup},
                    {ColStepName, CellAction::NextColumn},
                    {ColUnit, CellAction::NextColumn},
                    {ColPrice, CellAction::NextColumn},
                    {ColQuantity, CellAction::Quantity}});

    N501 = addInsertRowsItem("N501");
    setBuffer(std::make_unique<EntryBuffer>(2, this, DBGrid1, sb2));

    // --- Connections.
    setStyleField(Edit1);
    // Enter runs through the header: the style's lookup is given Edit3 as its next field, then the
    // document number, date, year and month each move one field on.
    onEnter(Edit1, [this] { Edit1KeyPress(); });
    onEnter(Edit3, [this] { FocusField(Edit4); });
    onEnter(Edit4, [this] { FocusField(Edit5); });
    onEnter(Edit5, [this] { FocusField(ComboBox1); });
    // Straight into the sheet, without a check.
    onEnter(ComboBox1, [this] { focusCell(ColEmployee); });
    // An editable combo box has its own line edit, so both are hooked and Enter reaches the sheet
    // whichever of them gets the key.
    onEnter(ComboBox1->lineEdit(), [this] { focusCell(ColEmployee); });
    AttachFocusButton(Edit1, BitBtn5);
    // The button is watched too, so leaving it runs the same style check as leaving Edit1.
    BitBtn5->installEventFilter(this);
    // Tab walks the header in reading order: from the style to the document number.
    setTabOrder(Edit1, Edit3);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormsglr::BitBtn5Click);
}

TFormsglr::~TFormsglr() = default;

void TFormsglr::resetHeader()
{
    // Of the header, only the style is cleared by this override.
    Edit1->clear();
}

void TFormsglr::sheetSaved()
{
    // The header stays for the next sheet of the same style, whose typing starts with the
    // employee of the first row.
    focusCell(ColEmployee);
}

// --- Header ------------------------------------------------------------------------------------

bool TFormsglr::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus leaving the style, its ">>>" button or the date field is acted on. Every event
    // still goes on to the base filter at the end, so nothing is swallowed here.
    if (event->type() == QEvent::FocusOut
        && (watched == Edit1 || watched == BitBtn5 || watched == Edit4)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // This is where the focus went; it is null when no widget of the application has the
        // focus.
        QWidget *now = QApplication::focusWidget();
        // A message box, a picker or a menu taking the keyboard, or the window going away,
        // leave nothing; any other move of the focus leaves the field, whatever takes it. The
        // field's own ">>>" button stays with the field (leaving the button leaves the field).
        const bool left = reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason && now && isVisible();
        // Edit4Exit runs only when the focus moves to a widget inside this window other than the
        // date picker, so opening the picker does not yet derive year and month. Edit1Exit runs on
        // any move except between Edit1 and BitBtn5: going from Edit1 to BitBtn5 checks nothing,
        // but going from BitBtn5 to Edit3 checks the style.
        if (left && watched == Edit4 && isAncestorOf(now) && now != BitBtn1)
            Edit4Exit();
        else if (left && watched != Edit4 && now != Edit1 && now != BitBtn5)
            Edit1Exit();
    }
    return TEntryWindow::eventFilter(watched, event);
}

void TFormsglr::Edit1KeyPress()
{
    // This is a prefix search, so typed "A1" looks for "A1%". Edit3 is passed as the next field.
    headerStyleLookup(Edit1, KeyText(Edit1) + QLatin1Char('%'), Edit3);
}

void TFormsglr::BitBtn5Click()
{
    // This is a contains search, so "A1" becomes "%A1%". No next field is passed.
    headerStyleLookup(Edit1, QLatin1Char('%') + KeyText(Edit1) + QLatin1Char('%'), nullptr);
}

void TFormsglr::Edit1Exit()
{
    Guard([this] {
        const QString style = KeyText(Edit1);
        // An empty style is not checked here; the start button and headerReady both refuse it
        // instead.
        if (style.isEmpty())
            return;
        SharedQuery &q = shared("qcx");
        // The shared query qcx is closed on every way out, including the early return after a hit
        // and an exception.
        const auto closeCheck = qScopeGuard([&q] { q.close(); });
        openOn(q, QStringLiteral("select * from sgkgx where hh= :hh"),
               [&style](SharedQuery &p) { p.setText(QStringLiteral("hh"), style); });
        if (!q.isEmpty())
            return;
        MessageBox(QStringLiteral("在随工卡工序表中没有找到此货号!"), QStringLiteral("软件提示"),
                   MsgButtons::Ok, MsgIcon::Information);
        FocusField(Edit1);
    });
}

void TFormsglr::Edit4Exit()
{
    Guard([this] {
        if (Edit4->text().isEmpty())
            return;
        // A text that does not convert throws here, leaving year and month as they were.
        const QDate date = StrToDateTime(Edit4->text()).date();
        // The values are zero-padded to match the combo's texts: month 3 becomes "03", and the
        // year is written with four digits.
        Edit5->setText(QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')));
        ComboBox1->setEditText(QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')));
    });
}

void TFormsglr::spSkinButton1Click()
{
    // Each pair is a header value with the message shown for it being empty. The document number
    // is not among them.
    startEntering({{Edit4->text(), QStringLiteral("日期不能为空！")},
                   {Edit1->text(), QStringLiteral("货号不能为空！")},
                   {Edit5->text(), QStringLiteral("年份不能为空！")},
                   {ComboBox1->currentText(), QStringLiteral("月份不能为空！")}},
                  ColEmployee);
}

// --- The grid ----------------------------------------------------------------------------------

bool TFormsglr::postsOnLeave() const
{
    // Rows are posted on leaving only while the header names a style.
    return !KeyText(Edit1).isEmpty();
}

// Both arguments are ignored, so every column and origin get the same check: a style in the
// header.
bool TFormsglr::headerReady(int, bool)
{
    if (!KeyText(Edit1).isEmpty())
        return true;
    ShowMessage(QStringLiteral("型号/名称不能为空！"));
    FocusField(Edit3);
    return false;
}

void TFormsglr::quantityEntered()
{
    // The posting rules stamp the header; a header that does not convert is reported and the
    // row keeps what was typed.
    sheet().edit();
    postAndMoveOn(ColEmployee);
}

void TFormsglr::employeeLookup(bool)
{
    SharedQuery &q = sheet();
    SharedQuery &people = shared("qdcry");
    // The employee list qdcry is closed on every way out, including a cancelled pick.
    const auto closeLookup = qScopeGuard([&people] { people.close(); });
    openEmployeeLookup(q.asString(QStringLiteral("ygbh")));
    // A cancelled pick leaves the row as it was and returns to the employee cell.
    if (!PickEmployee(this)) {
        backToCell(ColEmployee);
        return;
    }
    // These values are copied out before the row is edited, since they are used again after
    // passOverConversion for the hidden fields.
    const QString number = people.asString(QStringLiteral("ygbh"));
    const QString name = people.asString(QStringLiteral("ygxm"));
    const QString workshop = people.asString(QStringLiteral("bmmc"));
    // Text fields come before the date and numbers, so they are filled even when a later
    // conversion fails; execution then goes on below.
    passOverConversion([&] {
        q.edit();
        q.setFieldText(QStringLiteral("ygbh"), number);
        q.setFieldText(QStringLiteral("ygxm"), name);
        q.setFieldText(QStringLiteral("bmmc"), workshop);
        q.setFieldText(QStringLiteral("pyzjh"), PinyinInitials(name));
        q.setFieldText(QStringLiteral("hh"), KeyText(Edit1));
        q.setFieldText(QStringLiteral("djh"), Edit3->text());
        q.setFieldText(QStringLiteral("czy"), CurrentOperator);
        // A header date, year or month that does not convert stops here; the row keeps
        // what was filled, and the posting rules report it when the row is posted.
        q.setFieldDateTime(QStringLiteral("rq"), StrToDateTime(Edit4->text()));
        q.setFieldInt(QStringLiteral("nf"), StrToInt(Edit5->text()));
        q.setFieldInt(QStringLiteral("yf"), StrToInt(ComboBox1->currentText()));
    });
    // These are remembered for fillStep, which writes this employee into the rows of the next step
    // pick.
    eygbh->setText(number);
    eygxm->setText(name);
    ebmmc->setText(workshop);
    // The name is already filled, so the cursor skips to the workshop column, whose Enter moves on
    // to the step.
    focusCell(ColWorkshop);
}

// The employee comes from the hidden fields, not from the row, so each row the tick path creates
// gets the same employee.
void TFormsglr::fillStep(SharedQuery &row, SharedQuery &step)
{
    row.setFieldText(QStringLiteral("gxbh"), step.asString(QStringLiteral("gxbh")));
    row.setFieldText(QStringLiteral("gxmc"), step.asString(QStringLiteral("gxmc")));
    row.setFieldText(QStringLiteral("dw"), step.asString(QStringLiteral("dw")));
    row.setFieldDouble(QStringLiteral("gxdj"), step.asFloat(QStringLiteral("gxdj")));
    row.setFieldText(QStringLiteral("hh"), KeyText(Edit1));
    row.setFieldText(QStringLiteral("ygbh"), eygbh->text());
    row.setFieldText(QStringLiteral("ygxm"), eygxm->text());
    row.setFieldText(QStringLiteral("bmmc"), ebmmc->text());
}

void TFormsglr::stepLookup()
{
    SharedQuery &q = sheet();
    const QString style = KeyText(Edit1);
    // Ticks left from an earlier pick are cleared first, so only this pick's ticks are counted.
    clearTicks(style);
    SharedQuery &steps = shared("qdcgx");
    const auto closeLookup = qScopeGuard([&steps] { steps.close(); });
    openStepLookup(q.asString(QStringLiteral("gxbh")), style, QStringLiteral("hh,gxbh,gxmc"));
    // Its result decides below between filling the current row straight away and the tick path.
    const bool picker = steps.fetchTo(1);
    if (!PickStep(this, style, NoStepOfStyleMessage)) {
        backToCell(ColStep);
        return;
    }
    if (!picker) {
        q.edit();
        fillStep(q, steps);
        focusCell(ColQuantity);
        return;
    }
    steps.post(); // a tick just made
    if (CountTickedSteps() >= 2) {
        // Every ticked step becomes a row of the employee last looked up; the posting rules
        // stamp the header into each.
        fillTickedSteps(steps, [this](SharedQuery &row, SharedQuery &step) { fillStep(row, step); });
    } else {
        // With one tick or none, the current row takes the picked step.
        q.edit();
        fillStep(q, steps);
    }
    // Only on this path are the ticks and the remembered employee cleared afterwards.
    clearTicks(style);
    eygbh->clear();
    eygxm->clear();
    ebmmc->clear();
    focusCell(ColQuantity);
}
