// riridivu - piece-rate and hourly wage program
#include "xlsreader.h"

#include "convert.h"
#include "waitcursor.h"
#include "xlsproto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

const QString ReaderName = QStringLiteral("riridivu-xlsread");
// When this is not empty, readerProgram returns it without searching any folder.
QString g_readerForTest;

// The reading program is killed when it has not finished by then; its own limit of processor
// time ends a loop before that.
constexpr int ReadTimeoutMs = 25000;
// More output than any .xls sheet gives: the program is killed.
constexpr qsizetype MaxOutputBytes = qsizetype(256) * 1024 * 1024;

enum class Run { Finished, Failed };

// Runs the reading program on one sheet and collects its output. The event loop keeps running
// (windows paint, user input waits) until it ends, fails or runs out of time.
Run runReader(const QString &path, int sheet, QByteArray *output)
{
    // When no reading program is found, the run fails, and readSheet reports the file as damaged.
    const QString program = XlsWorkbook::readerProgram();
    if (program.isEmpty())
        return Run::Failed;
    QProcess child;
    child.setProgram(program);
    child.setArguments({path, QString::number(sheet)});
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    bool failed = false;
    // Moves waiting output into output. Once that passes MaxOutputBytes, the child is killed, and
    // the flag makes the kill happen only once.
    auto drain = [&] {
        output->append(child.readAllStandardOutput());
        if (output->size() > MaxOutputBytes && !failed) {
            failed = true;
            child.kill();
        }
    };
    // Without an application object there is no event loop, so the child is polled every 100 ms.
    // Its output is drained each time so the size limit is checked while it runs, and it is killed
    // after ReadTimeoutMs.
    if (!QCoreApplication::instance()) {
        child.start();
        if (!child.waitForStarted())
            return Run::Failed;
        QElapsedTimer timer;
        timer.start();
        while (!child.waitForFinished(100)) {
            drain();
            if (failed || child.state() == QProcess::NotRunning)
                break;
            if (timer.elapsed() > ReadTimeoutMs) {
                failed = true;
                child.kill();
                child.waitForFinished(-1);
                break;
            }
        }
    } else {
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, drain);
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        // Only a failure to start ends the loop here; a crash still ends with finished, and a hang
        // ends with the timeout.
        QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                failed = true;
                loop.quit();
            }
        });
        QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
            failed = true;
            child.kill();
        });
        timeout.start(ReadTimeoutMs);
        child.start();
        // start can report FailedToStart before it returns. The loop is then skipped, since a quit
        // that came before exec would not end it.
        if (!failed && child.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // However the loop ended, the child is ended and waited for here, so it has exited before
        // the QProcess object is destroyed.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(-1);
        }
    }
    drain();
    // A kill, a crash or a non-zero exit code throws the output away; only a clean exit is parsed.
    if (failed || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return Run::Failed;
    return Run::Finished;
}

} // namespace

XlsWorkbook::~XlsWorkbook()
{
    close();
}

void XlsWorkbook::setReaderProgramForTest(const QString &program)
{
    g_readerForTest = program;
}

// Searches the application's folder, then the build's program folder when one is defined. It
// returns the first executable file of that name as an absolute path, or an empty text when there
// is none.
QString XlsWorkbook::readerProgram()
{
    if (!g_readerForTest.isEmpty())
        return g_readerForTest;
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef RIRI_BUILD_PROGRAM_DIR
    folders << QStringLiteral(RIRI_BUILD_PROGRAM_DIR);
#endif
    for (const QString &folder : folders) {
        const QFileInfo info(folder + QLatin1Char('/') + ReaderName);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

// Closing first means a failed open keeps nothing of an earlier workbook. Reading sheet 0 proves
// the file is a readable workbook and gets the sheet count that selectSheet checks against.
bool XlsWorkbook::open(const QString &path, QString *error)
{
    close();
    const QFileInfo info(path);
    QString why;
    if (!info.isFile())
        why = QStringLiteral("文件不存在：%1");
    else if (!info.isReadable())
        why = QStringLiteral("无法读取文件：%1");
    if (why.isEmpty()) {
        m_path = info.absoluteFilePath();
        if (readSheet(0, &why)) {
            m_open = true;
            return true;
        }
    }
    close();
    // The message's %1 gets the path as the caller gave it, not the absolute one.
    if (error)
        *error = why.arg(path);
    return false;
}

void XlsWorkbook::close()
{
    m_open = false;
    m_path.clear();
    m_current = -1;
    m_sheet = XlsSheetData();
}

bool XlsWorkbook::selectSheet(int index)
{
    if (!m_open || index < 0 || index >= m_sheet.sheets)
        return false;
    if (index == m_current)
        return true;
    const int sheets = m_sheet.sheets;
    if (readSheet(index, nullptr))
        return true;
    // The sheet cannot be read: none is current, the workbook stays open.
    m_sheet = XlsSheetData();
    // The sheet count is kept so another index can still be selected; until then rowCount is 0 and
    // every cell is empty.
    m_sheet.sheets = sheets;
    m_current = -1;
    return false;
}

// Reads one sheet through the reading program; error gets a message with "%1" for the file.
bool XlsWorkbook::readSheet(int index, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray output;
    XlsSheetData sheet;
    // This starts as Malformed, so a run that fails or is killed gets the damaged-file message.
    XlsParse parsed = XlsParse::Malformed;
    {
        const WaitCursor wait;
        if (runReader(m_path, index, &output) == Run::Finished)
            parsed = ParseXlsOutput(output, &sheet);
    }
    switch (parsed) {
    case XlsParse::Ok:
        break;
    case XlsParse::Unreadable:
        return fail(QStringLiteral("无法读取文件：%1"));
    case XlsParse::NotXls:
        return fail(QStringLiteral("不是有效的Excel(.xls)文件：%1"));
    case XlsParse::Password:
        return fail(QStringLiteral("Excel文件有密码保护，无法读取：%1"));
    case XlsParse::NoSheets:
        return fail(QStringLiteral("Excel文件中没有工作表：%1"));
    case XlsParse::NoSuchSheet:
        return fail(QStringLiteral("无法读取Excel工作表：%1"));
    case XlsParse::TooLarge:
    case XlsParse::Malformed:
        return fail(QStringLiteral("文件已损坏或无法读取：%1"));
    }
    // Only a successful read replaces the current sheet; every failure above leaves it untouched.
    m_sheet = std::move(sheet);
    m_current = index;
    return true;
}

QString XlsWorkbook::cell(int column, int row) const
{
    // Positions outside the sheet and positions with no stored cell both read as empty text, with
    // the same key as the parser.
    if (row < 0 || column < 0 || row >= m_sheet.rows || column >= m_sheet.columns)
        return QString(QLatin1String(""));
    const auto it = m_sheet.cells.constFind(quint32(row) * xlsproto::MaxColumns + quint32(column));
    if (it == m_sheet.cells.constEnd())
        return QString(QLatin1String(""));
    switch (it->kind) {
    case XlsCellValue::Int:
        return IntToStr(it->integer);
    case XlsCellValue::Double:
        return FloatToStr(it->number);
    case XlsCellValue::Text:
        return it->text;
    case XlsCellValue::Date: {
        // "yyyy-mm-dd hh:mm:ss": the time only when it is not midnight.
        QString text = it->text;
        // Cuts the text to its first 10 characters, the date, only when the rest trims to exactly
        // "00:00:00"; a shorter text is returned as it is.
        if (text.size() > 10 && text.mid(10).trimmed() == QLatin1String("00:00:00"))
            text.truncate(10);
        return text;
    }
    }
    return QString(QLatin1String(""));
}

bool XlsReadDataRows(const QString &path, int sheet, int columns, std::vector<QStringList> *rows,
                     QString *error)
{
    // Cleared first, so a failure leaves no rows behind.
    rows->clear();
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    // selectSheet gives no message of its own, so one is made here.
    if (!book.selectSheet(sheet)) {
        if (error)
            *error = QStringLiteral("无法读取Excel工作表：%1").arg(path);
        return false;
    }
    const int count = book.rowCount();
    // Row 0 is skipped as titles, so a sheet with one row or none gives no rows.
    rows->reserve(count > 1 ? size_t(count - 1) : 0);
    for (int r = 1; r < count; ++r) {
        QStringList cells;
        cells.reserve(columns);
        // Each row has exactly `columns` entries; columns past the sheet's width come back from
        // cell as empty texts.
        for (int c = 0; c < columns; ++c)
            cells.append(Trim(book.cell(c, r)));
        rows->push_back(cells);
    }
    return true;
}
