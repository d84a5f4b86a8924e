// riridivu - piece-rate and hourly wage program
#pragma once

#include "adminwages.h"

#include <QDialog>

class QLineEdit;
class TAdminWageFields;

/// The dialog "修改行政人员工资": edits one stored administrative wage row. "确定" closes it
/// only with values that convert, a month of 1 to 12 and no second row of the employee's month.
class TFormxgxzgz : public QDialog
{
    Q_OBJECT

public:
    /// Edits the row iid of x_xzgzb.
    explicit TFormxgxzgz(qint64 iid, QWidget *owner = nullptr);

    TAdminWageFields *fields() const { return m_fields; }
    /// Resets the fields: year, month and date of today, the rest emptied.
    void ini();
    /// The values confirmed with "确定".
    AdminWageRecord record() const { return m_record; }

private:
    Q_DISABLE_COPY(TFormxgxzgz)

    /// "确定"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();

    qint64 m_iid;
    TAdminWageFields *m_fields = nullptr;
    QLineEdit *m_ebzsm = nullptr;
    AdminWageRecord m_record;
};
