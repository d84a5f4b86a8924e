// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class StatusPanels;
class TDbGrid;

/// The employee list "员工管理": search by name or pinyin initials and department, add, edit,
/// export and clear the employees.
class TFormygcx : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormygcx(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormygcx)

    void FormShow();
    /// "查询"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();
    /// "新增"
    void BitBtn3Click();
    /// "导出Excel"
    void BitBtn4Click();
    /// "清空员工"
    void BitBtn5Click();
    /// "修改"
    void BitBtn6Click();
    void DBGrid1CellClick();
    void search();

    QLineEdit *m_edit1 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    bool m_shown = false;
};
