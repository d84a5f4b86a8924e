// riridivu - piece-rate and hourly wage program
#include "xzyg.h"

#include "ygcx.h"

#include <common/convert.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormxzyg::TFormxzyg(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzyg"));
    setWindowTitle(QStringLiteral("新增员工"));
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
    InstallNumericKeyFilter(m_edit3);
    for (QWidget *w : {static_cast<QWidget *>(m_edit1), static_cast<QWidget *>(m_edit2),
                       static_cast<QWidget *>(m_comboBox1), static_cast<QWidget *>(m_edit3)})
        w->setFixedWidth(180);

    grid->addWidget(label("Label1", "员工编号"), 0, 0);
    grid->addWidget(m_edit1, 0, 1);
    grid->addWidget(label("Label5", "(长度设置一样比如：001、002等)"), 0, 2);
    grid->addWidget(label("Label2", "员工姓名"), 1, 0);
    grid->addWidget(m_edit2, 1, 1);
    grid->addWidget(label("Label3", "所属部门"), 2, 0);
    grid->addWidget(m_comboBox1, 2, 1);
    grid->addWidget(label("Label6", "(可以直接输入，输入一次自动保存)"), 2, 2);
    grid->addWidget(label("Label4", "计时单价"), 3, 0);
    grid->addWidget(m_edit3, 3, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {save, back}) {
        // Enter belongs to the fields, never to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    grid->addLayout(row, 4, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &TFormxzyg::BitBtn1Click);
    connect(back, &QPushButton::clicked, this, &TFormxzyg::BitBtn2Click);
    m_edit1->installEventFilter(this);
    m_edit2->installEventFilter(this);

    Guard([this] { FillDepartmentList(m_comboBox1); });
}

bool TFormxzyg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_edit1)
                m_edit2->setFocus();
            else if (watched == m_edit2)
                m_comboBox1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TFormxzyg::countWhere(const QString &field, const QString &value)
{
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    // field is one of this dialog's two column names, never typed text.
    qcx.addSql(QStringLiteral("select count(*) as expr1001 from ryk where %1= :%1 ").arg(field));
    qcx.setText(field, value);
    qcx.open();
    const int count = int(qcx.asInteger(QStringLiteral("expr1001")));
    qcx.close();
    return count;
}

void TFormxzyg::BitBtn1Click()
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
        if (countWhere(QStringLiteral("ygbh"), m_edit1->text()) != 0) {
            ShowMessage(QStringLiteral("员工编号相同，不能保存！"));
            Abort();
        }
        if (countWhere(QStringLiteral("ygxm"), m_edit2->text()) != 0) {
            ShowMessage(QStringLiteral(
                "员工姓名相同，不能保存(建议比如张三姓名相同的，在张三后加个2，张三2)！"));
            Abort();
        }
        if (m_edit3->text().isEmpty())
            m_edit3->setText(QStringLiteral("0"));
        // Converted before the insert, so a rate that is no number writes nothing.
        const double rate = StrToFloat(m_edit3->text());

        SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
        qin.close();
        qin.clearSql();
        qin.addSql(QStringLiteral("insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) "
                                  "values(:ygbh,:ygxm,:bmmc,:jsdj,:pyzjh)"));
        qin.setText(QStringLiteral("ygbh"), m_edit1->text());
        qin.setText(QStringLiteral("ygxm"), m_edit2->text());
        qin.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
        qin.setDouble(QStringLiteral("jsdj"), rate);
        qin.setText(QStringLiteral("pyzjh"), PinyinInitials(m_edit2->text()));
        qin.exec();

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

        FillDepartmentList(m_comboBox1);
        m_edit1->clear();
        m_edit2->clear();
        m_comboBox1->clearEditText();
        m_edit1->setFocus();
    });
}

void TFormxzyg::BitBtn2Click()
{
    close();
}
