// riridivu - piece-rate and hourly wage program
#include "dcgx.h"

#include "dbgrid.h"
#include "guard.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Clears the ticks of exactly the steps the query shows, then shows them again.
void clearShownTicks(SharedQuery &q)
{
    // A closed query shows no rows, so there are no ticks to clear and nothing is run.
    if (!q.isOpen())
        return;
    q.execOver(QStringLiteral("update sgkgx set sfxz=0 where iid in (select iid from (%1))"));
    // Reopening reads the cleared sfxz values back, so the grid shows every shown row unticked.
    q.reopen();
}

} // namespace

TFormdcgx::TFormdcgx(QWidget *owner)
    : TPickerDialog(QStringLiteral("Formdcgx"), QStringLiteral("qdcgx"),
                    QStringLiteral("dbgrid3"), owner)
{
    m_edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("工序名称/拼音助记符"));
    m_comboBox1 = addSearchList(QStringLiteral("ComboBox1"), QStringLiteral("货号/型号"));
    setHint(QStringLiteral("提示:可以直接用键盘方向键选择好记录后,直接回车就可以了!！"));
    TDbGrid *g = grid();
    // EnterToNextCell is left off, so Enter on the grid is not taken as a move to the next cell.
    g->setOptions(GridOption::RowNumbers | GridOption::TitleSort | GridOption::Find
                  | GridOption::WheelAsArrows);
    // The tick column's field sfxz is the value clearShownTicks and runSearch reset to 0 and
    // CountTickedSteps counts.
    GridColumn &tick = g->addColumn(QStringLiteral("sfxz"), QStringLiteral("选择"), 40);
    tick.tick = true;
    tick.readOnly = false;
    g->addColumn(QStringLiteral("hh"), QStringLiteral("货号/型号"), 100);
    g->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 110);
    g->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 180);
    // The unit price shows five decimals, whatever the stored value's own precision.
    g->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 80).displayFormat =
        QStringLiteral("0.00000");
    g->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 90);
    // Each keystroke and each style choice runs a new search; the list refills below block the
    // combo's signals so filling it does not search once per item.
    connect(m_edit1, &QLineEdit::textChanged, this, &TPickerDialog::search);
    connect(m_comboBox1, &QComboBox::currentIndexChanged, this, &TPickerDialog::search);
}

// With a non-empty style the list holds only that style and is disabled, so runSearch always
// filters by it; showEvent then leaves the list alone.
void TFormdcgx::setFixedStyle(const QString &style)
{
    m_fixedStyle = style;
    const QSignalBlocker quiet(m_comboBox1);
    m_comboBox1->clear();
    m_comboBox1->addItem(style);
    m_comboBox1->setCurrentIndex(0);
    m_comboBox1->setEnabled(style.isEmpty());
}

void TFormdcgx::showEvent(QShowEvent *event)
{
    Guard([this] {
        // Without a fixed style the list is filled anew on each show from the distinct hh values
        // of sgkgx.
        if (m_fixedStyle.isEmpty()) {
            SharedQuery &qy = dbhouse().query(QStringLiteral("qy"));
            qy.close();
            qy.clearSql();
            qy.addSql(QStringLiteral("select distinct hh from sgkgx   "));
            qy.open();
            const QSignalBlocker quiet(m_comboBox1);
            m_comboBox1->clear();
            for (qy.first(); !qy.eof(); qy.next())
                m_comboBox1->addItem(qy.asString(QStringLiteral("hh")));
            // Index -1 leaves no style chosen, which runSearch reads as no hh filter.
            m_comboBox1->setCurrentIndex(-1);
            qy.close();
        }
        // This clears ticks on the picker's own query, which the caller opened before showing the
        // picker.
        clearShownTicks(query());
    });
    TPickerDialog::showEvent(event);
}

void TFormdcgx::runSearch()
{
    // Example: typing "ab" gives "%ab%"; an empty edit gives "%%", which matches every non-null
    // name or mnemonic.
    const QString pattern = QLatin1Char('%') + m_edit1->text() + QLatin1Char('%');
    // Example: no fixed style and no list choice gives an empty style, so no hh clause is added; a
    // fixed style is the list's only item and is always used.
    const QString style = m_fixedStyle.isEmpty() && m_comboBox1->currentIndex() < 0
        ? QString()
        : m_comboBox1->currentText();
    const QString where = QStringLiteral("where (gxmc like :gxmc or pyzjh like :pyzjh )  ");
    // One binder for both statements keeps the update and the select over the same rows: the same
    // name patterns and the same optional hh clause.
    const auto bind = [&](SharedQuery &q) {
        q.setText(QStringLiteral("gxmc"), pattern);
        q.setText(QStringLiteral("pyzjh"), pattern);
        if (!style.isEmpty()) {
            q.addSql(QStringLiteral(" and hh= :hh "));
            q.setText(QStringLiteral("hh"), style);
        }
    };
    // The ticks of every step the new search will show are cleared first.
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    // The update shares the select's where text, so it reaches exactly the rows the new search
    // will list.
    qup.addSql(QStringLiteral("update sgkgx set sfxz= :t0 ") + where);
    qup.setBool(QStringLiteral("t0"), false);
    bind(qup);
    // The update runs before the select opens, so the rows come back with their ticks already
    // cleared.
    qup.exec();

    SharedQuery &q = query();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from sgkgx ") + where);
    bind(q);
    // The order clause is added after bind, so the optional hh condition stays inside the where.
    q.addSql(QStringLiteral("  order by hh collate PINYIN ,gxbh "));
    q.open();
}

// A fresh picker is built on the stack for each call and its exec result goes back to LookupPick;
// the fixed style is set before exec, so the first showEvent already skips the list refill.
bool PickStep(QWidget *owner, const QString &fixedStyle, const QString &emptyMessage)
{
    return LookupPick(owner, dbhouse().query(QStringLiteral("qdcgx")),
                      [&fixedStyle](QWidget *o) {
                          TFormdcgx picker(o);
                          if (!fixedStyle.isEmpty())
                              picker.setFixedStyle(fixedStyle);
                          return picker.exec();
                      },
                      emptyMessage);
}

int CountTickedSteps()
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qdcgx"));
    // A closed query shows no rows, so no tick counts.
    if (!q.isOpen())
        return 0;
    // The count runs over the query's own statement, so only ticks among the shown rows count.
    return int(q.scalarOver(
                    QStringLiteral("select count(*) from (%1) where sfxz=1"))
                   .toLongLong());
}
