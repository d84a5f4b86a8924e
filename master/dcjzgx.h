// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/pickerbase.h>

/// The base-step chooser "基础工序信息" over qdcjz, which the caller has opened.
class TFormdcjzgx : public TPickerDialog
{
    Q_OBJECT

public:
    explicit TFormdcjzgx(QWidget *owner);

protected:
    void runSearch() override;

private:
    Q_DISABLE_COPY(TFormdcjzgx)

    QLineEdit *m_edit1 = nullptr;
};

/// The lookup over qdcjz (which the caller has opened): no row gives false without a
/// message, one row true at once, several open the chooser and only "选择" gives true; the
/// step taken is then the current row of qdcjz.
bool PickBaseStep(QWidget *owner);
