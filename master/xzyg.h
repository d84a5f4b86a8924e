// riridivu - piece-rate and hourly wage program
#pragma once

#include "employeeform.h"

/// The add dialog "新增员工": saves one employee after another, each checked for a unique
/// number and name, and stays open for the next.
class TFormxzyg : public TEmployeeForm
{
    Q_OBJECT

public:
    explicit TFormxzyg(QWidget *owner = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TFormxzyg)

    /// "保存"
    void BitBtn1Click() override;
    int countWhere(const QString &field, const QString &value);
};
