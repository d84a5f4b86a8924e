// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

/// The add dialog "新增员工": saves one employee after another, each checked for a unique
/// number and name, and stays open for the next.
class TFormxzyg : public QDialog
{
    Q_OBJECT

public:
    explicit TFormxzyg(QWidget *owner = nullptr);

signals:
    /// The employee list (shared query qyg) was opened again and shows the saved employee.
    void listChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TFormxzyg)

    /// "保存"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();
    int countWhere(const QString &field, const QString &value);

    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    QLineEdit *m_edit3 = nullptr;
};
