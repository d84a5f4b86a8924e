// riridivu - piece-rate and hourly wage program
#pragma once

#include "pickerbase.h"

/// The style picker over qdchh (the distinct styles of sgkgx).
class TFormdchh : public TPickerDialog
{
    Q_OBJECT
public:
    explicit TFormdchh(QWidget *owner);

protected:
    void runSearch() override;

private:
    QLineEdit *m_edit1;
};

/// The lookup pattern over qdchh, which the caller has opened.
bool PickStyle(QWidget *owner, const QString &emptyMessage = NoDataMessage);
