// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

/// The dialog "批量复制行政工资": the month to copy from (the previous one by default), the
/// month to fill (the current one) and the date of the copies. It checks nothing itself.
class TFormplgz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormplgz(QWidget *owner = nullptr);

    QString sourceYearText() const;
    QString sourceMonthText() const;
    QString targetYearText() const;
    QString targetMonthText() const;
    QString copyDateText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormplgz)

    void FormShow();
    /// "确定"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();

    QComboBox *m_cbsnf = nullptr;
    QComboBox *m_cbsyf = nullptr;
    QComboBox *m_cbnf = nullptr;
    QComboBox *m_cbyf = nullptr;
    QLineEdit *m_edit1 = nullptr;
    bool m_shown = false;
};
