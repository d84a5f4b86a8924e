// riridivu - piece-rate and hourly wage program
#include "querymodel.h"

#include "convert.h"
#include "guard.h"
#include "messages.h"

#include <data/dberror.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QBrush>

namespace {

// Rows taken in per fetchMore(): about one batch of the query's cursor.
constexpr int FetchStep = 256;

// An arrow alone for a single sort column, otherwise followed by the 1-based rank; e.g. the second
// of three marks, descending, gives " ▼2".
QString titleMark(Qt::SortOrder order, int position, int count)
{
    QString mark = order == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
    if (count > 1)
        mark += QString::number(position + 1);
    return mark;
}

QString formatValue(const QVariant &v, const FieldInfo &field, const QString &format)
{
    // An invalid value, such as a null, shows as an empty string.
    if (!v.isValid())
        return QString(QLatin1String(""));
    // A date value is parsed from canonical text; text that does not parse is shown unchanged.
    if (field.kind == FieldKind::Date) {
        const QDateTime dt = ParseCanonicalDate(v.toString());
        return dt.isValid() ? DateTimeToStr(dt) : v.toString();
    }
    if (field.kind == FieldKind::Boolean)
        return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    const int type = v.typeId();
    const bool isDouble = type == QMetaType::Double;
    const bool isWhole = type == QMetaType::LongLong || type == QMetaType::Int;
    // A display format applies only to numbers, and a whole number is formatted through its double
    // value.
    if (!format.isEmpty() && (isDouble || isWhole))
        return FormatFloat(format, v.toDouble());
    if (isWhole)
        return IntToStr(v.toLongLong());
    if (isDouble)
        return FloatToStr(v.toDouble());
    return v.toString();
}

} // namespace

QueryModel::QueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void QueryModel::setQuery(SharedQuery *query)
{
    // A new query drops the sort marks and resets the model to the rows it has fetched so far.
    m_query = query;
    m_sortMarks.clear();
    reload();
}

// Returns a reference into m_columns, which a later append may move.
GridColumn &QueryModel::appendColumn(const GridColumn &column)
{
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    endInsertColumns();
    return m_columns.last();
}

int QueryModel::columnOf(const QString &field) const
{
    // An empty field name never matches, so a row-number column is never found by name.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!field.isEmpty() && m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int QueryModel::fieldIndex(int column) const
{
    if (!m_query || !m_query->isOpen() || column < 0 || column >= m_columns.size())
        return -1;
    const QString &field = m_columns.at(column).field;
    if (field.isEmpty())
        return -1;
    // The query may have been opened on other SQL since the last reload: the remembered index
    // counts only while it still names the field.
    if (m_fieldCache.size() != m_columns.size())
        m_fieldCache = QList<int>(m_columns.size(), -1);
    // The cached index is used only when it still names the field; otherwise the field is looked
    // up by name and the result is cached, -1 included.
    const int guess = m_fieldCache.at(column);
    const QList<FieldInfo> &fields = m_query->fields();
    if (guess >= 0 && guess < fields.size()
        && fields.at(guess).name.compare(field, Qt::CaseInsensitive) == 0)
        return guess;
    const int found = m_query->fieldIndex(field);
    m_fieldCache[column] = found;
    return found;
}

void QueryModel::setSortMarks(const QList<QPair<int, Qt::SortOrder>> &marks)
{
    m_sortMarks = marks;
    // Emitted only when there are columns, as the last section would otherwise be -1.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

// Counts only the rows already fetched, not the whole result, and clears a fetch failure so that a
// reopened query can fetch again.
void QueryModel::reload()
{
    beginResetModel();
    m_rowCount = m_query && m_query->isOpen() ? m_query->fetchedCount() : 0;
    m_fetchFailed = false;
    endResetModel();
}

// Announces rows that the query has read beyond those the view knows; e.g. 256 known and 400
// fetched inserts rows 256 to 399. The count only grows here.
void QueryModel::syncFetched()
{
    if (!m_query || !m_query->isOpen())
        return;
    const int fetched = m_query->fetchedCount();
    if (fetched <= m_rowCount)
        return;
    beginInsertRows(QModelIndex(), m_rowCount, fetched - 1);
    m_rowCount = fetched;
    endInsertRows();
}

// info is written only once a field and row are found; callers set it to null beforehand, so an
// early return leaves it null.
QVariant QueryModel::cellValue(int row, int column, const FieldInfo **info) const
{
    const int field = fieldIndex(column);
    if (field < 0 || row < 0 || row >= m_query->fetchedCount())
        return QVariant();
    *info = &m_query->fields().at(field);
    try {
        return m_query->valueAt(row, field);
    } catch (const std::exception &) {
        // A view must never see an error: a row the query no longer holds reads as empty.
        *info = nullptr;
        return QVariant();
    }
}

QString QueryModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn &c = m_columns.at(column);
    // A column without a field shows the 1-based row number.
    if (c.field.isEmpty())
        return QString::number(row + 1);
    const FieldInfo *info = nullptr;
    const QVariant v = cellValue(row, column, &info);
    // A null info (no field, a row out of range or a failed read) shows as an empty string.
    if (!info)
        return QString(QLatin1String(""));
    // The column's own format, when set, wins over the field's.
    const QString &format = c.displayFormat.isEmpty() ? info->displayFormat : c.displayFormat;
    return formatValue(v, *info, format);
}

bool QueryModel::isTicked(int row, int column) const
{
    const FieldInfo *info = nullptr;
    const QVariant v = cellValue(row, column, &info);
    // Any valid nonzero value counts as ticked.
    return v.isValid() && v.toLongLong() != 0;
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A tick column shows no text, only its check state.
        return c.tick ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole: {
        // The editor starts from the value itself, not from its display picture.
        const FieldInfo *info = nullptr;
        const QVariant v = cellValue(index.row(), index.column(), &info);
        return info ? formatValue(v, *info, QString()) : QString();
    }
    case Qt::CheckStateRole:
        if (!c.tick)
            return QVariant();
        return isTicked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        // An explicit alignment wins; otherwise numeric fields other than Boolean align right and
        // everything else aligns left.
        if (c.alignment)
            return QVariant::fromValue(c.alignment);
        const int field = fieldIndex(index.column());
        const bool number = field >= 0 && IsNumericKind(m_query->fields().at(field).kind)
            && m_query->fields().at(field).kind != FieldKind::Boolean;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
        return c.color.isValid() ? QVariant(QBrush(c.color)) : QVariant();
    default:
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole) {
        QString title = m_columns.at(section).title;
        // The mark's position among the sort marks is the rank shown after the arrow.
        for (int i = 0; i < m_sortMarks.size(); ++i) {
            if (m_sortMarks.at(i).first == section)
                title += titleMark(m_sortMarks.at(i).second, i, int(m_sortMarks.size()));
        }
        return title;
    }
    return QVariant();
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const GridColumn &c = m_columns.at(index.column());
    const int field = fieldIndex(index.column());
    // Read-only, tick and unbound columns are never editable; a tick column changes only through
    // CheckStateRole and toggleTick.
    if (c.readOnly || c.tick || field < 0)
        return f;
    const FieldInfo &info = m_query->fields().at(field);
    // Calculated, auto-number and Boolean fields are never editable.
    if (!info.calculated && info.kind != FieldKind::AutoNumber && info.kind != FieldKind::Boolean)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rowCount)
        return false;
    const GridColumn &c = m_columns.at(index.column());
    if (role == Qt::CheckStateRole && c.tick) {
        // Asking for the state the cell already has succeeds without writing anything.
        if ((value.toInt() == Qt::Checked) == isTicked(index.row(), index.column()))
            return true;
        return toggleTick(index.row(), index.column());
    }
    // An edit is accepted only where flags marks the cell editable.
    if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable))
        return writeCell(index.row(), index.column(), value, false);
    return false;
}

bool QueryModel::toggleTick(int row, int column)
{
    if (column < 0 || column >= m_columns.size() || !m_columns.at(column).tick
        || fieldIndex(column) < 0)
        return false;
    // Writes the negation of the current tick.
    return writeCell(row, column, !isTicked(row, column), true);
}

// Posts any pending edit and moves to row when it differs, then sets the field by its kind; a tick
// is posted at once, while a typed value is posted by a later write that moves to another row.
bool QueryModel::writeCell(int row, int column, const QVariant &value, bool tick)
{
    SharedQuery &q = *m_query;
    const QString field = m_columns.at(column).field;
    // If the query is reopened during the write, the model's rows no longer match it, so
    // queryReread is emitted in place of dataChanged.
    const quint64 opened = q.openCount();
    const bool done = Guard([&] {
        if (q.row() != row) {
            q.post();
            if (!q.seek(row))
                Abort();
        }
        const FieldInfo &info = q.fields().at(q.fieldIndex(field));
        if (tick) {
            q.setFieldBool(field, value.toBool());
            q.post();
            return;
        }
        // Typed text is converted by the kind of the field; an empty number is 0.
        const QString text = Trim(value.toString());
        switch (info.kind) {
        case FieldKind::SmallInt:
        case FieldKind::Integer:
            // e.g. empty text into an Integer field gives 0, and into a Date field gives null.
            q.setFieldInt(field, text.isEmpty() ? 0 : StrToInt64(text));
            break;
        case FieldKind::Double:
        case FieldKind::Currency:
            q.setFieldDouble(field, text.isEmpty() ? 0.0 : StrToFloat(text));
            break;
        case FieldKind::Date:
            if (text.isEmpty())
                q.setFieldNull(field);
            else
                q.setFieldDateTime(field, StrToDateTime(text));
            break;
        default:
            // Text kinds take the value untrimmed.
            q.setFieldText(field, value.toString());
            break;
        }
    });
    if (!done)
        ++m_writeFailures;
    // A failed tick cancels the edit it began, so no half-done edit stays open.
    if (!done && tick && (q.state() == SharedQuery::State::Edit))
        q.cancel();
    if (q.openCount() != opened) {
        emit queryReread();
        return done;
    }
    // Writing may have completed the result (a snapshot) and reread the row.
    syncFetched();
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    return done;
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    // True while the query has rows left to read or rows fetched beyond those announced; false for
    // good after a fetch failure until reload.
    return !parent.isValid() && m_query && m_query->isOpen() && !m_fetchFailed
        && (!m_query->fullyFetched() || m_query->fetchedCount() > m_rowCount);
}

void QueryModel::fetchAll()
{
    // -1 tells readOn to fetch everything.
    readOn(-1);
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    // e.g. with 256 rows known it asks for fetchTo(511), one more FetchStep.
    if (!parent.isValid())
        readOn(m_rowCount + FetchStep - 1);
}

void QueryModel::readOn(int row)
{
    if (!m_query || !m_query->isOpen() || m_fetchFailed)
        return;
    try {
        if (row < 0)
            m_query->fetchAll();
        else
            m_query->fetchTo(row);
    } catch (const DbError &e) {
        // A cursor error ends the list where it is: the rows read so far stay shown, no
        // further fetch is tried until the query is opened again, and the clerk is told why,
        // once the view has finished the step that asked for the rows.
        m_fetchFailed = true;
        const QString text = QString::fromUtf8(e.what());
        QMetaObject::invokeMethod(this, [text] { ShowErrorBox(text); }, Qt::QueuedConnection);
    }
    // Runs after a failure too, so the rows read before the error are still shown.
    syncFetched();
}
