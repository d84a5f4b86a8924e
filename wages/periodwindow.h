// riridivu - piece-rate and hourly wage program
#pragma once

#include "wageform.h"

#include <common/buttonrow.h>
#include <common/dbgrid.h>
#include <common/workwindow.h>

#include <QLineEdit>

#include <functional>

class QTabWidget;
class QVBoxLayout;

/// The timed-work and salesperson windows: an entry page (the window's fields and buttons
/// over the month's list DBGrid1 with its totals sb1) and a query page (year, month and
/// employee filters over DBGrid2 with sb2), both lists on one table of wage-period rows.
class TPeriodWageWindow : public TWorkWindow
{
    Q_OBJECT

protected:
    /// table and amountField: the rows' table and the column the totals add up; entryQuery:
    /// the shared query of the entry list (the query page lists through qxscx).
    TPeriodWageWindow(const QString &objectName, const QString &caption, const QString &table,
                      const QString &amountField, const QString &entryQuery, QWidget *parent);

    SharedQuery &entryList() const;
    SharedQuery &queryList() const;
    /// Where the window lays out its entry fields and buttons, above the list.
    QWidget *entryPage() const { return m_entryPage; }
    QVBoxLayout *entryLayout() const { return m_entryLayout; }
    /// Adds DBGrid1 and sb1 ("countCaption", count, "总金额：", total) below the window's own
    /// widgets; columns adds the grid's columns. Both lists' bars follow their lists.
    void addEntryList(GridOptions options, const QString &countCaption,
                      const std::function<void(TDbGrid *)> &columns);
    /// The query page's buttons 查询 (BitBtn9), 导出Excel (BitBtn10, exporting the list), 删除
    /// (BitBtn12), 修改 (editName) and 返回 (BitBtn11), and the hint to query first.
    template <class W>
    void addQueryButtons(W *window, void (W::*query)(), void (W::*remove)(), const char *editName,
                         void (W::*edit)())
    {
        QWidget *filters = m_query.Edit17->parentWidget();
        AddButtonRow(m_query.row, window, {{"BitBtn9", "查询", query}}, 0, filters);
        addQueryExport(filters);
        AddButtonRow(m_query.row, window,
                     {{"BitBtn12", "删除", remove},
                      {editName, "修改", edit},
                      {"BitBtn11", "返回", &TWorkWindow::closeWindow}},
                     0, filters);
        addQueryHint(filters);
    }
    /// The month's rows into the entry list, with count and total.
    void reloadEntryMonth(const QString &year, const QString &month);
    /// The query page's 查询 with the filters as typed, then orderBy; count and total in sb2.
    void runQuery(const QString &orderBy);
    /// After a delete on the query page both lists show the entry page's month.
    void showEntryMonthInBoth(const QString &year, const QString &month);

    QTabWidget *m_pg1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    PeriodQueryTab m_query;

private:
    Q_DISABLE_COPY(TPeriodWageWindow)

    void addQueryExport(QWidget *filters);
    void addQueryHint(QWidget *filters);

    QString m_table;
    QString m_amountField;
    QString m_entryQuery;
    QWidget *m_entryPage = nullptr;
    QVBoxLayout *m_entryLayout = nullptr;
};
