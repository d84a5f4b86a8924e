// riridivu - piece-rate and hourly wage program
#include "xgjb.h"

TFormxgjb::TFormxgjb(QWidget *parent)
    : TPayAdjustmentDialog(AdjustmentKind::Overtime, parent)
{
}
