// riridivu - piece-rate and hourly wage program
#pragma once

#include "qtysummary.h"

#include <common/workwindow.h>

#include <optional>

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class StatusPanels;
class TDbGrid;
class TDateField;

/// "款式汇总": the quantity made and the piece-work amount paid per style and step, in a
/// month (DBGrid1 over qkh) or a range of dates (DBGrid2 over qkh2), with its export.
class TFormkhhzcx : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormkhhzcx(QWidget *parent = nullptr);

    TDbGrid *monthGrid() const { return m_dbGrid1; }
    TDbGrid *dateGrid() const { return m_dbGrid2; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormkhhzcx)

    void FormShow();
    void rb1Click();
    void RadioButton1Click();
    /// Style ">>>"
    void BitBtn1Click();
    /// "统计"
    void spSkinButton2Click();
    /// "导出Excel"
    void spSkinButton1Click();
    /// "返回"
    void spSkinButton4Click();
    /// The month's grid or the dates' grid on screen, with its own figures.
    void showGrid(bool month);
    void showTotals();

    QRadioButton *m_rb1 = nullptr;
    QRadioButton *m_radioButton1 = nullptr;
    QGroupBox *m_gb1 = nullptr;
    QGroupBox *m_gb2 = nullptr;
    QSpinBox *m_spinEdit1 = nullptr;
    QSpinBox *m_spinEdit2 = nullptr;
    TDateField *m_edit2 = nullptr;
    TDateField *m_edit3 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    TDbGrid *m_dbGrid2 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    /// The figures of each grid's result: month, dates; none while it holds no result.
    std::optional<QtySummaryTotals> m_totals[2];
    bool m_shown = false;
};
