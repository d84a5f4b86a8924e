// riridivu - piece-rate and hourly wage program
// The full-attendance bonus and both attendance imports, through the engine and the dialog.

#include "../testutil.h"

#include <common/clock.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlsbook.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/workstate.h>
#include <wages/attendance.h>
#include <wages/drkq.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

/// Every attendance row as "ygbh,nf,yf,kqts,ycqts,je,rq,bzsm", ordered by number.
QStringList attendanceRows()
{
    // Each row comes back as its columns joined with ",", so an empty bzsm leaves a trailing
    // comma. Ordering by number, year and month lets the tests compare against a plain sorted
    // QStringList: for these rows, a text sort gives the same order.
    return TestProgram::rows(QStringLiteral(
        "select ygbh,nf,yf,kqts,ycqts,je,rq,bzsm from x_kqjlb order by ygbh, nf, yf"));
}

/// A time-clock summary: B2 the period, from the fifth row on number, name, department and L.
void writeTimeClock(const QString &path, const QString &period,
                    const QList<QStringList> &employees, bool secondSheet = true)
{
    // The first sheet is a decoy. It gets its own text at B2 (row 1, column 1, both counted from
    // 0), so an import that read the first sheet would find "not the summary" where the period
    // should be.
    XlsBook book;
    const int punches = book.addSheet(QStringLiteral("考勤记录"));
    book.setText(punches, 1, 1, QStringLiteral("not the summary"));
    // When secondSheet is false, the period overwrites that same B2 on the only sheet. The
    // refused-file test then expects the error to name "第二个工作表".
    const int sheet = secondSheet ? book.addSheet(QStringLiteral("考勤汇总表")) : punches;
    book.setText(sheet, 1, 1, period);
    // Rows 1 to 4 of the sheet are titles, even when they look like employees.
    book.setText(sheet, 3, 0, QStringLiteral("999"));
    // Column 11 is L, which holds the days as "due/actual". The import has to pass over this title
    // row even though it holds a number and days.
    book.setText(sheet, 3, 11, QStringLiteral("26/26"));
    // Row 4 is the fifth row. Cells 0 to 2 go to A to C, and any later cell goes to L. An empty
    // cell is not written, so an empty list leaves a blank row in the sheet, because the row
    // counter still advances.
    int row = 4;
    for (const QStringList &e : employees) {
        for (int c = 0; c < e.size(); ++c) {
            if (!e.at(c).isEmpty())
                book.setText(sheet, row, c < 3 ? c : 11, e.at(c));
        }
        ++row;
    }
    // QVERIFY2 inside a void helper records the failure and returns from the helper only. The
    // calling test then goes on with whatever file exists.
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));
}

/// A hand-made sheet: a title row, then the cells of each row from column A.
void writeHandSheet(const QString &path, const QList<QVariantList> &rows)
{
    // Only the title cell "年份" is written in row 0, and data starts at row 1. This is why the
    // import's messages count the first data row as row 2.
    XlsBook book;
    const int sheet = book.addSheet(QStringLiteral("考勤"));
    book.setText(sheet, 0, 0, QStringLiteral("年份"));
    int r = 1;
    for (const QVariantList &cells : rows) {
        for (int c = 0; c < cells.size(); ++c) {
            const QVariant &v = cells.at(c);
            // A QVariant holding an Int or Double becomes a number cell, so 2024 and 2024.5 are
            // stored as numbers. Text such as " 2024 " or "三" stays text with its spaces, and a
            // null QString or a missing cell is left absent.
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
                book.setNumber(sheet, r, c, v.toDouble());
            else if (!v.toString().isEmpty())
                book.setText(sheet, r, c, v.toString());
        }
        ++r;
    }
    QString error;
    QVERIFY2(book.save(path, &error), qPrintable(error));
}

} // namespace

// QTest runs init before each test function and each of its data rows, and cleanup after. Every
// case therefore gets a fresh program, message responder and file folder.
class TestAttendance : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void bonus_data();
    void bonus();
    void timeClock_data();
    void timeClock();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void handSheet();
    void dialogRunsBothImports();
    void samplesImport();

private:
    // Names are read as UTF-8 because several test files have Chinese names. The temporary folder
    // is made anew in init.
    QString file(const char *name) const { return m_files->filePath(QString::fromUtf8(name)); }

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
    std::unique_ptr<QTemporaryDir> m_files;
};

// The clock fixed at 2 April 2024 is the date the imports stamp as rq when a row brings no
// readable date of its own. "admin" is the operator that timeClock checks in czy.
void TestAttendance::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    m_files = std::make_unique<QTemporaryDir>();
    SetClockForTest(QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
    CurrentOperator = QStringLiteral("admin");
    // With these settings, qqts=26 is the days of a full month, hcts=2 is the days short still
    // allowed and je=100 is the bonus, as the bonus rows below show.
    TestProgram::exec(QStringLiteral("update x_kqcs set qqts=26, je=100, hcts=2"));
}

// The file-name hook is cleared first because its lambda captures locals of the test that just
// ended.
void TestAttendance::cleanup()
{
    SetOpenFileNameHookForTest({});
    m_messages.reset();
    m_program.reset();
    m_files.reset();
}

// In every row, the bonus is paid when days reach at least qqts minus hcts. For example, with 26
// and 2, 24 days pays 100 and 23.5 pays 0. More than a full month still pays, and with hcts 26 the
// limit is 0, so -1 days pays nothing.
void TestAttendance::bonus_data()
{
    QTest::addColumn<double>("qqts");
    QTest::addColumn<double>("hcts");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("bonus");
    QTest::newRow("full month") << 26.0 << 2.0 << 26.0 << 100.0;
    QTest::newRow("short by the tolerance") << 26.0 << 2.0 << 24.0 << 100.0;
    QTest::newRow("short by more") << 26.0 << 2.0 << 23.5 << 0.0;
    QTest::newRow("more than a full month") << 26.0 << 2.0 << 28.0 << 100.0;
    QTest::newRow("no tolerance, full") << 26.0 << 0.0 << 26.0 << 100.0;
    QTest::newRow("no tolerance, half a day short") << 26.0 << 0.0 << 25.5 << 0.0;
    QTest::newRow("tolerance of a whole month") << 26.0 << 26.0 << 0.0 << 100.0;
    QTest::newRow("negative days") << 26.0 << 26.0 << -1.0 << 0.0;
    // 26 - 25.9 is 0.10000000000000142 in doubles.
    QTest::newRow("binary noise") << 26.0 << 0.1 << 25.9 << 100.0;
    // Here 25.89 is 0.11 short, past the 0.1 tolerance, while 25.9 must pass despite the double
    // noise noted above.
    QTest::newRow("just past the tolerance") << 26.0 << 0.1 << 25.89 << 0.0;
}

void TestAttendance::bonus()
{
    QFETCH(double, qqts);
    QFETCH(double, hcts);
    QFETCH(double, days);
    QFETCH(double, bonus);
    // This sets qqts and hcts only, so je stays 100 from init.
    TestProgram::exec(QStringLiteral("update x_kqcs set qqts=%1, hcts=%2").arg(qqts).arg(hcts));
    QCOMPARE(FullAttendanceBonus(days), bonus);
    // Read at every call: a change counts from the next one.
    TestProgram::exec(QStringLiteral("update x_kqcs set je=80"));
    QCOMPARE(FullAttendanceBonus(days), bonus == 0 ? 0.0 : 80.0);
    // With no settings row at all, every case gives no bonus.
    TestProgram::exec(QStringLiteral("delete from x_kqcs"));
    QCOMPARE(FullAttendanceBonus(days), 0.0);
}

// Each expected row reads "ygbh,nf,yf,kqts,ycqts,je,rq,bzsm", and the message counts added,
// replaced and skipped rows. The kept row is the hand-entered March row of 005, which stays unless
// the sheet names 005.
void TestAttendance::timeClock_data()
{
    QTest::addColumn<QList<QStringList>>("employees");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    const QStringList kept = {QStringLiteral("005,2024,3,20,26,0,2024-03-31,手工")};
    QTest::newRow("full and actual days")
        << QList<QStringList>{{"001", "张三", "车缝", "26/24"}}
        << (QStringList{QStringLiteral("001,2024,3,24,26,100,2024-04-02,")} + kept)
        << QStringLiteral("导入成功！\n新增1条，替换0条，跳过0条");
    // " 002 " is trimmed. "24" alone means 24 actual days and 0 due, still 100 since 24 ≥ 26 − 2.
    // A blank row is not counted, while the nameless number-less row is the one skipped. "26 /
    // 23.5" earns 0 because 23.5 < 24, and "abc/x" reads as zeros.
    QTest::newRow("actual days alone, padded, blank row, no number")
        << QList<QStringList>{{" 002 ", "李四", "", "24"}, {}, {"", "无号", "", "26/26"},
                              {"003", "王五", "", "26 / 23.5"}, {"004", "", "", "abc/x"}}
        << (QStringList{QStringLiteral("002,2024,3,24,0,100,2024-04-02,"),
                        QStringLiteral("003,2024,3,23.5,26,0,2024-04-02,"),
                        QStringLiteral("004,2024,3,0,0,0,2024-04-02,")}
            + kept)
        << QStringLiteral("导入成功！\n新增3条，替换0条，跳过1条");
    // The second row of 001 replaces the first, which counts as one replaced.
    QTest::newRow("employee twice: the later row")
        << QList<QStringList>{{"001", "张三", "", "26/20"}, {"001", "张三", "", "26/25"}}
        << (QStringList{QStringLiteral("001,2024,3,25,26,100,2024-04-02,")} + kept)
        << QStringLiteral("导入成功！\n新增1条，替换1条，跳过0条");
    QTest::newRow("a hand-entered row replaced, the others kept")
        << QList<QStringList>{{"005", "钱七", "整烫", "26/26"}}
        << QStringList{QStringLiteral("005,2024,3,26,26,100,2024-04-02,")}
        << QStringLiteral("导入成功！\n新增0条，替换1条，跳过0条");
}

// The February row of 001 is outside the period, so it must survive unchanged. It is prepended to
// the expected list before the sort.
void TestAttendance::timeClock()
{
    QFETCH(QList<QStringList>, employees);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    // A hand-entered row of March and one of another month, which no import touches.
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,rq,bzsm) values "
        "('005','钱七',2024,3,20,26,0,'2024-03-31','手工'),"
        "('001','张三',2024,2,26,26,100,'2024-02-29','')"));
    const QString path = file("考勤机.xls");
    // The leading space in the period must be tolerated. Year 2024 and month 3 come from its
    // start.
    writeTimeClock(path, QStringLiteral(" 2024-03-01~2024-03-31"), employees);
    AttendanceImportCounts counts;
    QString error;
    QList<int> steps;
    // The progress callback must never report a value above its maximum.
    QVERIFY2(ImportTimeClockAttendance(path, &counts, &error,
                                       [&](int value, int maximum) {
                                           QVERIFY(value <= maximum);
                                           steps.append(value);
                                       }),
             qPrintable(error));
    QCOMPARE(AttendanceImportMessage(counts), message);
    rows.prepend(QStringLiteral("001,2024,2,26,26,100,2024-02-29,"));
    rows.sort();
    QCOMPARE(attendanceRows(), rows);
    // Every row stamped today must carry the operator set in init.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_kqjlb where "
                                                "rq='2024-04-02' and czy<>'admin'")),
             QVariant(0));
    // Progress has to start from 0.
    QVERIFY(!steps.isEmpty());
    QCOMPARE(steps.first(), 0);
}

// kind picks how the bad file is made, and cause is text the error must contain.
void TestAttendance::refusedFileChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("cause");
    QTest::newRow("period not a date") << "clock" << "三月份" << "B2";
    QTest::newRow("start not a date") << "clock" << "三月~2024-03-31" << "“三月~2024-03-31”不是有效的日期";
    QTest::newRow("period without its end") << "clock" << "2024-03-01" << "“2024-03-01”缺少“~”";
    QTest::newRow("no second sheet") << "one sheet" << "2024-03-01~2024-03-31" << "第二个工作表";
    QTest::newRow("not a workbook") << "garbage" << "" << "不是有效的Excel";
    QTest::newRow("hand: month 13") << "hand 13" << "" << "第3行：月份必须在1到12之间";
    QTest::newRow("hand: month not a number") << "hand x" << "" << "第3行的月份“三”";
    QTest::newRow("hand: year not whole") << "hand y" << "" << "第2行的年份“2024.5”";
}

// A refused file must leave x_kqjlb exactly as before, including the hand-entered row. ok starts
// true so that a branch which never imports fails the check below.
void TestAttendance::refusedFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, period);
    QFETCH(QString, cause);
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,rq,bzsm) values "
        "('001','张三',2024,3,20,26,0,'2024-03-31','手工')"));
    const QStringList before = attendanceRows();
    const QString path = file("bad.xls");
    const QList<QStringList> one = {{"001", "张三", "", "26/26"}, {"002", "李四", "", "26/26"}};
    bool ok = true;
    QString error;
    if (kind == QLatin1String("clock")) {
        writeTimeClock(path, period, one);
        ok = ImportTimeClockAttendance(path, nullptr, &error);
    } else if (kind == QLatin1String("one sheet")) {
        writeTimeClock(path, period, one, false);
        ok = ImportTimeClockAttendance(path, nullptr, &error);
    } else if (kind == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 3000 bytes of 'x' are not a workbook.
        f.write(QByteArray(3000, 'x'));
        f.close();
        ok = ImportTimeClockAttendance(path, nullptr, &error);
    } else {
        // The bad row comes after a good one, which must not be kept either.
        const QVariant year = kind == QLatin1String("hand y") ? QVariant(2024.5) : QVariant(2024);
        const QVariant month = kind == QLatin1String("hand 13")  ? QVariant(13)
            : kind == QLatin1String("hand x")                    ? QVariant(QStringLiteral("三"))
                                                                 : QVariant(3);
        // The columns are year, month, number, name, department, actual days and due days.
        const QVariantList good = {2024, 3, QStringLiteral("002"), QStringLiteral("李四"),
                                   QString(), 26, 26};
        const QVariantList bad = {year, month, QStringLiteral("003"), QStringLiteral("王五"),
                                  QString(), 26, 26};
        // For "hand y" the bad row comes first, so the error names 第2行. In the other cases it
        // comes second and the error names 第3行, since the title is row 1.
        writeHandSheet(path, kind == QLatin1String("hand y") ? QList<QVariantList>{bad, good}
                                                            : QList<QVariantList>{good, bad});
        ok = ImportHandAttendance(path, nullptr, &error);
    }
    QVERIFY(!ok);
    QVERIFY2(error.contains(cause), qPrintable(error));
    QCOMPARE(attendanceRows(), before);
}

// The first row replaces the hand-entered March row of 001 and clears its bzsm. " 2024 " and "03"
// read as 2024 and 3. "二十" reads as 0 days, and the unreadable "三十号" falls back to today. The row
// without a year is the one skipped, and the empty row is not counted. The April row keeps its
// date and time, and 009, absent from the sheet, stays as it was.
void TestAttendance::handSheet()
{
    TestProgram::exec(QStringLiteral(
        "insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,rq,bzsm) values "
        "('001','张三',2024,3,20,26,0,'2024-03-31','手工'),"
        "('009','旧',2024,3,20,26,0,'2024-03-31','')"));
    const QString path = file("手工.xls");
    writeHandSheet(path,
                   {{2024, 3, QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("车缝"),
                     24.5, 26, QStringLiteral("2024-03-30")},
                    {QStringLiteral(" 2024 "), QStringLiteral("03"), QStringLiteral("002"),
                     QStringLiteral("李四"), QString(), QStringLiteral("二十"), QString(),
                     QStringLiteral("三十号")},
                    {QString(), 3, QStringLiteral("003"), QStringLiteral("王五")},
                    {},
                    {2024, 4, QStringLiteral("001"), QStringLiteral("张三"), QString(), 26, 26,
                     QStringLiteral("2024-04-30 17:30:00")}});
    AttendanceImportCounts counts;
    QString error;
    QVERIFY2(ImportHandAttendance(path, &counts, &error), qPrintable(error));
    QCOMPARE(AttendanceImportMessage(counts), QStringLiteral("导入成功！\n新增2条，替换1条，跳过1条"));
    QCOMPARE(attendanceRows(),
             (QStringList{QStringLiteral("001,2024,3,24.5,26,100,2024-03-30,"),
                          QStringLiteral("001,2024,4,26,26,100,2024-04-30 17:30:00,"),
                          QStringLiteral("002,2024,3,0,0,0,2024-04-02,"),
                          QStringLiteral("009,2024,3,20,26,0,2024-03-31,")}));
    // The department comes from the sheet.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select bmmc from x_kqjlb where ygbh='001' and "
                                                "yf=3")),
             QVariant(QStringLiteral("车缝")));
    // Nothing NULL where the wage sheet and the lists read text.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select count(*) from x_kqjlb where ygbh<>'009' "
                                                "and (ygxm is null or bmmc is null or czy is null)"))
                 .toInt(),
             0);

    // Titles only: nothing imported, and still a success.
    writeHandSheet(path, {});
    // The same counts object shows zeros, so a new import does not add to the previous counts.
    QVERIFY(ImportHandAttendance(path, &counts, &error));
    QCOMPARE(AttendanceImportMessage(counts), QStringLiteral("导入成功！\n新增0条，替换0条，跳过0条"));
}

void TestAttendance::dialogRunsBothImports()
{
    const QString clock = file("考勤机.xls");
    const QString hand = file("手工.xls");
    writeTimeClock(clock, QStringLiteral("2024-03-01~2024-03-31"),
                   {{"001", "张三", "车缝", "26/26"}});
    writeHandSheet(hand, {{2024, 3, QStringLiteral("002"), QStringLiteral("李四"), QString(), 26,
                           26}});
    QString chosen;
    int asked = 0;
    // The hook counts each file choice and returns whatever chosen holds at that moment. An empty
    // chosen plays a cancelled choice.
    SetOpenFileNameHookForTest([&](QWidget *, const QString &) {
        ++asked;
        return chosen;
    });
    // Shown without a modal loop, so each click runs to its end before the next check.
    TFormdrkq dialog;
    dialog.show();
    auto press = [&](const char *name) { child<QPushButton>(&dialog, name)->click(); };

    // The time clock asks first; No stops before the file choice.
    chosen = clock;
    m_messages->answer(IdNo);
    press("spSkinButton1");
    // No answered the question, so the file choice was never asked.
    QCOMPARE(asked, 0);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您确定要导入考勤机生成的记录吗")});
    QCOMPARE(m_messages->shown().first().caption, QStringLiteral("询问"));
    QCOMPARE(m_messages->shown().first().defaultButton, int(IdNo));
    QVERIFY(attendanceRows().isEmpty());

    // The hand-made sheet: no question, and the dialog stays open for the next one.
    m_messages->clear();
    chosen = hand;
    press("spSkinButton2");
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("导入成功！\n新增1条，替换0条，跳过0条")});
    QVERIFY(dialog.isVisible());
    // The progress bar is back at 0 after the import.
    QCOMPARE(child<QProgressBar>(&dialog, "pg1")->value(), 0);

    // A cancelled file choice leaves the dialog as it was.
    m_messages->clear();
    chosen.clear();
    m_messages->answer(IdYes);
    press("spSkinButton1");
    // The one message is the question, with no success text or error after the cancel.
    QCOMPARE(m_messages->count(), 1);
    QVERIFY(dialog.isVisible());

    // The time clock's import closes the dialog.
    m_messages->clear();
    chosen = clock;
    m_messages->answer(IdYes);
    press("spSkinButton1");
    QCOMPARE(m_messages->lastText(), QStringLiteral("导入成功！\n新增1条，替换0条，跳过0条"));
    QVERIFY(!dialog.isVisible());
    // Closing after the time clock's import accepts the dialog. The two rows are 002 from the hand
    // sheet and 001 from the clock.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(attendanceRows().size(), 2);
    for (const char *link : {"Label1", "Label2"})
        QCOMPARE(child<QLabel>(&dialog, link)->text(), QStringLiteral("考勤记录导入格式"));
}

// The sample writers are checked by feeding their files back through the imports. The hand sample
// names the same six employee months the clock sample added, so all six are replaced.
void TestAttendance::samplesImport()
{
    // The shipped samples are read by the imports they show.
    const QString clock = file("clock-sample.xls");
    const QString hand = file("hand-sample.xls");
    QString error;
    QVERIFY2(WriteTimeClockAttendanceSample(clock, &error), qPrintable(error));
    QVERIFY2(WriteHandAttendanceSample(hand, &error), qPrintable(error));
    AttendanceImportCounts counts;
    QVERIFY2(ImportTimeClockAttendance(clock, &counts, &error), qPrintable(error));
    QCOMPARE(counts.added, 6);
    QVERIFY2(ImportHandAttendance(hand, &counts, &error), qPrintable(error));
    QCOMPARE(counts.replaced, 6);
    // With the bonus of 100 from init, a sum of 400 means four of the six rows earn the bonus.
    QCOMPARE(TestProgram::scalar(QStringLiteral("select sum(je) from x_kqjlb")), QVariant(400.0));
}

QTEST_MAIN(TestAttendance)
#include "tst_attendance.moc"
