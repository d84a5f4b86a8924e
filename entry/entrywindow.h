// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrybuffer.h"

#include <common/convert.h>
#include <common/workwindow.h>

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class SharedQuery;
class StatusPanels;
class TDbGrid;
class TSavedRecordTab;

/// The step lookup of a sheet of one style that finds nothing.
inline const QString NoStepOfStyleMessage =
    QStringLiteral("没有您需要查询的数据(请先添加好型号/名称的工序记录)!");

/// What the piece-work entry windows share: the entry tab with its header group, buttons,
/// the grid over the entry buffer and the totals bar; the saved-record tab; the popup menu
/// whose "保存" is F2 anywhere in the window; and the keyboard rules of the grid.
///
/// Keyboard rules: Enter in a grid cell stores the typed text and runs the window's handling
/// of that column (gridEnter); after a message raised there (a value that does not convert, a
/// lookup that finds nothing, a zero quantity) the cell that caused it is current again with
/// its text selected in an open editor, so entry goes on from the keyboard. Leaving the grid
/// for another field of the window, also from an open cell editor, first stores the editor's
/// text and then runs the window's leave handling (DBGrid1Exit).
class TEntryWindow : public TWorkWindow, public EntryHeaderSource
{
    Q_OBJECT

public:
    ~TEntryWindow() override;

    EntryBuffer &buffer() const { return *m_buffer; }
    /// The shared header fields (date, year, month, document number) as typed, and the style
    /// of a window whose sheet is one style's.
    EntryHeader header() const override;
    void focusField(EntryField field) override;
    void focusRow(int row, const QString &field) override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1;              // "计件工资录入"
    TSavedRecordTab *TabSheet2;      // "计件工资查询"
    QGroupBox *GroupBox1;            // "数据录入"
    QLineEdit *Edit3;                // document or order number
    QLineEdit *Edit4;                // sheet date
    QPushButton *BitBtn1;            // ">>>" date picker
    QLineEdit *Edit5;                // wage year
    QComboBox *ComboBox1;            // wage month "01".."12"
    QPushButton *spSkinButton1;      // "新增"
    QPushButton *spSkinButton3;      // "保存F2"
    QPushButton *spSkinButton4;      // "删除一条"
    QPushButton *spSkinButton5;      // "作废"
    QPushButton *spSkinButton2;      // "返回"
    TDbGrid *DBGrid1;                // the buffer qsg
    StatusPanels *sb2;               // "合计数量", quantity, "合计金额", amount
    QMenu *popsave;                  // the window's popup menu
    QAction *N1;                     // "保存" (F2 anywhere in the window)

    void FormShow();
    virtual void spSkinButton1Click() = 0; // "新增"
    void spSkinButton2Click();
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton5Click();
    void N1Click();
    /// Enter in a grid cell, after the typed text has been stored in the row.
    void DBGrid1KeyPress(int column);
    /// The ellipsis button of a lookup cell: the Enter handling of that cell.
    void DBGrid1EditButtonClick();
    void DBGrid1CellClick();
    void DBGrid1Exit();

protected:
    TEntryWindow(const QString &objectName, const QString &caption, int mode,
                 QWidget *parent = nullptr);

    /// One column of the entry grid.
    struct ColumnDef
    {
        const char *field;
        const char *title;
        int width;
        bool visible;
        bool editable;
    };

    /// The window opens on the header's first field: the employee in mode 1, the style in
    /// modes 2 and 3.
    QWidget *firstField() const override;

    // --- Construction, for the windows of each mode.
    /// The layout of the header group; the window places its fields there.
    QGridLayout *headerLayout() const;
    /// Red hint lines under the header, from row on, spanning columns.
    void addHints(int row, int columns, std::initializer_list<const char *> hints);
    void addColumns(std::initializer_list<ColumnDef> columns);
    /// Columns whose cells carry the ellipsis button of DBGrid1EditButtonClick.
    void setLookupColumns(std::initializer_list<int> columns);
    /// What Enter in a grid column does, after the header check.
    enum class CellAction {
        None,           // nothing
        NextColumn,     // the next column becomes current
        StyleLookup,    // styleLookup()
        StepLookup,     // stepLookup()
        EmployeeLookup, // employeeLookup()
        Quantity,       // a quantity given (else its message), then quantityEntered()
    };
    /// Enter's action in each column; a column not named does nothing.
    void setCellActions(std::initializer_list<QPair<int, CellAction>> actions);
    /// Adds "插入50行空行" to the popup menu under this object name.
    QAction *addInsertRowsItem(const char *name);
    void setBuffer(std::unique_ptr<EntryBuffer> buffer);
    static QLineEdit *headerEdit(const char *name, int width, QWidget *parent);
    /// A ">>>" button that keeps its place in the layout while hidden.
    static QPushButton *lookupButton(const char *name, QWidget *parent);
    static QHBoxLayout *withButton(QLineEdit *edit, QPushButton *button);
    void addHeaderField(int row, int column, const QString &label, QWidget *field);
    void addHeaderField(int row, int column, const QString &label, QHBoxLayout *field);

    // --- Hooks of each mode.
    /// The mode's own header fields at show (the shared ones are set by FormShow).
    virtual void resetHeader() = 0;
    /// Whether the header lets Enter in a grid column go on; else its message has been shown
    /// and the focus placed.
    virtual bool headerReady(int column, bool fromButton) = 0;
    /// The lookups of the grid's columns, for the columns given these actions.
    virtual void styleLookup() {}
    virtual void stepLookup() {}
    virtual void employeeLookup(bool fromButton) { Q_UNUSED(fromButton) }
    /// Enter in the quantity column once a quantity is given.
    virtual void quantityEntered() = 0;
    /// Whether a click on a row or leaving the grid posts the current row.
    virtual bool postsOnLeave() const = 0;

    // --- Shared steps.
    /// The header field of the sheet's style, for a window whose sheet is one style's.
    void setStyleField(QLineEdit *field) { m_styleField = field; }
    /// Enter in field runs action (and goes no further).
    void onEnter(QWidget *field, std::function<void()> action);
    /// "新增": the required fields (text, message) in order, the first empty one shows its
    /// message and ends it; then the buffer reopened with the grid on column.
    void startEntering(const QList<QPair<QString, QString>> &required, int column);
    /// The quantity of the current row is neither empty nor 0; else "数量不能为零或为空！" and
    /// the cell again.
    bool quantityGiven(int column);
    /// The style lookup of a grid cell: the styles containing the row's hh; the chosen one is
    /// returned (the row's hh set), or "" after its message or a cancelled picker, with the
    /// cell current again.
    QString gridStyleLookup(int column);
    /// The style lookup of a header field: the styles of sgkgx like pattern; one is taken,
    /// several open the picker. Nothing found shows its message and ends; otherwise the focus
    /// goes to next (when given), also after a cancelled picker.
    void headerStyleLookup(QLineEdit *field, const QString &pattern, QWidget *next);
    static SharedQuery &sheet();
    static SharedQuery &shared(const char *name);
    static void openOn(SharedQuery &q, const QString &sql,
                       const std::function<void(SharedQuery &)> &bind);
    /// Runs a step that stops without a word where a header value does not convert (a date,
    /// year or month still half typed); what it did before that stays. Any other error, a
    /// database error above all, goes on to the handler's guard and its message.
    template <class F>
    static void passOverConversion(F &&body)
    {
        try {
            body();
        } catch (const ConversionError &) {
        }
    }
    /// The grid's focus on the buffer's current row in the given column.
    void focusCell(int column);
    /// After a message: the cell current again, its text selected in an open editor.
    void backToCell(int column);
    /// sgkgx.sfxz := false for one style.
    static void clearTicks(const QString &style);
    /// Opens qdcry on every employee whose number, name or initials contain text.
    static void openEmployeeLookup(const QString &text);
    /// Opens qdchh on the styles of sgkgx whose name is like pattern, with an optional sort.
    static void openStyleLookup(const QString &pattern, bool ordered);
    /// Opens qdcgx on the steps of style whose number, name or initials contain text.
    static void openStepLookup(const QString &text, const QString &style, const QString &order);
    /// The ticked steps of qdcgx, one per buffer row from the current one on: fill(row, step)
    /// writes one of them into the buffer row in edit, which is then posted. Rows are appended
    /// when the buffer ends first; the cursor goes on to the row after the filled ones.
    void fillTickedSteps(SharedQuery &steps,
                         const std::function<void(SharedQuery &row, SharedQuery &step)> &fill);
    /// Posts the row in edit and moves to the next row in column next (or stays on the last
    /// row, in that column).
    void postAndMoveOn(int next);
    /// Posts the current buffer row (click, leaving the grid); a header value that does not
    /// convert is passed over, a database error shown.
    void stampCurrentRow();

    bool FormCloseQuery() override;
    void FormClose() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The handling of Enter in a grid column, inside the guard of DBGrid1KeyPress.
    void gridEnter(int column, bool fromButton);
    void leaveGrid();
    void reopenRefusedCell();

    std::unique_ptr<EntryBuffer> m_buffer;
    QVBoxLayout *m_entryLayout = nullptr;
    QLineEdit *m_styleField = nullptr;
    QMetaObject::Connection m_focusWatch;
    QList<QPair<QObject *, std::function<void()>>> m_enterActions;
    QHash<int, CellAction> m_cellActions;
    bool m_shown = false;
    bool m_fromButton = false;
    bool m_refusalPending = false; // a refused cell value waits to be shown again
};
