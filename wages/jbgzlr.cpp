// riridivu - piece-rate and hourly wage program
#include "jbgzlr.h"

#include "xgjb.h"

TFormjbgzlr::TFormjbgzlr(QWidget *parent)
    : TPayAdjustmentWindow(AdjustmentKind::Overtime, parent)
{
}

TPayAdjustmentDialog *TFormjbgzlr::newEditDialog()
{
    return new TFormxgjb(this);
}
