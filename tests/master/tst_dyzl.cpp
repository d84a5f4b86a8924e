// riridivu - piece-rate and hourly wage program
// The workbook import of the steps of the styles and of the employees, and its dialog.

#include "../testutil.h"

#include <common/filedialogs.h>
#include <common/messages.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <master/dyzl.h>

#include <QFile>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

namespace {

// Runs the query on the program's database and turns each result row into its cells' texts joined
// by '|', so a table's state compares as one QStringList; a query with no rows gives an empty
// list.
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

// Rows of sgkgx in iid order. The last cell, pyzjh, is filled in by the import from the row's
// name, as the expected rows show.
QStringList steps()
{
    return rowsOf(QStringLiteral("select hh,gxbh,gxmc,dw,gxdj,pyzjh from sgkgx order by iid"));
}

// Rows of ryk in iid order, in the same joined form; pyzjh is again filled in by the import.
QStringList employees()
{
    return rowsOf(QStringLiteral("select ygbh,ygxm,bmmc,jsdj,pyzjh from ryk order by iid"));
}

// The literals in this file are UTF-8, so they go through this before being written to sheets or
// compared with database text.
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

class TestDyzl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stepRows();
    void employeeRows();
    void replaceReadsBeforeEmptying();
    void dialogReplaceCancelledOrUnreadable();
    void dialogAppends();

private:
    QString sheet(const char *name) const { return m_program->folder() + "/" + name; }

    // Created in init and reset in cleanup in the reverse order, so the responder goes before the
    // program it answers for.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<MessageResponder> m_messages;
};

// Each test starts with one step (A1, 01) and one employee (001), so the imports meet an existing
// key and a replace has a row to remove.
void TestDyzl::init()
{
    m_program = std::make_unique<TestProgram>();
    m_messages = std::make_unique<MessageResponder>();
    TestProgram::exec(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,dw,gxdj,pyzjh) values "
                                     "('A1','01','旧工序','件',0.5,'jgx')"));
    TestProgram::exec(QStringLiteral("insert into ryk(ygbh,ygxm,bmmc,jsdj,pyzjh) values "
                                     "('001','旧人','车缝',9,'jr')"));
}

void TestDyzl::cleanup()
{
    // The hook lambdas capture locals of the finished test; clearing the hook keeps a later test
    // from calling into them.
    SetOpenFileNameHookForTest({});
    m_messages.reset();
    m_program.reset();
}

// Nine data rows follow the title. 02 is added. The rows with an empty A, an empty B, a text price
// or no price are skipped. a1/01 is skipped because A1/01 is present in another letter case, and
// the second 02 is skipped as a repeat. The blank row is not counted. " B2 " is trimmed and added.
// That makes 2 added and 6 skipped.
void TestDyzl::stepRows()
{
    const QString path = sheet("steps.xls");
    WriteTestSheet(path, {{str("型号"), str("编号"), str("名称"), str("单位"), str("单价")},
                      {str("A1"), str("02"), str("上领"), str("件"), 0.35},
                      {QVariant(), str("03"), str("无型号"), str("件"), 0.1},      // empty A
                      {str("A1"), QVariant(), str("无编号"), str("件"), 0.1},      // empty B
                      {str("A1"), str("04"), str("字母价"), str("件"), str("abc")}, // bad price
                      {str("A1"), str("05"), str("无价"), str("件")},               // no price
                      {str("a1"), str("01"), str("已有"), str("件"), 0.2},          // key present
                      {str("A1"), str("02"), str("重复"), str("件"), 0.9},          // repeated
                      {},                                                           // blank row
                      {str(" B2 "), str("01"), str("钉扣"), str("打"), 0.123456}});
    MasterImportCounts counts;
    QString error;
    // false appends to the table; the replace runs below pass true, which empties it first.
    QVERIFY(ImportStyleSteps(path, false, counts, &error));
    QCOMPARE(counts.added, 2);
    QCOMPARE(counts.skipped, 6);
    // The old row stays first, and the price 0.123456 comes in with all its digits.
    QCOMPARE(steps(), (QStringList{str("A1|01|旧工序|件|0.5|jgx"), str("A1|02|上领|件|0.35|sl"),
                                   str("B2|01|钉扣|打|0.123456|dk")}));
}

// Unlike a step, an employee with a missing or non-numeric rate is not skipped but stored with 0.
// So 002, 003 and 004 are added, while 001 (present), the second 002 and the row without a number
// are skipped: 3 and 3.
void TestDyzl::employeeRows()
{
    const QString path = sheet("people.xls");
    WriteTestSheet(path, {{str("编号"), str("姓名"), str("部门"), str("计时单价")},
                      {str("002"), str("李四"), str("车缝"), 10.5},
                      {str("003"), str("王五"), str("包装")},          // no rate: 0
                      {str("004"), str("赵六"), str("包装"), str("x")}, // bad rate: 0
                      {str("001"), str("新人"), str("车缝"), 3.0},     // present
                      {str("002"), str("重复"), str("车缝"), 3.0},     // repeated: first wins
                      {QVariant(), str("无号"), str("车缝"), 3.0}});
    MasterImportCounts counts;
    QVERIFY(ImportEmployees(path, false, counts));
    QCOMPARE(counts.added, 3);
    QCOMPARE(counts.skipped, 3);
    QCOMPARE(employees(), (QStringList{str("001|旧人|车缝|9|jr"), str("002|李四|车缝|10.5|ls"),
                                       str("003|王五|包装|0|ww"), str("004|赵六|包装|0|zl")}));

    // Replacing: the old rows go, the file's come in; one transaction.
    QVERIFY(ImportEmployees(path, true, counts));
    // Once the table is emptied, 001 is no longer present, so the file's 001 is added too. 002,
    // 003, 004 and 001 make 4; the second 002 and the numberless row are still skipped.
    QCOMPARE(counts.added, 4);
    // The old 001 is gone and iid order now follows the file, so 002 comes first.
    QCOMPARE(employees().first(), str("002|李四|车缝|10.5|ls"));
    QCOMPARE(employees().size(), 4);
}

void TestDyzl::replaceReadsBeforeEmptying()
{
    // A file that cannot be read: the reader's message, the table as it was.
    const QString text = sheet("notes.xls");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    MasterImportCounts counts;
    QString error;
    // With an unreadable file, replacing returns false with the error text set, and the table is
    // left untouched.
    QVERIFY(!ImportStyleSteps(text, true, counts, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(steps(), QStringList{str("A1|01|旧工序|件|0.5|jgx")});

    // A database failure half-way rolls the emptying back too.
    const QString path = sheet("steps.xls");
    // Only the first cell of the title row is written; the title row is not read as data.
    WriteTestSheet(path, {{str("型号")},
                      {str("A1"), str("02"), str("上领"), str("件"), 0.35},
                      {str("A1"), str("03"), str("上袖"), str("件"), 0.4}});
    // The trigger aborts the insert of the second data row, after the table has been emptied and
    // the first row inserted.
    TestProgram::exec(QStringLiteral(
        "create trigger refuse before insert on sgkgx when new.gxbh='03' "
        "begin select raise(abort,'refused'); end"));
    // This failure comes out as a thrown exception, not a false return. The old row coming back
    // shows that the emptying and the inserts share one transaction.
    bool thrown = false;
    try {
        ImportStyleSteps(path, true, counts, &error);
    } catch (const std::exception &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(steps(), QStringList{str("A1|01|旧工序|件|0.5|jgx")});
}

void TestDyzl::dialogReplaceCancelledOrUnreadable()
{
    TFormdyzl dialog(nullptr);
    dialog.show();
    // The dialog opens with rb1 checked, the mode in which each import button first asks the
    // question below.
    QVERIFY(child<QRadioButton>(&dialog, "rb1")->isChecked());
    // Yes to the question, then no file chosen: nothing emptied.
    SetOpenFileNameHookForTest([](QWidget *, const QString &) { return QString(); });
    m_messages->answer(IdYes);
    // The hook's empty name is what a cancelled file dialog gives, so the import stops after the
    // question.
    button(&dialog, "导入型号工序设置")->click();
    QCOMPARE(m_messages->texts(),
             QStringList{str("您确定要重新导入工序信息数据吗，如果是则原有数据会被清除")});
    QCOMPARE(steps().size(), 1);

    // Yes, then a file that is no workbook: the reader's message, nothing emptied.
    const QString text = sheet("notes.txt");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    SetOpenFileNameHookForTest([text](QWidget *, const QString &) { return text; });
    m_messages->clear();
    m_messages->answer(IdYes);
    button(&dialog, "导入人员信息")->click();
    // Two messages: the question and the reader's message.
    QCOMPARE(m_messages->texts().size(), 2);
    QCOMPARE(employees().size(), 1);

    // Yes, then a workbook without a row to write (the employee sheet for the steps, a sheet
    // of titles only): refused with the file named, the table kept.
    const QString people = sheet("people.xls");
    WriteTestSheet(people, {{str("编号"), str("姓名"), str("部门"), str("计时单价")},
                            {str("002"), str("李四"), str("车缝"), 10.5}});
    const QString titles = sheet("titles.xls");
    WriteTestSheet(titles, {{str("编号"), str("姓名"), str("部门"), str("计时单价")}});
    // Each pair gives a button a workbook that yields no row for its table. The employee sheet has
    // no step to offer the steps button, and the titles sheet has no data rows at all.
    const struct
    {
        QString file;
        const char *button;
    } refused[] = {{people, "导入型号工序设置"}, {titles, "导入人员信息"}};
    for (const auto &r : refused) {
        const QString file = r.file;
        SetOpenFileNameHookForTest([file](QWidget *, const QString &) { return file; });
        m_messages->clear();
        m_messages->answer(IdYes);
        button(&dialog, r.button)->click();
        QCOMPARE(m_messages->texts().size(), 2);
        // The second message names the file and says the old data were not cleared.
        QVERIFY2(m_messages->texts().last().contains(file)
                     && m_messages->texts().last().contains(str("原有数据未清除")),
                 qPrintable(m_messages->texts().last()));
        QCOMPARE(steps(), QStringList{str("A1|01|旧工序|件|0.5|jgx")});
        QCOMPARE(employees(), QStringList{str("001|旧人|车缝|9|jr")});
    }

    // No to the question: no file is even asked for.
    bool asked = false;
    // asked is captured by reference, so the test can see whether the hook ran.
    SetOpenFileNameHookForTest([&asked](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    m_messages->answer(IdNo);
    button(&dialog, "导入人员信息")->click();
    QVERIFY(!asked);
    // Answering No leaves the dialog open.
    QVERIFY(dialog.isVisible());
}

void TestDyzl::dialogAppends()
{
    const QString path = sheet("people.xls");
    WriteTestSheet(path, {{str("编号")}, {str("001"), str("又一个"), str("车缝"), 1.0},
                      {str("005"), str("钱八"), str("包装"), 8.0}});
    TFormdyzl dialog(nullptr);
    dialog.show();
    // rb2 selects appending, in which the buttons ask no question.
    QTest::mouseClick(child<QRadioButton>(&dialog, "rb2"), Qt::LeftButton);
    SetOpenFileNameHookForTest([path](QWidget *, const QString &) { return path; });
    button(&dialog, "导入人员信息")->click();
    // No question when appending; the counts follow the success message; the dialog stays.
    QCOMPARE(m_messages->texts(), QStringList{str("导入成功！\n新增1条，跳过1条")});
    // 001 is present and skipped, and 005 is added, so the table holds 2 rows.
    QCOMPARE(employees().size(), 2);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestDyzl)
#include "tst_dyzl.moc"
