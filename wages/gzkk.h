// riridivu - piece-rate and hourly wage program
#pragma once

#include "adjustmentbase.h"

/// The deductions window "扣款": one deduction per row of gzkk.
class TFormgzkk : public TPayAdjustmentWindow
{
    Q_OBJECT
public:
    explicit TFormgzkk(QWidget *parent = nullptr);

protected:
    TPayAdjustmentDialog *newEditDialog() override;
};
