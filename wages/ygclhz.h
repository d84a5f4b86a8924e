// riridivu - piece-rate and hourly wage program
#pragma once

#include "summaryperiod.h"

class QLineEdit;

/// "员工所做工序汇总": how many pieces each employee made of each step in a month or a range
/// of dates, with its export and two printouts of the month.
class TFormygclhz : public TQtySummaryWindow
{
    Q_OBJECT

public:
    explicit TFormygclhz(QWidget *parent = nullptr);

private:
    Q_DISABLE_COPY(TFormygclhz)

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

    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
};
