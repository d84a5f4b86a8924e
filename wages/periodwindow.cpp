// riridivu - piece-rate and hourly wage program
#include "periodwindow.h"

#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPeriodWageWindow::TPeriodWageWindow(const QString &objectName, const QString &caption,
                                     const QString &table, const QString &amountField,
                                     const QString &entryQuery, QWidget *parent)
    : TWorkWindow(objectName, caption, parent),
      m_table(table),
      m_amountField(amountField),
      m_entryQuery(entryQuery)
{
    // Names the two shared queries this window works through: the entry list's own query and qxscx
    // for the query page.
    setOwnedQueries({entryQuery, QStringLiteral("qxscx")});
    resize(1000, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pg1 = new QTabWidget(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    layout->addWidget(m_pg1);
    // The entry page is created without a parent, and addTab then makes it a child of the tab
    // widget.
    m_entryPage = new QWidget;
    m_entryPage->setObjectName(QStringLiteral("TabSheet1"));
    m_entryLayout = new QVBoxLayout(m_entryPage);
    m_pg1->addTab(m_entryPage, QStringLiteral("工资录入"));
    // The query tab lists through qxscx, the same query that queryList() returns.
    m_query = NewPeriodQueryTab(&queryList());
    m_pg1->addTab(m_query.page, QStringLiteral("工资查询"));
    // sb2 adds up the same amount column for DBGrid2 that sb1 adds up for DBGrid1.
    FollowListTotals(m_query.sb2, m_query.DBGrid2, m_amountField);
}

SharedQuery &TPeriodWageWindow::entryList() const
{
    return dbhouse().query(m_entryQuery);
}

SharedQuery &TPeriodWageWindow::queryList() const
{
    return dbhouse().query(QStringLiteral("qxscx"));
}

// m_dbGrid1 stays null until this runs, and reloadEntryMonth and showEntryMonthInBoth use it.
// Because the grid is appended to the entry layout, the window's own widgets must be added before
// this call.
void TPeriodWageWindow::addEntryList(GridOptions options, const QString &countCaption,
                                     const std::function<void(TDbGrid *)> &columns)
{
    m_dbGrid1 = new TDbGrid(m_entryPage);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(options);
    columns(m_dbGrid1);
    m_dbGrid1->setQuery(&entryList());
    // A stretch of 1 gives the grid the spare height, above the totals bar.
    m_entryLayout->addWidget(m_dbGrid1, 1);
    m_sb1 = NewTotalsBar("sb1", countCaption, QStringLiteral("总金额："), m_entryPage);
    m_entryLayout->addWidget(m_sb1);
    FollowListTotals(m_sb1, m_dbGrid1, m_amountField);
}

void TPeriodWageWindow::reloadEntryMonth(const QString &year, const QString &month)
{
    OpenMonthList(m_dbGrid1, m_table, year, month);
}

void TPeriodWageWindow::runQuery(const QString &orderBy)
{
    // The three filter texts are passed as typed, with no check here.
    OpenPeriodQuery(m_query.DBGrid2, m_table, m_query.Edit17->text(), m_query.Edit18->text(),
                    m_query.Edit19->text(), orderBy);
}

void TPeriodWageWindow::showEntryMonthInBoth(const QString &year, const QString &month)
{
    // Both lists are reopened on the same year and month, the query page's first and then the
    // entry page's.
    OpenMonthList(m_query.DBGrid2, m_table, year, month);
    OpenMonthList(m_dbGrid1, m_table, year, month);
}

void TPeriodWageWindow::addQueryExport(QWidget *filters)
{
    QPushButton *button = MakeButton(filters, "BitBtn10", QStringLiteral("导出Excel"));
    // Called from addQueryButtons after 查询 is added, so the export button sits between 查询 and 删除
    // in the query row.
    m_query.row->addWidget(button);
    ExportOnClick(button, m_query.DBGrid2, false);
}

void TPeriodWageWindow::addQueryHint(QWidget *filters)
{
    QLabel *hint = NewLabel(QStringLiteral("提示：请先点击查询按钮！"), filters);
    hint->setWordWrap(true);
    // The hint is set in red and wraps, and it sits below the filter row in the query box.
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    m_query.boxLayout->addWidget(hint);
}
