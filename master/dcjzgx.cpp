// riridivu - piece-rate and hourly wage program
#include "dcjzgx.h"

#include <common/dbgrid.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QLineEdit>

TFormdcjzgx::TFormdcjzgx(QWidget *owner)
    : TPickerDialog(QStringLiteral("Formdcjzgx"), QStringLiteral("qdcjz"),
                    QStringLiteral("DBGrid1"), owner)
{
    setWindowTitle(QStringLiteral("基础工序信息"));
    m_edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("工序名称编号/拼音助记符"));
    // Only the button searches here, not Enter in the edit.
    m_edit1->removeEventFilter(this);
    TDbGrid *g = grid();
    g->setToolTip(QString());
    g->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 120);
    g->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 200);
    g->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 70);
    g->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 90).displayFormat =
        QStringLiteral("0.00000");
    g->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 110);
    // The dialog is fixed at the size it has once its edit and columns are added.
    setFixedSize(size());
}

void TFormdcjzgx::runSearch()
{
    // The search works on the query the base was given, the same qdcjz that PickBaseStep reads.
    SharedQuery &q = query();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from x_jzgxb where gxbh like :gxbh or gxmc like :gxmc "
                            "or pyzjh like :pyzjh order by gxbh,gxmc  "));
    // Each field is matched by prefix: text "ab" binds "ab%" to number, name and initials alike,
    // and an empty text binds "%", which lists every step.
    const QString prefix = m_edit1->text() + QLatin1Char('%');
    q.setText(QStringLiteral("gxbh"), prefix);
    q.setText(QStringLiteral("gxmc"), prefix);
    q.setText(QStringLiteral("pyzjh"), prefix);
    q.open();
}

bool PickBaseStep(QWidget *owner)
{
    // LookupPick is given the opened query and a factory that builds and runs the chooser,
    // returning its exec result for LookupPick to judge.
    return LookupPick(owner, dbhouse().query(QStringLiteral("qdcjz")),
                      [](QWidget *o) {
                          TFormdcjzgx chooser(o);
                          return chooser.exec();
                      },
                      QString());
}
