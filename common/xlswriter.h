// riridivu - piece-rate and hourly wage program
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class StagedFiles;

/// An Excel 2.x (BIFF2) worksheet being written: the file under a temporary name until it is
/// closed, and the converter of its texts to GBK (code page 936).
class XlsFile
{
public:
    ~XlsFile();
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    /// Largest row and column number a BIFF2 cell can take.
    static constexpr int MaxRow = 65535;
    static constexpr int MaxColumn = 255;
    /// Largest text of a LABEL or FORMAT record, in bytes.
    static constexpr int MaxTextBytes = 255;

    /// Writes one record: identifier, body length, body.
    void writeRecord(quint16 id, const char *body, int size);
    /// The text in GBK, cut at MaxTextBytes without splitting a character; a character that
    /// GBK lacks becomes "?".
    QByteArray toAnsi(const QString &text) const;
    /// The three attribute bytes every cell record carries.
    const char *attributes() const { return m_attributes; }

private:
    friend std::unique_ptr<XlsFile> XlsCreate(const QString &fileName, QString *error);
    friend bool XlsClose(XlsFile &xls, QString *error);
    XlsFile();

    std::unique_ptr<StagedFiles> m_files;
    int m_index = -1;
    void *m_codec = nullptr; // iconv_t, opened with the file
    char m_attributes[3] = {0, 0, 0};
};

/// The text in GBK through codec (an iconv_t from UTF-8 to CP936), cut at maxBytes without
/// splitting a character; a character that GBK lacks becomes "?".
QByteArray GbkText(void *codec, const QString &text, int maxBytes);

/// Creates the worksheet and writes its header: BOF, the code page, FORMATCOUNT and the 21
/// built-in number formats. The file named appears only when XlsClose succeeds, so an existing
/// file survives a failed export. nullptr, with the reason in error, when it cannot be created.
std::unique_ptr<XlsFile> XlsCreate(const QString &fileName, QString *error = nullptr);
/// One FORMAT record.
void XlsWriteFormat(XlsFile &xls, const QString &text);
/// One LABEL cell; a cell outside the sheet is skipped.
void XlsWriteLabel(XlsFile &xls, int row, int column, const QString &text);
/// One INTEGER cell when the value fits 0 to 65535, else a NUMBER cell of the same value.
void XlsWriteInteger(XlsFile &xls, int row, int column, qint64 value);
/// One NUMBER cell.
void XlsWriteNumber(XlsFile &xls, int row, int column, double value);
/// Writes EOF and puts the file in place; false, with the reason in error, when any write
/// failed (nothing then replaces the file named at XlsCreate).
bool XlsClose(XlsFile &xls, QString *error = nullptr);
