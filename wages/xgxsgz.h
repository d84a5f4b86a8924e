// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class TSalesWageFields;

/// "修改销售人员工资": one salesperson row to edit; number and name stay as they are. The
/// caller writes on 确定.
class TFormxgxsgz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgxsgz(QWidget *parent = nullptr);
    TSalesWageFields *fields() const { return m_fields; }
    /// "ini": the current month and empty figures.
    void iniClick();

private:
    Q_DISABLE_COPY(TFormxgxsgz)
    TSalesWageFields *m_fields;
};
