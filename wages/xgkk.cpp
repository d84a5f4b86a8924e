// riridivu - piece-rate and hourly wage program
#include "xgkk.h"

TFormxgkk::TFormxgkk(QWidget *parent)
    : TPayAdjustmentDialog(AdjustmentKind::Deduction, parent)
{
}
