// riridivu - piece-rate and hourly wage program
#include "sharedquery.h"

#include "dberror.h"
#include "dbhouse.h"
#include "valuetext.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Rows are pulled from the cursor in batches, so a grid showing its first screen of a large
// result never copies the whole result.
constexpr int FetchBatch = 256;

// What a clerk reads when an action needs a row the list does not have.
const QString NoCurrentRecordText = QStringLiteral("没有当前记录，不能进行此操作。");

bool isIdentStart(QChar c)
{
    // Any Unicode letter counts, so a parameter name need not be ASCII.
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Replaces ":name" placeholders outside quoted text by "?", listing the names in order.
QString toPositional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside quotes everything is copied as is, so a ':' in a literal such as 'a:b' stays
        // text.
        if (!quote.isNull()) {
            out += c;
            // A doubled quote ('it''s') closes and at once reopens the quote, so the text after it
            // is still treated as quoted.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // A ':' right after another ':' is left alone, so "a::b" is not read as a parameter. For
        // example, "where loginuser= :tj" becomes "where loginuser= ?" with "tj" listed.
        if (c == QLatin1Char(':') && i + 1 < sql.size() && isIdentStart(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < sql.size() && isIdentChar(sql.at(j)))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            out += QLatin1Char('?');
            // i lands on the name's last character; the loop's ++i then moves past it.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// The SQL without its final top-level "order by": a count or a sum needs no order, and SQLite
// would sort the whole result for it. Kept whole when a "limit" follows the order.
QString withoutFinalOrder(const QString &sql)
{
    int depth = 0;
    QChar quote;
    qsizetype orderAt = -1;
    bool limited = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            // Bracketed identifiers are skipped like quoted text, with ']' as their closing mark.
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == c) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('(')) {
            // Depth counts brackets, so an "order by" inside a subquery or a window stays in
            // place.
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (isIdentStart(c) && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i;
            while (j < sql.size() && isIdentChar(sql.at(j)))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            // Each top-level "order by" replaces the one found before it and clears limited, so
            // only the last one can be cut.
            if (depth == 0 && word.compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
                qsizetype k = j;
                while (k < sql.size() && sql.at(k).isSpace())
                    ++k;
                // The word after "order" must be exactly "by", not a longer word that starts with
                // it.
                if (QStringView(sql).mid(k, 2).compare(QLatin1String("by"), Qt::CaseInsensitive)
                        == 0
                    && (k + 2 >= sql.size() || !isIdentChar(sql.at(k + 2)))) {
                    orderAt = i;
                    limited = false;
                }
            } else if (depth == 0 && orderAt >= 0
                       && word.compare(QLatin1String("limit"), Qt::CaseInsensitive) == 0) {
                limited = true;
            }
            i = j - 1;
        }
    }
    // For example, "select a from t order by a" becomes "select a from t ". With "... order by a
    // limit 5", the text stays whole, since the limit depends on the order.
    return orderAt < 0 || limited ? sql : sql.left(orderAt);
}

QString kindName(FieldKind k)
{
    switch (k) {
    case FieldKind::Text: return QStringLiteral("WideString");
    case FieldKind::SmallInt: return QStringLiteral("SmallInt");
    case FieldKind::Integer: return QStringLiteral("Integer");
    case FieldKind::AutoNumber: return QStringLiteral("AutoInc");
    case FieldKind::Double: return QStringLiteral("Float");
    case FieldKind::Currency: return QStringLiteral("Currency");
    case FieldKind::Date: return QStringLiteral("DateTime");
    case FieldKind::Boolean: return QStringLiteral("Boolean");
    case FieldKind::Unknown: break;
    }
    return QStringLiteral("Unknown");
}

bool kindsCompatible(FieldKind expected, FieldKind actual)
{
    if (expected == actual)
        return true;
    // An AutoNumber is read as a whole number wherever one is declared.
    return (expected == FieldKind::Integer && actual == FieldKind::AutoNumber)
        || (expected == FieldKind::AutoNumber && actual == FieldKind::Integer);
}

const QRegularExpression &fromTableRe()
{
    static const QRegularExpression re(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &writeTargetRe()
{
    // Anchored at the start, so only a statement that begins with insert, update or delete names a
    // table to write.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:insert\\s+into|update|delete\\s+from)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

/// " and column is <placeholder> collate binary ..." for every value the list read of the row;
/// placeholder(i) names the i-th value's parameter.
template<typename Placeholder>
QString listedRowChecks(const ListedRow &row, Placeholder placeholder)
{
    QString checks;
    // "is" rather than "=" lets a NULL read from the row match a NULL still stored, which "="
    // never matches.
    for (int i = 0; i < row.checks.size(); ++i) {
        // Exactly as read: "Opx" is not the "opx" the list showed.
        checks += QStringLiteral(" and %1 is %2 collate binary")
                      .arg(row.checks.at(i).first, placeholder(i));
    }
    return checks;
}

/// "key=? and column is ? collate binary ..." naming the row as read, its values appended.
QString listedRowWhere(const ListedRow &row, QVariantList *values)
{
    // The key's value comes first, then each check's value, in the order of the ? marks in the
    // returned text.
    values->append(row.key);
    for (const auto &check : row.checks)
        values->append(check.second);
    return row.keyName + QStringLiteral("=?")
        + listedRowChecks(row, [](int) { return QStringLiteral("?"); });
}

/// The values of the cursor's current row; NULL as an invalid QVariant.
QVector<QVariant> readRow(const QSqlQuery &cursor, int cols)
{
    QVector<QVariant> r(cols);
    for (int i = 0; i < cols; ++i) {
        QVariant v = cursor.value(i);
        // SQL NULL becomes an invalid QVariant, so later code needs only isValid to test for NULL.
        r[i] = v.isNull() ? QVariant() : v;
    }
    return r;
}

// --- Packed values: a tag byte, then the value.
enum Tag : unsigned char { TagNull, TagInteger, TagInt32, TagDouble, TagText, TagBytes, TagBool };
// 1 MiB chunks. A row larger than this gets a chunk of its own size.
constexpr int ChunkBytes = 1 << 20;

void putVarint(QByteArray &out, quint64 v)
{
    // Seven bits per byte, low bits first, with the top bit set while more bytes follow. For
    // example, 300 is written as 0xAC 0x02.
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

quint64 getVarint(const char *&p)
{
    // The inverse of putVarint. It trusts the bytes it reads, which are only ever ones pack wrote.
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

quint64 zigzag(qint64 v)
{
    // Maps small negatives to small unsigned values, so they stay short as varints: 0 to 0, -1 to
    // 1, 1 to 2, -2 to 3.
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    // Undoes zigzag. For example, 3 gives 1 ^ -1, which is -2.
    return qint64(v >> 1) ^ -qint64(v & 1);
}

void packValue(QByteArray &out, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        out.append(char(TagNull));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::UInt:
        out.append(char(TagInteger));
        putVarint(out, zigzag(v.toLongLong()));
        return;
    // Int has its own tag so that it reads back as int rather than qlonglong, keeping the type the
    // cursor gave.
    case QMetaType::Int:
        out.append(char(TagInt32));
        putVarint(out, zigzag(v.toInt()));
        return;
    case QMetaType::Bool:
        out.append(char(TagBool));
        out.append(char(v.toBool() ? 1 : 0));
        return;
    case QMetaType::Double: {
        out.append(char(TagDouble));
        const double d = v.toDouble();
        // The double's bytes are kept in the machine's order. Packed rows live only in this
        // process's memory.
        out.append(reinterpret_cast<const char *>(&d), sizeof d);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        out.append(char(TagBytes));
        putVarint(out, quint64(b.size()));
        out.append(b);
        return;
    }
    // Every other type, date texts included, is kept as its UTF-8 text.
    default: {
        const QByteArray t = v.toString().toUtf8();
        out.append(char(TagText));
        putVarint(out, quint64(t.size()));
        out.append(t);
        return;
    }
    }
}

/// Reads the value at p and moves p past it; skip leaves the value unread.
QVariant unpackValue(const char *&p, bool skip)
{
    const auto tag = static_cast<unsigned char>(*p++);
    switch (tag) {
    case TagInteger: {
        const qint64 v = unzigzag(getVarint(p));
        return skip ? QVariant() : QVariant::fromValue<qlonglong>(v);
    }
    case TagInt32: {
        const qint64 v = unzigzag(getVarint(p));
        return skip ? QVariant() : QVariant(int(v));
    }
    case TagBool:
        // A bool takes one byte after its tag; skipping it steps over that byte.
        return skip ? (++p, QVariant()) : QVariant(*p++ != 0);
    case TagDouble: {
        double d;
        // memcpy, because the bytes need not be aligned for a double.
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return skip ? QVariant() : QVariant(d);
    }
    case TagText:
    case TagBytes: {
        const auto n = qsizetype(getVarint(p));
        const char *at = p;
        p += n;
        if (skip)
            return QVariant();
        return tag == TagText ? QVariant(QString::fromUtf8(at, n)) : QVariant(QByteArray(at, n));
    }
    // TagNull has no bytes after its tag and reads as NULL.
    default:
        return QVariant();
    }
}

} // namespace

// --- Packed rows ------------------------------------------------------------------------------

void PackedRows::clear()
{
    m_chunks.clear();
    m_at.clear();
}

qint64 PackedRows::pack(const QVector<QVariant> &row)
{
    // One buffer per thread, reused from call to call, so packing a row does not allocate each
    // time.
    thread_local QByteArray buffer;
    buffer.clear();
    putVarint(buffer, quint64(row.size()));
    for (const QVariant &v : row)
        packValue(buffer, v);
    // A row never spans two chunks; a chunk is only appended to, so packed rows never move.
    if (m_chunks.isEmpty()
        || m_chunks.last().size() + buffer.size() > m_chunks.last().capacity()) {
        QByteArray chunk;
        chunk.reserve(std::max<qsizetype>(ChunkBytes, buffer.size()));
        m_chunks.append(chunk);
    }
    QByteArray &chunk = m_chunks.last();
    // The chunk index goes in the high 32 bits and the byte offset in the low 32. For example,
    // byte 100 of the third chunk is (2 << 32) | 100.
    const qint64 at = (qint64(m_chunks.size() - 1) << 32) | qint64(chunk.size());
    chunk.append(buffer);
    return at;
}

void PackedRows::append(const QVector<QVariant> &row)
{
    m_at.append(pack(row));
}

void PackedRows::insert(int i, const QVector<QVariant> &row)
{
    m_at.insert(i, pack(row));
}

void PackedRows::replace(int i, const QVector<QVariant> &row)
{
    // The row is packed afresh at the end of the last chunk; the old bytes stay where they were,
    // no longer referenced, until clear.
    m_at[i] = pack(row);
}

QVector<QVariant> PackedRows::row(int i) const
{
    const qint64 at = m_at.at(i);
    const char *p = m_chunks.at(int(at >> 32)).constData() + (at & 0xFFFFFFFF);
    const int n = int(getVarint(p));
    QVector<QVariant> r(n);
    for (int c = 0; c < n; ++c)
        r[c] = unpackValue(p, false);
    return r;
}

QVariant PackedRows::value(int i, int column) const
{
    const qint64 at = m_at.at(i);
    const char *p = m_chunks.at(int(at >> 32)).constData() + (at & 0xFFFFFFFF);
    const int n = int(getVarint(p));
    if (column < 0 || column >= n)
        return QVariant();
    // Earlier columns are stepped over without building values, so reading column c walks past c
    // values.
    for (int c = 0; c < column; ++c)
        unpackValue(p, true);
    return unpackValue(p, false);
}

qint64 PackedRows::bytes() const
{
    // Reserved memory, not used bytes: the capacity of the position list and of every chunk.
    qint64 total = m_at.capacity() * qint64(sizeof(qint64));
    for (const QByteArray &chunk : m_chunks)
        total += chunk.capacity();
    return total;
}

FieldKind FieldKindFromDeclType(const QString &declType, int *size)
{
    QString t = declType.trimmed().toUpper();
    if (size)
        *size = 0;
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        // For example, VARCHAR(20) gives size 20; a type without brackets leaves size 0.
        if (size)
            *size = t.mid(paren + 1, t.indexOf(QLatin1Char(')')) - paren - 1).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    if (t.isEmpty())
        return FieldKind::Unknown;
    // Exact names come first. SMALLINT and YESNO_INTEGER would otherwise fall to the INT rule
    // below, and CURRENCY_REAL and DATETIME_TEXT to the REAL and TEXT rules.
    if (t == QLatin1String("SMALLINT"))
        return FieldKind::SmallInt;
    if (t == QLatin1String("YESNO_INTEGER"))
        return FieldKind::Boolean;
    if (t == QLatin1String("CURRENCY_REAL"))
        return FieldKind::Currency;
    if (t == QLatin1String("DATETIME_TEXT"))
        return FieldKind::Date;
    // Then SQLite's affinity order: INT is tested before CHAR, TEXT and CLOB, and those before
    // REAL, FLOA and DOUB.
    if (t.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
        || t.contains(QLatin1String("CLOB")))
        return FieldKind::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA"))
        || t.contains(QLatin1String("DOUB")))
        return FieldKind::Double;
    // Anything else, NUMERIC for instance, is Unknown, and readFieldInfo then takes the kind from
    // the first value.
    return FieldKind::Unknown;
}

SharedQuery::SharedQuery(Tdbhouse *house, const QString &name)
    : m_house(house)
    , m_name(name)
{}

SharedQuery::~SharedQuery() = default;

// --- SQL text and parameters ------------------------------------------------------------------

void SharedQuery::close()
{
    // The SQL, parameters, calculated fields and formats are kept; only the result, its position
    // and the edit state go.
    m_cursor.reset();
    m_resume = false;
    m_rows.clear();
    m_fields.clear();
    m_storedCount = 0;
    m_state = State::Closed;
    m_row = -1;
    m_bof = m_eof = true;
    // -1 means not counted yet.
    m_countCache = -1;
    m_editRow.clear();
    m_changed.clear();
}

void SharedQuery::clearSql()
{
    m_sqlLines.clear();
    m_params.clear();
    m_sortOrder.clear();
    // A row check belongs to the SQL, so new SQL drops it.
    m_rowCheck.clear();
    m_rowCheckSet = false;
}

QString SharedQuery::openedSql() const
{
    // For example, the sort "mc desc" on "select * from t" runs "select * from (\nselect * from
    // t\n) order by mc desc".
    if (m_sortOrder.isEmpty())
        return sql();
    // The line breaks keep a trailing "--" comment of the SQL from swallowing the bracket.
    return QStringLiteral("select * from (\n%1\n) order by %2").arg(sql(), m_sortOrder);
}

void SharedQuery::addSql(const QString &line)
{
    m_sqlLines.append(line);
}

void SharedQuery::setSql(const QString &text)
{
    clearSql();
    addSql(text);
}

void SharedQuery::setParam(const QString &name, const QVariant &value)
{
    for (Param &p : m_params) {
        // Names match in any letter case, as bindTo finds them. Setting a name again replaces its
        // value.
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            p.set = true;
            return;
        }
    }
    m_params.append(Param{name, value, true});
}

void SharedQuery::setText(const QString &param, const QString &value)
{
    // An empty edit is stored as the empty text, never as NULL.
    setParam(param, value.isNull() ? QString(QLatin1String("")) : value);
}

void SharedQuery::setInt(const QString &param, qint64 value)
{
    // Bound as a 64-bit whole number.
    setParam(param, QVariant::fromValue<qlonglong>(value));
}

void SharedQuery::setDouble(const QString &param, double value)
{
    setParam(param, value);
}

void SharedQuery::setDate(const QString &param, const QDate &value)
{
    // A date means midnight of that day, stored as canonical text like any date-time.
    setDateTime(param, QDateTime(value, QTime(0, 0)));
}

void SharedQuery::setDateTime(const QString &param, const QDateTime &value)
{
    // An invalid date-time binds NULL, never an empty text.
    if (!value.isValid())
        setNull(param);
    else
        setParam(param, CanonicalDateText(value));
}

void SharedQuery::setBool(const QString &param, bool value)
{
    // Booleans are stored as 1 or 0, which asBoolean reads back as nonzero or zero.
    setParam(param, QVariant::fromValue<qlonglong>(value ? 1 : 0));
}

void SharedQuery::setNull(const QString &param)
{
    setParam(param, QVariant());
}

QVariant SharedQuery::param(const QString &param) const
{
    for (const Param &p : m_params) {
        if (p.name.compare(param, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return QVariant();
}

void SharedQuery::bindTo(QSqlQuery &q, const QString &sqlText, QString *positional) const
{
    QStringList names;
    *positional = toPositional(sqlText, &names);
    if (!q.prepare(*positional))
        throw DbError(q.lastError());
    for (const QString &n : names) {
        const Param *found = nullptr;
        for (const Param &p : m_params) {
            if (p.name.compare(n, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        }
        // A name never set is an error rather than a NULL, so a parameter the caller forgot is
        // reported.
        if (!found)
            throw DbError(QStringLiteral("Parameter '%1' has no value").arg(n));
        q.addBindValue(found->value);
    }
}

// --- Running ----------------------------------------------------------------------------------

void SharedQuery::open()
{
    // Close comes first, so a failed open leaves the query closed, never half old and half new.
    close();
    QSqlDatabase db = m_house->database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    auto q = std::make_unique<QSqlQuery>(db);
    // Forward-only: rows are copied into m_rows as they are read, and the cursor never moves back.
    q->setForwardOnly(true);
    QString positional;
    bindTo(*q, openedSql(), &positional);
    if (!q->exec())
        throw DbError(q->lastError());
    if (!q->isSelect())
        throw DbError(QStringLiteral("The statement returns no rows"));
    m_cursor = std::move(q);
    ++m_openCount;
    // Reading the field kinds or checking the declared ones may throw. The open is then undone, so
    // no caller sees a result whose fields were not checked.
    try {
        readFieldInfo();
        checkDeclared();
    } catch (...) {
        close();
        throw;
    }
    m_state = State::Browse;
    // Reads the first batch and makes row 0 current, or sets eof for an empty result.
    first();
}

int SharedQuery::exec()
{
    // Runs sql() without the sort order openedSql would add.
    return runStatement(sql());
}

int SharedQuery::runStatement(const QString &text)
{
    // Closing discards the rows of any earlier open.
    close();
    QSqlDatabase db = m_house->database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    const QRegularExpressionMatch m = writeTargetRe().match(text);
    // Only a statement that begins with insert, update or delete announces its table through
    // beforeWrite.
    if (m.hasMatch())
        m_house->beforeWrite(this, m.captured(1));
    QSqlQuery q(db);
    QString positional;
    bindTo(q, text, &positional);
    if (!q.exec())
        throw DbError(q.lastError());
    const int affected = q.numRowsAffected();
    // finish releases the statement before the count is returned.
    q.finish();
    return affected;
}

int SharedQuery::execOnRow(const ListedRow &row, bool deleting)
{
    if (row.isNull())
        throw DbError(NoCurrentRecordText);
    const QString text = sql();
    const QRegularExpressionMatch target = writeTargetRe().match(text);
    // The statement must write the row's own table, compared in any letter case.
    if (!target.hasMatch()
        || target.captured(1).compare(row.table, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("%1: the statement does not write %2, the table of its row")
                          .arg(m_name, row.table));
    // The row's values join the where clause that ends the statement, so the key the clause
    // names must be its last term.
    const QRegularExpression keyLast(
        QStringLiteral("\\bwhere\\b.*\\b%1\\s*=\\s*:%1\\s*$").arg(row.keyName),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    if (!keyLast.match(text).hasMatch())
        throw DbError(QStringLiteral("%1: the statement does not end naming its row by %2")
                          .arg(m_name, row.keyName));
    // The listed values bind as listed_0, listed_1 and so on; the key binds under its own column
    // name, the parameter the statement's where ends with.
    const auto param = [](int i) { return QStringLiteral("listed_%1").arg(i); };
    setParam(row.keyName, row.key);
    for (int i = 0; i < row.checks.size(); ++i)
        setParam(param(i), row.checks.at(i).second);
    // The checks are appended after the final key term, which is why the key must end the text.
    // For example, "... where iid=:iid" runs as "... where iid=:iid and mc is :listed_0 collate
    // binary".
    const int affected =
        runStatement(text + listedRowChecks(row, [&](int i) { return QLatin1Char(':') + param(i); }));
    // No row changed means the stored row no longer holds the values the list read.
    if (affected == 0)
        throw RowChangedError(deleting ? RowChangedError::Action::Delete
                                       : RowChangedError::Action::Save);
    return affected;
}

void SharedQuery::reopen()
{
    open();
}

bool SharedQuery::reopenAt(const QString &field, const QVariant &value)
{
    open();
    // True when a row with that value is found and made current; otherwise the first row stays
    // current.
    return locate(field, value);
}

void SharedQuery::readFieldInfo()
{
    const QSqlRecord rec = m_cursor->record();
    sqlite3_stmt *stmt = nullptr;
    const QVariant h = m_cursor->result()->handle();
    // The driver exposes SQLite's statement handle by this type name. Without it, no declared
    // types or column origins are read.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
        stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
    m_fields.clear();
    m_origin.clear();
    m_basePrivate = false;
    const QString table = baseTable();
    for (int i = 0; i < rec.count(); ++i) {
        FieldInfo f;
        f.name = rec.fieldName(i);
        QString originColumn;
        if (stmt) {
            const char *decl = sqlite3_column_decltype(stmt, i);
            f.kind = FieldKindFromDeclType(decl ? QString::fromUtf8(decl) : QString(), &f.size);
            const char *origin = sqlite3_column_origin_name(stmt, i);
            // An INTEGER column drawn from iid becomes AutoNumber, which setField refuses to
            // change.
            if (f.kind == FieldKind::Integer && origin
                && qstricmp(origin, "iid") == 0)
                f.kind = FieldKind::AutoNumber;
            const char *originTable = sqlite3_column_table_name(stmt, i);
            // Only columns drawn from the base table get an origin. m_basePrivate records whether
            // that table lies in the temp schema, for namedByKeyAlone.
            if (origin && originTable
                && table.compare(QString::fromUtf8(originTable), Qt::CaseInsensitive) == 0) {
                originColumn = QString::fromUtf8(origin);
                const char *schema = sqlite3_column_database_name(stmt, i);
                m_basePrivate = schema && qstricmp(schema, "temp") == 0;
            }
        }
        // One entry per stored column, empty for a computed one, so its indices match m_fields.
        m_origin.append(originColumn);
        // The rowid of a table without iid is its key: read-only, a whole number.
        if (f.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            f.kind = FieldKind::AutoNumber;
        m_fields.append(f);
    }
    // The boundary between stored and calculated fields; valueAt sends columns at or past it to
    // their functions.
    m_storedCount = m_fields.size();
    // Columns without a declared type (aggregates, expressions) take the kind of their first
    // value: a sum reads as a double, a count as a whole number.
    bool needProbe = false;
    for (const FieldInfo &f : std::as_const(m_fields))
        needProbe = needProbe || f.kind == FieldKind::Unknown;
    // fetchTo(0) reads the first batch into m_rows, so the probe needs no extra query and the rows
    // are kept.
    if (needProbe && fetchTo(0)) {
        const QVector<QVariant> r = m_rows.row(0);
        for (int i = 0; i < m_storedCount; ++i) {
            if (m_fields[i].kind != FieldKind::Unknown || !r.at(i).isValid())
                continue;
            const int t = r.at(i).typeId();
            // Double stays Double; LongLong or Int becomes Integer; any other value type reads as
            // Text.
            m_fields[i].kind = t == QMetaType::Double ? FieldKind::Double
                : (t == QMetaType::LongLong || t == QMetaType::Int) ? FieldKind::Integer
                                                                      : FieldKind::Text;
        }
    }
    // Calculated fields keep their definitions across reopenings.
    m_fields.append(m_calcFields);
    // Formats are kept by name, so they are applied again to the rebuilt fields.
    for (const auto &fmt : std::as_const(m_formats)) {
        const int idx = fieldIndex(fmt.first);
        if (idx >= 0)
            m_fields[idx].displayFormat = fmt.second;
    }
}

void SharedQuery::checkDeclared() const
{
    // Each declared field must exist and have a compatible kind, or open closes and rethrows.
    for (const DeclaredField &d : m_declared) {
        const int idx = fieldIndex(d.name);
        if (idx < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(d.name));
        if (!kindsCompatible(d.kind, m_fields.at(idx).kind))
            throw DbError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                              .arg(d.name, kindName(d.kind), kindName(m_fields.at(idx).kind)));
    }
}

void SharedQuery::releaseCursor() const
{
    if (!m_cursor)
        return;
    // Without an iid a row read again cannot be told from a new one: the list stays a snapshot.
    const int iidCol = fieldIndex(QStringLiteral("iid"));
    // An iid that is a calculated field does not count: its value is not in the held rows.
    if (iidCol < 0 || iidCol >= m_storedCount) {
        fetchAll();
        return;
    }
    // With an iid the cursor is dropped and m_resume set; the next fetch runs the query again
    // through resumeCursor. The count is cleared so it is taken anew.
    m_cursor.reset();
    m_resume = true;
    m_countCache = -1;
}

bool SharedQuery::fetchBatch(int atLeast) const
{
    if (!m_cursor && m_resume)
        resumeCursor();
    if (!m_cursor)
        return false;
    // At least FetchBatch more rows than are held, or up to atLeast when that is further. For
    // example, with 300 held and atLeast 10, the target is 556.
    const int target = std::max(atLeast, int(m_rows.size()) + FetchBatch);
    // When m_storedCount is still 0, the cursor's own column count is used.
    const int cols = m_storedCount > 0 ? m_storedCount : m_cursor->record().count();
    while (m_rows.size() < target) {
        // At the end of the result the cursor is dropped, so fullyFetched turns true; an error
        // throws instead.
        if (!m_cursor->next()) {
            if (m_cursor->lastError().isValid())
                throw DbError(m_cursor->lastError());
            m_cursor.reset();
            return false;
        }
        m_rows.append(readRow(*m_cursor, cols));
    }
    return true;
}

void SharedQuery::resumeCursor() const
{
    // The rows already read keep their places. The query runs again from its start: a row read
    // before is passed over, found by its iid, and every other row is one not shown yet (new,
    // or moved past the place the list had reached), taken in the result's order. Rows before
    // that place may have shifted, so counting them off (an offset) would repeat or skip rows.
    auto q = std::make_unique<QSqlQuery>(m_house->database());
    q->setForwardOnly(true);
    QString positional;
    bindTo(*q, openedSql(), &positional);
    if (!q->exec())
        throw DbError(q->lastError());
    m_resume = false;
    const int iidCol = fieldIndex(QStringLiteral("iid"));
    std::vector<qint64> held;
    held.reserve(size_t(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r)
        held.push_back(m_rows.value(r, iidCol).toLongLong());
    std::sort(held.begin(), held.end());
    // left counts the held rows not met yet. Once all have been passed, the rest of the result is
    // left to the cursor for the ordinary batch reads.
    size_t left = held.size();
    while (left > 0) {
        if (!q->next()) {
            if (q->lastError().isValid())
                throw DbError(q->lastError());
            return; // the result ends here: the cursor is done
        }
        // For example, with held iids 3 and 7 and a result of 5, 3, 9, 7, 2: 5 and 9 are appended,
        // 3 and 7 passed, and the cursor is kept before 2.
        if (std::binary_search(held.begin(), held.end(), q->value(iidCol).toLongLong()))
            --left;
        else
            m_rows.append(readRow(*q, m_storedCount));
    }
    m_cursor = std::move(q);
}

bool SharedQuery::fetchTo(int row) const
{
    while (row >= m_rows.size()) {
        // Nothing left to read: the row is past the end of the result.
        if (!m_cursor && !m_resume)
            return false;
        fetchBatch(row + 1);
    }
    return true;
}

void SharedQuery::fetchAll() const
{
    while (m_cursor || m_resume)
        fetchBatch(int(m_rows.size()) + 4096);
}

bool SharedQuery::fullyFetched() const
{
    return !m_cursor && !m_resume;
}

bool SharedQuery::hasLiveCursor() const
{
    return m_cursor != nullptr;
}

bool SharedQuery::readsTable(const QString &table) const
{
    // A whole-word match anywhere in the SQL text, in any letter case.
    const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(table)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(sql()).hasMatch();
}

int SharedQuery::recordCount() const
{
    if (!isOpen())
        return 0;
    // An insert not yet posted counts as one more row.
    int extra = m_state == State::Insert ? 1 : 0;
    // Once fully read, the held rows are the count.
    if (!m_cursor && !m_resume)
        return int(m_rows.size()) + extra;
    if (m_countCache < 0) {
        QSqlQuery q(m_house->database());
        q.setForwardOnly(true);
        QString positional;
        // Counted by a separate query without the final order. The count is cached until close, a
        // release of the cursor, or a reading of sums that replaces it.
        bindTo(q, QStringLiteral("select count(*) from (\n%1\n)").arg(withoutFinalOrder(sql())),
               &positional);
        if (!q.exec() || !q.next())
            throw DbError(q.lastError());
        m_countCache = q.value(0).toInt();
    }
    return m_countCache + extra;
}

QList<double> SharedQuery::sums(const QStringList &fields) const
{
    requireOpen();
    QList<double> result;
    if (fields.isEmpty())
        return result;
    QStringList terms;
    for (const QString &field : fields) {
        const int col = fieldIndex(field);
        if (col < 0 || col >= m_storedCount)
            throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
        QString quoted = m_fields.at(col).name;
        // Double quotes in a field name are doubled, so the name stays one quoted identifier.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        terms.append(QStringLiteral("sum(\"%1\")").arg(quoted));
    }
    // The count comes with the sums at no extra cost: recordCount() need not read again.
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    QString positional;
    bindTo(q,
           QStringLiteral("select count(*),%1 from (\n%2\n)")
               .arg(terms.join(QLatin1Char(',')), withoutFinalOrder(sql())),
           &positional);
    if (!q.exec() || !q.next())
        throw DbError(q.lastError());
    // Kept only while rows remain unread; a fully read list counts its held rows.
    if (m_cursor || m_resume)
        m_countCache = q.value(0).toInt();
    for (int i = 0; i < terms.size(); ++i)
        result.append(q.isNull(i + 1) ? 0.0 : q.value(i + 1).toDouble());
    return result;
}

double SharedQuery::sumOver(const QString &expression) const
{
    requireOpen();
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    QString positional;
    // expression is SQL text placed inside sum(); its parameters bind by name like the list's own.
    bindTo(q,
           QStringLiteral("select count(*),sum(%1) from (\n%2\n)")
               .arg(expression, withoutFinalOrder(sql())),
           &positional);
    if (!q.exec() || !q.next())
        throw DbError(q.lastError());
    if (m_cursor || m_resume)
        m_countCache = q.value(0).toInt();
    return q.isNull(1) ? 0.0 : q.value(1).toDouble();
}

SharedQuery::Refresh SharedQuery::refreshRow(qint64 iid)
{
    requireOpen();
    // An edit in progress is dropped, so the row read back replaces whatever was typed.
    cancel();
    const int iidCol = fieldIndex(QStringLiteral("iid"));
    // Without a stored iid column no row can be named, and nothing is read.
    if (iidCol < 0 || iidCol >= m_storedCount)
        return Refresh::NotFetched;
    // The current row first: it is the one a caller has just edited, wherever it stands.
    int at = -1;
    if (m_row >= 0 && m_row < m_rows.size()
        && m_rows.value(m_row, iidCol).toLongLong() == iid) {
        at = m_row;
    } else {
        for (int r = 0; r < m_rows.size() && at < 0; ++r) {
            if (m_rows.value(r, iidCol).toLongLong() == iid)
                at = r;
        }
    }
    if (at < 0)
        return Refresh::NotFetched;
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    QString positional;
    // The list's own SQL filtered to one iid, so a row that no longer meets the list's conditions
    // comes back empty.
    bindTo(q, QStringLiteral("select * from (\n%1\n) where iid=?").arg(withoutFinalOrder(sql())),
           &positional);
    q.addBindValue(iid);
    if (!q.exec())
        throw DbError(q.lastError());
    if (q.next()) {
        m_rows.replace(at, readRow(q, m_storedCount));
        m_row = at;
        m_bof = at == 0;
        m_eof = false;
        return Refresh::Refreshed;
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError());
    // Gone from the result: out of the list.
    m_rows.removeAt(at);
    if (m_countCache > 0)
        --m_countCache;
    // The current row moves up when the removed row stood above it, or when nothing is left at its
    // place. For example, with rows 0 to 4, current row 4, and row 4 removed, the current row
    // becomes 3.
    if (m_row > at || !fetchTo(m_row))
        --m_row;
    // When it fell before the first row, the first row is taken if one remains.
    if (m_row < 0 && fetchTo(0))
        m_row = 0;
    m_bof = m_row <= 0;
    m_eof = m_row < 0;
    return Refresh::Gone;
}

int SharedQuery::execOver(const QString &statementTemplate)
{
    // The template's %1 receives the list's SQL without its final order.
    const QString text = statementTemplate.arg(withoutFinalOrder(sql()));
    const QRegularExpressionMatch m = writeTargetRe().match(text);
    if (m.hasMatch())
        m_house->beforeWrite(this, m.captured(1));
    QSqlQuery q(m_house->database());
    QString positional;
    bindTo(q, text, &positional);
    if (!q.exec())
        throw DbError(q.lastError());
    // The held rows are not changed here.
    return q.numRowsAffected();
}

QVariant SharedQuery::scalarOver(const QString &selectTemplate) const
{
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    QString positional;
    bindTo(q, selectTemplate.arg(withoutFinalOrder(sql())), &positional);
    if (!q.exec())
        throw DbError(q.lastError());
    if (!q.next())
        return QVariant();
    const QVariant v = q.value(0);
    // A NULL result reads as an invalid QVariant, as does an empty one.
    return v.isNull() ? QVariant() : v;
}

// --- Navigation -------------------------------------------------------------------------------

bool SharedQuery::isEmpty() const
{
    // An insert in progress counts as a row, so the list is not empty.
    return isOpen() && m_state != State::Insert && !fetchTo(0);
}

bool SharedQuery::eof() const
{
    return !isOpen() || m_eof;
}

void SharedQuery::first()
{
    requireOpen();
    m_bof = true;
    if (fetchTo(0)) {
        m_row = 0;
        m_eof = false;
    } else {
        m_row = -1;
        m_eof = true;
    }
}

void SharedQuery::last()
{
    requireOpen();
    // Reads the whole result first, so the last row is known.
    fetchAll();
    m_eof = true;
    m_row = int(m_rows.size()) - 1;
    m_bof = m_row < 0;
    if (m_row >= 0)
        m_eof = false;
}

void SharedQuery::next()
{
    requireOpen();
    // With no current row, as in an empty result, next only sets eof.
    if (m_row < 0) {
        m_eof = true;
        return;
    }
    m_bof = false;
    if (fetchTo(m_row + 1))
        ++m_row;
    else
        m_eof = true;
}

bool SharedQuery::seek(int row)
{
    requireOpen();
    // Fetches as far as the row; a row past the end leaves the position unchanged.
    if (row < 0 || !fetchTo(row))
        return false;
    m_row = row;
    m_bof = row == 0;
    m_eof = false;
    return true;
}

bool SharedQuery::locate(const QString &field, const QVariant &value)
{
    requireOpen();
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field));
    // Text compares in any letter case. Other values match when equal, or equal as numbers, so 3
    // finds a stored 3.0.
    const bool textual = value.typeId() == QMetaType::QString;
    // Rows are fetched as the search goes, so a match near the start reads only that far.
    for (int r = 0; fetchTo(r); ++r) {
        const QVariant v = valueAt(r, col);
        const bool same = textual
            ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
            : (v.isValid() && v == value) || (v.isValid() && value.canConvert<double>()
                                                && v.toDouble() == value.toDouble());
        if (same)
            return seek(r);
    }
    return false;
}

void SharedQuery::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据尚未打开，不能进行此操作。"));
}

void SharedQuery::requireRow() const
{
    requireOpen();
    // During an insert the row being entered is the current row, so only Browse with -1 means no
    // row.
    if (m_row < 0 && m_state == State::Browse)
        throw DbError(NoCurrentRecordText);
}

// --- Fields -----------------------------------------------------------------------------------

int SharedQuery::fieldIndex(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList SharedQuery::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : m_fields)
        names.append(f.name);
    return names;
}

QVariant SharedQuery::valueAt(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return QVariant();
    // A calculated field calls its function with the row; m_calc lines up with the fields past
    // m_storedCount.
    if (column >= m_storedCount)
        return m_calc.at(column - m_storedCount)(*this, row);
    // The row being edited reads from the edit buffer, so unsaved values show in its place.
    if ((m_state == State::Edit || m_state == State::Insert) && row == m_row)
        return m_editRow.value(column);
    if (!fetchTo(row))
        throw DbError(QStringLiteral("%1: row %2 is out of range").arg(m_name).arg(row));
    return m_rows.value(row, column);
}

QVariant SharedQuery::valueAt(int row, const QString &field) const
{
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    return valueAt(row, col);
}

QVariant SharedQuery::value(const QString &field) const
{
    requireRow();
    if (m_row < 0)
        return QVariant();
    return valueAt(m_row, field);
}

bool SharedQuery::isNull(const QString &field) const
{
    return !value(field).isValid();
}

QString SharedQuery::asString(const QString &field) const
{
    const QVariant v = value(field);
    // NULL reads as empty text, not as a null QString.
    if (!v.isValid())
        return QString(QLatin1String(""));
    const FieldInfo &f = m_fields.at(fieldIndex(field));
    // Doubles go through FloatText and date columns through DisplayDateText; anything else is its
    // own text.
    if (v.typeId() == QMetaType::Double)
        return FloatText(v.toDouble());
    if (f.kind == FieldKind::Date)
        return DisplayDateText(ParseCanonicalDate(v.toString()));
    return v.toString();
}

double SharedQuery::asFloat(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DbError(InvalidValueMessage(v.toString(), QStringLiteral("数字")));
    return d;
}

qint64 SharedQuery::asInteger(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return 0;
    // A double rounds to the nearest whole number, for example 2.5 to 3.
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (!ok)
        throw DbError(InvalidValueMessage(v.toString(), QStringLiteral("整数")));
    return i;
}

bool SharedQuery::asBoolean(const QString &field) const
{
    const QVariant v = value(field);
    // Any nonzero value is true; NULL and text that is not a number are false.
    return v.isValid() && v.toLongLong() != 0;
}

QDateTime SharedQuery::asDateTime(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return QDateTime();
    return ParseCanonicalDate(v.toString());
}

void SharedQuery::addCalculatedField(const QString &field, FieldKind kind, CalcFunction fn)
{
    FieldInfo f;
    f.name = field;
    f.kind = kind;
    f.calculated = true;
    // m_calc and m_calcFields grow together, so a function's index is its field's place past the
    // stored fields.
    m_calc.append(std::move(fn));
    m_calcFields.append(f);
    // While open, the field joins m_fields at once; otherwise readFieldInfo adds it at the next
    // open.
    if (isOpen())
        m_fields.append(f);
}

void SharedQuery::setDisplayFormat(const QString &field, const QString &format)
{
    for (auto &fmt : m_formats) {
        if (fmt.first.compare(field, Qt::CaseInsensitive) == 0) {
            fmt.second = format;
            return;
        }
    }
    // Kept by name, so the format survives a reopening; it is applied at once when the field
    // exists.
    m_formats.append({field, format});
    const int idx = fieldIndex(field);
    if (idx >= 0)
        m_fields[idx].displayFormat = format;
}

QString SharedQuery::displayFormat(const QString &field) const
{
    for (const auto &fmt : m_formats) {
        if (fmt.first.compare(field, Qt::CaseInsensitive) == 0)
            return fmt.second;
    }
    return QString();
}

// --- Editing ----------------------------------------------------------------------------------

int SharedQuery::keyColumn() const
{
    int col = fieldIndex(QStringLiteral("iid"));
    if (col < 0)
        col = fieldIndex(QStringLiteral("rowid"));
    // iid is preferred to rowid. A key that is a calculated field, or none, gives -1, so nothing
    // is edited by it.
    return col < m_storedCount ? col : -1;
}

QString SharedQuery::baseTable() const
{
    const QRegularExpressionMatch m = fromTableRe().match(sql());
    return m.hasMatch() ? m.captured(1) : QString();
}

void SharedQuery::edit()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_row < 0)
        throw DbError(NoCurrentRecordText);
    // The edit buffer starts as a copy of the held row, and m_changed marks the columns that post
    // writes.
    m_editRow = m_rows.row(m_row);
    m_changed = QList<bool>(m_storedCount, false);
    m_state = State::Edit;
}

void SharedQuery::insert()
{
    requireOpen();
    // An edit in progress is posted first; when that post throws, no new row is started.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_editRow = QVector<QVariant>(m_storedCount);
    m_changed = QList<bool>(m_storedCount, false);
    // The new row takes the current row's place, or place 0 in an empty list.
    m_editIndex = m_row < 0 ? 0 : m_row;
    m_state = State::Insert;
    m_row = m_editIndex;
    m_eof = m_bof = false;
}

void SharedQuery::append()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Reads everything first, so the new row's place is after the last row of the whole result.
    fetchAll();
    m_editRow = QVector<QVariant>(m_storedCount);
    m_changed = QList<bool>(m_storedCount, false);
    m_editIndex = int(m_rows.size());
    m_state = State::Insert;
    m_row = m_editIndex;
    m_eof = m_bof = false;
}

void SharedQuery::setField(const QString &field, const QVariant &value, bool textValue)
{
    // Setting a field while browsing starts an edit of the current row.
    if (m_state != State::Edit && m_state != State::Insert)
        edit();
    const int col = fieldIndex(field);
    if (col < 0 || col >= m_storedCount)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    const FieldKind kind = m_fields.at(col).kind;
    // Text never reaches a number or date column: SQLite would keep it as text.
    if (textValue && (IsNumericKind(kind) || kind == FieldKind::Date))
        throw DbError(QStringLiteral("Field '%1' does not hold text").arg(field));
    if (kind == FieldKind::AutoNumber)
        throw DbError(QStringLiteral("Field '%1' cannot be modified").arg(field));
    m_editRow[col] = value;
    // Marked changed even when the value is the same, so post writes it.
    m_changed[col] = true;
}

void SharedQuery::setFieldText(const QString &field, const QString &value)
{
    setField(field, value.isNull() ? QString(QLatin1String("")) : value, true);
}

void SharedQuery::setFieldInt(const QString &field, qint64 value)
{
    setField(field, QVariant::fromValue<qlonglong>(value), false);
}

void SharedQuery::setFieldDouble(const QString &field, double value)
{
    setField(field, value, false);
}

void SharedQuery::setFieldDateTime(const QString &field, const QDateTime &value)
{
    setField(field, value.isValid() ? QVariant(CanonicalDateText(value)) : QVariant(), false);
}

void SharedQuery::setFieldBool(const QString &field, bool value)
{
    setField(field, QVariant::fromValue<qlonglong>(value ? 1 : 0), false);
}

void SharedQuery::setFieldNull(const QString &field)
{
    setField(field, QVariant(), false);
}

void SharedQuery::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (beforePost)
        beforePost(*this); // may throw: the row stays in edit
    const QString table = baseTable();
    const int iidCol = keyColumn();
    // A result with no from-table or no key column cannot name the row to write.
    if (table.isEmpty() || iidCol < 0)
        throw DbError(QStringLiteral("%1: the result cannot be edited").arg(m_name));
    const QString key = m_fields.at(iidCol).name;
    m_house->beforeWrite(this, table);
    QSqlQuery q(m_house->database());
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < m_storedCount; ++i) {
        // Only columns set since edit or insert are written, and never the key.
        if (i != iidCol && m_changed.value(i)) {
            cols.append(m_fields.at(i).name);
            values.append(m_editRow.at(i));
        }
    }
    if (m_state == State::Edit) {
        // An edit that set no column writes nothing but still ends the edit.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString &c : std::as_const(cols))
                sets.append(c + QStringLiteral("=?"));
            QVariantList rowValues;
            // The where names the row as the list read it: the key plus every checked value, so a
            // row changed elsewhere matches none.
            const QString where = rowWhere(&rowValues);
            if (!q.prepare(QStringLiteral("update %1 set %2 where %3")
                               .arg(table, sets.join(QLatin1Char(',')), where)))
                throw DbError(q.lastError());
            for (const QVariant &v : std::as_const(values) + rowValues)
                q.addBindValue(v);
            if (!q.exec())
                throw DbError(q.lastError());
            // lostRow drops the edit, reopens the list and throws RowChangedError.
            if (q.numRowsAffected() == 0)
                lostRow(false);
        }
        // The edit buffer becomes the held row before it is read back, so the row keeps its place
        // in the list.
        m_rows.replace(m_row, m_editRow);
        m_state = State::Browse;
        // The list holds the row as stored now (a trigger's sort keys too), so the next change
        // made from it names the row as it is. A row named by its key alone needs no reading
        // back: the entry buffer's every post would pay for it.
        if (!cols.isEmpty() && !namedByKeyAlone())
            reloadRow(m_editRow.at(iidCol));
    } else {
        // With nothing set, the table's defaults alone make the row.
        QString text = cols.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1(%2) values(%3)")
                  .arg(table, cols.join(QLatin1Char(',')),
                       QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        if (!q.prepare(text))
            throw DbError(q.lastError());
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(q.lastError());
        // The id the insert produced; reloadRow stores it in the row and reads the row back by it.
        const QVariant id = q.lastInsertId();
        m_state = State::Browse;
        // The new row stays where insert or append placed it, not where the result's order would
        // put it.
        m_rows.insert(m_editIndex, m_editRow);
        m_row = m_editIndex;
        // The cached count, when there is one, grows by the inserted row.
        if (m_countCache >= 0)
            ++m_countCache;
        reloadRow(id);
    }
    m_editRow.clear();
    m_changed.clear();
    if (afterPost)
        afterPost(*this);
}

void SharedQuery::reloadRow(const QVariant &iid)
{
    // Defaults of the table (a tick column's 0) become visible in the new row.
    const int keyCol = keyColumn();
    const QString key = m_fields.at(keyCol).name;
    // "select *" leaves out a rowid key: the new row learns it here.
    QVector<QVariant> keyed = m_rows.row(m_row);
    // The key is written into the held row first, so the row can be named later even when the
    // select below finds nothing.
    keyed[keyCol] = iid;
    m_rows.replace(m_row, keyed);
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select * from %1 where %2=?").arg(baseTable(), key)))
        throw DbError(q.lastError());
    q.addBindValue(iid);
    if (!q.exec())
        throw DbError(q.lastError());
    if (!q.next())
        return;
    const QSqlRecord rec = q.record();
    QVector<QVariant> r = m_rows.row(m_row);
    // A column the result computes keeps its value; without column origins the names match.
    const bool haveOrigins =
        std::any_of(m_origin.cbegin(), m_origin.cend(), [](const QString &o) { return !o.isEmpty(); });
    for (int i = 0; i < m_storedCount; ++i) {
        // A column without an origin is computed by the result and keeps its value.
        if (haveOrigins && m_origin.value(i).isEmpty())
            continue;
        const int src = rec.indexOf(haveOrigins ? m_origin.at(i) : m_fields.at(i).name);
        if (src >= 0) {
            const QVariant v = q.value(src);
            r[i] = v.isNull() ? QVariant() : v;
        }
    }
    m_rows.replace(m_row, r);
}

void SharedQuery::cancel()
{
    if (m_state == State::Insert) {
        // After a cancelled insert, the row that stood at the insert's place is current, or the
        // last row when the insert was appended.
        m_row = m_editIndex < m_rows.size() ? m_editIndex : int(m_rows.size()) - 1;
        m_eof = m_row < 0;
    }
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_editRow.clear();
    m_changed.clear();
}

void SharedQuery::deleteRecord()
{
    requireOpen();
    // Deleting an insert not yet posted only discards it; nothing is written.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Any edit is dropped first, so the where names the row as held, not as typed.
    cancel();
    if (m_row < 0)
        throw DbError(NoCurrentRecordText);
    const QString table = baseTable();
    const int iidCol = keyColumn();
    if (table.isEmpty() || iidCol < 0)
        throw DbError(QStringLiteral("%1: the result cannot be edited").arg(m_name));
    m_house->beforeWrite(this, table);
    QSqlQuery q(m_house->database());
    QVariantList rowValues;
    const QString where = rowWhere(&rowValues);
    if (!q.prepare(QStringLiteral("delete from %1 where %2").arg(table, where)))
        throw DbError(q.lastError());
    for (const QVariant &v : std::as_const(rowValues))
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError());
    if (q.numRowsAffected() == 0)
        lostRow(true);
    m_rows.removeAt(m_row);
    if (m_countCache > 0)
        --m_countCache;
    // The next row takes the deleted one's place. At the end, the row before it becomes current,
    // or -1 when the list is now empty.
    if (!fetchTo(m_row))
        m_row = int(m_rows.size()) - 1;
    m_eof = m_row < 0;
}

ListedRow SharedQuery::listedRow() const
{
    requireRow();
    // An insert not yet posted has no stored row to name.
    if (m_row < 0 || m_state == State::Insert)
        throw DbError(NoCurrentRecordText);
    return listedRowAt(m_row);
}

QList<ListedRow> SharedQuery::listedRows(const QString &tickField) const
{
    requireOpen();
    fetchAll();
    const int tick = fieldIndex(tickField);
    if (tick < 0 || tick >= m_storedCount)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, tickField));
    QList<ListedRow> rows;
    for (int r = 0; r < m_rows.size(); ++r) {
        // Only rows whose tick column holds a nonzero value are listed; the whole result is read
        // first.
        if (m_rows.value(r, tick).toLongLong() != 0)
            rows.append(listedRowAt(r));
    }
    return rows;
}

ListedRow SharedQuery::listedRowAt(int at) const
{
    const int keyCol = keyColumn();
    const QString table = baseTable();
    if (table.isEmpty() || keyCol < 0)
        throw DbError(QStringLiteral("%1: the result cannot be edited").arg(m_name));
    QList<int> checks;
    // A check list set with setRowCheck wins, and each of its names must be a stored field.
    if (m_rowCheckSet) {
        for (const QString &field : m_rowCheck) {
            const int col = fieldIndex(field);
            if (col < 0 || col >= m_storedCount)
                throw DbError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
            checks.append(col);
        }
    } else if (!namedByKeyAlone()) {
        // Every column of the table read, the tick aside (see the class comment).
        for (int i = 0; i < m_storedCount; ++i) {
            // A column without an origin is computed and cannot be compared against the table.
            if (i != keyCol && !m_origin.value(i).isEmpty()
                && m_origin.at(i).compare(QLatin1String("sfxz"), Qt::CaseInsensitive) != 0)
                checks.append(i);
        }
    }
    if (!fetchTo(at))
        throw DbError(NoCurrentRecordText);
    const QVector<QVariant> row = m_rows.row(at);
    ListedRow listed;
    listed.table = table;
    listed.keyName = m_fields.at(keyCol).name;
    listed.key = row.at(keyCol);
    for (const int col : std::as_const(checks)) {
        // Each check names the table's column, by origin when known, so the where compares the
        // stored column even when the result shows it under another name.
        listed.checks.append({m_origin.value(col).isEmpty() ? m_fields.at(col).name
                                                            : m_origin.at(col),
                              row.at(col)});
    }
    return listed;
}

bool SharedQuery::namedByKeyAlone() const
{
    // An iid of a table private to this connection: no other copy of the program writes it and
    // no restore gives its ids out again.
    const int keyCol = keyColumn();
    // A check list set by the caller always applies, and a rowid key is never enough on its own.
    return !m_rowCheckSet && m_basePrivate && keyCol >= 0
        && m_fields.at(keyCol).name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0;
}

QString SharedQuery::rowWhere(QVariantList *values) const
{
    return listedRowWhere(listedRow(), values);
}

bool SharedQuery::holdsRow(const ListedRow &row) const
{
    QSqlQuery q(m_house->database());
    q.setForwardOnly(true);
    QVariantList values;
    const QString where = listedRowWhere(row, &values);
    if (!q.prepare(QStringLiteral("select 1 from %1 where %2").arg(row.table, where)))
        throw DbError(q.lastError());
    for (const QVariant &v : std::as_const(values))
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError());
    // Any matching row means the stored row still holds the values the list read.
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw DbError(q.lastError());
    return false;
}

void SharedQuery::requireRowUnchanged(bool deleting)
{
    requireRow();
    // Nothing to check for an insert not yet posted or for an empty list.
    if (m_state == State::Insert || m_row < 0)
        return;
    if (!holdsRow(listedRow()))
        lostRow(deleting);
}

void SharedQuery::lostRow(bool deleting)
{
    cancel();
    const int at = m_row;
    // The list is reopened at the same place, or at its last row when fewer rows remain, before
    // the error is thrown, so the window shows what is stored now.
    open();
    if (!seek(at))
        last();
    throw RowChangedError(deleting ? RowChangedError::Action::Delete
                                   : RowChangedError::Action::Save);
}
