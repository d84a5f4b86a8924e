// riridivu - piece-rate and hourly wage program
#include "timedworkfields.h"

#include "wageform.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// One form of timed-work fields in a three-row grid of label, field and optional button cells. The
// window and the dialog drive it through its public edits. Typing in the rate or hours edit
// recomputes the amount through SetAmount. m_keepAmount suppresses that while figures are zeroed.
// m_quietAmount decides whether a failed conversion is reported through Guard or dropped. The
// employee button looks up the typed number, then copies the number, name, rate and department
// from the shared query qdcry. loadRow fills every field from a listed row and remembers its
// employee number, and record() converts the fields back into a TimedWork for the save functions
// in wageentries.
TTimedWorkFields::TTimedWorkFields(bool quietAmount, QWidget *parent)
    : QWidget(parent), m_quietAmount(quietAmount)
{
    setObjectName(QStringLiteral("TimedWorkFields"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    Edit1 = NewEdit("Edit1", this, 50);
    Edit2 = NewEdit("Edit2", this, 40);
    Edit3 = NewEdit("Edit3", this, 90);
    BitBtn7 = MakeButton(this, "BitBtn7", QStringLiteral("选择"));
    Edit4 = NewEdit("Edit4", this, 80);
    BitBtn6 = MakeButton(this, "BitBtn6", QStringLiteral("选择"));
    Edit5 = NewEdit("Edit5", this, 80);
    Edit6 = NewEdit("Edit6", this, 60);
    Edit7 = NewEdit("Edit7", this, 60);
    Edit10 = NewEdit("Edit10", this, 70);
    ComboBox2 = NewTextList("ComboBox2", this);
    ComboBox1 = NewTextList("ComboBox1", this);
    // The department combo and its label are placed but hidden. They still carry bmmc through
    // loadRow, the lookup and record.
    ComboBox1->hide();
    QLabel *departmentLabel = NewLabel(QStringLiteral("部门名称"), this, "Label10");
    departmentLabel->hide();

    // Each call takes up to three grid columns (label, field, button), so the second and third
    // groups start at columns 3 and 6. The stretches on columns 1, 4 and 7 widen only the field
    // columns, with column 7 getting twice the share.
    auto place = [&](int row, int column, const QString &label, QWidget *field,
                     QWidget *extra = nullptr) {
        grid->addWidget(NewLabel(label, this), row, column);
        grid->addWidget(field, row, column + 1);
        if (extra)
            grid->addWidget(extra, row, column + 2);
    };
    place(0, 0, QStringLiteral("工资年份"), Edit1);
    place(0, 3, QStringLiteral("工资月份"), Edit2);
    place(0, 6, QStringLiteral("登记日期"), Edit3, BitBtn7);
    place(1, 0, QStringLiteral("员工编号"), Edit4, BitBtn6);
    place(1, 3, QStringLiteral("员工姓名"), Edit5);
    place(1, 6, QStringLiteral("计时单价"), Edit6);
    place(2, 0, QStringLiteral("工作小时数"), Edit7);
    place(2, 3, QStringLiteral("计时金额"), Edit10);
    place(2, 6, QStringLiteral("备注"), ComboBox2);
    grid->addWidget(departmentLabel, 3, 0);
    grid->addWidget(ComboBox1, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(7, 2);

    connect(AttachDatePicker(Edit3, BitBtn7, ButtonMode::Always), &TDatePickerLink::picked, this,
            [this] { FocusField(Edit4); });
    connect(BitBtn6, &QPushButton::clicked, this, &TTimedWorkFields::BitBtn6Click);
    // Any change to either edit recomputes the amount and overwrites one typed by hand, including
    // changes made by code.
    connect(Edit6, &QLineEdit::textChanged, this, &TTimedWorkFields::amountChanged);
    connect(Edit7, &QLineEdit::textChanged, this, &TTimedWorkFields::amountChanged);
}

void TTimedWorkFields::amountChanged()
{
    if (m_keepAmount)
        return;
    if (!m_quietAmount) {
        Guard([this] { SetAmount(Edit10, Edit7, Edit6); });
        return;
    }
    try {
        // In quiet mode a ConversionError from a half-typed figure is swallowed, so typing is not
        // interrupted by messages. Other exceptions still propagate.
        SetAmount(Edit10, Edit7, Edit6);
    } catch (const ConversionError &) {
    }
}

void TTimedWorkFields::BitBtn6Click()
{
    Guard([this] {
        // When LookupEmployee returns false, Abort stops here before any field changes.
        if (!LookupEmployee(window(), Edit4->text()))
            Abort();
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        Edit4->setText(qdcry.asString(QStringLiteral("ygbh")));
        Edit5->setText(qdcry.asString(QStringLiteral("ygxm")));
        // Setting the rate fires amountChanged, so the amount is recomputed with the looked-up
        // rate and the hours already entered.
        Edit6->setText(FloatToStr(qdcry.asFloat(QStringLiteral("jsdj"))));
        ComboBox1->setEditText(qdcry.asString(QStringLiteral("bmmc")));
        FocusField(Edit6);
    });
}

void TTimedWorkFields::loadRemarks()
{
    FillList(ComboBox2, QStringLiteral("select * from x_bzb order by bzsm "));
    // With no TGlobal instance the combo keeps whatever text FillList left.
    if (TGlobal *global = TGlobal::instance())
        ComboBox2->setEditText(global->strjbzsm);
}

void TTimedWorkFields::loadRow(const SharedQuery &q)
{
    Edit1->setText(q.asString(QStringLiteral("nf")));
    Edit2->setText(q.asString(QStringLiteral("yf")));
    Edit3->setText(q.asString(QStringLiteral("drq")));
    m_loadedNumber = q.asString(QStringLiteral("ygbh"));
    Edit4->setText(m_loadedNumber);
    Edit5->setText(q.asString(QStringLiteral("ygxm")));
    Edit6->setText(FloatToStr(q.asFloat(QStringLiteral("jsdj"))));
    Edit7->setText(FloatToStr(q.asFloat(QStringLiteral("xss"))));
    Edit10->setText(FloatToStr(q.asFloat(QStringLiteral("jsje"))));
    ComboBox2->setEditText(q.asString(QStringLiteral("bzsm")));
    ComboBox1->setEditText(q.asString(QStringLiteral("bmmc")));
}

void TTimedWorkFields::zeroEmptyFigures()
{
    // Writing "0" into an empty rate or hours edit would otherwise fire amountChanged and replace
    // the amount. The flag holds the amount while ZeroEmpty runs.
    m_keepAmount = true;
    ZeroEmpty({Edit6, Edit7, Edit10});
    m_keepAmount = false;
}

TimedWork TTimedWorkFields::record() const
{
    TimedWork row;
    row.jsje = StrToFloat(Edit10->text());
    // Each conversion may throw. The month goes through WageMonthOfText, which shows a message and
    // aborts for values such as "0" or "13".
    row.nf = StrToInt(Edit1->text());
    row.yf = WageMonthOfText(Edit2->text());
    row.jsdj = StrToFloat(Edit6->text());
    row.xss = StrToFloat(Edit7->text());
    row.drq = StrToDateTime(Edit3->text());
    row.ygbh = KeyText(Edit4);
    row.ygxm = Edit5->text();
    row.bmmc = ComboBox1->currentText();
    row.bzsm = ComboBox2->currentText();
    return row;
}
