// riridivu - piece-rate and hourly wage program
#pragma once

#include "fieldkind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQuery;
class Tdbhouse;

/// Expected column of a data set with declared fields: opening fails when it is missing or of
/// another kind.
struct DeclaredField
{
    QString name;
    FieldKind kind;
};

/// The rows a query has read, packed: a year of records read to its end costs about the size
/// of its values, not a variant per field. Values come back as the driver gave them (whole
/// numbers, doubles, texts, bytes, NULL as an invalid QVariant).
class PackedRows
{
public:
    int size() const { return int(m_at.size()); }
    bool isEmpty() const { return m_at.isEmpty(); }
    void clear();
    void append(const QVector<QVariant> &row);
    void insert(int i, const QVector<QVariant> &row);
    void replace(int i, const QVector<QVariant> &row);
    void removeAt(int i) { m_at.removeAt(i); }
    QVector<QVariant> row(int i) const;
    QVariant value(int i, int column) const;
    /// Bytes held: the packed values and the index of the rows.
    qint64 bytes() const;

private:
    qint64 pack(const QVector<QVariant> &row);
    QList<QByteArray> m_chunks;
    QList<qint64> m_at; // chunk << 32 | offset of each row
};

/// A row as a list read it: its table, its key (iid or rowid) and the values the list read of
/// the fields that name it along with the key. A change or delete made from the list names the
/// row by all of them, also when a window builds the statement itself
/// (SharedQuery::execOnRow).
struct ListedRow
{
    QString table;
    QString keyName;
    QVariant key;
    QList<QPair<QString, QVariant>> checks; // column of the table, value as read

    qint64 id() const { return key.toLongLong(); }
    bool isNull() const { return keyName.isEmpty(); }
};

/// A named shared query of the data module: SQL text built in lines, named parameters set by
/// kind, a current row, lazy fetching, and editing of the row through its table's iid. A table
/// without iid (userk, yhqxb) is edited through its rowid, which the result then selects:
/// "select rowid,* from userk".
///
/// A change or delete applies to the row as the list shows it. A key alone may name another row
/// by now: SQLite hands the rowid of a deleted row to the next new one, and a restore brings
/// back the restored file's own iid counter, so ids are handed out again. A row is therefore
/// named by its key together with the values read of its check fields (setRowCheck; unset, all
/// the stored fields of its table the list read, but for the tick sfxz: a clerk's working mark,
/// not part of the record). Only a table private to this connection (the
/// entry buffer's temporary table), which no other copy of the program writes and no restore
/// touches, is named by its iid alone. A row that is no longer there as named, removed or
/// changed elsewhere, is left alone: the list is read anew and RowChangedError is thrown.
class SharedQuery
{
public:
    enum class State { Closed, Browse, Edit, Insert };
    using CalcFunction = std::function<QVariant(const SharedQuery &q, int row)>;
    using PostHook = std::function<void(SharedQuery &q)>;

    SharedQuery(Tdbhouse *house, const QString &name);
    ~SharedQuery();
    SharedQuery(const SharedQuery &) = delete;
    SharedQuery &operator=(const SharedQuery &) = delete;

    QString name() const { return m_name; }

    // --- SQL text and parameters. Clearing the text clears the parameters too.
    void close();
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_sqlLines.join(QLatin1Char('\n')); }
    /// ORDER BY terms put around the SQL whenever it is opened, so reopen() keeps the order; an
    /// SQL fragment the program builds from field names (never typed text). Empty: the SQL's
    /// own order. clearSql() drops it.
    void setSortOrder(const QString &orderBy) { m_sortOrder = orderBy; }
    QString sortOrder() const { return m_sortOrder; }

    void setText(const QString &param, const QString &value);
    void setInt(const QString &param, qint64 value);
    void setDouble(const QString &param, double value);
    void setDate(const QString &param, const QDate &value);
    void setDateTime(const QString &param, const QDateTime &value);
    void setBool(const QString &param, bool value);
    void setNull(const QString &param);
    QVariant param(const QString &param) const;

    // --- Running. Errors throw DbError and leave the query closed.
    void open();
    /// Runs a statement that returns no rows; the number of rows it changed.
    int exec();
    /// Runs an update or delete of the one row a window has chosen from a list (ListedRow),
    /// which the statement's SQL names by its key at the end of its where clause
    /// ("... where iid= :iid"): the key is bound from the row and the values the list read are
    /// added to that clause. A statement that does not write the row's own table is not run
    /// (DbError): the key and values name a row of that table only. A row changed or removed by another copy of the program meanwhile,
    /// or one that took its id after a restore, is left alone: RowChangedError is thrown (Delete
    /// when deleting), so a transaction the statement is part of is rolled back and nothing
    /// reports success. The window reads its list anew (RereadOnRowChanged).
    int execOnRow(const ListedRow &row, bool deleting = false);
    /// Opens the last SQL with the last parameters again.
    void reopen();
    /// Reopens and moves to the row whose field equals value (e.g. iid); false when gone.
    bool reopenAt(const QString &field, const QVariant &value);

    // --- State and navigation.
    bool isOpen() const { return m_state != State::Closed; }
    /// Open and without rows (a closed query is not empty: it has no result at all).
    bool isEmpty() const;
    State state() const { return m_state; }
    int row() const { return m_row; }
    bool eof() const;
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    bool seek(int row);
    bool locate(const QString &field, const QVariant &value);
    /// Rows fetched so far; the rest is fetched as it is asked for.
    int fetchedCount() const { return m_rows.size(); }
    bool fullyFetched() const;
    /// Memory the fetched rows take.
    qint64 fetchedBytes() const { return m_rows.bytes(); }
    /// Fetches at least up to the given row; false when the result is shorter.
    bool fetchTo(int row) const;
    void fetchAll() const;
    /// Number of records: from the fetched rows when complete, else COUNT over the same SQL.
    int recordCount() const;
    /// Sums of stored result fields over the whole result: SUM over the same SQL and
    /// parameters, whatever has been fetched; a NULL sum is 0. Counts the records too, for
    /// recordCount().
    QList<double> sums(const QStringList &fields) const;
    /// SUM(expression) over the whole result (an expression of its fields, e.g. "gxdj*sl"), in
    /// the same pass as the count, so recordCount() need not read again; a NULL sum is 0.
    double sumOver(const QString &expression) const;
    /// What refreshRow() did.
    enum class Refresh { Refreshed, Gone, NotFetched };
    /// Reads the row whose iid is given again, through the same SQL and parameters, into its
    /// place in the fetched rows, and makes it the current row: the list stays where it is
    /// and shows the row as stored now. A row no longer in the result is taken out of the
    /// list (Gone, the current row unchanged but for the shift); one not among the fetched
    /// rows is left to be read (NotFetched).
    Refresh refreshRow(qint64 iid);
    /// Runs a statement built around this query's SQL ("%1" in the template) with the same
    /// parameters, e.g. an update of exactly the rows the query shows; rows changed. The query
    /// itself keeps its result (a snapshot when the statement writes a table it reads).
    int execOver(const QString &statementTemplate);
    /// The first column of the first row of a select built around this query's SQL ("%1"),
    /// with the same parameters; an invalid QVariant when there is no row.
    QVariant scalarOver(const QString &selectTemplate) const;

    // --- Fields.
    const QList<FieldInfo> &fields() const { return m_fields; }
    int fieldIndex(const QString &field) const;
    QStringList fieldNames() const;
    /// Raw value of the current row (an invalid QVariant for NULL).
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, int column) const;
    QVariant valueAt(int row, const QString &field) const;
    bool isNull(const QString &field) const;
    QString asString(const QString &field) const;
    double asFloat(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    bool asBoolean(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;

    void addCalculatedField(const QString &field, FieldKind kind, CalcFunction fn);
    void setDisplayFormat(const QString &field, const QString &format);
    QString displayFormat(const QString &field) const;
    void setDeclaredFields(const QList<DeclaredField> &fields) { m_declared = fields; }

    // --- Editing the current row of a "select ... from <table>" result.
    void edit();
    void insert();
    void append();
    void setFieldText(const QString &field, const QString &value);
    void setFieldInt(const QString &field, qint64 value);
    void setFieldDouble(const QString &field, double value);
    void setFieldDateTime(const QString &field, const QDateTime &value);
    void setFieldBool(const QString &field, bool value);
    void setFieldNull(const QString &field);
    /// Runs the before-post hook (which may throw to refuse: the row stays in edit), writes the
    /// row, then runs the after-post hook.
    void post();
    void cancel();
    /// Deletes the current row from the table.
    void deleteRecord();
    /// The fields whose values, as read, name a row along with its key in post and delete (in
    /// place of the class's rule for naming a row): a row whose check fields hold other values
    /// by then is left alone. clearSql() drops them.
    void setRowCheck(const QStringList &fields) { m_rowCheck = fields; m_rowCheckSet = true; }
    /// The current row as the list read it (not as an edit has changed it).
    ListedRow listedRow() const;
    /// Every row of the list, read to its end, whose tick field the list read as set, each as
    /// the list read it: what a delete of the ticked rows may delete.
    QList<ListedRow> listedRows(const QString &tickField) const;
    /// Makes sure the table still holds the current row as it was read (its key and check
    /// fields), for a caller about to write more than the row itself in the same transaction;
    /// else reads the list anew and throws RowChangedError (action as given).
    void requireRowUnchanged(bool deleting = false);
    /// How many times the query has been opened: a view compares it around a write to learn
    /// whether the list was read anew.
    quint64 openCount() const { return m_openCount; }
    PostHook beforePost;
    PostHook afterPost;

    /// The table an edit writes to: the first table after "from".
    QString baseTable() const;
    /// The column that addresses a row for post and delete: iid, else rowid; -1 when neither
    /// is in the result (the result cannot be edited).
    int keyColumn() const;

    /// Whether a write to a table this result reads first completes the result (a snapshot, the
    /// default: a walk sees the rows as they were). A list that is only shown may instead let
    /// go of its cursor, so a write beside a large list does not read the whole list first:
    /// its rows read so far stay as they were, and reading on runs the query again and takes
    /// every row it has not shown yet, in the result's order (a row that came in before the
    /// place it stopped included), so no row is shown twice or left out. Needs an iid field.
    void setSnapshotOnWrite(bool snapshot) { m_snapshotOnWrite = snapshot; }
    bool snapshotOnWrite() const { return m_snapshotOnWrite; }
    /// Lets go of the cursor; further rows come from running the query again, past the rows
    /// already read.
    void releaseCursor() const;

    // Used by the data module around writes on other queries.
    bool hasLiveCursor() const;
    bool readsTable(const QString &table) const;

private:
    struct Param
    {
        QString name;
        QVariant value;
        bool set = false;
    };
    void setParam(const QString &name, const QVariant &value);
    QString openedSql() const;
    void bindTo(QSqlQuery &q, const QString &sqlText, QString *positional) const;
    void readFieldInfo();
    void checkDeclared() const;
    bool fetchBatch(int atLeast) const;
    void requireOpen() const;
    void requireRow() const;
    void setField(const QString &field, const QVariant &value, bool textValue);
    /// The cursor of a query run again after a release, moved past the rows already held.
    void resumeCursor() const;
    void reloadRow(const QVariant &iid);
    /// "key=? and ..." naming the current row as read, and its values.
    QString rowWhere(QVariantList *values) const;
    ListedRow listedRowAt(int row) const;
    /// A row of the result is named by its key alone, without the values the list read.
    bool namedByKeyAlone() const;
    /// Whether the table still holds the row as the list read it.
    bool holdsRow(const ListedRow &row) const;
    int runStatement(const QString &text);
    /// The row a change or delete meant is gone or changed: the list is read anew, the current
    /// row where it stood, and RowChangedError thrown.
    [[noreturn]] void lostRow(bool deleting);

    Tdbhouse *m_house;
    QString m_name;
    QStringList m_sqlLines;
    QString m_sortOrder;
    QList<Param> m_params;
    QList<FieldInfo> m_fields;
    int m_storedCount = 0; // result columns; calculated fields follow them
    QList<CalcFunction> m_calc;
    QList<FieldInfo> m_calcFields;
    QList<QPair<QString, QString>> m_formats;
    QList<DeclaredField> m_declared;
    State m_state = State::Closed;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    mutable std::unique_ptr<QSqlQuery> m_cursor;
    mutable bool m_resume = false; // released: more rows may follow the ones read
    bool m_snapshotOnWrite = true;
    mutable PackedRows m_rows;
    mutable int m_countCache = -1;
    QVector<QVariant> m_editRow;
    QList<bool> m_changed;
    int m_editIndex = -1; // where an inserted row goes
    QStringList m_rowCheck;
    bool m_rowCheckSet = false;
    QStringList m_origin; // per stored field: its column in the base table, "" when none
    bool m_basePrivate = false; // the base table is a temporary table of this connection
    quint64 m_openCount = 0;
};
