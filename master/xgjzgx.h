// riridivu - piece-rate and hourly wage program
#pragma once

#include "xzjzgx.h"

/// The base-step edit dialog "修改": changes the name, price, initials and unit of the current
/// row of the catalogue list qjzgx; the number stays.
class TFormxgjzgx : public TBaseStepForm
{
    Q_OBJECT

public:
    explicit TFormxgjzgx(QWidget *owner);

    /// Fills the edits from a step. The price is kept as given: saved unchanged as long as its
    /// text is the one shown, so no digits get lost on the way through the edit.
    void setStep(const QString &gxbh, const QString &gxmc, double gxdj, const QString &pyzjh,
                 const QString &dw);

signals:
    /// The step was saved and qjzgx opened again; the grid over it must refresh.
    void saved();

private:
    Q_DISABLE_COPY(TFormxgjzgx)

    /// "保存"
    void BitBtn1Click();

    double m_price = 0;
    QString m_priceText;
};
