// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;

/// "修改提成": the rate of one commission employee. "确定" closes with 6 only when the rate
/// converts to a number; otherwise the conversion error shows and the dialog stays open.
class TFormxgtc : public QDialog
{
    Q_OBJECT

public:
    explicit TFormxgtc(QWidget *owner);

    /// Fills the number, the name and the rate as text.
    void setEmployee(const QString &ygbh, const QString &ygxm, const QString &rate);
    QString rateText() const;

private:
    Q_DISABLE_COPY(TFormxgtc)

    /// "确定"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit4 = nullptr;
};
