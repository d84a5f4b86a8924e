// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class TSalesWageFields;

/// "修改销售人员工资": one salesperson row to edit; number and name stay as they are. 确定
/// closes only on texts that convert and a month without another row of the employee; the
/// caller then writes.
class TFormxgxsgz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgxsgz(QWidget *parent = nullptr);
    TSalesWageFields *fields() const { return m_fields; }
    /// "ini": the current month and empty figures.
    void iniClick();
    /// The row being edited, which the month check leaves out.
    void setRowId(qint64 iid) { m_iid = iid; }
    /// "确定".
    void BitBtn2Click();

private:
    Q_DISABLE_COPY(TFormxgxsgz)
    TSalesWageFields *m_fields;
    qint64 m_iid = -1;
};
