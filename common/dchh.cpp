// riridivu - piece-rate and hourly wage program
#include "dchh.h"

#include "dbgrid.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QLineEdit>

TFormdchh::TFormdchh(QWidget *owner)
    : TPickerDialog(QStringLiteral("Formdchh"), QStringLiteral("qdchh"),
                    QStringLiteral("DBGrid1"), owner)
{
    // With CustomizeWindowHint only the title bar is named, so the window has no close, minimise
    // or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Typing alone does not search: Enter or "查询" does.
    m_edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("请输入型号/产品名称"));
    setHint(QStringLiteral("提示:可以直接用键盘方向键选择好记录后,直接回车就可以了!！"));
    grid()->addColumn(QStringLiteral("hh"), QStringLiteral("型号/产品名称"), 240);
}

void TFormdchh::runSearch()
{
    SharedQuery &q = query();
    q.close();
    q.clearSql();
    // The pattern is "%text%", so an empty edit lists every distinct style, ordered by PINYIN.
    q.addSql(QStringLiteral("select distinct hh from sgkgx where hh like :hh order by hh collate PINYIN   "));
    q.setText(QStringLiteral("hh"), QLatin1Char('%') + m_edit1->text() + QLatin1Char('%'));
    q.open();
}

// A new picker is built for each call and its exec result goes back to LookupPick.
bool PickStyle(QWidget *owner, const QString &emptyMessage)
{
    return LookupPick(owner, dbhouse().query(QStringLiteral("qdchh")),
                      [](QWidget *o) {
                          TFormdchh picker(o);
                          return picker.exec();
                      },
                      emptyMessage);
}
