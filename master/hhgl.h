// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QLineEdit;
struct ListedRow;
class TDbGrid;

/// The style list: finds, adds, renames, deletes, exports and imports style names.
class TFormhhgl : public TWorkWindow
{
    Q_OBJECT
public:
    explicit TFormhhgl(QWidget *parent = nullptr);

    TDbGrid *grid() const { return m_dbGrid1; }

    /// "查询": the names containing the text of Edit1, in name order.
    void BitBtn1Click();
    /// "新增": the add dialog.
    void BitBtn2Click();
    /// "删除": deletes the current name after a question; its steps stay.
    void BitBtn3Click();
    /// "返回": closes the window.
    void BitBtn4Click();
    /// "导出Excel": every listed name to an .xls file.
    void BitBtn5Click();
    /// "导入": the import dialog.
    void BitBtn6Click();
    /// "修改": renames the current style in the list and in its steps.
    void BitBtn7Click();

    /// Shown when a rename would give the style the name of another one.
    static QString NameTakenMessage();

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Opens the list again with its last query, on the row of iid when it is still there.
    void reloadList(qint64 iid = 0);
    /// Renames the style of the list's row from oldName to newName in x_hhb and sgkgx; false,
    /// after a message, when newName is another style's.
    bool renameStyle(const ListedRow &row, const QString &oldName, const QString &newName);

    QLineEdit *m_edit1 = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    bool m_shown = false;
};
