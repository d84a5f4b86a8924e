// riridivu - piece-rate and hourly wage program
#include "xlsbook.h"

#include "xlswriter.h"

#include <data/stagedfiles.h>

#include <QDir>
#include <QtEndian>

#include <cstring>

#include <iconv.h>

namespace {

// Record identifiers of the BIFF5 workbook stream; record() writes each as identifier, body
// length, body.
constexpr quint16 RecBof = 0x0809;
constexpr quint16 RecEof = 0x000A;
constexpr quint16 RecCodePage = 0x0042;
constexpr quint16 RecWindow1 = 0x003D;
constexpr quint16 RecFont = 0x0031;
constexpr quint16 RecXf = 0x00E0;
constexpr quint16 RecStyle = 0x0293;
constexpr quint16 RecBoundSheet = 0x0085;
constexpr quint16 RecDimensions = 0x0200;
constexpr quint16 RecWindow2 = 0x023E;
constexpr quint16 RecLabel = 0x0204;
constexpr quint16 RecNumber = 0x0203;

constexpr quint16 Biff5 = 0x0500;
constexpr quint16 BofGlobals = 0x0005;
constexpr quint16 BofWorksheet = 0x0010;
// The code page declared in the CODEPAGE record; text bytes come from the CP936 converter opened
// in the constructor.
constexpr quint16 AnsiCodePage = 936;
// Fifteen style formats come first; cells use the one cell format after them.
constexpr int StyleXfCount = 15;
// The style formats take indices 0 to 14, so the single cell format written after them has index
// 15.
constexpr quint16 CellXf = StyleXfCount;

// Every BIFF and compound-document field here is little-endian.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void record(QByteArray &out, quint16 id, const QByteArray &body)
{
    put16(out, id);
    put16(out, quint16(body.size()));
    out.append(body);
}

QByteArray bof(quint16 type)
{
    QByteArray b;
    put16(b, Biff5);
    put16(b, type);
    put16(b, 0x0DBB); // build and year of the writing application, as Excel 97 writes BIFF5
    put16(b, 0x07CC);
    return b;
}

// Body of a FONT record; the name is preceded by its length in one byte, and the caller asks
// GbkText for at most 31 bytes.
QByteArray font(const QByteArray &name)
{
    QByteArray b;
    put16(b, 200);    // 10 points, in twentieths
    put16(b, 0);      // plain
    put16(b, 0x7FFF); // automatic colour
    put16(b, 400);    // normal weight
    put16(b, 0);      // no super- or subscript
    b.append(char(0));          // no underline
    b.append(char(0));          // family
    b.append(char(uchar(134))); // GB2312 character set
    b.append(char(0));
    b.append(char(uchar(name.size())));
    b.append(name);
    return b;
}

// Body of an XF record: the style formats and the cell format differ only in the third field.
QByteArray xf(bool style)
{
    QByteArray b;
    put16(b, 0);                        // font 0
    put16(b, 0);                        // format "General"
    put16(b, style ? 0xFFF5 : 0x0001);  // style: no parent; cell: locked, parent style 0
    put16(b, 0x0020);                   // bottom aligned
    put32(b, 0x000020C0);               // automatic pattern colours
    put32(b, 0);                        // no borders
    return b;
}

// Compound document constants: 512-byte sectors, 64-byte mini sectors.
constexpr int SectorSize = 512;
// Streams shorter than MiniStreamCutoff bytes go in 64-byte mini sectors inside the root entry's
// stream; longer ones get whole sectors of their own.
constexpr int MiniSectorSize = 64;
constexpr int MiniStreamCutoff = 4096;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderFatSlots = 109;
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 NoStream = 0xFFFFFFFF;

// One 128-byte directory entry. A type-0 entry is unused and keeps an empty name; others store up
// to 31 UTF-16 units plus a terminating zero, whose byte count goes at offset 64: "Book" gives (4
// + 1) × 2 = 10.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray e(128, '\0');
    if (type != 0) {
        const QString n = name.left(31);
        for (int i = 0; i < n.size(); ++i)
            qToLittleEndian(quint16(n.at(i).unicode()), e.data() + 2 * i);
        qToLittleEndian(quint16((n.size() + 1) * 2), e.data() + 64);
        e[66] = char(type);
        e[67] = char(1); // black
    }
    qToLittleEndian(NoStream, e.data() + 68); // left sibling
    qToLittleEndian(NoStream, e.data() + 72); // right sibling
    qToLittleEndian(child, e.data() + 76);
    qToLittleEndian(start, e.data() + 116);
    qToLittleEndian(size, e.data() + 120);
    return e;
}

// Links count entries from first into one chain: chain(fat, 3, 2) sets fat[3] = 4 and fat[4] =
// EndOfChain; a count of 0 changes nothing.
void chain(QList<quint32> &table, int first, int count)
{
    for (int i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? quint32(first + i + 1) : EndOfChain;
}

} // namespace

QByteArray CompoundDocument(const QString &streamName, const QByteArray &stream)
{
    const int size = int(stream.size());
    const bool inMiniStream = size < MiniStreamCutoff;
    // Example: a 1000-byte stream takes (1000 + 63) / 64 = 16 mini sectors, filling (16 × 64 +
    // 511) / 512 = 2 sectors; a 10000-byte stream takes 20 sectors directly.
    const int miniSectors = inMiniStream ? (size + MiniSectorSize - 1) / MiniSectorSize : 0;
    const int dataSectors = inMiniStream
        ? (miniSectors * MiniSectorSize + SectorSize - 1) / SectorSize
        : (size + SectorSize - 1) / SectorSize;
    // Fewer than 64 mini sectors: their table fits one sector.
    const int miniFatSectors = miniSectors > 0 ? 1 : 0;
    int fatSectors = 1;
    // The FAT grows until its entries cover every sector: its own, the directory, the mini FAT and
    // the data. The 1000-byte example needs 1 + 1 + 1 + 2 = 5 entries, so one FAT sector of 128 is
    // enough.
    while (fatSectors + 1 + miniFatSectors + dataSectors > fatSectors * EntriesPerSector)
        ++fatSectors;
    // The header holds the only list of FAT sectors, so a file needing more than 109 of them
    // cannot be made and the empty result reports it.
    if (fatSectors > HeaderFatSlots)
        return {};

    // Sectors follow in order: FAT sectors from 0, the directory, the mini FAT if any, then the
    // data; the 1000-byte example puts the directory at 1, the mini FAT at 2 and the data at 3 and
    // 4.
    const int directorySector = fatSectors;
    const int miniFatSector = directorySector + 1;
    const int firstData = miniFatSector + miniFatSectors;

    // FAT sectors are marked as such, the directory and mini FAT are one-sector chains and the
    // data sectors one chain; all other entries stay free.
    QList<quint32> fat(fatSectors * EntriesPerSector, FreeSect);
    for (int i = 0; i < fatSectors; ++i)
        fat[i] = FatSect;
    fat[directorySector] = EndOfChain;
    if (miniFatSectors)
        fat[miniFatSector] = EndOfChain;
    chain(fat, firstData, dataSectors);

    QByteArray out;
    out.reserve((1 + firstData + dataSectors) * SectorSize);
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E); // minor version
    put16(out, 0x0003); // major version 3: 512-byte sectors
    put16(out, 0xFFFE); // little-endian
    put16(out, 9);      // sector size 2^9
    put16(out, 6);      // mini sector size 2^6
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (always 0 in version 3)
    put32(out, quint32(fatSectors));
    put32(out, quint32(directorySector));
    put32(out, 0); // transaction signature
    put32(out, MiniStreamCutoff);
    put32(out, miniFatSectors ? quint32(miniFatSector) : EndOfChain);
    put32(out, quint32(miniFatSectors));
    put32(out, EndOfChain); // no further FAT sector list
    put32(out, 0);
    // The 109 slots name sectors 0 to fatSectors − 1 and mark the rest free; with the fields
    // above, the header fills exactly 512 bytes.
    for (int i = 0; i < HeaderFatSlots; ++i)
        put32(out, i < fatSectors ? quint32(i) : FreeSect);

    for (quint32 entry : std::as_const(fat))
        put32(out, entry);

    const quint32 none = EndOfChain;
    QByteArray directory;
    // The root entry owns the mini stream, which starts at the first data sector and spans whole
    // mini sectors; its child, entry 1, is the workbook stream, which starts at mini sector 0, or
    // at the first data sector when large, and has no start when empty.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1,
                                miniSectors ? quint32(firstData) : none,
                                quint32(miniSectors * MiniSectorSize));
    directory += directoryEntry(streamName, 2, NoStream,
                                inMiniStream ? (size ? 0u : none) : quint32(firstData),
                                quint32(size));
    // Two unused entries fill the directory to 4 × 128 = 512 bytes, one sector.
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    out.append(directory);

    if (miniFatSectors) {
        QList<quint32> miniFat(EntriesPerSector, FreeSect);
        // The stream's mini sectors form one chain from mini sector 0, where its directory entry
        // starts it.
        chain(miniFat, 0, miniSectors);
        for (quint32 entry : std::as_const(miniFat))
            put32(out, entry);
    }
    out.append(stream);
    // Pads to whole sectors: the 1000-byte example ends at (1 + 3 + 2) × 512 = 3072 bytes, the
    // leading 1 being the header.
    out.append(QByteArray((1 + firstData + dataSectors) * SectorSize - int(out.size()), '\0'));
    return out;
}

XlsBook::XlsBook()
{
    // m_codec stays null when the converter cannot be opened; names and texts then fall back to
    // Latin-1 and save refuses the book.
    const iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd != iconv_t(-1))
        m_codec = cd;
}

XlsBook::~XlsBook()
{
    if (m_codec)
        iconv_close(static_cast<iconv_t>(m_codec));
}

int XlsBook::addSheet(const QString &name)
{
    Sheet sheet;
    // The name is kept already encoded and cut to MaxSheetNameBytes; the returned index is what
    // setText and setNumber take.
    sheet.name = m_codec ? GbkText(m_codec, name, MaxSheetNameBytes)
                         : name.left(MaxSheetNameBytes).toLatin1();
    m_sheets.append(sheet);
    return int(m_sheets.size()) - 1;
}

XlsBook::Sheet *XlsBook::cellSheet(int sheet, int row, int column)
{
    // Cells outside the sheet list, past row 65535 or past column 255 give null, and the setters
    // then drop them without a word.
    if (sheet < 0 || sheet >= m_sheets.size() || row < 0 || row > 0xFFFF || column < 0
        || column > 0xFF)
        return nullptr;
    Sheet &s = m_sheets[sheet];
    // Extents grow to the furthest cell written: a cell at row 9, column 2 makes at least 10 rows
    // and 3 columns, as the DIMENSIONS record later states.
    s.rows = qMax(s.rows, row + 1);
    s.columns = qMax(s.columns, column + 1);
    return &s;
}

void XlsBook::setText(int sheet, int row, int column, const QString &text)
{
    Sheet *s = cellSheet(sheet, row, column);
    if (!s)
        return;
    // The length field counts encoded bytes, not characters.
    const QByteArray bytes = m_codec ? GbkText(m_codec, text, MaxTextBytes)
                                     : text.left(MaxTextBytes).toLatin1();
    QByteArray body;
    put16(body, quint16(row));
    put16(body, quint16(column));
    put16(body, CellXf);
    put16(body, quint16(bytes.size()));
    body.append(bytes);
    record(s->cells, RecLabel, body);
}

void XlsBook::setNumber(int sheet, int row, int column, double value)
{
    Sheet *s = cellSheet(sheet, row, column);
    if (!s)
        return;
    QByteArray body;
    put16(body, quint16(row));
    put16(body, quint16(column));
    put16(body, CellXf);
    // The double's bits are copied unchanged and stored as eight little-endian bytes.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    body.append(b, 8);
    record(s->cells, RecNumber, body);
}

QByteArray XlsBook::workbookStream() const
{
    QByteArray out;
    record(out, RecBof, bof(BofGlobals));
    QByteArray body;
    put16(body, AnsiCodePage);
    record(out, RecCodePage, body);

    body.clear();
    put16(body, 0);      // window position and size, in twips
    put16(body, 0);
    put16(body, 0x3A5C);
    put16(body, 0x2328);
    put16(body, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    put16(body, 0);      // first sheet active
    put16(body, 0);      // first tab shown
    put16(body, 1);      // one sheet selected
    put16(body, 0x0258); // tab bar width ratio
    record(out, RecWindow1, body);

    // Font 4 is never read, so four are written.
    const QByteArray fontName = m_codec ? GbkText(m_codec, QStringLiteral("宋体"), 31)
                                        : QByteArray("Arial");
    for (int i = 0; i < 4; ++i)
        record(out, RecFont, font(fontName));
    for (int i = 0; i < StyleXfCount; ++i)
        record(out, RecXf, xf(true));
    record(out, RecXf, xf(false));
    body.clear();
    put16(body, 0x8000); // built-in style of format 0
    body.append(char(0)); // "Normal"
    body.append(char(uchar(0xFF)));
    record(out, RecStyle, body);

    // Each BOUNDSHEET gets a zero placeholder for its sheet's position; offsetAt keeps where it
    // lies, 4 bytes past the record's start, after identifier and length.
    QList<int> offsetAt;
    for (const Sheet &s : m_sheets) {
        body.clear();
        put32(body, 0); // the sheet's position, filled in below
        put16(body, 0); // visible worksheet
        body.append(char(uchar(s.name.size())));
        body.append(s.name);
        offsetAt.append(int(out.size()) + 4);
        record(out, RecBoundSheet, body);
    }
    record(out, RecEof, {});

    for (int i = 0; i < m_sheets.size(); ++i) {
        const Sheet &s = m_sheets.at(i);
        // The sheet's BOF starts at out.size(), so that offset goes into its BOUNDSHEET
        // placeholder; this needs the globals written whole before any sheet.
        qToLittleEndian(quint32(out.size()), out.data() + offsetAt.at(i));
        record(out, RecBof, bof(BofWorksheet));
        body.clear();
        // DIMENSIONS: first row 0, one past the last row, first column 0, one past the last
        // column.
        put16(body, 0);
        put16(body, quint16(s.rows));
        put16(body, 0);
        put16(body, quint16(s.columns));
        put16(body, 0);
        record(out, RecDimensions, body);
        body.clear();
        // Grid lines, headers, zeros and outline symbols shown; the first sheet selected.
        put16(body, i == 0 ? 0x06B6 : 0x00B6);
        put16(body, 0);
        put16(body, 0);
        put32(body, 0);
        record(out, RecWindow2, body);
        // The sheet's cell records, in the order they were set.
        out.append(s.cells);
        record(out, RecEof, {});
    }
    return out;
}

bool XlsBook::save(const QString &path, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Without the converter the texts are kept as Latin-1 while the stream declares code page 936;
    // such a book is not saved.
    if (!m_codec)
        return fail(QStringLiteral("无法转换为GBK编码"));
    if (m_sheets.isEmpty())
        return fail(QStringLiteral("工作簿中没有工作表"));
    const QByteArray file = CompoundDocument(QStringLiteral("Book"), workbookStream());
    // CompoundDocument returns empty only when the file would need more FAT sectors than the
    // header can list.
    if (file.isEmpty())
        return fail(QStringLiteral("工作簿太大，无法写入：%1").arg(QDir::toNativeSeparators(path)));
    StagedFiles out(UserFileNames());
    const int staged = out.add(path, error);
    if (staged < 0)
        return false;
    // A failed write is reported by the commit.
    out.write(staged, file);
    return out.commit(error);
}
