// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

#include <QList>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class StatusPanels;
class TDbGrid;

/// The wage-sheet window "工资单生成": builds the sheet of a wage month or a date range,
/// shows and exports it, and opens the month clearing.
class TFormgzsc : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormgzsc(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormgzsc)

    void FormShow();
    void rb1Click();
    void rb2Click();
    /// "生成工资单"
    void spSkinButton2Click();
    /// "导出Excel"
    void spSkinButton1Click();
    /// "清空工资"
    void spSkinButton5Click();
    /// "打印工资单"
    void spSkinButton3Click();
    /// "计件工资明细"
    void BitBtn3Click();
    /// "有提成员工设置" (hidden): the commission list.
    void spSkinButton6Click();
    /// "工资单报表设计": the designer on the sheet's template with the sheet's data.
    void spSkinButton7Click();
    /// "工资明细报表设计": the designer on the detail's template with the staging tables.
    void BitBtn4Click();
    /// "返回"
    void spSkinButton4Click();
    /// The grid on the sheet as the table holds it, and both status panels.
    void showSheet();
    void setDateRangeInputsVisible(bool visible);

    QRadioButton *m_rb1 = nullptr;
    QRadioButton *m_rb2 = nullptr;
    QSpinBox *m_spinEdit1 = nullptr;
    QSpinBox *m_spinEdit2 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QList<QWidget *> m_dateRangeInputs;
    QProgressBar *m_pg1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    bool m_shown = false;
    /// The period the sheet was last generated for here ("2024年3月", "2024-03-01 至
    /// 2024-03-31"); empty until this window generates, when the printout names the month
    /// the sheet's rows carry.
    QString m_sheetPeriod;
};
