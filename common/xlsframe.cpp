// riridivu - piece-rate and hourly wage program
#include "xlsframe.h"

#include "xlsproto.h"

#include <cstring>

namespace {

using namespace xlsproto;

// Hands out consecutive pieces of one byte array without copying them. It keeps a reference, so
// the array must outlive the reader, and its position only moves forward.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {}
    qsizetype left() const { return m_data.size() - m_pos; }
    // Gives a pointer to the next n bytes and moves past them. A negative length, or one longer
    // than what is left, fails and leaves the position unchanged, so no frame can claim bytes the
    // output lacks.
    bool take(qsizetype n, const char **out)
    {
        if (n < 0 || n > left())
            return false;
        *out = m_data.constData() + m_pos;
        m_pos += n;
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

// Builds the value from little-endian bytes one at a time, whatever the host's byte order or
// char's signedness; bytes 01 02 00 00 give 513.
quint32 get32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint64 get64(const char *p)
{
    return quint64(get32(p)) | quint64(get32(p + 4)) << 32;
}

// payload points into the output array and is valid only while that array is.
struct Frame
{
    char tag = 0;
    const char *payload = nullptr;
    quint32 size = 0;
};

// Takes the five-byte header, tag then length, then exactly that many payload bytes; either step
// failing means the output was cut short.
bool nextFrame(Reader &in, Frame *f)
{
    const char *header = nullptr;
    if (!in.take(HeaderSize, &header))
        return false;
    f->tag = header[0];
    f->size = get32(header + 1);
    return in.take(qsizetype(f->size), &f->payload);
}

// Checks one cell frame against the dimensions already read and stores it under row * 256 +
// column, so row 2, column 3 becomes 515. A payload under 7 bytes, a position outside the sheet, a
// wrong value size, an unknown kind or a second cell at one position is Malformed.
XlsParse parseCell(const Frame &f, XlsSheetData *sheet)
{
    if (f.size < 7)
        return XlsParse::Malformed;
    const quint32 row = get32(f.payload);
    const quint32 column = quint32(quint8(f.payload[4])) | quint32(quint8(f.payload[5])) << 8;
    if (row >= quint32(sheet->rows) || column >= quint32(sheet->columns))
        return XlsParse::Malformed;
    XlsCellValue cell;
    const char *value = f.payload + 7;
    const quint32 size = f.size - 7;
    switch (quint8(f.payload[6])) {
    case CellInt:
        if (size != 8)
            return XlsParse::Malformed;
        cell.kind = XlsCellValue::Int;
        cell.integer = qint64(get64(value));
        break;
    case CellDouble: {
        if (size != 8)
            return XlsParse::Malformed;
        const quint64 bits = get64(value);
        cell.kind = XlsCellValue::Double;
        // The bit pattern is copied, not converted, so the double arrives exactly as sent.
        std::memcpy(&cell.number, &bits, sizeof bits);
        break;
    }
    case CellText:
    case CellDate:
        if (size > MaxText)
            return XlsParse::Malformed;
        cell.kind = quint8(f.payload[6]) == CellText ? XlsCellValue::Text : XlsCellValue::Date;
        cell.text = QString::fromUtf8(value, qsizetype(size));
        break;
    default:
        return XlsParse::Malformed;
    }
    const quint32 key = row * MaxColumns + column;
    if (sheet->cells.contains(key))
        return XlsParse::Malformed;
    sheet->cells.insert(key, std::move(cell));
    return XlsParse::Ok;
}

// Walks the frames in their fixed order: the status; for Ok, also the sheet count, the dimensions
// and any number of cells; then the end frame with nothing after it. The first frame that is not a
// cell ends the cell loop and must be the end frame.
XlsParse parse(const QByteArray &output, XlsSheetData *sheet)
{
    Reader in(output);
    const char *magic = nullptr;
    if (!in.take(MagicSize, &magic) || std::memcmp(magic, Magic, MagicSize) != 0)
        return XlsParse::Malformed;
    Frame f;
    if (!nextFrame(in, &f) || f.tag != TagStatus || f.size != 1)
        return XlsParse::Malformed;
    const quint8 status = quint8(f.payload[0]);
    if (status > StatusLast)
        return XlsParse::Malformed;
    if (status == StatusOk) {
        if (!nextFrame(in, &f) || f.tag != TagSheets || f.size != 4)
            return XlsParse::Malformed;
        const quint32 sheets = get32(f.payload);
        if (sheets == 0 || sheets > 65536)
            return XlsParse::Malformed;
        if (!nextFrame(in, &f) || f.tag != TagDimensions || f.size != 8)
            return XlsParse::Malformed;
        const quint32 rows = get32(f.payload);
        const quint32 columns = get32(f.payload + 4);
        if (rows > MaxRows || columns > MaxColumns || (rows == 0) != (columns == 0))
            return XlsParse::Malformed;
        sheet->sheets = int(sheets);
        sheet->rows = int(rows);
        sheet->columns = int(columns);
        for (;;) {
            if (!nextFrame(in, &f))
                return XlsParse::Malformed;
            if (f.tag != TagCell)
                break;
            if (parseCell(f, sheet) != XlsParse::Ok)
                return XlsParse::Malformed;
        }
    } else if (!nextFrame(in, &f)) {
        return XlsParse::Malformed;
    }
    if (f.tag != TagEnd || f.size != 0 || in.left() != 0)
        return XlsParse::Malformed;
    // Values above StatusLast were refused earlier, so the default case here is only
    // StatusTooLarge.
    switch (status) {
    case StatusOk:
        return XlsParse::Ok;
    case StatusUnreadable:
        return XlsParse::Unreadable;
    case StatusNotXls:
        return XlsParse::NotXls;
    case StatusPassword:
        return XlsParse::Password;
    case StatusNoSheets:
        return XlsParse::NoSheets;
    case StatusNoSuchSheet:
        return XlsParse::NoSuchSheet;
    default:
        return XlsParse::TooLarge;
    }
}

} // namespace

// Parses into a local and moves it out only on Ok, so the caller's sheet is unchanged on every
// failure; a null sheet only checks the output.
XlsParse ParseXlsOutput(const QByteArray &output, XlsSheetData *sheet)
{
    XlsSheetData read;
    const XlsParse result = parse(output, &read);
    if (result == XlsParse::Ok && sheet)
        *sheet = std::move(read);
    return result;
}
