// riridivu - piece-rate and hourly wage program
#pragma once

#include "stepform.h"

class QCheckBox;
class QPushButton;
class SharedQuery;

/// Adds the process steps of a style one after another, keeping the style list and the base
/// catalogue in step.
class TFormxzsgkgx : public TStepForm
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormxzsgkgx)
public:
    explicit TFormxzsgkgx(QWidget *parent = nullptr);

    QCheckBox *cb1;   // "启用自动生成"
    QPushButton *BitBtn1;       // base-step "选择"
    QPushButton *BitBtn2;       // style "选择"
    QPushButton *BitBtn3;       // "生成编号"
    QPushButton *spSkinButton3; // "复制上一条记录"

    /// What an opener does before showing the dialog: empties Edit1 to Edit5, ticks cb1 when
    /// automatic numbering is on (which stores the setting) and runs the reset.
    void prepareNew();
    /// Fills the style, name, unit, price and pinyin initials from the current row of a step
    /// query (qsgkgx); the process number stays as the reset made it.
    void fillFromStep(const SharedQuery &step);

    /// The reset: empties number, name, price, initials and unit, and draws a new automatic
    /// number when cb1 is ticked. The style stays.
    void iniClick();
    void cb1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void spSkinButton2Click();
    void spSkinButton3Click();
    void Edit3Exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// Closes and reopens the step list qsgkgx with its SQL and parameters (when it has any) and
/// redraws the grids of window that show it, so the window behind a dialog shows the save.
void ReopenStepList(QWidget *window);
