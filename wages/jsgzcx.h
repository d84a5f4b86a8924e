// riridivu - piece-rate and hourly wage program
#pragma once

#include "periodwindow.h"

class QShowEvent;
class TTimedWorkFields;

/// "计时工资管理": timed work typed in (rate times hours, with remembered remarks), listed for
/// the month, queried, edited and deleted; opens the timed-work summary.
class TFormjsgzcx : public TPeriodWageWindow
{
    Q_OBJECT

public:
    explicit TFormjsgzcx(QWidget *parent = nullptr);
    TTimedWorkFields *fields() const { return m_fields; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormjsgzcx)

    void FormShow();
    /// The month's list of the entry tab, with its count and total.
    void reloadEntryList();
    void pg1Change(int index);
    /// 新增
    void BitBtn1Click();
    /// 保存
    void BitBtn2Click();
    /// 修改
    void BitBtn14Click();
    /// 删除备注
    void BitBtn13Click();
    /// 删除 (entry tab)
    void BitBtn3Click();
    void DBGrid1CellClick();
    /// 查询
    void BitBtn9Click();
    /// 删除 (query tab)
    void BitBtn8Click();
    /// 计时工资汇总
    void BitBtn12Click();

    TTimedWorkFields *m_fields = nullptr;
    bool m_shown = false;
};
