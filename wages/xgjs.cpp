// riridivu - piece-rate and hourly wage program
#include "xgjs.h"

#include "wageform.h"
#include "timedworkfields.h"

#include <common/buttonrow.h>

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
                 {{"BitBtn1", "确定", &QDialog::accept}, {"BitBtn2", "取消", &QDialog::reject}});
    layout->addLayout(buttons);
    // Enter does not move on in the dialog, nor does it answer it.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        OnEnter(e, [] {});
}
