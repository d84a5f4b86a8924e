// riridivu - piece-rate and hourly wage program
#include "gzlr3.h"

#include <common/buttonrow.h>
#include <common/clock.h>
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
#include <common/pinyin.h>
#include <data/sharedquery.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

// Mode 3 keeps one style in the header. "列出工序" lists that style's steps into the grid, and each
// row then gets an employee and quantity.
TFormgzlr3::TFormgzlr3(QWidget *parent)
    : TEntryWindow(QStringLiteral("Formgzlr3"), QStringLiteral("计件工资录入(方式3)"), 3, parent)
{
    // --- Header.
    const QColor aqua(0, 255, 255);
    Edit1 = headerEdit("Edit1", 120, GroupBox1);
    QPalette stylePalette = Edit1->palette();
    stylePalette.setColor(QPalette::Base, aqua);
    Edit1->setPalette(stylePalette);
    BitBtn5 = lookupButton("BitBtn5", GroupBox1);
    Edit10 = headerEdit("Edit10", 70, GroupBox1);
    // Edit10 is the quantity given to listSteps. The filter limits its keys to those accepted by
    // InstallNumericKeyFilter.
    InstallNumericKeyFilter(Edit10);
    BitBtn6 = MakeButton(GroupBox1, "BitBtn6", QStringLiteral("列出工序"), 80);

    addHeaderField(0, 0, QStringLiteral("型号/名称"), withButton(Edit1, BitBtn5));
    addHeaderField(0, 2, QStringLiteral("数量"), Edit10);
    addHeaderField(0, 4, QStringLiteral("单号/订单号"), Edit3);
    headerLayout()->addWidget(BitBtn6, 0, 6);
    addHeaderField(1, 0, QStringLiteral("填单日期"), withButton(Edit4, BitBtn1));
    addHeaderField(1, 2, QStringLiteral("工资所属年份"), Edit5);
    addHeaderField(1, 4, QStringLiteral("工资所属月份"), ComboBox1);
    headerLayout()->setColumnStretch(7, 1);
    addHints(2, 8,
             {"提示：输入好款式和单据号后，点新增，在下面列表中把光标",
              "放到员工编号栏直接回车，光标自动往后移动(输入好数据后直接回车，"
              "在下面网格数量列，输入好数量后直接回车)！"});
    // In this mode the cancel button voids the whole sheet.
    spSkinButton5->setText(QStringLiteral("整张作废"));

    // --- The sheet.
    addColumns({
        {"hh", "型号/名称", 100, true, true},
        {"gxbh", "工序编号", 80, true, true},
        {"gxmc", "工序名称", 150, true, true},
        {"dw", "单位", 50, true, true},
        {"gxdj", "工序单价", 80, true, true},
        {"ygbh", "员工编(工)号", 90, true, true},
        {"ygxm", "员工姓名", 80, true, true},
        {"bmmc", "车间", 70, true, true},
        {"sl", "数量", 70, true, true},
        {"je2", "金额", 80, true, false},
    });
    DBGrid1->column(QStringLiteral("ygbh"))->color = aqua;
    // The name column carries an ellipsis button but has no Enter action, so a click there only
    // runs the header check.
    setLookupColumns({ColStyle, ColStep, ColEmployee, ColName});
    setCellActions({{ColStyle, CellAction::StyleLookup},
                    {ColStep, CellAction::StepLookup},
                    {ColEmployee, CellAction::EmployeeLookup},
                    {ColQuantity, CellAction::Quantity}});

    // sheetBuffer relies on this buffer being an EntryBuffer3. Setting any other type would make
    // its static_cast invalid.
    setBuffer(std::make_unique<EntryBuffer3>(this, DBGrid1, sb2));

    // --- Connections.
    setStyleField(Edit1);
    // Enter moves from style lookup to quantity, and Enter in the quantity field lists the steps.
    onEnter(Edit1, [this] { BitBtn5Click(); });
    onEnter(Edit10, [this] { BitBtn6Click(); });
    AttachFocusButton(Edit1, BitBtn5);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormgzlr3::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormgzlr3::BitBtn6Click);
}

TFormgzlr3::~TFormgzlr3() = default;

EntryBuffer3 &TFormgzlr3::sheetBuffer() const
{
    return static_cast<EntryBuffer3 &>(buffer());
}

void TFormgzlr3::resetHeader()
{
    Edit1->clear();
    Edit10->clear();
}

void TFormgzlr3::sheetSaved()
{
    // The saved sheet leaves an empty grid: the next sheet starts with its style, the header
    // keeping the values of the last one.
    FocusField(Edit1);
}

// --- Header ------------------------------------------------------------------------------------

void TFormgzlr3::BitBtn5Click()
{
    // The search text is wrapped as "%text%", so "A1" matches any style containing A1. After a
    // pick the focus goes to the quantity field.
    headerStyleLookup(Edit1, QLatin1Char('%') + KeyText(Edit1) + QLatin1Char('%'), Edit10);
}

void TFormgzlr3::spSkinButton1Click()
{
    // "新增" has no required-field check of its own; it only lists the steps.
    BitBtn6Click();
}

void TFormgzlr3::BitBtn6Click()
{
    Guard([this] {
        // Any open cell editor is committed first. A commit that fails ends the listing.
        if (!DBGrid1->commitEdit())
            return;
        // When confirmRelist returns false, the current grid is kept as it is.
        if (!sheetBuffer().confirmRelist())
            return;
        // An empty quantity is listed as "0".
        if (Edit10->text().isEmpty())
            Edit10->setText(QStringLiteral("0"));
        const QDate today = Today();
        // An empty month or year is filled from today's date, zero-padded. For example, month 3
        // becomes "03".
        if (ComboBox1->currentText().isEmpty())
            ComboBox1->setEditText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        if (Edit5->text().isEmpty())
            Edit5->setText(QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
        sheetBuffer().listSteps(header(), Edit10->text());
        // Entry continues in the employee column of the buffer's current row.
        focusCell(ColEmployee);
    });
}

// --- The grid ----------------------------------------------------------------------------------

bool TFormgzlr3::headerReady(int column, bool fromButton)
{
    // Only the header style is required. The column and source are used just to decide where the
    // focus goes back.
    if (!KeyText(Edit1).isEmpty())
        return true;
    ShowMessage(QStringLiteral("型号/名称不能为空！"));
    // Coming from the ellipsis button, the focus goes to the header style; from Enter, the same
    // cell is reopened.
    if (fromButton)
        FocusField(Edit1);
    else
        backToCell(column);
    return false;
}

void TFormgzlr3::quantityEntered()
{
    sheet().edit();
    // The row is posted and the next row opens on its employee column. The totals are refreshed
    // after the move.
    postAndMoveOn(ColEmployee);
    buffer().showTotals();
}

void TFormgzlr3::styleLookup()
{
    // Shown in the row only: the sheet is saved under the header style.
    if (!gridStyleLookup(ColStyle).isEmpty())
        focusCell(ColStep);
}

void TFormgzlr3::stepLookup()
{
    SharedQuery &q = sheet();
    // Steps are looked up in the header style, not the row's hh, because the sheet is saved under
    // that style.
    const QString style = KeyText(Edit1);
    SharedQuery &steps = shared("qdcgx");
    const auto closeLookup = qScopeGuard([&steps] { steps.close(); });
    openStepLookup(q.asString(QStringLiteral("gxbh")), style, QStringLiteral("hh,gxbh"));
    if (!PickStep(this, style, NoStepOfStyleMessage)) {
        backToCell(ColStep);
        return;
    }
    // Only the step fields are written; the row's style is left as it stands.
    q.edit();
    q.setFieldText(QStringLiteral("gxbh"), steps.asString(QStringLiteral("gxbh")));
    q.setFieldText(QStringLiteral("gxmc"), steps.asString(QStringLiteral("gxmc")));
    q.setFieldDouble(QStringLiteral("gxdj"), steps.asFloat(QStringLiteral("gxdj")));
    q.setFieldText(QStringLiteral("dw"), steps.asString(QStringLiteral("dw")));
    focusCell(ColEmployee);
}

void TFormgzlr3::employeeLookup(bool fromButton)
{
    SharedQuery &q = sheet();
    SharedQuery &people = shared("qdcry");
    const auto closeLookup = qScopeGuard([&people] { people.close(); });
    openEmployeeLookup(q.asString(QStringLiteral("ygbh")));
    // The not-found message differs depending on whether the ellipsis button or Enter started the
    // lookup.
    const QString notFound = fromButton
        ? QStringLiteral("没有您需要查询的数据(员工记录不存在)!")
        : QStringLiteral("没有您需要查询的数据(没有查询到员工记录)!");
    if (!PickEmployee(this, notFound)) {
        backToCell(ColEmployee);
        return;
    }
    const QString name = people.asString(QStringLiteral("ygxm"));
    q.edit();
    q.setFieldText(QStringLiteral("ygbh"), people.asString(QStringLiteral("ygbh")));
    q.setFieldText(QStringLiteral("ygxm"), name);
    q.setFieldText(QStringLiteral("bmmc"), people.asString(QStringLiteral("bmmc")));
    // The initials column is derived from the chosen name instead of being read from the lookup.
    q.setFieldText(QStringLiteral("pyzjh"), PinyinInitials(name));
    focusCell(ColQuantity);
}
