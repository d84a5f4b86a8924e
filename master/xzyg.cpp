// riridivu - piece-rate and hourly wage program
#include "xzyg.h"

#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/enterkeys.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// The base form gets the object name and the caption "新增员工". This constructor only adds the
// numeric filter on m_edit3, two hints, Enter handling and the department list.
TFormxzyg::TFormxzyg(QWidget *owner)
    : TEmployeeForm(owner, QStringLiteral("Formxzyg"), QStringLiteral("新增员工"))
{
    InstallNumericKeyFilter(m_edit3);
    addHint(0, "Label5", "(长度设置一样比如：001、002等)");
    addHint(2, "Label6", "(可以直接输入，输入一次自动保存)");

    // Only the number and name fields are routed through this class's eventFilter. Enter moves
    // from the number to the name, and from the name to the department box.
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
                FocusField(m_edit2);
            else if (watched == m_edit2)
                FocusField(m_comboBox1);
            // Enter is consumed on these fields and is not passed to the base filter. Every other
            // key goes to TEmployeeForm::eventFilter.
            return true;
        }
    }
    return TEmployeeForm::eventFilter(watched, event);
}

// Counts the ryk rows whose field equals value. For example, field "ygbh" builds "... where ygbh=
// :ygbh" with value bound as text. The shared query "qcx" is closed again before the count is
// returned.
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
        checkRequired();
        const QString number = KeyText(m_edit1);
        // The number is checked before the name, so when both repeat only the number message is
        // shown.
        if (countWhere(QStringLiteral("ygbh"), number) != 0) {
            ShowMessage(QStringLiteral("员工编号相同，不能保存！"));
            Abort();
        }
        if (countWhere(QStringLiteral("ygxm"), m_edit2->text()) != 0) {
            ShowMessage(QStringLiteral(
                "员工姓名相同，不能保存(建议比如张三姓名相同的，在张三后加个2，张三2)！"));
            Abort();
        }
        // Converted before the insert, so a rate that is no number writes nothing.
        const double rate = takeRate();

        SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
        qin.close();
        qin.clearSql();
        qin.addSql(QStringLiteral("insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) "
                                  "values(:ygbh,:ygxm,:bmmc,:jsdj,:pyzjh)"));
        qin.setText(QStringLiteral("ygbh"), number);
        qin.setText(QStringLiteral("ygxm"), m_edit2->text());
        qin.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
        qin.setDouble(QStringLiteral("jsdj"), rate);
        // pyzjh stores the pinyin initials of the name, the column the employee list searches on.
        qin.setText(QStringLiteral("pyzjh"), PinyinInitials(m_edit2->text()));
        qin.exec();

        reopenList();

        // The list is refilled after the insert so a department typed for the first time is
        // offered for the next employee. The number, name and department text are then cleared and
        // focus returns to the number for the next entry.
        FillDepartmentList(m_comboBox1);
        m_edit1->clear();
        m_edit2->clear();
        m_comboBox1->clearEditText();
        FocusField(m_edit1);
    });
}
