// riridivu - piece-rate and hourly wage program
#pragma once

#include "periodwindow.h"

class QShowEvent;
class TSalesWageFields;

/// "销售人员工资管理": a salesperson's month from base pay, sales and commission, typed and
/// computed on the entry tab; any period queried, deleted and edited on the query tab.
class TFormxsgz : public TPeriodWageWindow
{
    Q_OBJECT

public:
    explicit TFormxsgz(QWidget *parent = nullptr);
    TSalesWageFields *fields() const { return m_fields; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormxsgz)

    void FormShow();
    /// The month of Edit13/Edit14 into the entry grid with its count and total.
    void reloadEntryList();
    void pg1Change(int index);
    /// 选择 (employee)
    void BitBtn1Click();
    /// 新增
    void BitBtn2Click();
    /// 保存
    void BitBtn3Click();
    /// 删除 (entry tab)
    void BitBtn4Click();
    /// 刷新数据
    void BitBtn13Click();
    void DBGrid1CellClick();
    void DBGrid2CellClick();
    /// 查询
    void BitBtn9Click();
    /// 删除 (query tab)
    void BitBtn12Click();
    /// 修改
    void BitBtn14Click();

    TSalesWageFields *m_fields = nullptr;
    bool m_shown = false;
};
