// riridivu - piece-rate and hourly wage program
#pragma once

#include "gridcolumn.h"

#include <QFlags>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

class FindDialog;
class QueryModel;
class SharedQuery;
class TDbGridFooter;

/// What an extended grid offers beyond a plain data grid.
enum class GridOption {
    RowNumbers = 0x01,      // row numbers in the vertical header
    TitleSort = 0x02,       // a title click sorts; Ctrl+click adds the column to the sort
    Find = 0x04,            // Ctrl+F opens the find dialog
    EnterToNextCell = 0x08, // Enter moves to the next cell instead of activating the row
    WheelAsArrows = 0x10,   // one Down (towards the user) or Up key per wheel event
    RowSelect = 0x20,       // the whole row is selected
};
Q_DECLARE_FLAGS(GridOptions, GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptions)

/// The extended data grid over a shared query: columns by field, lazy rows, row numbers,
/// sorting by SQL, find, a footer of sums and a tick column written through to its table.
class TDbGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TDbGrid(QWidget *parent = nullptr);
    ~TDbGrid() override;

    void setOptions(GridOptions options);
    void setOption(GridOption option, bool on = true);
    GridOptions options() const { return m_options; }

    /// Shows the query's current result and follows its current row.
    void setQuery(SharedQuery *query);
    SharedQuery *query() const;

    /// Adds a column; an empty field gives the drawn row-number column ("序号"). Changes made
    /// through the reference (valid until the next addColumn) show from the next event loop
    /// turn or refresh(). A tick column is always the user's to change (click, Space);
    /// readOnly = false makes a typed cell editable, posted when the row is left.
    GridColumn &addColumn(const QString &field, const QString &title, int width = 80);
    /// The column showing field, or nullptr; changes show as with addColumn.
    GridColumn *column(const QString &field);
    const QList<GridColumn> &columns() const;
    QueryModel *queryModel() const { return m_model; }

    /// After the caller opened, reopened, moved or closed the query: rows, current row and
    /// footer anew. Columns stay; the sort stays while the query still carries it (reopen).
    void refresh();
    /// Opens the grid's query (or runs its last SQL again) and shows it; when the query fails,
    /// the grid shows the closed query instead of the old rows and the error goes on.
    void openQuery();
    void reopenQuery();
    /// Sums and counts of the footer anew (SQL over the query's whole result).
    void refreshFooter();
    /// The footer text under a column ("" when it has none).
    QString footerText(int column) const;

    /// Sorts by a column: the query runs again ordered by it, after the sort so far when add.
    void sortBy(const QString &field, Qt::SortOrder order = Qt::AscendingOrder, bool add = false);
    QList<QPair<QString, Qt::SortOrder>> sortColumns() const;

    /// Moves to the next (or previous) row whose text in column (-1: any visible column)
    /// contains text, without regard to case; false when there is none.
    bool find(const QString &text, int column = -1, bool forward = true);
    void showFind();
    FindDialog *findDialog() const;

    /// Takes Enter over: the handler runs with the current cell instead of the grid's own
    /// move or rowActivated, also when Enter has stored an open editor's text (not when that
    /// store was refused). An empty handler gives Enter back to the grid.
    void setEnterHandler(std::function<void(const QModelIndex &cell)> handler);
    /// Stores the text of an open cell editor in its field and closes the editor. False when
    /// the value was refused (its error has been shown); true when no editor was open.
    bool commitEdit();
    /// A cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

signals:
    /// Double-click or Enter on the grid; row is the query's current row, -1 when none.
    void rowActivated(int row);
    /// The text typed into a cell editor was refused (its error has been shown); nothing was
    /// stored and the editor closes.
    void valueRefused(const QModelIndex &cell, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TDbGrid)

    void scheduleApply();
    void applyColumns();
    void showQueryRow(int preferredColumn);
    void titleClicked(int column);
    void applySort();
    void moveToNextCell();
    bool toggleCurrentTick();
    void placeFooter();
    /// Gives the visible columns their widths, narrowed to the grid's room when they are too
    /// wide for it (until the user drags a width): first down to what their texts need, then
    /// the free texts further; a number, a date or a key is never cut, the grid scrolls instead.
    void fitColumns();
    /// Widens the measured text widths by the cells of rows first to last; true when one grew.
    bool measureRows(int first, int last);
    /// Measures the rows on screen (before the grid is laid out, its first rows); true when a
    /// column's text grew.
    bool measureShownRows();
    /// The rows measured are to be measured anew (a new result, new or newly shown columns).
    void forgetMeasuredRows();
    /// Columns added or removed: every column's width is measured anew, from no rows.
    void fitWidthsToColumns();
    /// The column shows what must be read whole: a number, a date, the row number or a key.
    bool keepsWhole(int column) const;
    /// The least width that shows the column's title, measured cells and footer whole.
    int neededWidth(int column) const;
    int firstVisibleColumn() const;

    QueryModel *m_model = nullptr;
    TDbGridFooter *m_footer = nullptr;
    QPointer<FindDialog> m_find;
    GridOptions m_options;
    QList<QPair<int, Qt::SortOrder>> m_sort; // column and direction, in sort order
    QString m_sortApplied;                   // the order this grid gave the query
    QStringList m_footerTexts;
    QList<int> m_textWidths; // per column: the widest cell text measured since the last reload
    QFont m_widthsFont;             // the font m_widthOf was measured in
    QHash<QString, int> m_widthOf; // widths of the cell texts measured lately
    int m_measuredFirst = 0; // the rows measured into m_textWidths (none when first > last)
    int m_measuredLast = -1;
    Qt::KeyboardModifiers m_titleModifiers;
    bool m_applyQueued = false;
    bool m_syncing = false;
    std::function<void(const QModelIndex &)> m_enterHandler;
    bool m_commitRefused = false; // the last commitData did not store its value
    bool m_movingCurrent = false; // the current cell is moving (an editor closes with it)
    bool m_fitting = false;       // the grid itself is setting column widths
    bool m_userWidths = false;    // the user dragged a width: columns no longer fit the grid
};
