// riridivu - piece-rate and hourly wage program
#pragma once

#include "adjustmentbase.h"

/// The edit dialog of one row of gzjb.
class TFormxgjb : public TPayAdjustmentDialog
{
    Q_OBJECT
public:
    explicit TFormxgjb(QWidget *parent = nullptr);
};
