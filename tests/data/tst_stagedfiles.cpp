// riridivu - piece-rate and hourly wage program
// Files written under temporary names and put in place of the earlier ones: their names, their
// permissions, and the clean-up of what killed runs left.

#include "../testutil.h"

#include <data/schema.h>
#include <data/stagedfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777)
                                                                   : 0;
}

} // namespace

class TestStagedFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void permissions_data();
    void permissions();
    void linkIsWrittenThrough();
    void exportClearsOnlyOwnTemporaries_data();
    void exportClearsOnlyOwnTemporaries();
    void waitingTemporariesAreKept();
    void lockTellsWhetherAWriterRuns();
    void newDatabaseIsSyncedInPlace();
    void errorTextsAreChinese_data();
    void errorTextsAreChinese();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList files() const
    {
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                             QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    mode_t m_umask = 0;
};

void TestStagedFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_umask = ::umask(022);
}

void TestStagedFiles::cleanup()
{
    ::umask(m_umask);
    m_dir.reset();
}

void TestStagedFiles::permissions_data()
{
    QTest::addColumn<int>("earlier"); // -1: no earlier file
    QTest::addColumn<int>("set");     // -1: none set
    QTest::addColumn<int>("placed");
    QTest::newRow("new file: the user's umask") << -1 << -1 << 0644;
    QTest::newRow("earlier file's kept") << 0640 << -1 << 0640;
    QTest::newRow("set by the caller") << 0644 << 0600 << 0600;
}

// A temporary is the owner's alone while it is written; in place it has the earlier file's
// permissions, or a new file's, or the caller's.
void TestStagedFiles::permissions()
{
    QFETCH(int, earlier);
    QFETCH(int, set);
    QFETCH(int, placed);
    const QString target = path(QStringLiteral("工资表.xls"));
    if (earlier >= 0) {
        QVERIFY(WriteFileBytes(target, "earlier"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(earlier)), 0);
    }
    StagedFiles staged(UserFileNames());
    QString error;
    const int file = staged.add(target, &error);
    QVERIFY2(file >= 0, qPrintable(error));
    QVERIFY(QFileInfo(staged.path(file)).fileName().startsWith(QStringLiteral("工资表.xls.")));
    QVERIFY(staged.path(file).endsWith(QLatin1String(".part")));
    QCOMPARE(modeOf(staged.path(file)), 0600u);
    if (set >= 0)
        staged.setMode(file, unsigned(set));
    QVERIFY(staged.write(file, "new"));
    QVERIFY2(staged.commit(&error), qPrintable(error));
    QCOMPARE(FileBytes(target), QByteArray("new"));
    QCOMPARE(modeOf(target), unsigned(placed));
    QCOMPARE(files(), QStringList{QStringLiteral("工资表.xls")});
}

// A link the clerk made to the file stays a link; the file it names gets the new bytes.
void TestStagedFiles::linkIsWrittenThrough()
{
    QVERIFY(QDir().mkpath(path(QStringLiteral("real"))));
    const QString real = path(QStringLiteral("real/sheet.csv"));
    QVERIFY(WriteFileBytes(real, "earlier"));
    QVERIFY(QFile::link(real, path(QStringLiteral("sheet.csv"))));
    StagedFiles staged(UserFileNames());
    QString error;
    const int file = staged.add(path(QStringLiteral("sheet.csv")), &error);
    QVERIFY2(file >= 0, qPrintable(error));
    staged.write(file, "new");
    QVERIFY2(staged.commit(&error), qPrintable(error));
    QVERIFY(QFileInfo(path(QStringLiteral("sheet.csv"))).isSymLink());
    QCOMPARE(FileBytes(real), QByteArray("new"));
    QCOMPARE(QDir(path(QStringLiteral("real"))).entryList(QDir::Files),
             QStringList{QStringLiteral("sheet.csv")});
}

void TestStagedFiles::exportClearsOnlyOwnTemporaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gone");
    QTest::newRow("a killed worksheet") << "工资表.xls.a1B2c3.part" << true;
    QTest::newRow("a killed page image, upper case") << "工资单_01.BMP.Zz9yX8.part" << true;
    QTest::newRow("a killed PDF") << "报表.pdf.q1w2e3.part" << true;
    QTest::newRow("no file kind of ours") << "notes.backup.a1B2c3.part" << false;
    QTest::newRow("no name before the kind") << ".xls.a1B2c3.part" << false;
    QTest::newRow("five letters") << "工资表.xls.a1B2c.part" << false;
    QTest::newRow("a download") << "工资表.xls.part" << false;
    QTest::newRow("something after") << "工资表.xls.a1B2c3.part.bak" << false;
    QTest::newRow("a side file") << "工资表.xls.a1B2c3.part-journal" << false;
    // Whatever else the program writes: a write into a folder clears all of its own.
    QTest::newRow("a killed manual backup") << "kvrdemo.db.a1B2c3.part" << true;
    QTest::newRow("a killed exit copy") << "2024031309kvrdemo.db.a1B2c3.part" << true;
    QTest::newRow("a killed restore's working copy") << "kvrdemo.db.restore.a1B2c3.part" << true;
    QTest::newRow("its journal, its file gone") << "kvrdemo.db.restore.a1B2c3.part-journal"
                                                << true;
    QTest::newRow("a backup makes no journal") << "kvrdemo.db.a1B2c3.part-journal" << false;
    QTest::newRow("a report template") << "104.xml.a1B2c3.part" << true;
    QTest::newRow("a template's backup") << "sttzdgz.xml.bak.a1B2c3.part" << true;
    QTest::newRow("the settings") << "tst_stagedfiles.ini.a1B2c3.part" << true;
    QTest::newRow("another program's database") << "xkvrdemo.db.a1B2c3.part" << false;
    QTest::newRow("an exit copy's date too short") << "202403130kvrdemo.db.a1B2c3.part" << false;
    QTest::newRow("another program's settings") << "other.ini.a1B2c3.part" << false;
}

// A write into a folder removes from it what killed runs of the program left there, of any
// file the program writes and however new, by the one rule of the program's own temporaries,
// and nothing else.
void TestStagedFiles::exportClearsOnlyOwnTemporaries()
{
    QFETCH(QString, name);
    QFETCH(bool, gone);
    QVERIFY(WriteFileBytes(path(name), "left"));
    StagedFiles staged(UserFileNames());
    QString error;
    const int file = staged.add(path(QStringLiteral("汇总.csv")), &error);
    QVERIFY2(file >= 0, qPrintable(error));
    QCOMPARE(!QFile::exists(path(name)), gone);
    QVERIFY2(staged.commit(&error), qPrintable(error));
    QCOMPARE(files().size(), gone ? 1 : 2);
}

// Temporaries that are complete and closed wait for the rest of their set; however long that
// takes, no clean-up in the folder removes them meanwhile.
void TestStagedFiles::waitingTemporariesAreKept()
{
    QVERIFY(WriteFileBytes(path(QStringLiteral("page_1.jpg")), "earlier 1"));
    QVERIFY(WriteFileBytes(path(QStringLiteral("page_2.jpg")), "earlier 2"));
    StagedFiles pages(UserFileNames());
    QString error;
    const int first = pages.add(path(QStringLiteral("page_1.jpg")), &error);
    QVERIFY2(first >= 0, qPrintable(error));
    pages.write(first, "new 1");
    QVERIFY2(pages.finish(first, &error), qPrintable(error));
    QCOMPARE(pages.handle(first), -1);
    QVERIFY(AgeFile(pages.path(first)));
    // Another export into the folder meanwhile.
    {
        StagedFiles other(UserFileNames());
        const int file = other.add(path(QStringLiteral("other.xls")), &error);
        QVERIFY2(file >= 0, qPrintable(error));
        QVERIFY2(other.commit(&error), qPrintable(error));
    }
    RemoveStalePartFiles(m_dir->path(), UserFileNames());
    QVERIFY(QFile::exists(pages.path(first)));
    const int second = pages.add(path(QStringLiteral("page_2.jpg")), &error);
    QVERIFY2(second >= 0, qPrintable(error));
    pages.write(second, "new 2");
    QVERIFY2(pages.commit(&error), qPrintable(error));
    QCOMPARE(FileBytes(path(QStringLiteral("page_1.jpg"))), QByteArray("new 1"));
    QCOMPARE(FileBytes(path(QStringLiteral("page_2.jpg"))), QByteArray("new 2"));
    QCOMPARE(files(), QStringList({QStringLiteral("other.xls"), QStringLiteral("page_1.jpg"),
                                   QStringLiteral("page_2.jpg")}));
}

// A temporary that a running writer holds open stays, however old; once that writer is killed
// the next clean-up removes it at once, however new.
void TestStagedFiles::lockTellsWhetherAWriterRuns()
{
    const QString name = path(QStringLiteral("工资表.xls.a1B2c3.part"));
    QVERIFY(WriteFileBytes(name, "half"));
    QVERIFY(AgeFile(name));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const QByteArray file = QFile::encodeName(name);
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        // A writer of another process: it has the file open and locked, no folder held.
        const int fd = ::open(file.constData(), O_RDWR);
        const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    ::close(ready[0]);
    bool running = true;
    const auto killWriter = [&] {
        if (!running)
            return;
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        running = false;
    };
    const auto atEnd = qScopeGuard(killWriter);
    QCOMPARE(ok, '1');
    RemoveStalePartFiles(m_dir->path(), UserFileNames());
    QVERIFY(QFile::exists(name));

    killWriter();
    QVERIFY(WriteFileBytes(name, "half, just written"));
    RemoveStalePartFiles(m_dir->path(), UserFileNames());
    QVERIFY(!QFile::exists(name));
}

// A new database is put in place complete and synced, its folder synced after, and never over
// a file that appeared meanwhile.
void TestStagedFiles::newDatabaseIsSyncedInPlace()
{
    const QString database = path(QStringLiteral("dat/kvrdemo.db"));
    QList<SyncRecorder::Sync> syncs;
    {
        SyncRecorder recorder(database);
        QString error;
        QVERIFY2(CreateDatabase(database, &error), qPrintable(error));
        syncs = recorder.syncs();
    }
    const QByteArray bytes = FileBytes(database);
    QVERIFY(!bytes.isEmpty());
    const auto folderSynced = std::find_if(syncs.cbegin(), syncs.cend(), [&](const auto &s) {
        return s.path == QFileInfo(database).absolutePath() && s.watched == bytes;
    });
    QVERIFY2(folderSynced != syncs.cend(), "the folder was not synced once the file was in place");
    QCOMPARE(QDir(path(QStringLiteral("dat"))).entryList(QDir::Files),
             QStringList{QStringLiteral("kvrdemo.db")});

    // Another setup made the file while this one wrote its own: the other stays.
    StagedFiles staged;
    QString error;
    const int file = staged.add(path(QStringLiteral("dat/other.db")), &error);
    QVERIFY2(file >= 0, qPrintable(error));
    staged.setNoReplace(file);
    staged.write(file, "mine");
    QVERIFY(WriteFileBytes(path(QStringLiteral("dat/other.db")), "theirs"));
    QVERIFY(!staged.commit(&error));
    QCOMPARE(FileBytes(path(QStringLiteral("dat/other.db"))), QByteArray("theirs"));
}

QTEST_GUILESS_MAIN(TestStagedFiles)
void TestStagedFiles::errorTextsAreChinese_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disk full") << int(ENOSPC) << QStringLiteral("磁盘空间不足");
    QTest::newRow("file too large") << int(EFBIG) << QStringLiteral("磁盘空间不足");
    QTest::newRow("no permission") << int(EACCES) << QStringLiteral("没有权限");
    QTest::newRow("read-only disk") << int(EROFS) << QStringLiteral("磁盘是只读的");
    QTest::newRow("no such folder") << int(ENOENT) << QStringLiteral("文件或文件夹不存在");
    QTest::newRow("other") << int(EXDEV) << QStringLiteral("文件操作出错（错误代码%1）").arg(EXDEV);
}

void TestStagedFiles::errorTextsAreChinese()
{
    QFETCH(int, error);
    QFETCH(QString, expected);
    // The system's English wording never reaches the clerk.
    QCOMPARE(FileErrorText(error), expected);
}

#include "tst_stagedfiles.moc"
