// riridivu - piece-rate and hourly wage program
#include "xghh.h"

#include "drhh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxghh::TFormxghh(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxghh"));
    setWindowTitle(QStringLiteral("修改产品名称/型号"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    auto *label = new QLabel(QStringLiteral("产品名称/型号"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setMaxLength(StyleNameMaxLength);
    m_edit1->setMinimumWidth(240);
    label->setBuddy(m_edit1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit1, 0, 1);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { done(Confirmed); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(Cancelled); });
}

void TFormxghh::setName(const QString &name)
{
    m_edit1->setText(name);
    m_edit1->selectAll();
}

QString TFormxghh::name() const
{
    return m_edit1->text();
}
