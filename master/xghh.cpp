// riridivu - piece-rate and hourly wage program
#include "xghh.h"

#include <QLineEdit>
#include <QPushButton>

TFormxghh::TFormxghh(QWidget *parent)
    : TStyleNameForm(QStringLiteral("Formxghh"), QStringLiteral("修改产品名称/型号"),
                     QStringLiteral("产品名称/型号"), QStringLiteral("确定"),
                     QStringLiteral("取消"), parent)
{
    // The two buttons close with the enum values, so callers compare exec() with Confirmed (6) or
    // Cancelled (7).
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { done(Confirmed); });
    connect(m_rejectButton, &QPushButton::clicked, this, [this] { done(Cancelled); });
}

void TFormxghh::setName(const QString &name)
{
    m_edit1->setText(name);
    // The old name is selected, so typing replaces it whole.
    m_edit1->selectAll();
}

QString TFormxghh::name() const
{
    return m_edit1->text();
}
