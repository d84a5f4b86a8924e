// riridivu - piece-rate and hourly wage program
#include "xzhh.h"

#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QLineEdit>
#include <QPushButton>

TFormxzhh::TFormxzhh(QWidget *parent)
    : TStyleNameForm(QStringLiteral("Formxzhh"), QStringLiteral("新增型号/名称"),
                     QStringLiteral("型号/名称"), QStringLiteral("保存"), QStringLiteral("返回"),
                     parent)
{
    // Enter in the name saves it, so names can be typed one after another.
    connect(m_acceptButton, &QPushButton::clicked, this, &TFormxzhh::BitBtn1Click);
    connect(m_rejectButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzhh::BitBtn1Click()
{
    Guard([this] {
        // Blanks around a name would make a second style that looks like the first.
        const QString name = RequireKey(m_edit1, QStringLiteral("型号/名称不能为空！"));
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
        FocusField(m_edit1);
        emit saved();
    });
}
