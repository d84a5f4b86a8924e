// riridivu - piece-rate and hourly wage program
#pragma once

#include "pickerbase.h"

/// The process-step picker over qdcgx, with its tick column written through to sgkgx.sfxz.
class TFormdcgx : public TPickerDialog
{
    Q_OBJECT
public:
    explicit TFormdcgx(QWidget *owner);
    /// Keeps every search to one style: the style list shows it and cannot be changed.
    void setFixedStyle(const QString &style);

protected:
    void runSearch() override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit1;
    QComboBox *m_comboBox1;
    QString m_fixedStyle;
};

/// The lookup pattern over qdcgx (which the caller has opened) for one step.
bool PickStep(QWidget *owner, const QString &fixedStyle = QString(),
              const QString &emptyMessage = NoDataMessage);

/// The ticked steps among the rows qdcgx shows; a tick left on another row never counts.
int CountTickedSteps();
