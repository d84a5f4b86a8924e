// riridivu - piece-rate and hourly wage program
#pragma once

#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>

class SharedQuery;
struct FieldInfo;

/// Table model over a shared query and a list of grid columns: the rows fetched so far, the
/// texts as the program shows them, ticks and editable cells written through the query.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QueryModel(QObject *parent = nullptr);

    void setQuery(SharedQuery *query);
    SharedQuery *query() const { return m_query; }

    /// The reference stays valid until the next column is appended.
    GridColumn &appendColumn(const GridColumn &column);
    const QList<GridColumn> &columns() const { return m_columns; }
    GridColumn &columnAt(int column) { return m_columns[column]; }
    /// The column showing field (without regard to case), or -1.
    int columnOf(const QString &field) const;
    /// The column's field in the current result, or -1 (row-number column, field not there).
    int fieldIndex(int column) const;

    /// Sort marks shown after the titles, in sort order: column and direction.
    void setSortMarks(const QList<QPair<int, Qt::SortOrder>> &marks);

    /// Starts over from the query's current result (after it was opened, reopened or closed).
    void reload();
    /// Takes in the rows the query has fetched beyond the model's (a find, a locate, a write
    /// that completed the result).
    void syncFetched();
    /// Reads the rest of the result and takes it in (a cursor error ends it where it is and
    /// is shown).
    void fetchAll();
    /// The text a cell shows ("" for NULL; the row's number in a column without a field).
    QString displayText(int row, int column) const;
    bool isTicked(int row, int column) const;
    /// Toggles a tick: the row becomes the query's current row, the field is set and posted.
    bool toggleTick(int row, int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value,
                 int role = Qt::EditRole) override;
    /// Cell writes refused so far (a text that does not convert, a refused post); a view
    /// compares it around a commit to learn whether the commit was stored.
    int writeFailures() const { return m_writeFailures; }

    bool canFetchMore(const QModelIndex &parent) const override;

signals:
    /// A write through the model found its row changed or removed elsewhere, and the query was
    /// read anew: the view shows it afresh.
    void queryReread();

public:
    void fetchMore(const QModelIndex &parent) override;

private:
    Q_DISABLE_COPY(QueryModel)

    QVariant cellValue(int row, int column, const FieldInfo **info) const;
    bool writeCell(int row, int column, const QVariant &value, bool tick);
    /// Reads the result on to row (-1: to its end) and takes the rows in.
    void readOn(int row);

    SharedQuery *m_query = nullptr;
    QList<GridColumn> m_columns;
    QList<QPair<int, Qt::SortOrder>> m_sortMarks;
    mutable QList<int> m_fieldCache; // a guess per column, checked by name on every use
    int m_rowCount = 0;
    int m_writeFailures = 0;
    bool m_fetchFailed = false; // a fetch failed since the last reload: the list ends there
};
