// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;

/// Fills a department list with the distinct departments of the employees, its text emptied.
void FillDepartmentList(QComboBox *list);

/// The employee form the add and edit dialogs share: number, name, department and hourly
/// rate with "保存" and "返回", and the checks and list refresh both saves make.
class TEmployeeForm : public QDialog
{
    Q_OBJECT

signals:
    /// The employee list (shared query qyg) was opened again after a save.
    void listChanged();

protected:
    TEmployeeForm(QWidget *owner, const QString &name, const QString &caption);

    /// Puts a hint label to the right of the field in row.
    void addHint(int row, const char *name, const char *text);
    /// Refuses, with a message, an empty number or name.
    void checkRequired();
    /// The hourly rate typed, an empty one taken (and shown) as 0; throws when it is no number.
    double takeRate();
    /// Opens the employee list again when it was ever opened, and tells the grid behind.
    void reopenList();

    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    QLineEdit *m_edit3 = nullptr;

private:
    Q_DISABLE_COPY(TEmployeeForm)

    /// "保存"
    virtual void BitBtn1Click() = 0;
    /// "返回"
    void BitBtn2Click();

    QGridLayout *m_grid = nullptr;
};
