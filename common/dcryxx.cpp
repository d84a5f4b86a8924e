// riridivu - piece-rate and hourly wage program
#include "dcryxx.h"

#include "dbgrid.h"
#include "guard.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

TFormdcryxx::TFormdcryxx(QWidget *owner)
    : TPickerDialog(QStringLiteral("Formdcryxx"), QStringLiteral("qdcry"),
                    QStringLiteral("DBGrid1"), owner)
{
    m_edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("员工姓名/拼音助记符"));
    m_comboBox1 = addSearchList(QStringLiteral("ComboBox1"), QStringLiteral("部门"));
    setHint(QStringLiteral("提示：直接用键盘方向键选择好记录后，再回车！"));
    TDbGrid *g = grid();
    // An empty field makes this the drawn row-number column, not a field of ryk.
    g->addColumn(QString(), QStringLiteral("序号"), 40);
    g->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 80);
    g->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 90);
    g->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 90);
    g->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门名称"), 110);
    g->addColumn(QStringLiteral("jsdj"), QStringLiteral("计时单价"), 80);
    connect(m_edit1, &QLineEdit::textChanged, this, &TPickerDialog::search);
    connect(m_comboBox1, &QComboBox::currentIndexChanged, this, &TPickerDialog::search);
}

void TFormdcryxx::showEvent(QShowEvent *event)
{
    Guard([this] {
        // The department list is filled anew on each show from the distinct bmmc values of ryk;
        // its signals are blocked so filling does not search once per item.
        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select distinct bmmc  from ryk "));
        qcx.open();
        const QSignalBlocker quiet(m_comboBox1);
        m_comboBox1->clear();
        for (qcx.first(); !qcx.eof(); qcx.next())
            m_comboBox1->addItem(qcx.asString(QStringLiteral("bmmc")));
        // Index -1 leaves no department chosen, so the first search lists every department.
        m_comboBox1->setCurrentIndex(-1);
        qcx.close();
    });
    TPickerDialog::showEvent(event);
}

void TFormdcryxx::runSearch()
{
    SharedQuery &q = query();
    // Example: typing "li" gives "%li%"; an empty edit gives "%%", which matches every non-null
    // name or mnemonic.
    const QString pattern = QLatin1Char('%') + m_edit1->text() + QLatin1Char('%');
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from ryk where (ygxm like :ygxm or pyzjh like :pyzjh) "));
    q.setText(QStringLiteral("ygxm"), pattern);
    q.setText(QStringLiteral("pyzjh"), pattern);
    // The department condition is added only when a department is chosen; index -1 means every
    // department.
    if (m_comboBox1->currentIndex() >= 0) {
        q.addSql(QStringLiteral(" and bmmc= :bmmc  "));
        q.setText(QStringLiteral("bmmc"), m_comboBox1->currentText());
    }
    // The order clause comes last, after the optional department condition, so that condition
    // stays inside the where.
    q.addSql(QStringLiteral("  order by ygxm collate PINYIN"));
    q.open();
}

// A new picker is built for each call and its exec result goes back to LookupPick.
bool PickEmployee(QWidget *owner, const QString &emptyMessage)
{
    return LookupPick(owner, dbhouse().query(QStringLiteral("qdcry")),
                      [](QWidget *o) {
                          TFormdcryxx picker(o);
                          return picker.exec();
                      },
                      emptyMessage);
}
