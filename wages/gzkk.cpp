// riridivu - piece-rate and hourly wage program
#include "gzkk.h"

#include "xgkk.h"

TFormgzkk::TFormgzkk(QWidget *parent)
    : TPayAdjustmentWindow(AdjustmentKind::Deduction, parent)
{
}

TPayAdjustmentDialog *TFormgzkk::newEditDialog()
{
    return new TFormxgkk(this);
}
