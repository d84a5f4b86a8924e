// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
class QRadioButton;
class QShowEvent;
class StatusPanels;
class TDbGrid;

/// The base process-step catalogue "基础工序信息设置": search, add, edit, delete, clear,
/// export and import the steps of x_jzgxb.
class TFormjzgxcx : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormjzgxcx(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormjzgxcx)

    void FormShow();
    /// "查询"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();
    /// "新增"
    void BitBtn3Click();
    /// "删除"
    void BitBtn4Click();
    /// "修改"
    void BitBtn5Click();
    /// "导出Excel"
    void BitBtn6Click();
    /// "清空工序"
    void BitBtn7Click();
    /// "导入数据"
    void BitBtn8Click();
    /// Either order button: the list is closed until the next search.
    void rbClick();
    void DBGrid1CellClick();
    void search();

    QLineEdit *m_edit1 = nullptr;
    QRadioButton *m_rb1 = nullptr;
    QRadioButton *m_rb2 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    bool m_shown = false;
};
