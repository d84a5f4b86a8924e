// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
class QShowEvent;
class StatusPanels;
class SummaryPeriodBox;
class TDbGrid;
struct QtySummaryTotals;

/// "员工所做工序汇总": how many pieces each employee made of each step in a month or a range
/// of dates, with its export and two printouts of the month.
class TFormygclhz : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormygclhz(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormygclhz)

    void FormShow();
    void modeChanged(bool byMonth);
    /// Style ">>>"
    void BitBtn3Click();
    /// Employee ">>>"
    void BitBtn4Click();
    /// "统计"
    void spSkinButton2Click();
    /// "导出Excel"
    void spSkinButton1Click();
    /// "按车间打印"
    void spSkinButton3Click();
    /// "按员工打印"
    void spSkinButton5Click();
    /// "返回"
    void spSkinButton4Click();
    /// The month of the spin edits without filters, shown and printed in one of the layouts.
    void print(bool byWorkshop);
    /// Closes the grid's query and empties the panels.
    void clearResult();
    void showTotals(const QtySummaryTotals &totals);

    SummaryPeriodBox *m_period = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    bool m_shown = false;
};
