// riridivu - piece-rate and hourly wage program
#include "testutil.h"


#include <common/clock.h>
#include <common/convert.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/schema.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QSqlError>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QTest>

namespace {

// The tests run in the locale the program sets for Qt at start-up, over a system locale of C.
void useProgramLocale()
{
    SetChineseDefaultLocale();
}
Q_COREAPP_STARTUP_FUNCTION(useProgramLocale)

} // namespace

TestProgram::TestProgram(bool connect)
{
    SetProgramFolder(m_dir.path());
    ResetWorkState();
    QString error;
    if (!CreateDatabase(DatabasePath(), &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    m_global = std::make_unique<TGlobal>(m_dir.filePath(QStringLiteral("riridivu.ini")));
    TGlobal::setInstance(m_global.get());
    m_house = std::make_unique<Tdbhouse>();
    if (connect && !m_house->connectTo(DatabasePath(), &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

TestProgram::~TestProgram()
{
    m_house.reset();
    TGlobal::setInstance(nullptr);
    m_global.reset();
    SetProgramFolder(QString());
    ResetWorkState();
    SetClockForTest(QDateTime());
}

QString TestProgram::databasePath() const
{
    return DatabasePath();
}

void TestProgram::exec(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture statement failed: %s: %s", qPrintable(sql),
               qPrintable(q.lastError().text()));
}

QVariant TestProgram::scalar(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestProgram::rows(const QString &sql)
{
    QSqlQuery q(dbhouse().database());
    if (!q.exec(sql))
        qFatal("fixture query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(q.value(i).toString());
        out.append(cells.join(QLatin1Char(',')));
    }
    return out;
}

void WhenModal(const std::function<void(QDialog *)> &body)
{
    QTimer::singleShot(0, [body] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(dialog);
    });
}

QPushButton *button(QWidget *parent, const char *caption)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == QString::fromUtf8(caption))
            return b;
    }
    qFatal("no button %s", caption);
    return nullptr;
}

void addDamagedWorkbookRows()
{
    QTest::addColumn<QString>("file");
    const QString folder = QStringLiteral(RIRI_SOURCE_DIR "/tests/fixtures/bad-xls/");
    QTest::newRow("crashes the parser") << folder + QStringLiteral("crash.xls");
    QTest::newRow("allocates without bound") << folder + QStringLiteral("memory.xls");
    QTest::newRow("2,147,483,647 rows") << folder + QStringLiteral("rows.xls");
}

bool isDamagedWorkbookMessage(const QString &text, const QString &path)
{
    return text == QStringLiteral("文件已损坏或无法读取：") + path
        || text == QStringLiteral("不是有效的Excel(.xls)文件：") + path;
}

void WriteTestSheet(const QString &path, const QList<QVariantList> &rows)
{
    QString error;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, &error);
    if (!xls)
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (v.typeId() == QMetaType::Double)
                XlsWriteNumber(*xls, r, c, v.toDouble());
            else if (v.isValid())
                XlsWriteLabel(*xls, r, c, v.toString());
        }
    }
    if (!XlsClose(*xls, &error))
        qFatal("cannot close %s: %s", qPrintable(path), qPrintable(error));
}

void SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("RIRI_SCREENSHOT_DIR");
    if (folder.isEmpty() || !widget)
        return;
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void ProcessPendingEvents()
{
    // A handled event may post another (a layout request posts the parent's); a few rounds
    // settle what the window set in motion.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}
