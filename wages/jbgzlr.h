// riridivu - piece-rate and hourly wage program
#pragma once

#include "adjustmentbase.h"

/// The overtime window "加班工资录入": one overtime entry per row of gzjb, hours times rate.
class TFormjbgzlr : public TPayAdjustmentWindow
{
    Q_OBJECT
public:
    explicit TFormjbgzlr(QWidget *parent = nullptr);

protected:
    TPayAdjustmentDialog *newEditDialog() override;
};
