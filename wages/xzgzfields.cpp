// riridivu - piece-rate and hourly wage program
#include "xzgzfields.h"

#include "tabwindow.h"
#include "wageentries.h"
#include "wageform.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Creates the widgets on parent and lays them into the caller's grid, rows 0 to 4 and columns 0 to
// 6; the optional lookup button goes right of the number field.
TAdminWageFields::TAdminWageFields(QWidget *parent, QGridLayout *grid, QPushButton *lookup)
    : QObject(parent)
{
    auto edit = [parent](const char *name, int width) {
        return NewFixedEdit(name, parent, width);
    };
    auto label = [parent](const char *text) { return NewLabel(QString::fromUtf8(text), parent); };
    Edit1 = edit("Edit1", 70);
    Edit2 = edit("Edit2", 50);
    Edit3 = edit("Edit3", 100);
    BitBtn7 = MakeButton(parent, "BitBtn7", QStringLiteral("选择"));
    Edit4 = edit("Edit4", 100);
    Edit5 = edit("Edit5", 100);
    Edit6 = edit("Edit6", 90);
    Edit7 = edit("Edit7", 90);
    Edit10 = edit("Edit10", 90);
    Edit8 = edit("Edit8", 90);
    Edit9 = edit("Edit9", 90);
    BitBtn8 = MakeButton(parent, "BitBtn8", QStringLiteral("计算总工资"));
    BitBtn7->setFixedWidth(BitBtn7->fontMetrics().horizontalAdvance(BitBtn7->text()) + 20);

    grid->addWidget(label("工资年份"), 0, 0, Qt::AlignRight);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(label("工资月份"), 0, 2, Qt::AlignRight);
    grid->addWidget(Edit2, 0, 3);
    grid->addWidget(label("登记日期"), 0, 4, Qt::AlignRight);
    grid->addWidget(Edit3, 0, 5);
    grid->addWidget(BitBtn7, 0, 6);
    grid->addWidget(label("员工编号"), 1, 0, Qt::AlignRight);
    auto *number = new QHBoxLayout;
    number->setSpacing(4);
    number->addWidget(Edit4);
    // Without a lookup button the number field stands alone before a stretch.
    if (lookup) {
        lookup->setFixedWidth(lookup->fontMetrics().horizontalAdvance(lookup->text()) + 20);
        number->addWidget(lookup);
    }
    number->addStretch(1);
    grid->addLayout(number, 1, 1, 1, 3);
    grid->addWidget(label("员工姓名"), 1, 4, Qt::AlignRight);
    grid->addWidget(Edit5, 1, 5);
    grid->addWidget(label("底薪"), 2, 0, Qt::AlignRight);
    grid->addWidget(Edit6, 2, 1, 1, 3);
    grid->addWidget(label("奖金"), 2, 4, Qt::AlignRight);
    grid->addWidget(Edit7, 2, 5);
    grid->addWidget(label("加班"), 3, 0, Qt::AlignRight);
    grid->addWidget(Edit10, 3, 1, 1, 3);
    grid->addWidget(label("扣款"), 3, 4, Qt::AlignRight);
    grid->addWidget(Edit8, 3, 5);
    grid->addWidget(label("总工资"), 4, 0, Qt::AlignRight);
    grid->addWidget(Edit9, 4, 1, 1, 3);
    grid->addWidget(BitBtn8, 4, 4, 1, 2, Qt::AlignLeft);

    connect(BitBtn8, &QPushButton::clicked, this, &TAdminWageFields::BitBtn8Click);
    // Every amount edit recomputes the total as it changes; typing into the total itself (Edit9)
    // triggers nothing, so a hand-typed total stays until an amount changes.
    for (QLineEdit *amount : {Edit6, Edit7, Edit10, Edit8})
        connect(amount, &QLineEdit::textChanged, this, &TAdminWageFields::BitBtn8Click);
}

void TAdminWageFields::BitBtn8Click()
{
    // Writing "0" into an empty amount changes it again; one computation is enough.
    if (m_computing)
        return;
    m_computing = true;
    try {
        // Empty fields, the total included, become 0 first, so an amount erased entirely turns
        // into 0 at once.
        for (QLineEdit *e : {Edit6, Edit7, Edit10, Edit8, Edit9}) {
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        }
        // Example: base 3000, bonus 500, overtime 200 and deduction 100 give 3000 + 500 + 200 -
        // 100 = 3600 in Edit9.
        const double total = StrToFloat(Edit6->text()) + StrToFloat(Edit7->text())
            + StrToFloat(Edit10->text()) - StrToFloat(Edit8->text());
        Edit9->setText(FloatToStr(total));
    } catch (const std::exception &) {
        // A number still being typed: the total waits for it.
    }
    // The flag is cleared after the catch, so a text that does not convert does not block later
    // computations.
    m_computing = false;
}

void TAdminWageFields::reset()
{
    const QDate today = Today();
    Edit1->setText(IntToStr(today.year()));
    // The month is two digits: March gives 03.
    Edit2->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    Edit3->setText(DateToStr(today));
    // Each emptied amount is refilled with 0 through its textChanged, and the closing computation
    // covers fields that were already empty, so all amounts and the total read 0.
    for (QLineEdit *e : {Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
    BitBtn8Click();
}

// Setting an amount recomputes the total with the other fields' old texts; Edit9 is written last,
// so the stored zgzje is what stays shown.
void TAdminWageFields::load(const SharedQuery &row)
{
    Edit1->setText(IntToStr(row.asInteger(QStringLiteral("nf"))));
    Edit2->setText(IntToStr(row.asInteger(QStringLiteral("yf"))));
    Edit3->setText(DisplayDateText(row.asDateTime(QStringLiteral("drq"))));
    Edit4->setText(row.asString(QStringLiteral("ygbh")));
    Edit5->setText(row.asString(QStringLiteral("ygxm")));
    Edit6->setText(row.asString(QStringLiteral("dxje")));
    Edit7->setText(row.asString(QStringLiteral("jjje")));
    Edit10->setText(row.asString(QStringLiteral("jbje")));
    Edit8->setText(row.asString(QStringLiteral("kkje")));
    Edit9->setText(row.asString(QStringLiteral("zgzje")));
}

AdminWageRecord TAdminWageFields::read() const
{
    // The checks run before any conversion, so an empty number or name is reported first; a text
    // that does not convert throws from StrToInt, StrToFloat or StrToDateTime.
    RequireFields({{Edit4, "员工编号不能为空！"}, {Edit5, "员工姓名不能为空！"}});
    AdminWageRecord r;
    r.nf = StrToInt(Edit1->text());
    r.yf = WageMonthOfText(Edit2->text());
    r.ygbh = KeyText(Edit4);
    r.ygxm = Edit5->text();
    r.dxje = StrToFloat(Edit6->text());
    r.jjje = StrToFloat(Edit7->text());
    r.jbje = StrToFloat(Edit10->text());
    r.kkje = StrToFloat(Edit8->text());
    // The total is taken as shown, not recomputed from the amounts.
    r.zgzje = StrToFloat(Edit9->text());
    r.drq = StrToDateTime(Edit3->text());
    return r;
}
