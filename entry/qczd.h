// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

/// The dialog "清除指定员工年月计件工资" asks for an employee, a year and a month; the caller
/// deletes that employee's piece-work records of the month after "确定".
class TFormqczd : public QDialog
{
    Q_OBJECT

public:
    /// exec() results: "确定" and "取消"; the close box and Esc give QDialog::Rejected.
    enum Result { Confirmed = 6, Cancelled = 7 };

    explicit TFormqczd(QWidget *owner = nullptr);

    QLineEdit *Edit1 = nullptr;      // 员工编号
    QLineEdit *Edit2 = nullptr;      // 姓名 (read-only, filled by the lookup)
    QLineEdit *Edit3 = nullptr;      // 工资年份 (digits only)
    QLineEdit *Edit4 = nullptr;      // 工资月份 (digits only)
    QPushButton *BitBtn3 = nullptr;  // 选择
    QPushButton *BitBtn1 = nullptr;  // 确定
    QPushButton *BitBtn2 = nullptr;  // 取消

    /// 选择: looks the employee up by the start of the number, name or initials in Edit1.
    void BitBtn3Click();

private:
    Q_DISABLE_COPY(TFormqczd)
};
