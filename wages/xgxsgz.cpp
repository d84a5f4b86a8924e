// riridivu - piece-rate and hourly wage program
#include "xgxsgz.h"

#include "wageform.h"
#include "salesfields.h"

#include <common/buttonrow.h>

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
    for (int n : {1, 2}) {
        QLineEdit *e = m_fields->edit(n);
        e->setReadOnly(true);
        e->setStyleSheet(QStringLiteral("background: #e8e8e8"));
    }
    m_fields->edit(12)->setText(QStringLiteral("0"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn2", "确定", &QDialog::accept}, {"BitBtn3", "返回", &QDialog::reject}});
    AddButtonRow<TFormxgxsgz>(nullptr, this, {{"ini", "ini", &TFormxgxsgz::iniClick}})
        .first()
        ->hide();
    layout->addLayout(buttons);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}

void TFormxgxsgz::iniClick()
{
    m_fields->edit(13)->setText(ThisYearText());
    m_fields->edit(14)->setText(ThisMonthText());
    m_fields->clearFigures();
    m_fields->edit(1)->clear();
}
