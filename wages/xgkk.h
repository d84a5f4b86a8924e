// riridivu - piece-rate and hourly wage program
#pragma once

#include "adjustmentbase.h"

/// The edit dialog of one row of gzkk.
class TFormxgkk : public TPayAdjustmentDialog
{
    Q_OBJECT
public:
    explicit TFormxgkk(QWidget *parent = nullptr);
};
