// riridivu - piece-rate and hourly wage program
#include "xgjs.h"

#include "wageform.h"
#include "timedworkfields.h"

#include <common/buttonrow.h>
#include <common/guard.h>
#include <common/helpers.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TFormxgjs::TFormxgjs(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgjs"));
    setWindowTitle(QStringLiteral("修改信息"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_fields = new TTimedWorkFields(true, this);
    layout->addWidget(m_fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "确定", &TFormxgjs::BitBtn1Click}, {"BitBtn2", "取消", &QDialog::reject}});
    layout->addLayout(buttons);
    // Enter does not move on in the dialog, nor does it answer it.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}

void TFormxgjs::BitBtn1Click()
{
    Guard([this] {
        RequireFields({{m_fields->Edit4, "员工编号不能为空！"},
                       {m_fields->Edit5, "员工姓名不能为空！"}});
        // Another number must name an employee of the list: the row takes his name and
        // department. The row's own employee may have left the list.
        if (KeyText(m_fields->Edit4) != KeyText(m_fields->loadedNumber())) {
            const ListedEmployee employee = RequireListedEmployee(m_fields->Edit4);
            m_fields->Edit4->setText(employee.ygbh);
            m_fields->Edit5->setText(employee.ygxm);
            m_fields->ComboBox1->setEditText(employee.bmmc);
        }
        accept();
    });
}
