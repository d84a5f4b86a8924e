// riridivu - piece-rate and hourly wage program
#include "xgyg.h"

#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QLineEdit>

TFormxgyg::TFormxgyg(QWidget *owner)
    : TEmployeeForm(owner, QStringLiteral("Formxgyg"), QStringLiteral("修改部门和单价"))
{
    m_edit1->setReadOnly(true);
}

void TFormxgyg::loadDepartments()
{
    FillDepartmentList(m_comboBox1);
}

void TFormxgyg::setEmployee(const ListedRow &row, const QString &number, const QString &name,
                            const QString &department, const QString &rate)
{
    m_row = row;
    m_edit1->setText(number);
    m_edit2->setText(name);
    m_comboBox1->setEditText(department);
    m_edit3->setText(rate);
}

void TFormxgyg::BitBtn1Click()
{
    Guard([this] {
        checkRequired();
        // Converted before anything is written: a rate that is no number changes nothing.
        const double rate = takeRate();

        // An employee changed or removed elsewhere meanwhile: nothing is written, the list shows
        // what is stored now, and the dialog closes after the message.
        RereadOnRowChanged(
            [&] {
                // The employee and the names in the records change together or not at all.
                Transaction transaction;
                SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
                qup.close();
                qup.clearSql();
                qup.addSql(QStringLiteral(
                    "update ryk  set bmmc= :bmmc,jsdj= :jsdj,ygxm= :ygxm where iid= :iid "));
                qup.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
                qup.setDouble(QStringLiteral("jsdj"), rate);
                qup.setText(QStringLiteral("ygxm"), m_edit2->text());
                qup.execOnRow(m_row);
                qup.close();
                qup.clearSql();
                // The records' initials follow their name, so a search by initials finds them.
                qup.addSql(QStringLiteral("update jjgzbak set ygxm= :ygxm, pyzjh= :pyzjh "
                                          "where ygbh= :ygbh "));
                qup.setText(QStringLiteral("ygxm"), m_edit2->text());
                qup.setText(QStringLiteral("pyzjh"), PinyinInitials(m_edit2->text()));
                qup.setText(QStringLiteral("ygbh"), m_edit1->text());
                qup.exec();
                transaction.commit();
            },
            [this] {
                reopenList();
                reject();
            });

        reopenList();
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}
