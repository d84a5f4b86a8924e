// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QComboBox;
class QLineEdit;
class QShowEvent;
class QTabWidget;
class StatusPanels;
class TAttendanceFields;
class TDbGrid;

/// The attendance window "员工考勤管理": enters one attendance row per employee and month
/// with its full-attendance bonus, queries, deletes and edits them, and opens the imports.
class TFormygkqcx : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormygkqcx(QWidget *parent = nullptr);

    TDbGrid *entryGrid() const { return m_dbGrid1; }
    TDbGrid *queryGrid() const { return m_dbGrid2; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormygkqcx)

    void FormShow();
    /// "新增": empties the employee fields and lists the month of the header.
    void BitBtn5Click();
    void newEntry();
    /// "保存"
    void BitBtn1Click();
    /// "删除" of the entry tab.
    void BitBtn2Click();
    /// "导入考勤记录"
    void BitBtn14Click();
    /// "查询"
    void BitBtn7Click();
    void runQuery();
    /// Reads the entry tab's list of its month again after a change made from the query tab.
    void reloadEntryList();
    /// "删除" of the query tab.
    void BitBtn10Click();
    /// "修改"
    void BitBtn15Click();
    void DBGrid2CellClick();
    void pg1Change(int index);

    TAttendanceFields *m_fields = nullptr;
    QTabWidget *m_pg1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    TDbGrid *m_dbGrid2 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    StatusPanels *m_sb2 = nullptr;
    QLineEdit *m_edit6 = nullptr;
    QLineEdit *m_edit7 = nullptr;
    QLineEdit *m_edit8 = nullptr;
    QLineEdit *m_edit11 = nullptr;
    QLineEdit *m_edit12 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    bool m_shown = false;
};
