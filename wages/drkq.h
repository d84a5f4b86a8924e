// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/importdialog.h>

/// The dialog "导入考勤记录": imports the hand-made attendance sheet or the time clock's
/// monthly summary into x_kqjlb.
class TFormdrkq : public TImportDialog
{
    Q_OBJECT

public:
    explicit TFormdrkq(QWidget *owner = nullptr);

private:
    Q_DISABLE_COPY(TFormdrkq)

    /// "返回"
    void spSkinButton4Click();
};
