// riridivu - piece-rate and hourly wage program
#pragma once

#include "stepform.h"

#include <QString>

class SharedQuery;

/// Edits the name, unit price, pinyin initials and unit of one step of a style, and carries
/// a new name into the saved piece-work records of that step. Style and number are read-only.
class TFormxgsgkgx : public TStepForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormxgsgkgx)
public:
    explicit TFormxgsgkgx(QWidget *parent = nullptr);

    /// Fills the fields from the current row of a step query (qsgkgx) and remembers the
    /// stored price, so that a save without a change of the price text keeps it exactly.
    void loadStep(const SharedQuery &step);

    void spSkinButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_hasPrice = false;
    double m_price = 0.0;
    QString m_priceText;
};
