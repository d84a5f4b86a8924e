// riridivu - piece-rate and hourly wage program
#pragma once

#include "periodwindow.h"

class QShowEvent;
class TAdminWageFields;

/// The administrative wage window "行政工资管理": enters or overwrites one employee's wage of a
/// month, lists, deletes and copies months, queries and edits rows.
class TFormxzgzgl : public TPeriodWageWindow
{
    Q_OBJECT

public:
    explicit TFormxzgzgl(QWidget *parent = nullptr);

    TDbGrid *monthGrid() const { return m_dbGrid1; }
    TDbGrid *queryGrid() const { return m_query.DBGrid2; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormxzgzgl)

    void FormShow();
    /// "新增"
    void BitBtn1Click();
    /// "保存"
    void BitBtn2Click();
    /// "删除"
    void BitBtn3Click();
    /// The employee lookup "选择".
    void BitBtn6Click();
    /// "复制工资"
    void BitBtn13Click();
    /// "刷新数据"
    void BitBtn14Click();
    /// "批量删除"
    void BitBtn15Click();
    /// "查询"
    void BitBtn9Click();
    /// "删除" of the query tab.
    void BitBtn12Click();
    /// "修改"
    void BitBtn17Click();
    void DBGrid1CellClick();
    void DBGrid2CellClick();
    void pg1Change(int index);

    /// Lists the month in the first tab's grid and its status bar.
    void loadMonth(const QString &year, const QString &month);
    void loadHeaderMonth();
    void lookupEmployee();
    void newWage();

    TAdminWageFields *m_fields = nullptr;
    /// The month the list shows (its last reload's).
    QString m_listYear;
    QString m_listMonth;
    bool m_shown = false;
};
