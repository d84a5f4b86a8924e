// riridivu - piece-rate and hourly wage program
// Files written under temporary names and put in place of the earlier ones: their names, their
// permissions, and the clean-up of what killed runs left.

#include "../testutil.h"

#include <data/stagedfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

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
}

// An export removes from its folder what killed exports left there, by the one rule of the
// program's own temporaries, and nothing else.
void TestStagedFiles::exportClearsOnlyOwnTemporaries()
{
    QFETCH(QString, name);
    QFETCH(bool, gone);
    QVERIFY(WriteFileBytes(path(name), "left"));
    QVERIFY(AgeFile(path(name)));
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
