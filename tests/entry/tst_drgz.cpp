// riridivu - piece-rate and hourly wage program
// The piece-work import and its undo by import day.

#include "../testutil.h"

#include <common/clock.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/workstate.h>
#include <entry/delrq.h>
#include <entry/drgz.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString str(const char *s)
{
    return QString::fromUtf8(s);
}

QStringList rowsOf(const QString &sql)
{
    QStringList rows;
    QSqlQuery q(dbhouse().database());
    q.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

int count(const QString &where = QString())
{
    return TestProgram::scalar(QStringLiteral("select count(*) from jjgzbak ") + where).toInt();
}

} // namespace

class TestDrgz : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importRows();
    void importTwiceThenUndo();
    void unreadableFile();
    void dialog();
    void sampleWhereAFileHoldsTheFolderName();

private:
    QString sheetPath() const { return m_program->folder() + QStringLiteral("/work.xls"); }
    void writeTypicalSheet();

    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

void TestDrgz::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    SetClockForTest(QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
    CurrentOperator = QStringLiteral("op1");
    TestProgram::exec(QStringLiteral(
        "insert into ryk(ygbh,ygxm,bmmc,pyzjh) values ('001','张三','车缝','zs'),"
        "('002','李四','包装','ls'),('001','张三二','车缝','zse')"));
    TestProgram::exec(QStringLiteral(
        "insert into sgkgx(hh,gxbh,gxmc,dw,gxdj) values ('A1','01','上领','件',0.4),"
        "('A1','02','上袖','件',0.5),('a1','01','重复','打',9)"));
    // A record entered by hand: no import day.
    TestProgram::exec(QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,hh,gxbh,sl,nf,yf,rq) values "
        "('001','张三','A1','01',3,2024,3,'2024-03-20')"));
}

void TestDrgz::cleanup()
{
    SetOpenFileNameHookForTest({});
    SetDesktopHookForTest({});
    SetClockForTest(QDateTime());
    CurrentOperator.clear();
    m_messages.reset();
    m_program.reset();
}

void TestDrgz::writeTypicalSheet()
{
    WriteTestSheet(sheetPath(),
               {{str("年"), str("月"), str("日期"), str("编号"), str("款式"), str("工序"),
                 str("数量")},
                {2024.0, 3.0, str("2024-03-04"), str("001"), str("a1"), str("01"), 12.5},
                {2024.0, 3.0, str("2024-03-04"), QVariant(), str("A1"), str("01"), 1.0},
                {2024.0, 3.0, QVariant(), str("002"), str("A1"), str("02"), str("abc")},
                {2024.0, 3.0, str("2024-02-30"), str("009"), str("A1"), str("09"), 4.0},
                {str("abc"), 3.0, str("2024-03-04"), str("001"), str("A1"), str("01"), 1.0},
                {2024.0, 99999.0, str("2024-03-04"), str("001"), str("A1"), str("01"), 1.0},
                {}});
}

void TestDrgz::importRows()
{
    writeTypicalSheet();
    PieceWorkImportCounts counts;
    QString error;
    QVERIFY(ImportPieceWork(sheetPath(), counts, &error));
    QCOMPARE(counts.added, 3);
    // Empty employee with content, a year of letters, a month no wage period can hold.
    QCOMPARE(counts.skipped, 3);
    // quote() tells the empty text ('') from NULL: texts are stored as the entry windows
    // store them, never NULL.
    QCOMPARE(rowsOf(QStringLiteral(
                 "select ygbh,quote(ygxm),quote(pyzjh),quote(bmmc),hh,gxbh,quote(gxmc),quote(dw),"
                 "gxdj,sl,je,nf,yf,rq,czy,quote(djh),drrq,coalesce(bzsm,'null') from jjgzbak "
                 "where drrq is not null order by iid")),
             (QStringList{
                 // The first employee and step of a key (entry order, case ignored).
                 str("001|'张三'|'zs'|'车缝'|a1|01|'上领'|'件'|0.4|12.5|5|2024|3|2024-03-04|op1|''|"
                     "2024-03-20|null"),
                 // Letters for a quantity: 0; an empty date: today.
                 str("002|'李四'|'ls'|'包装'|A1|02|'上袖'|'件'|0.5|0|0|2024|3|2024-03-20|op1|''|"
                     "2024-03-20|null"),
                 // Unknown employee and step: empty names, price 0; a date that is none: today.
                 str("009|''|''|''|A1|09|''|''|0|4|0|2024|3|2024-03-20|op1|''|2024-03-20|null")}));
}

void TestDrgz::importTwiceThenUndo()
{
    writeTypicalSheet();
    PieceWorkImportCounts counts;
    QVERIFY(ImportPieceWork(sheetPath(), counts));
    QVERIFY(ImportPieceWork(sheetPath(), counts));
    QCOMPARE(count(), 7);
    // A date with a time matches no import day; a bad date deletes nothing.
    QCOMPARE(UndoPieceWorkImport(str("2024-03-20 10:00:00")), 0);
    QVERIFY_THROWS_EXCEPTION(std::exception, UndoPieceWorkImport(str("2024-03-32")));
    QCOMPARE(count(), 7);
    QCOMPARE(UndoPieceWorkImport(str("2024-03-20")), 6);
    QCOMPARE(count(), 1);
    QCOMPARE(count(QStringLiteral("where drrq is null")), 1);
}

void TestDrgz::unreadableFile()
{
    QFile f(sheetPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not an xls workbook");
    f.close();
    PieceWorkImportCounts counts;
    QString error;
    QVERIFY(!ImportPieceWork(sheetPath(), counts, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(count(), 1);
}

void TestDrgz::dialog()
{
    writeTypicalSheet();
    QString opened;
    SetDesktopHookForTest([&opened](const QString &kind, const QString &path) {
        opened = kind + QLatin1Char(':') + path;
    });
    auto dialog = std::make_unique<TFormdrgz>(nullptr);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The link opens the sample sheet itself.
    QTest::mouseClick(child<QLabel>(dialog.get(), "Label2"), Qt::LeftButton);
    QCOMPARE(opened, str("document:") + ProgramPath(str("dyexcel/导入计件工资模板.xls")));

    // Cancelling the file choice stores nothing and keeps the window.
    SetOpenFileNameHookForTest([](QWidget *, const QString &) { return QString(); });
    button(dialog.get(), "导入计件工资")->click();
    QCOMPARE(count(), 1);
    QVERIFY(dialog->isVisible());

    // The undo dialog, cancelled, deletes nothing; confirmed, tells the count.
    QVERIFY(ImportPieceWork(sheetPath(), *std::make_unique<PieceWorkImportCounts>()));
    whenModal<TFormdelrq>([](TFormdelrq *d) {
        QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QStringLiteral("2024-03-20"));
        button(d, "取消")->click();
    });
    button(dialog.get(), "删除导入计件工资")->click();
    QCOMPARE(count(), 4);
    whenModal<TFormdelrq>([](TFormdelrq *d) { button(d, "确定")->click(); });
    button(dialog.get(), "删除导入计件工资")->click();
    QCOMPARE(m_messages->lastText(), str("删除成功！共删除3条"));
    QCOMPARE(count(), 1);

    // The import through the dialog: the counts, then the window closes.
    const QString path = sheetPath();
    SetOpenFileNameHookForTest([path](QWidget *, const QString &) { return path; });
    button(dialog.get(), "导入计件工资")->click();
    QCOMPARE(m_messages->lastText(), str("导入成功\n新增3条，跳过3条"));
    QVERIFY(!dialog->isVisible());
}

// The sample's folder cannot be made: the clerk reads which folder and why, in Chinese.
void TestDrgz::sampleWhereAFileHoldsTheFolderName()
{
    const QString folder = m_program->folder() + QStringLiteral("/dyexcel");
    QVERIFY(WriteFileBytes(folder, "not a folder"));
    QString error;
    QVERIFY(!WritePieceWorkImportSample(folder + QStringLiteral("/sample.xls"), &error));
    QCOMPARE(error, str("无法建立文件夹：%1\n已有同名的文件").arg(folder));
    QCOMPARE(FileBytes(folder), QByteArray("not a folder"));
}

QTEST_MAIN(TestDrgz)
#include "tst_drgz.moc"
