// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
class QShowEvent;
class QTabWidget;
class StatusPanels;
class TAdminWageFields;
class TDbGrid;

/// The administrative wage window "行政工资管理": enters or overwrites one employee's wage of a
/// month, lists, deletes and copies months, queries and edits rows.
class TFormxzgzgl : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormxzgzgl(QWidget *parent = nullptr);

    TDbGrid *monthGrid() const { return m_dbGrid1; }
    TDbGrid *queryGrid() const { return m_dbGrid2; }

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
    /// "导出Excel" of the month list.
    void BitBtn4Click();
    /// "返回"
    void BitBtn5Click();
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
    /// "导出Excel" of the query.
    void BitBtn10Click();
    /// "删除" of the query tab.
    void BitBtn12Click();
    /// "修改"
    void BitBtn17Click();
    void DBGrid1CellClick();
    void DBGrid2CellClick();
    void pg1Change(int index);

    /// Lists the month in the first tab's grid and its status bar.
    void loadMonth(int year, int month);
    void loadHeaderMonth();
    void lookupEmployee();

    TAdminWageFields *m_fields = nullptr;
    QTabWidget *m_pg1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    TDbGrid *m_dbGrid2 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    StatusPanels *m_sb2 = nullptr;
    QLineEdit *m_edit17 = nullptr;
    QLineEdit *m_edit18 = nullptr;
    QLineEdit *m_edit19 = nullptr;
    /// The month the list shows (its last reload's).
    int m_listYear = 0;
    int m_listMonth = 0;
    bool m_shown = false;
};
