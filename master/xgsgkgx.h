// riridivu - piece-rate and hourly wage program
#pragma once

#include "stepform.h"

#include <data/sharedquery.h>

#include <QString>

/// Edits the name, unit price, pinyin initials and unit of one step of a style, and carries
/// a new name into the saved piece-work records of that step. Style and number are read-only.
class TFormxgsgkgx : public TStepForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormxgsgkgx)
public:
    explicit TFormxgsgkgx(QWidget *parent = nullptr);

    /// Fills the fields from the current row of a step query (qsgkgx) and remembers that row as
    /// read, the one a save changes, and the stored price, so that a save without a change of
    /// the price text keeps it exactly.
    void loadStep(const SharedQuery &step);

    void spSkinButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Writes the step and carries its name into the saved records, in one transaction; a step
    /// no longer as it was listed throws RowChangedError with nothing written.
    void saveStep(double price);

    ListedRow m_row;
    bool m_hasPrice = false;
    double m_price = 0.0;
    QString m_priceText;
};
