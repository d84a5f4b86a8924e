// riridivu - piece-rate and hourly wage program
#include "xgyg.h"

#include "ygcx.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxgyg::TFormxgyg(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgyg"));
    setWindowTitle(QStringLiteral("修改部门和单价"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // A department is typed as it stands: no inline completion, no item added on Enter.
    m_comboBox1->setEditable(true);
    m_comboBox1->setCompleter(nullptr);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox1->setMaxVisibleItems(30);
    m_edit3 = new QLineEdit(this);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    for (QWidget *w : {static_cast<QWidget *>(m_edit1), static_cast<QWidget *>(m_edit2),
                       static_cast<QWidget *>(m_comboBox1), static_cast<QWidget *>(m_edit3)})
        w->setFixedWidth(180);

    grid->addWidget(label("Label1", "员工编号"), 0, 0);
    grid->addWidget(m_edit1, 0, 1);
    grid->addWidget(label("Label2", "员工姓名"), 1, 0);
    grid->addWidget(m_edit2, 1, 1);
    grid->addWidget(label("Label3", "所属部门"), 2, 0);
    grid->addWidget(m_comboBox1, 2, 1);
    grid->addWidget(label("Label4", "计时单价"), 3, 0);
    grid->addWidget(m_edit3, 3, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {save, back}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    grid->addLayout(row, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &TFormxgyg::BitBtn1Click);
    connect(back, &QPushButton::clicked, this, &TFormxgyg::BitBtn2Click);
}

void TFormxgyg::loadDepartments()
{
    FillDepartmentList(m_comboBox1);
}

void TFormxgyg::setEmployee(const QString &number, const QString &name,
                            const QString &department, const QString &rate)
{
    m_edit1->setText(number);
    m_edit2->setText(name);
    m_comboBox1->setEditText(department);
    m_edit3->setText(rate);
}

void TFormxgyg::BitBtn1Click()
{
    Guard([this] {
        if (m_edit1->text().isEmpty()) {
            ShowMessage(QStringLiteral("员工编号不能为空！"));
            Abort();
        }
        if (m_edit2->text().isEmpty()) {
            ShowMessage(QStringLiteral("员工姓名不能为空！"));
            Abort();
        }
        if (m_edit3->text().isEmpty())
            m_edit3->setText(QStringLiteral("0"));
        // Converted before anything is written: a rate that is no number changes nothing.
        const double rate = StrToFloat(m_edit3->text());

        {
            // The employee and the names in the records change together or not at all.
            Transaction transaction;
            SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
            qup.close();
            qup.clearSql();
            qup.addSql(QStringLiteral(
                "update ryk  set bmmc= :bmmc,jsdj= :jsdj,ygxm= :ygxm where ygbh= :ygbh "));
            qup.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
            qup.setDouble(QStringLiteral("jsdj"), rate);
            qup.setText(QStringLiteral("ygxm"), m_edit2->text());
            qup.setText(QStringLiteral("ygbh"), m_edit1->text());
            qup.exec();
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
        }

        SharedQuery &qyg = dbhouse().query(QStringLiteral("qyg"));
        if (!qyg.sql().isEmpty()) {
            // The grid behind follows the query even when the reopening fails.
            try {
                qyg.close();
                qyg.reopen();
            } catch (...) {
                emit listChanged();
                throw;
            }
            emit listChanged();
        }
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}

void TFormxgyg::BitBtn2Click()
{
    close();
}
