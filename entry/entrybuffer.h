// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SharedQuery;
class StatusPanels;
class TDbGrid;

/// The header fields of an entry window that buffer rows take their values from, as typed.
struct EntryHeader
{
    QString date;  // sheet date "填单日期"
    QString year;  // wage year "工资所属年份"
    QString month; // wage month "工资所属月份", "01".."12"
    QString djh;   // document or order number
    QString ygbh;  // employee number (one employee per sheet)
    QString ygxm;  // employee name (one employee per sheet)
    QString bmmc;  // workshop (one employee per sheet)
    QString style; // style (one style per sheet)
};

/// A header field the buffer sends the focus to after refusing an action.
enum class EntryField { Date, Year, Month, Djh, Ygbh, Ygxm, Bmmc, Style };

/// What an entry window offers its buffer: the header as it stands and the reactions that
/// belong to the window.
class EntryHeaderSource
{
public:
    virtual ~EntryHeaderSource() = default;
    virtual EntryHeader header() const = 0;
    /// Puts the focus on a header field (a required field left empty).
    virtual void focusField(EntryField field) { (void)field; }
    /// Puts the focus on the cell of field in buffer row row (0-based, in grid order), whose
    /// value a save refused.
    virtual void focusRow(int row, const QString &field) { (void)row; (void)field; }
    /// A sheet has been saved; runs before "数据保存成功！" is shown.
    virtual void sheetSaved() {}
};

/// The header values a posted row stores, converted from their texts.
struct EntryStamp
{
    QDateTime rq;
    int nf = 0;
    int yf = 0;
};

/// Totals of the buffer: quantity and amount over every row.
struct EntryTotals
{
    double quantity = 0;
    double amount = 0;
};

/// The entry buffer jjgz_sgk behind the shared query qsg: its posting rules for one entry
/// mode, and the steps every entry window shares (fresh sheet, totals, void, blank rows,
/// delete one row, save into jjgzbak, close check).
///
/// Mode 1 (one employee per sheet) stamps the header's employee, dates and document number into
/// every posted row; mode 2 (one style per sheet) stamps the style, dates, document number and
/// operator. Other modes post rows as edited and keep no totals; an entry window with rules of
/// its own derives from this class and overrides the virtual steps and hooks.
class EntryBuffer
{
public:
    /// grid shows qsg (refreshed after every reopening); totals is the window's sb2 (panels 1
    /// and 3 get the quantity and the amount). Both may be null.
    EntryBuffer(int mode, EntryHeaderSource *source, TDbGrid *grid, StatusPanels *totals);
    virtual ~EntryBuffer();
    EntryBuffer(const EntryBuffer &) = delete;
    EntryBuffer &operator=(const EntryBuffer &) = delete;

    int mode() const { return m_mode; }
    static SharedQuery &query();

    /// EntryMode := mode, and qsg's before-post and after-post run this buffer's rules until
    /// uninstall() or the buffer's end.
    void install();
    void uninstall();
    bool isInstalled() const;

    // --- Shared steps.
    /// count blank rows in one statement: empty texts, NULL numbers and dates, czy =
    /// CurrentOperator; bzsm NULL, or the empty text with remarkEmpty (after a save).
    static void InsertBlankRows(int count, bool remarkEmpty);
    /// qsg on the whole buffer in entry order, first row current; the grid follows.
    void reopen();
    static EntryTotals totals();
    /// Totals into panels 1 and 3 of the status bar.
    void showTotals();
    /// The header converted; ConversionError when a date, year or month does not convert.
    static EntryStamp convertHeader(const EntryHeader &header);
    /// Puts the current row of qsg into edit and writes the header values of this mode.
    virtual void stampRow(SharedQuery &q, const EntryHeader &header, const EntryStamp &stamp);
    /// Posts the current row when it is being edited; its errors propagate.
    static void postPending();

    // --- Operations of the window.
    /// Empties the buffer, the sheet's blank rows, reopens. The totals stay as they are.
    void freshSheet();
    /// "作废": asks, then a fresh sheet with totals of 0. The header stays.
    void voidSheet();
    /// "插入50行空行": 50 blank rows after the others, totals, the reopened buffer.
    void insertFiftyRows();
    /// "删除一条": asks, deletes the current row for good, totals, the reopened buffer.
    void deleteCurrentRow();
    /// "保存": required header fields, the current row posted (a refusal stops the save), then
    /// in one transaction the clean-up, the copy into jjgzbak, the empty buffer and 100 blank
    /// rows. True when the sheet was saved ("数据保存成功！" has been shown); a sheet without
    /// a row to store changes nothing and says so.
    bool save();
    /// Whether closing would lose typed work: a non-zero amount, a row holding a process
    /// number, the current row in edit, or an open cell editor (editorOpen).
    virtual bool hasUnsavedWork(bool editorOpen = false) const;
    /// The close check: asks when there is unsaved work (No ends in a silent abort, so the
    /// request that asked for the close is abandoned too), then empties the buffer and closes
    /// qc, qsg and qsum. editorOpen: the grid has a cell editor open.
    bool closeQuery(bool editorOpen = false);
    /// Empties the buffer and closes its queries, without asking.
    void discard();

protected:
    /// The posting rules: before a row of qsg is written, after it was.
    virtual void beforePostRow(SharedQuery &q);
    virtual void afterPostRow(SharedQuery &q);
    /// Required header fields of a save, each with its message; the first empty one ends the
    /// save silently after the message. Runs before the current row is posted, so a refused
    /// header changes no row. A style-keyed sheet of mode 2 needs a style with steps; a sheet
    /// of one employee needs a number the employee list holds, and the header then takes
    /// that employee's number, name and department as the list holds them.
    virtual void checkSaveHeader(EntryHeader &header);
    /// Copies the cleaned buffer into jjgzbak (inside the save's transaction); the rows
    /// written.
    virtual int copyToRecords(const EntryHeader &header, const EntryStamp &stamp);
    /// What a save that finds no row to store says instead of "数据保存成功！".
    virtual QString nothingToSaveMessage() const;
    /// Whether void and delete-one-row end silently on a closed or empty buffer.
    virtual bool needsRowsForRowActions() const { return m_mode == 1; }
    /// Whether this mode keeps totals in the status bar after each post.
    virtual bool keepsTotals() const { return m_mode == 1 || m_mode == 2; }
    /// Whether the sheet's key in the header is the style (else the employee).
    virtual bool styleKeyed() const { return m_mode == 2; }
    /// Blank rows of a fresh sheet (shown, voided, saved).
    virtual int sheetRows() const;
    /// The order the buffer is reopened in after a void.
    virtual QString voidOrderLine() const { return QStringLiteral(" order by iid "); }
    /// The close check's question.
    virtual QString unsavedQuestion() const;
    /// Checks of the rows before a save, after the current row was posted, inside the save's
    /// transaction; a refusal shows its message naming the rows and ends the save silently.
    virtual void checkRows(const EntryHeader &header);
    /// The keys of the rows the save keeps (keptRows): in a sheet whose rows carry their
    /// employee, every number must name an employee of the list; in every sheet, each row's
    /// step must be a step of the style it is stored under (rowStyle).
    void checkRowKeys(const EntryHeader &header);
    /// The condition, over the buffer rows as s, of the rows a save stores.
    virtual QString keptRows() const;
    /// The style a buffer row s is stored under: its own (":hh" names the header's).
    virtual QString rowStyle() const;
    /// A row of the buffer as the row checks name it: its number in the grid and its keys.
    struct RowKeys
    {
        int row;
        QString ygbh;
        QString hh;
        QString gxbh;
    };
    /// The buffer rows (as s) for which condition holds, in grid order; ":empty" is the empty
    /// text and ":hh" the header style.
    QList<RowKeys> probeRows(const QString &condition, const EntryHeader &header) const;
    static QString rowNumbers(const QList<RowKeys> &rows);
    /// Rows that carry their own employee take his number, name and department from the
    /// employee list, in one statement (inside the save's transaction, after the checks).
    void resolveEmployees();
    /// A mode-2 header style without steps shows its message and ends the save silently.
    void requireStyleSteps(const QString &style);
    /// Runs one statement of lines on the named shared query, bind setting its parameters;
    /// the rows it changed.
    static int execOn(const QString &queryName, const QStringList &lines,
                       const std::function<void(SharedQuery &)> &bind = {});
    /// The employee number, step number and style of every buffer row as keys (KeyText): a
    /// value of blanks becomes the empty text. Runs inside the save's transaction; the sheet
    /// is not reopened (a refused save rolls it back to what the sheet shows).
    void trimRowKeys();
    /// Sets pyzjh of every buffer row to the initials of its employee name.
    static void fillRowInitials();
    /// qsg on the whole buffer in the given order, first row current; the grid follows.
    void reopenWith(const QString &orderLine);

    void requireHeaderField(const QString &value, const QString &message, EntryField field,
                            bool focus);
    EntryHeaderSource *source() const { return m_source; }
    /// The window's header with its employee number and style as keys (KeyText), as the
    /// buffer stamps and saves them.
    EntryHeader typedHeader() const;

    void setTotalsPanels(const QString &quantity, const QString &amount);

private:
    int m_mode;
    EntryHeaderSource *m_source;
    TDbGrid *m_grid;
    StatusPanels *m_totals;
};
