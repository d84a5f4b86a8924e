// riridivu - piece-rate and hourly wage program
#pragma once

#include "employeeform.h"

#include <data/sharedquery.h>

/// The edit dialog "修改部门和单价": changes an employee's name, department and hourly rate,
/// the name also in the employee's saved piece-work records.
class TFormxgyg : public TEmployeeForm
{
    Q_OBJECT

public:
    explicit TFormxgyg(QWidget *owner = nullptr);

    /// Fills the department list from the employees' departments.
    void loadDepartments();
    /// Shows the employee to edit, the list's row as the list read it; the number itself
    /// cannot be changed.
    void setEmployee(const ListedRow &row, const QString &number, const QString &name,
                     const QString &department, const QString &rate);

private:
    Q_DISABLE_COPY(TFormxgyg)

    ListedRow m_row;

    /// "保存"
    void BitBtn1Click() override;
};
