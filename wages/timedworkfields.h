// riridivu - piece-rate and hourly wage program
#pragma once

#include "wageentries.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class SharedQuery;

/// The fields of one timed-work row, shared by the timed-work window and its edit dialog:
/// period, registration date with its "选择", employee with its lookup, rate, hours and the
/// amount computed from them (still editable), the remark and the hidden department.
class TTimedWorkFields : public QWidget
{
    Q_OBJECT

public:
    /// quietAmount: a rate or hours that does not convert leaves the amount without a word
    /// (the dialog); otherwise the conversion error shows.
    TTimedWorkFields(bool quietAmount, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;  // 工资年份
    QLineEdit *Edit2 = nullptr;  // 工资月份
    QLineEdit *Edit3 = nullptr;  // 登记日期
    QPushButton *BitBtn7 = nullptr;
    QLineEdit *Edit4 = nullptr;  // 员工编号
    QPushButton *BitBtn6 = nullptr;
    QLineEdit *Edit5 = nullptr;  // 员工姓名
    QLineEdit *Edit6 = nullptr;  // 计时单价
    QLineEdit *Edit7 = nullptr;  // 工作小时数
    QLineEdit *Edit10 = nullptr; // 计时金额
    QComboBox *ComboBox2 = nullptr; // 备注
    QComboBox *ComboBox1 = nullptr; // hidden department

    /// The remembered remarks as items, the last remark as the text.
    void loadRemarks();
    /// Fills the fields from the current row of a timed-work list; the amount comes after
    /// rate and hours, so the stored amount shows.
    void loadRow(const SharedQuery &row);
    /// The employee number of the row loadRow filled in, as stored.
    QString loadedNumber() const { return m_loadedNumber; }
    /// Empty rate, hours and amount become "0"; the amount is not recomputed.
    void zeroEmptyFigures();
    /// Every field converted; throws ConversionError (and ends silently on a bad month)
    /// before anything is written.
    TimedWork record() const;

private:
    Q_DISABLE_COPY(TTimedWorkFields)

    void amountChanged();
    void BitBtn6Click();

    bool m_quietAmount;
    bool m_keepAmount = false;
    QString m_loadedNumber;
};
