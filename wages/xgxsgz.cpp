// riridivu - piece-rate and hourly wage program
#include "xgxsgz.h"

#include "salesfields.h"
#include "wageentries.h"
#include "wageform.h"
#include "wagemonth.h"

#include <common/buttonrow.h>
#include <common/guard.h>
#include <common/messages.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFormxgxsgz::TFormxgxsgz(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgxsgz"));
    setWindowTitle(QStringLiteral("修改销售人员工资"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("销售工资录入"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    m_fields = new TSalesWageFields(true, box);
    boxLayout->addWidget(m_fields);
    layout->addWidget(box);
    // Number and name stay as loaded: both are read-only and greyed, so the record keeps the
    // stored employee.
    for (int n : {1, 2}) {
        QLineEdit *e = m_fields->edit(n);
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #e8e8e8"));
    }
    // Field 12 opens with 0 instead of empty.
    m_fields->edit(12)->setText(QStringLiteral("0"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn2", "确定", &TFormxgxsgz::BitBtn2Click},
                  {"BitBtn3", "返回", &QDialog::reject}});
    // The ini button is made without a layout and hidden at once: it only carries the name, and
    // callers invoke iniClick directly before loading a row.
    AddButtonRow<TFormxgxsgz>(nullptr, this, {{"ini", "ini", &TFormxgxsgz::iniClick}})
        .first()
        ->hide();
    layout->addLayout(buttons);
    // Enter is bound to nothing in every line edit, so it neither moves focus nor closes the
    // dialog.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}

// Only the number in field 1 is cleared of the employee; the name in field 2 stays.
void TFormxgxsgz::iniClick()
{
    m_fields->edit(13)->setText(ThisYearText());
    m_fields->edit(14)->setText(ThisMonthText());
    m_fields->clearFigures();
    m_fields->edit(1)->clear();
}

void TFormxgxsgz::BitBtn2Click()
{
    Guard([this] {
        // Checked while the texts are still on screen: a refusal loses no edit.
        const SalesWage row = m_fields->record();
        // m_iid leaves the edited row out, so keeping its own month is no duplicate; before
        // setRowId it is -1.
        if (WageMonthRowExists(QStringLiteral("x_xsgzb"), row.nf, row.yf, row.ygbh, m_iid)) {
            ShowMessage(QStringLiteral("此员工在本年月记录已录入了！"));
            return;
        }
        accept();
    });
}
