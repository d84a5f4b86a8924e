// riridivu - piece-rate and hourly wage program
#pragma once

#include "stylepairdialog.h"

class QProgressBar;
class QPushButton;

/// Copies every step of one style to another style name. One instance lives hidden for the
/// whole run and is shown modally by the step window.
class TFormgxcopy : public TStylePairDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormgxcopy)
public:
    /// The first instance created becomes instance().
    explicit TFormgxcopy(QWidget *parent = nullptr);
    ~TFormgxcopy() override;

    /// The instance of the run: the one created at start-up; created (without parent) on
    /// first use when there is none.
    static TFormgxcopy *instance();

    QPushButton *spSkinButton6; // "复制"
    QPushButton *spSkinButton2; // "返回": hides the dialog
    QProgressBar *pg1;

    void spSkinButton6Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
