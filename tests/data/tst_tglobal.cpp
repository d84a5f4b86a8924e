// riridivu - piece-rate and hourly wage program
#include "../testutil.h"

#include <data/programfolder.h>
#include <data/tglobal.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

/// Reading, merging and writing of the settings file.
class TstTGlobal : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so every row gets its own empty folder for
    // the settings file.
    void init();
    // Runs after each test even when it failed, undoing the permissions, program folder and
    // settings instance that a test may have changed.
    void cleanup();

    void missingFileGivesDefaultsAndExitCreatesIt();
    void readsSection_data();
    void readsSection();
    void readsValue_data();
    void readsValue();
    void saveKeepsOtherLines_data();
    void saveKeepsOtherLines();
    void saveReachesTheDisk();
    void flags_data();
    void flags();
    void valueRoundTrip_data();
    void valueRoundTrip();
    void unwritable_data();
    void unwritable();
    void defaultPathFollowsProgramFolderAndExecutable();

private:
    // Every test reads and writes the settings at this one path. It is valid only between init and
    // cleanup, while m_dir is set.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("riridivu.ini")); }
    // Its QVERIFY and QCOMPARE return from this helper only, so a failed write marks the test
    // failed but the caller carries on.
    static void writeFile(const QString &path, const QByteArray &bytes);
    // Gives an empty array when the file cannot be opened, so a missing file and an empty one
    // compare equal here.
    static QByteArray readFile(const QString &path);
    // The ten lines a Save writes when every value but strjczy is its default.
    static QByteArray defaultSettings(const QString &strjczy);

    // Reset in cleanup, which removes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// Read, write and execute for the owner, given back to the folder in cleanup after unwritable made
// it read-only.
const QFileDevice::Permissions kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                           | QFileDevice::WriteUser | QFileDevice::ExeUser;

// One entry per way a save is made to fail in unwritable_data: a read-only file, a read-only
// folder with or without the file, a file-size limit that makes writing fail as on a full disk,
// and a folder sitting at the file's path.
enum class Unwritable { File, FolderWithFile, FolderWithoutFile, FullDisk, FolderInItsPlace };
} // namespace

// Registers the enum as a metatype so it can be carried in a QTest data column.
Q_DECLARE_METATYPE(Unwritable)

void TstTGlobal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Stops the test before any path inside a folder that could not be made is used.
    QVERIFY(m_dir->isValid());
}

void TstTGlobal::cleanup()
{
    // Permissions taken away by a test must come back, or the folder cannot be removed.
    QFile::setPermissions(m_dir->path(), kOwnerAll);
    // Gives a settings file that a test made read-only its owner read and write back.
    if (QFile::exists(iniPath()))
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder is removed only after its permissions are restored above.
    m_dir.reset();
    // Clears the program folder set by defaultPathFollowsProgramFolderAndExecutable so later tests
    // do not inherit it.
    SetProgramFolder(QString());
    // Leaves no global settings instance set for the next test.
    TGlobal::setInstance(nullptr);
}

void TstTGlobal::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes the file hold exactly bytes, whatever was there before.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short write fails here; for example, 8 bytes written of a 12-byte array.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TstTGlobal::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray TstTGlobal::defaultSettings(const QString &strjczy)
{
    // The key order here is the order a Save must produce. Only strjczy varies, and the tests pass
    // admin, op1 or op5.
    return "server_name=127.0.0.1\n"
           "strlckzs=1\n"
           "strss=1\n"
           "strautopath=\n"
           "strjczy="
           + strjczy.toUtf8()
           + "\n"
             "strjbzsm=\n"
             "strautobh=Y\n"
             "s_hd=00000000000\n"
             "s_sfcc=否\n"
             "ss_slz=1.13\n";
}

void TstTGlobal::missingFileGivesDefaultsAndExitCreatesIt()
{
    {
        // Building from a missing file must not create it. The file appears only after g is
        // destroyed at the end of this block, which the check below the block shows.
        TGlobal g(iniPath());
        QCOMPARE(g.path(), iniPath());
        QCOMPARE(g.server_name, QStringLiteral("127.0.0.1"));
        QCOMPARE(g.strlckzs, QStringLiteral("1"));
        QCOMPARE(g.strss, QStringLiteral("1"));
        QCOMPARE(g.strautopath, QString());
        QCOMPARE(g.strjczy, QStringLiteral("admin"));
        QCOMPARE(g.strjbzsm, QString());
        QCOMPARE(g.strautobh, QStringLiteral("Y"));
        QCOMPARE(g.s_hd.size(), 11);
        QCOMPARE(g.s_sfcc, QStringLiteral("否"));
        QCOMPARE(g.ss_slz, QStringLiteral("1.13"));
        // The defaults strautobh=Y and s_sfcc=否 give numbering on and the bonus off, as in the
        // first two rows of flags_data.
        QVERIFY(g.autoNumbering());
        QVERIFY(!g.overProductionBonus());
        QVERIFY(!QFile::exists(iniPath()));
    }
    // The end of the run writes the file, with every key in order and no byte-order mark.
    QCOMPARE(readFile(iniPath()), "[Judge]\n" + defaultSettings(QStringLiteral("admin")));
}

void TstTGlobal::readsSection_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("judge, LF") << QByteArray("[judge]\nstrjczy=op7\nss_slz=1.17\n");
    QTest::newRow("JUDGE, CRLF") << QByteArray("[JUDGE]\r\nstrjczy=op7\r\nss_slz=1.17\r\n");
    QTest::newRow("Judge, BOM, no final break")
        << QByteArray("\xEF\xBB\xBF[Judge]\nstrjczy=op7\nss_slz=1.17");
    QTest::newRow("blanks, key case")
        << QByteArray("  [ Judge ]  \n  STRJCZY =  op7  \nSs_Slz\t=\t1.17\n");
    // Only the first [judge] section counts, matched without regard to case: strjczy is op7, not
    // no from [Other], later from the repeated key, or second from [JUDGE]. strss stays at its
    // default 1 because only the unused sections set it.
    QTest::newRow("first section and first key win")
        << QByteArray("[Other]\nstrjczy=no\nstrss=8\n"
                      "[judge]\nstrjczy=op7\nss_slz=1.17\nstrjczy=later\n"
                      "[JUDGE]\nstrjczy=second\nstrss=9\n");
}

void TstTGlobal::readsSection()
{
    QFETCH(QByteArray, content);
    writeFile(iniPath(), content);

    TGlobal g(iniPath());
    QCOMPARE(g.strjczy, QStringLiteral("op7"));
    QCOMPARE(g.ss_slz, QStringLiteral("1.17"));
    // These keys appear in no row, so they keep their defaults; a single check covers both reading
    // and falling back.
    QCOMPARE(g.server_name, QStringLiteral("127.0.0.1"));
    QCOMPARE(g.strss, QStringLiteral("1"));
}

void TstTGlobal::readsValue_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("strjczy=op1") << "op1";
    QTest::newRow("equals sign in value") << QByteArray("strjczy=a=b") << "a=b";
    // Matching outer quotes are stripped and whatever is inside is kept as it is. The next two
    // rows show that unmatched or lone quotes stay as written.
    QTest::newRow("double quotes keep inner blanks")
        << QByteArray("strjczy=\" a b \"") << " a b ";
    QTest::newRow("single quotes") << QByteArray("strjczy='op1'") << "op1";
    QTest::newRow("quotes that do not match") << QByteArray("strjczy=\"op1'") << "\"op1'";
    QTest::newRow("lone quote") << QByteArray("strjczy=\"") << "\"";
    QTest::newRow("empty quotes") << QByteArray("strjczy=\"\"") << "";
    QTest::newRow("empty value stays empty") << QByteArray("strjczy=") << "";
    QTest::newRow("blank value stays empty") << QByteArray("strjczy=   ") << "";
    // In each of the last three rows strjczy is never read, so it keeps its default, admin.
    QTest::newRow("missing key") << QByteArray("strss=2") << "admin";
    QTest::newRow("commented out") << QByteArray(";strjczy=op1") << "admin";
    QTest::newRow("no equals sign") << QByteArray("strjczy") << "admin";
}

void TstTGlobal::readsValue()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    // Each row's single line is wrapped in a [Judge] section, so a row varies only the syntax of
    // the value.
    writeFile(iniPath(), "[Judge]\n" + line + "\n");

    TGlobal g(iniPath());
    QCOMPARE(g.strjczy, expected);
}

void TstTGlobal::saveKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray settings = defaultSettings(QStringLiteral("op5"));
    // Save puts all ten keys first in the judge section and drops the old lines for those keys:
    // STRJCZY=old and both strss lines. The comment and window=max follow the settings, [Other]
    // keeps its own strjczy, CRLF becomes LF, and the header becomes [Judge].
    QTest::newRow("other sections, comments, foreign keys, duplicates")
        << QByteArray("; wage program\r\n"
                      "\r\n"
                      "[Other]\r\n"
                      "strjczy=foreign\r\n"
                      "colour = red\r\n"
                      "\r\n"
                      "[judge]\r\n"
                      "; operator of the last login\r\n"
                      "STRJCZY=old\r\n"
                      "window=max\r\n"
                      "strss=1\r\n"
                      "strss=3\r\n"
                      "\r\n"
                      "[Tail]\r\n"
                      "x=1\r\n")
        << QByteArray("; wage program\n"
                      "\n"
                      "[Other]\n"
                      "strjczy=foreign\n"
                      "colour = red\n"
                      "\n"
                      "[Judge]\n")
               + settings
               + QByteArray("; operator of the last login\n"
                            "window=max\n"
                            "\n"
                            "[Tail]\n"
                            "x=1\n");
    // With no judge section, one is added after a blank line, and the missing final line break of
    // a=1 is supplied first.
    QTest::newRow("no judge section")
        << QByteArray("; top\n[Other]\na=1")
        << QByteArray("; top\n[Other]\na=1\n\n[Judge]\n") + settings;
    // An empty file becomes the header followed by the ten keys.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Judge]\n") + settings;
}

void TstTGlobal::saveKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(iniPath(), before);

    TGlobal g(iniPath());
    g.strjczy = QStringLiteral("op5");
    g.Save();
    QCOMPARE(readFile(iniPath()), after);

    // A second save of the same values changes nothing.
    g.Save();
    QCOMPARE(readFile(iniPath()), after);
}

// A power cut right after a save leaves the earlier settings or the new ones whole: the new
// file is on the disk before its name replaces the old one, and the folder after.
void TstTGlobal::saveReachesTheDisk()
{
    const QByteArray earlier = "[Judge]\n" + defaultSettings(QStringLiteral("op1"));
    writeFile(iniPath(), earlier);
    TGlobal g(iniPath());
    g.strjczy = QStringLiteral("op5");
    QList<SyncRecorder::Sync> syncs;
    {
        SyncRecorder recorder(iniPath());
        g.Save();
        syncs = recorder.syncs();
    }
    const QByteArray now = readFile(iniPath());
    QCOMPARE(now, "[Judge]\n" + defaultSettings(QStringLiteral("op5")));
    // Canonical paths, so a temporary folder reached through a symbolic link still matches the
    // recorded paths.
    const QString ini = QFileInfo(iniPath()).canonicalFilePath();
    qsizetype file = -1;
    qsizetype folder = -1;
    // file is the first sync of a name made of the settings path, a dot and then .part, whose
    // watched bytes are still the earlier settings. folder is a later sync of the folder itself
    // whose watched bytes are already the new settings.
    for (qsizetype i = 0; i < syncs.size(); ++i) {
        const SyncRecorder::Sync &s = syncs.at(i);
        if (file < 0 && s.path.startsWith(ini + QLatin1Char('.'))
            && s.path.endsWith(QLatin1String(".part")) && s.watched == earlier)
            file = i;
        if (file >= 0 && s.path == QDir(m_dir->path()).canonicalPath() && s.watched == now)
            folder = i;
    }
    QVERIFY2(file >= 0, "the new file was not synced before the rename");
    // If no folder sync came after the temporary's sync, folder stays -1 and this check fails.
    QVERIFY2(folder > file, "the folder was not synced after the rename");
}

void TstTGlobal::flags_data()
{
    QTest::addColumn<QByteArray>("strautobh");
    QTest::addColumn<QByteArray>("s_sfcc");
    QTest::addColumn<bool>("autoNumbering");
    QTest::addColumn<bool>("bonus");

    // Only exact Y turns numbering on and only exact 是 turns the bonus on; y, Yes, N, 1 and empty
    // all give false.
    QTest::newRow("Y, 是") << QByteArray("Y") << QByteArray("是") << true << true;
    QTest::newRow("y, 否") << QByteArray("y") << QByteArray("否") << false << false;
    QTest::newRow("Yes, Yes") << QByteArray("Yes") << QByteArray("Yes") << false << false;
    QTest::newRow("N, 1") << QByteArray("N") << QByteArray("1") << false << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << false << false;
}

void TstTGlobal::flags()
{
    QFETCH(QByteArray, strautobh);
    QFETCH(QByteArray, s_sfcc);
    QFETCH(bool, autoNumbering);
    QFETCH(bool, bonus);
    writeFile(iniPath(), "[Judge]\nstrautobh=" + strautobh + "\ns_sfcc=" + s_sfcc + "\n");

    TGlobal g(iniPath());
    QCOMPARE(g.autoNumbering(), autoNumbering);
    QCOMPARE(g.overProductionBonus(), bonus);
}

void TstTGlobal::valueRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");

    auto row = [](const char *name, const char *value, const char *stored,
                  const char *readBack) {
        // value and readBack are compared as text, while stored is matched as the raw bytes in the
        // file.
        QTest::newRow(name) << QString::fromUtf8(value) << QByteArray(stored)
                            << QString::fromUtf8(readBack);
    };
    row("Chinese", "夜班 加班", "strjbzsm=夜班 加班\n", "夜班 加班");
    row("Chinese path", "/home/用户/备份", "strjbzsm=/home/用户/备份\n", "/home/用户/备份");
    // Outer blanks make Save quote the value. For a value wrapped in quotes, one more pair is
    // added, so "op" is stored as ""op"" and one pair is stripped on reading. A lone quote is
    // written bare.
    row("outer blanks", "  op 1 ", "strjbzsm=\"  op 1 \"\n", "  op 1 ");
    row("wrapped in quotes", "\"op\"", "strjbzsm=\"\"op\"\"\n", "\"op\"");
    row("wrapped in single quotes", "'op'", "strjbzsm=\"'op'\"\n", "'op'");
    row("one quote", "'", "strjbzsm='\n", "'");
    row("empty", "", "strjbzsm=\n", "");
    // A line break must not start a line of its own, or a value could add keys and sections.
    row("line breaks", "a\r\n[Other]\nstrjczy=x", "strjbzsm=a  [Other] strjczy=x\n",
        "a  [Other] strjczy=x");
}

void TstTGlobal::valueRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);

    TGlobal g(iniPath());
    g.strjbzsm = value;
    g.Save();
    // contains rather than a whole-file compare, since only the strjbzsm line matters; on failure
    // the message prints the file.
    QVERIFY2(readFile(iniPath()).contains(stored), readFile(iniPath()).constData());

    TGlobal h(iniPath());
    QCOMPARE(h.strjbzsm, readBack);
    // The line-break row stored strjczy=x inside the value, yet strjczy reads back as its default,
    // so no key was added.
    QCOMPARE(h.strjczy, QStringLiteral("admin"));
}

void TstTGlobal::unwritable_data()
{
    QTest::addColumn<Unwritable>("what");
    QTest::addColumn<QString>("reason");

    const QString denied = QStringLiteral("没有权限");
    QTest::newRow("read-only file") << Unwritable::File << denied;
    QTest::newRow("read-only folder, existing file") << Unwritable::FolderWithFile << denied;
    QTest::newRow("read-only folder, no file") << Unwritable::FolderWithoutFile << denied;
    QTest::newRow("full disk") << Unwritable::FullDisk << QStringLiteral("磁盘空间不足");
    QTest::newRow("a folder in its place") << Unwritable::FolderInItsPlace
                                           << QStringLiteral("这是一个文件夹");
}

// The clerk reads, in Chinese, which file could not be written and why; the file is as it was.
void TstTGlobal::unwritable()
{
    QFETCH(Unwritable, what);
    QFETCH(QString, reason);
    const QByteArray content("[Judge]\nstrjczy=old\n; keep me\n");
    if (what == Unwritable::FolderInItsPlace)
        QVERIFY(QDir().mkdir(iniPath()));
    else if (what != Unwritable::FolderWithoutFile)
        writeFile(iniPath(), content);

    if (what == Unwritable::File) {
        // Read-only for the owner. The probe below skips the row for users, such as root, whom
        // permissions do not stop.
        QVERIFY(QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
        QFile probe(iniPath());
        // Append, so the probe cannot truncate the content it would otherwise wipe.
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("this user writes to read-only files");
    } else if (what == Unwritable::FolderWithFile || what == Unwritable::FolderWithoutFile) {
        const auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                    | QFileDevice::ReadUser | QFileDevice::ExeUser;
        // Read and list only: the folder's entries stay visible, but nothing can be created in it.
        QVERIFY(QFile::setPermissions(m_dir->path(), readOnlyFolder));
        QFile probe(m_dir->filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders");
        }
    }
    // Hidden entries are included, so the final check also shows that no temporary was left and
    // nothing new appeared.
    const QStringList entriesBefore = QDir(m_dir->path()).entryList(QDir::AllEntries
                                                                    | QDir::Hidden);
    // The path is shown with native separators, followed by the reason on its own line.
    const QString message = QStringLiteral("无法写入文件：%1\n%2")
                                .arg(QDir::toNativeSeparators(iniPath()), reason);

    {
        std::unique_ptr<FileSizeLimit> limit;
        if (what == Unwritable::FullDisk)
            limit = std::make_unique<FileSizeLimit>(content.size());
        // Declared after limit, so g is destroyed first and its end-of-run save still runs under
        // the limit.
        TGlobal g(iniPath());
        g.strjczy = QStringLiteral("new");
        bool thrown = false;
        try {
            // The failure is expected as a SettingsError whose what() is the UTF-8 form of
            // message.
            g.Save();
        } catch (const SettingsError &e) {
            thrown = true;
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY(thrown);
        // A failed save keeps the new value in memory.
        QCOMPARE(g.strjczy, QStringLiteral("new"));
        // The save at the end of the run fails the same way and must not throw.
        QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
    }

    if (what == Unwritable::FolderWithoutFile)
        QVERIFY(!QFile::exists(iniPath()));
    else if (what == Unwritable::FolderInItsPlace)
        QVERIFY(QFileInfo(iniPath()).isDir());
    else
        QCOMPARE(readFile(iniPath()), content);
    // Any entry added or removed by the failed save would show up as a difference here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
}

void TstTGlobal::defaultPathFollowsProgramFolderAndExecutable()
{
    SetProgramFolder(m_dir->path());
    // The whole executable name, not a name with an extension cut off.
    const QString expected = QDir::cleanPath(m_dir->path()) + QStringLiteral("/tst_tglobal.ini");
    QCOMPARE(TGlobal::DefaultIniPath(), expected);

    writeFile(expected, "[Judge]\nstrjczy=op3\n");
    // A default-constructed TGlobal uses DefaultIniPath, so it reads the file just written there.
    TGlobal g;
    QCOMPARE(g.path(), expected);
    QCOMPARE(g.strjczy, QStringLiteral("op3"));
}

// The test binary's own name is the one defaultPathFollowsProgramFolderAndExecutable expects in
// the settings file name.
QTEST_GUILESS_MAIN(TstTGlobal)
#include "tst_tglobal.moc"
