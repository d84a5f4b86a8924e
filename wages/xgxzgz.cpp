// riridivu - piece-rate and hourly wage program
#include "xgxzgz.h"

#include "tabwindow.h"
#include "wagemonth.h"
#include "xzgzfields.h"

#include <common/buttonrow.h>
#include <common/datefield.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgxzgz::TFormxgxzgz(qint64 iid, QWidget *owner)
    : QDialog(owner)
    , m_iid(iid)
{
    QVBoxLayout *layout = SetUpEditDialog(this, "Formxgxzgz", QStringLiteral("修改行政人员工资"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    m_fields = new TAdminWageFields(this, grid);
    // Number and name are read-only: the row stays with its employee.
    m_fields->Edit4->setReadOnly(true);
    m_fields->Edit5->setReadOnly(true);
    // The remark belongs to the dialog, not to the fields object, so it sits on grid row 5 below
    // their rows 0 to 4 and ini clears it separately.
    m_ebzsm = new QLineEdit(this);
    m_ebzsm->setObjectName(QStringLiteral("ebzsm"));
    grid->addWidget(new QLabel(QStringLiteral("备注"), this), 5, 0, Qt::AlignRight);
    grid->addWidget(m_ebzsm, 5, 1, 1, 6);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "确定", &TFormxgxzgz::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormxgxzgz::BitBtn2Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // A date picked for Edit3 through BitBtn7 moves focus on to the remark.
    connect(AttachDatePicker(m_fields->Edit3, m_fields->BitBtn7, ButtonMode::Always),
            &TDatePickerLink::picked, this,
            [this] { FocusField(m_ebzsm); });
}

void TFormxgxzgz::ini()
{
    m_fields->reset();
    m_ebzsm->clear();
}

void TFormxgxzgz::BitBtn1Click()
{
    Guard([this] {
        // read throws on an empty number or name or on text that does not convert, and done is
        // then never reached.
        const AdminWageRecord record = m_fields->read();
        // A second row of the employee's month would be counted twice.
        if (WageMonthRowExists(QStringLiteral("x_xzgzb"), record.nf, record.yf, record.ygbh,
                               m_iid)) {
            ShowMessage(QStringLiteral("此员工在本年月记录已录入了！"));
            return;
        }
        // m_record changes only here, after the duplicate check, so record() holds a default
        // record unless 确定 went through.
        m_record = record;
        // exec returns IdYes here and IdNo from 返回, so callers compare with IdYes, not Accepted.
        done(IdYes);
    });
}

void TFormxgxzgz::BitBtn2Click()
{
    done(IdNo);
}
