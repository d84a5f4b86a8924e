// riridivu - piece-rate and hourly wage program
#include "xlswriter.h"

#include <data/stagedfiles.h>

#include <QDir>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <iconv.h>

namespace {

constexpr quint16 RecBof = 0x0009;
constexpr quint16 RecCodePage = 0x0042;
constexpr quint16 RecFormatCount = 0x001F;
constexpr quint16 RecFormat = 0x001E;
constexpr quint16 RecLabel = 0x0004;
constexpr quint16 RecInteger = 0x0002;
constexpr quint16 RecNumber = 0x0003;
constexpr quint16 RecEof = 0x000A;

constexpr quint16 BofVersion = 5;
constexpr quint16 BofWorksheet = 0x0010;
// Readers decode the byte texts by this code page; without the record they guess, or refuse.
constexpr quint16 AnsiCodePage = 936;

// The built-in number formats, in the order their numbers refer to. The count announced before
// them stays 21 although the export adds one more, as Excel 2.x files of this program always did.
const char *const BuiltInFormats[] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%",
    "0.00%",
    "0.00E+00",
    "m/d/yy",
    "d//-mmm//-yy",
    "d//-mmm",
    "mmm//-yy",
    "h:mm// AM/PM",
    "h:mm:ss// AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yy// h:mm",
};
constexpr int BuiltInFormatCount = int(sizeof(BuiltInFormats) / sizeof(BuiltInFormats[0]));
static_assert(BuiltInFormatCount == 21);

// Row, column and the three attribute bytes open every cell record.
constexpr int CellHeaderSize = 7;

void put16(char *p, quint16 v)
{
    qToLittleEndian(v, p);
}

bool inSheet(int row, int column)
{
    return row >= 0 && row <= XlsFile::MaxRow && column >= 0 && column <= XlsFile::MaxColumn;
}

void putCellHeader(const XlsFile &xls, char *body, int row, int column)
{
    put16(body, quint16(row));
    put16(body + 2, quint16(column));
    std::memcpy(body + 4, xls.attributes(), 3);
}

// Bytes of the UTF-8 sequence that starts with lead; 1 for a stray continuation byte.
int utf8SequenceLength(uchar lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// A GBK lead byte starts a two-byte character; every other byte is a character of its own.
bool isGbkLead(uchar b)
{
    return b >= 0x81 && b <= 0xFE;
}

void writeText(XlsFile &xls, quint16 id, const QByteArray &text, int prefixSize,
               const char *prefix)
{
    char body[CellHeaderSize + 1 + XlsFile::MaxTextBytes];
    if (prefixSize > 0)
        std::memcpy(body, prefix, size_t(prefixSize));
    body[prefixSize] = char(uchar(text.size()));
    std::memcpy(body + prefixSize + 1, text.constData(), size_t(text.size()));
    xls.writeRecord(id, body, prefixSize + 1 + int(text.size()));
}

void writeFormat(XlsFile &xls, const QByteArray &text)
{
    writeText(xls, RecFormat, text.left(XlsFile::MaxTextBytes), 0, nullptr);
}

} // namespace

XlsFile::XlsFile() = default;

XlsFile::~XlsFile()
{
    // An unclosed file's temporary goes; the named file is never touched.
    m_files.reset();
    if (m_codec)
        iconv_close(static_cast<iconv_t>(m_codec));
}

void XlsFile::writeRecord(quint16 id, const char *body, int size)
{
    char head[4];
    put16(head, id);
    put16(head + 2, quint16(size));
    // A failed write is remembered and reported when the file is closed.
    m_files->write(m_index, QByteArrayView(head, sizeof head));
    if (size > 0)
        m_files->write(m_index, QByteArrayView(body, size));
}

QByteArray XlsFile::toAnsi(const QString &text) const
{
    return GbkText(m_codec, text, MaxTextBytes);
}

QByteArray GbkText(void *codec, const QString &text, int maxBytes)
{
    // Every character takes at least one byte, so nothing past this can reach the cell.
    const QString part = text.left(maxBytes + 1);
    bool ascii = true;
    for (const QChar c : part) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return part.left(maxBytes).toLatin1();

    QByteArray in = part.toUtf8();
    // No character takes more bytes in GBK than in UTF-8, nor does its "?" replacement.
    QByteArray out(in.size(), Qt::Uninitialized);
    const iconv_t cd = static_cast<iconv_t>(codec);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inp = in.data();
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        const size_t skip = std::min(size_t(utf8SequenceLength(uchar(*inp))), inLeft);
        inp += skip;
        inLeft -= skip;
        *outp++ = '?';
        --outLeft;
    }
    out.truncate(outp - out.data());

    int keep = 0;
    while (keep < out.size()) {
        const int step = isGbkLead(uchar(out.at(keep))) ? 2 : 1;
        if (keep + step > maxBytes || keep + step > out.size())
            break;
        keep += step;
    }
    out.truncate(keep);
    return out;
}

std::unique_ptr<XlsFile> XlsCreate(const QString &fileName, QString *error)
{
    std::unique_ptr<XlsFile> xls(new XlsFile);
    const iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == iconv_t(-1)) {
        if (error)
            *error = QStringLiteral("无法转换为GBK编码");
        return nullptr;
    }
    xls->m_codec = cd;
    xls->m_files = std::make_unique<StagedFiles>(UserFileNames());
    xls->m_index = xls->m_files->add(fileName, error);
    if (xls->m_index < 0)
        return nullptr;

    char body[4];
    put16(body, BofVersion);
    put16(body + 2, BofWorksheet);
    xls->writeRecord(RecBof, body, 4);
    put16(body, AnsiCodePage);
    xls->writeRecord(RecCodePage, body, 2);
    put16(body, quint16(BuiltInFormatCount));
    xls->writeRecord(RecFormatCount, body, 2);
    for (const char *format : BuiltInFormats)
        writeFormat(*xls, QByteArray(format));
    return xls;
}

void XlsWriteFormat(XlsFile &xls, const QString &text)
{
    writeFormat(xls, xls.toAnsi(text));
}

void XlsWriteLabel(XlsFile &xls, int row, int column, const QString &text)
{
    if (!inSheet(row, column))
        return;
    char head[CellHeaderSize];
    putCellHeader(xls, head, row, column);
    writeText(xls, RecLabel, xls.toAnsi(text), CellHeaderSize, head);
}

void XlsWriteInteger(XlsFile &xls, int row, int column, qint64 value)
{
    // The record holds an unsigned 16-bit value; anything else keeps its value as a number.
    if (value < 0 || value > 0xFFFF) {
        XlsWriteNumber(xls, row, column, double(value));
        return;
    }
    if (!inSheet(row, column))
        return;
    char body[CellHeaderSize + 2];
    putCellHeader(xls, body, row, column);
    put16(body + CellHeaderSize, quint16(value));
    xls.writeRecord(RecInteger, body, sizeof body);
}

void XlsWriteNumber(XlsFile &xls, int row, int column, double value)
{
    if (!inSheet(row, column))
        return;
    char body[CellHeaderSize + 8];
    putCellHeader(xls, body, row, column);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, body + CellHeaderSize);
    xls.writeRecord(RecNumber, body, sizeof body);
}

bool XlsClose(XlsFile &xls, QString *error)
{
    if (!xls.m_files || xls.m_files->handle(xls.m_index) < 0) {
        if (error)
            *error = QStringLiteral("文件已经关闭");
        return false;
    }
    xls.writeRecord(RecEof, nullptr, 0);
    return xls.m_files->commit(error);
}
