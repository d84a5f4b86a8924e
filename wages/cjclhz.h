// riridivu - piece-rate and hourly wage program
#pragma once

#include "summaryperiod.h"

class QLineEdit;
class QRadioButton;

/// "车间产量汇总": the quantity per workshop, style and step (or per step alone) in a month
/// or a range of dates, with its export and the month's printout.
class TFormcjclhz : public TQtySummaryWindow
{
    Q_OBJECT

public:
    explicit TFormcjclhz(QWidget *parent = nullptr);

private:
    Q_DISABLE_COPY(TFormcjclhz)

    void rbb1Click();
    void rbb2Click();
    /// "统计"
    void spSkinButton2Click();
    /// "导出Excel"
    void spSkinButton1Click();
    /// "打印"
    void spSkinButton3Click();
    /// "返回"
    void spSkinButton4Click();
    /// The workshop and style columns on or off, and the grid emptied.
    void switchWorkshops(bool with);
    void showWorkshopColumns(bool visible);

    QRadioButton *m_rbb1 = nullptr;
    QRadioButton *m_rbb2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
};
