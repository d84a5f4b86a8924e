// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class StatusPanels;
class TDbGrid;

/// "计时汇总": hours and amount of timed work per employee, for a wage month or a range of
/// registration dates. Reads only.
class TFormjshz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormjshz(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Q_DISABLE_COPY(TFormjshz)

    void FormShow();
    void rb1Click();
    void rb2Click();
    /// 统计
    void spSkinButton2Click();
    /// 导出Excel
    void spSkinButton1Click();
    void clearTotals();

    QRadioButton *m_rb1 = nullptr;
    QRadioButton *m_rb2 = nullptr;
    QSpinBox *m_spinEdit1 = nullptr;
    QSpinBox *m_spinEdit2 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    TDbGrid *m_dbGrid2 = nullptr;
    StatusPanels *m_sb2 = nullptr;
    bool m_shown = false;
};
