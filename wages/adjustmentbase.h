// riridivu - piece-rate and hourly wage program
#pragma once

#include "wageentries.h"

#include <common/workwindow.h>
#include <data/sharedquery.h>

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;
class SharedQuery;
class StatusPanels;
class TDbGrid;

/// The deductions window and the overtime window: three tabs (entry with the recent rows,
/// query with delete and edit, month summary per employee). Overtime adds hours and rate with
/// a computed amount, a tick column with the ticked delete and the batch entry.
class TPayAdjustmentWindow : public TWorkWindow
{
    Q_OBJECT

public:
    AdjustmentKind kind() const { return m_kind; }
    TDbGrid *entryGrid() const { return m_dbGrid1; }
    TDbGrid *queryGrid() const { return m_dbGrid2; }
    TDbGrid *summaryGrid() const { return m_dbGrid3; }
    /// The entry list again: the rows dated in the list's span, at its last row.
    void reloadEntryList(bool atLast = true);

protected:
    TPayAdjustmentWindow(AdjustmentKind kind, QWidget *parent);
    /// The edit dialog of the kind, owned by this window.
    virtual class TPayAdjustmentDialog *newEditDialog() = 0;
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TPayAdjustmentWindow)

    bool overtime() const { return m_kind == AdjustmentKind::Overtime; }
    SharedQuery &entryQuery() const;
    SharedQuery &listQuery() const;
    SharedQuery &summaryQuery() const;
    QWidget *buildEntryTab();
    QWidget *buildQueryTab();
    QWidget *buildSummaryTab();

    void FormShow();
    void bitiniClick();
    /// Enter in 员工工号: the lookup by number, name or initials.
    void Edit1KeyPress();
    /// ">>>" beside 员工工号: every employee.
    void BitBtn4Click();
    void fillEmployee(SharedQuery &qdcry);
    /// Leaving 填单日期 (deductions): the period follows the date.
    void Edit5Exit();
    void amountChanged();
    /// 保存
    void spSkinButton1Click();
    /// 删除一条
    void spSkinButton3Click();
    /// 钩选记录批量删除
    void spSkinButton13Click();
    /// 批量添加加班工资
    void spSkinButton14Click();
    /// 查询
    void spSkinButton4Click();
    void runQuery();
    /// 删除 (query tab)
    void spSkinButton6Click();
    /// 修改 (query tab)
    void spSkinButton7Click();
    void DBGrid2CellClick();
    /// 统计
    void spSkinButton10Click();

    const AdjustmentKind m_kind;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLineEdit *m_edit5 = nullptr;
    QLineEdit *m_edit6 = nullptr;
    QLineEdit *m_edit7 = nullptr;
    QLineEdit *m_edit8 = nullptr;
    QLineEdit *m_edit15 = nullptr; // hours (overtime)
    QLineEdit *m_edit16 = nullptr; // rate (overtime)
    QLineEdit *m_edit9 = nullptr;
    QLineEdit *m_edit10 = nullptr;
    QLineEdit *m_edit11 = nullptr;
    QComboBox *m_comboBox1 = nullptr;
    QLineEdit *m_edit12 = nullptr;
    QLineEdit *m_edit13 = nullptr;
    QLineEdit *m_edit14 = nullptr;
    QComboBox *m_comboBox2 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    TDbGrid *m_dbGrid2 = nullptr;
    TDbGrid *m_dbGrid3 = nullptr;
    StatusPanels *m_sb1 = nullptr;
    bool m_shown = false;
    bool m_keepAmount = false; // the save fills empty hours or rate without recomputing
};

/// The edit dialog of one deduction or overtime entry; its 保存 checks, converts and updates
/// the row it was given.
class TPayAdjustmentDialog : public QDialog
{
    Q_OBJECT

public:
    /// Fills the fields from the current row of the query list (the amount after hours and
    /// rate, so the stored amount is what shows).
    void loadRow(const SharedQuery &row);

protected:
    TPayAdjustmentDialog(AdjustmentKind kind, QWidget *parent);

private:
    Q_DISABLE_COPY(TPayAdjustmentDialog)

    /// 保存
    void spSkinButton5Click();
    void amountEdited();

    const AdjustmentKind m_kind;
    ListedRow m_row; // the row as the list read it
    QString m_loadedNumber; // the row's employee number as stored
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit8 = nullptr; // hours (overtime)
    QLineEdit *m_edit9 = nullptr; // rate (overtime)
    QLineEdit *m_edit3 = nullptr;
    QLineEdit *m_edit4 = nullptr;
    QLineEdit *m_edit5 = nullptr;
    QLineEdit *m_edit6 = nullptr;
    QLineEdit *m_edit7 = nullptr;
};
