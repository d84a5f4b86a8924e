// riridivu - piece-rate and hourly wage program
#include "xzhh.h"

#include "drhh.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxzhh::TFormxzhh(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzhh"));
    setWindowTitle(QStringLiteral("新增型号/名称"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    auto *label = new QLabel(QStringLiteral("型号/名称"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setMaxLength(StyleNameMaxLength);
    m_edit1->setMinimumWidth(240);
    label->setBuddy(m_edit1);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit1, 0, 1);

    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    // Enter in the name saves it, so names can be typed one after another.
    save->setDefault(true);
    back->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(back);
    grid->addLayout(buttons, 1, 0, 1, 2);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &TFormxzhh::BitBtn1Click);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzhh::BitBtn1Click()
{
    Guard([this] {
        // Blanks around a name would make a second style that looks like the first.
        const QString name = Trim(m_edit1->text());
        if (name.isEmpty()) {
            ShowMessage(QStringLiteral("型号/名称不能为空！"));
            m_edit1->setFocus();
            Abort();
        }
        {
            Transaction transaction;
            SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
            qup.close();
            qup.clearSql();
            qup.addSql(QStringLiteral("delete from x_hhb where hh= :hh "));
            qup.setText(QStringLiteral("hh"), name);
            qup.exec();
            SharedQuery &qins = dbhouse().query(QStringLiteral("qins"));
            qins.close();
            qins.clearSql();
            qins.addSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
            qins.setText(QStringLiteral("hh"), name);
            qins.exec();
            transaction.commit();
        }
        m_edit1->clear();
        m_edit1->setFocus();
        emit saved();
    });
}
