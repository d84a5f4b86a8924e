// riridivu - piece-rate and hourly wage program
#pragma once

#include "pickerbase.h"

/// The employee picker over qdcry.
class TFormdcryxx : public TPickerDialog
{
    Q_OBJECT
public:
    explicit TFormdcryxx(QWidget *owner);

protected:
    void runSearch() override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit1;
    QComboBox *m_comboBox1;
};

/// The lookup pattern over qdcry, which the caller has opened.
bool PickEmployee(QWidget *owner, const QString &emptyMessage = NoDataMessage);
