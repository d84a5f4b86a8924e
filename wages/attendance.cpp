// riridivu - piece-rate and hourly wage program
#include "attendance.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/xlsbook.h>
#include <common/xlsreader.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>
#include <data/workstate.h>

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The same margin as the wage sheet's bonus bands: a shortfall that differs from the
// tolerance only by the binary noise of a subtraction still earns the bonus.
constexpr double BonusMargin = 0.000001;

/// One attendance row read from a workbook, ready to be written.
struct ImportRow
{
    int nf = 0;
    int yf = 0;
    QString ygbh;
    QString ygxm;
    QString bmmc;
    // Actual days worked; the full-attendance bonus is computed from this value.
    double kqts = 0;
    // Full days of the month as the sheet states them; they are stored but not used for the bonus.
    double ycqts = 0;
    QDateTime rq;
};

/// A day count as the sheets hold it: text that is not a decimal number counts as 0.
double daysOf(const QString &text)
{
    // Empty text gives 0 without a conversion. Text that fails StrToFloat, such as "abc", also
    // gives 0, and the row is still imported.
    try {
        return text.isEmpty() ? 0 : StrToFloat(text);
    } catch (const ConversionError &) {
        return 0;
    }
}

/// Text as stored: empty, never NULL.
QString stored(const QString &text)
{
    // A null QString would bind as SQL NULL. The literal is an empty but non-null string, so the
    // column gets "" instead.
    return text.isNull() ? QStringLiteral("") : text;
}

/// Writes the rows read from sheet rows firstRow on, in one transaction, each replacing the
/// stored row of its employee and month; counts gets result with what was added and replaced.
void writeRows(const QList<ImportRow> &rows, AttendanceImportCounts result, int firstRow,
               int sheetRows, const AttendanceProgress &progress, AttendanceImportCounts *counts)
{
    Tdbhouse &house = dbhouse();
    QSqlDatabase db = house.database();
    // A closed database is refused before any statement is prepared or any row is touched.
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    house.beforeWrite(nullptr, QStringLiteral("x_kqjlb"));
    // Every delete and insert below belongs to this transaction. An exception thrown by
    // ExecOrThrow leaves the commit unreached.
    Transaction transaction(house);
    // Read once: the rule's parameters cannot change while the import holds the database.
    const AttendanceParameters parameters = ReadAttendanceParameters();

    // Replacing a row is a delete followed by an insert. A second row for the same employee and
    // month in one file therefore deletes the first one. For example, two March rows for "001"
    // with none stored count as 1 added and 1 replaced, and the later row wins.
    QSqlQuery remove(db);
    PrepareOrThrow(remove, QStringLiteral("delete from x_kqjlb where nf= ? and yf= ? and ygbh= ? "));
    QSqlQuery insert(db);
    PrepareOrThrow(insert,
                   QStringLiteral("insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,czy,bmmc,rq)"
                                  " values(?,?,?,?,?,?,?,?,?,?)"));
    int done = 0;
    for (const ImportRow &r : rows) {
        remove.bindValue(0, r.nf);
        remove.bindValue(1, r.yf);
        remove.bindValue(2, r.ygbh);
        ExecOrThrow(remove);
        if (remove.numRowsAffected() > 0)
            ++result.replaced;
        else
            ++result.added;
        insert.bindValue(0, stored(r.ygbh));
        insert.bindValue(1, stored(r.ygxm));
        insert.bindValue(2, r.nf);
        insert.bindValue(3, r.yf);
        insert.bindValue(4, r.kqts);
        insert.bindValue(5, r.ycqts);
        // The bonus comes from the actual days (kqts) with the parameters read once before the
        // loop.
        insert.bindValue(6, FullAttendanceBonus(r.kqts, parameters));
        insert.bindValue(7, stored(CurrentOperator));
        insert.bindValue(8, stored(r.bmmc));
        insert.bindValue(9, CanonicalDateText(r.rq));
        ExecOrThrow(insert);
        // Progress is reported as the first data row plus the rows written, capped at the sheet's
        // row count. For example, ten sheet rows starting at row 4 with six accepted rows report 5
        // through 10.
        if (progress)
            progress(qMin(sheetRows, firstRow + ++done), sheetRows);
    }
    // The prepared statements are released before the commit.
    remove.finish();
    insert.finish();
    transaction.commit();
    // counts is written only after a successful commit; a throw leaves the caller's counts as they
    // were.
    if (counts)
        *counts = result;
}

// Returns false so that callers can write "return failWith(...)". The message is dropped when
// error is null.
bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QDateTime todayAtMidnight()
{
    return Today().startOfDay();
}

} // namespace

// Only the first row of x_kqcs is read. With no row all three parameters stay 0, so
// FullAttendanceBonus pays je = 0 for any non-negative day count.
AttendanceParameters ReadAttendanceParameters()
{
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select * from x_kqcs "));
    qcx.open();
    AttendanceParameters p;
    if (!qcx.eof()) {
        p.qqts = qcx.asFloat(QStringLiteral("qqts"));
        p.je = qcx.asFloat(QStringLiteral("je"));
        p.hcts = qcx.asFloat(QStringLiteral("hcts"));
    }
    qcx.close();
    return p;
}

// Example: full days 26, tolerance 1, bonus 100. With 25 days the shortfall is 1, which is at most
// 1.000001, so the result is 100. With 24.5 days the shortfall is 1.5, so the result is 0. Days
// above the full count give a negative shortfall and always earn the bonus.
double FullAttendanceBonus(double days, const AttendanceParameters &parameters)
{
    return parameters.qqts - days <= parameters.hcts + BonusMargin ? parameters.je : 0;
}

// Reads x_kqcs on every call, so a loop should prefer the overload taking the parameters.
double FullAttendanceBonus(double days)
{
    return FullAttendanceBonus(days, ReadAttendanceParameters());
}

QString AttendanceImportMessage(const AttendanceImportCounts &counts)
{
    return QStringLiteral("导入成功！\n新增%1条，替换%2条，跳过%3条")
        .arg(counts.added)
        .arg(counts.replaced)
        .arg(counts.skipped);
}

bool ImportTimeClockAttendance(const QString &path, AttendanceImportCounts *counts,
                               QString *error, const AttendanceProgress &progress)
{
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    // Sheet indexes count from 0, so index 1 is the second sheet.
    if (!book.selectSheet(1)) {
        return failWith(error, QStringLiteral("考勤报表没有第二个工作表（考勤汇总表），文件未导入：%1")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    // The period "start~end" in B2: the start gives the wage year and month of every row.
    const QString period = Trim(book.cell(1, 1));
    const int tilde = period.indexOf(QLatin1Char('~'));
    if (tilde < 0) {
        // A date alone is a valid date: the fault is the missing end of the period.
        return failWith(error, QStringLiteral("考勤报表B2单元格的考勤期间“%1”缺少“~”：应为"
                                              "“开始日期~结束日期”，文件未导入。")
                                   .arg(period));
    }
    const QString start = Trim(period.left(tilde));
    QDate from;
    try {
        from = StrToDateTime(start).date();
    } catch (const ConversionError &) {
        return failWith(error, QStringLiteral("考勤报表B2单元格的考勤期间“%1”不是有效的日期"
                                              "（应为“开始日期~结束日期”），文件未导入。")
                                   .arg(period));
    }

    const int rows = book.rowCount();
    if (progress)
        progress(0, rows);
    AttendanceImportCounts result;
    QList<ImportRow> accepted;
    const QDateTime today = todayAtMidnight();
    // Row index 4 is the fifth sheet row. The rows above it hold the title, the period and the
    // column titles, as the sample writes them.
    for (int r = 4; r < rows; ++r) {
        ImportRow row;
        row.ygbh = Trim(book.cell(0, r));
        row.ygxm = Trim(book.cell(1, r));
        row.bmmc = Trim(book.cell(2, r));
        const QString days = book.cell(11, r);
        // A row without a number counts as skipped only if its name, department or days cell has
        // content. Fully blank rows pass silently.
        if (row.ygbh.isEmpty()) {
            if (!row.ygxm.isEmpty() || !row.bmmc.isEmpty() || !Trim(days).isEmpty())
                ++result.skipped;
            continue;
        }
        row.nf = from.year();
        row.yf = from.month();
        // "full/actual": a text without "/" holds the actual days alone.
        const int slash = days.indexOf(QLatin1Char('/'));
        row.ycqts = daysOf(Trim(slash < 0 ? QString() : days.left(slash)));
        row.kqts = daysOf(Trim(days.mid(slash + 1, 8)));
        row.rq = today;
        accepted.append(row);
    }
    // Nothing is written until every row has been read, so a failure while reading leaves the
    // table unchanged.
    writeRows(accepted, result, 4, rows, progress, counts);
    return true;
}

bool ImportHandAttendance(const QString &path, AttendanceImportCounts *counts, QString *error,
                          const AttendanceProgress &progress)
{
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    if (!book.selectSheet(0))
        return failWith(error, QStringLiteral("无法读取Excel工作表：%1").arg(path));

    const int rows = book.rowCount();
    if (progress)
        progress(0, rows);
    AttendanceImportCounts result;
    QList<ImportRow> accepted;
    const QDateTime today = todayAtMidnight();
    // Row index 0 holds the titles. Columns A to H are read trimmed, and any records whether the
    // row has content at all.
    for (int r = 1; r < rows; ++r) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < 8; ++c) {
            cells.append(Trim(book.cell(c, r)));
            any = any || !cells.last().isEmpty();
        }
        // A row missing year, month or number is skipped. It is counted only when one of its eight
        // cells is not empty.
        if (cells.at(0).isEmpty() || cells.at(1).isEmpty() || cells.at(2).isEmpty()) {
            if (any)
                ++result.skipped;
            continue;
        }
        ImportRow row;
        // The sheet's own row number, as the user sees it.
        const int sheetRow = r + 1;
        try {
            row.nf = StrToInt(cells.at(0));
        } catch (const ConversionError &) {
            return failWith(error, QStringLiteral("第%1行的年份%2不是有效的整数，文件未导入。")
                                       .arg(sheetRow)
                                       .arg(QuotedText(cells.at(0))));
        }
        try {
            row.yf = StrToInt(cells.at(1));
        } catch (const ConversionError &) {
            return failWith(error, QStringLiteral("第%1行的月份%2不是有效的整数，文件未导入。")
                                       .arg(sheetRow)
                                       .arg(QuotedText(cells.at(1))));
        }
        // Rows are only collected during the loop, so one bad month refuses the whole file before
        // anything is written.
        if (row.yf < 1 || row.yf > 12) {
            return failWith(error, QStringLiteral("第%1行：月份必须在1到12之间！文件未导入。")
                                       .arg(sheetRow));
        }
        row.ygbh = cells.at(2);
        row.ygxm = cells.at(3);
        row.bmmc = cells.at(4);
        row.kqts = daysOf(cells.at(5));
        row.ycqts = daysOf(cells.at(6));
        try {
            // An empty or unreadable registration date falls back to today at midnight instead of
            // refusing the row.
            row.rq = cells.at(7).isEmpty() ? today : StrToDateTime(cells.at(7));
        } catch (const ConversionError &) {
            row.rq = today;
        }
        accepted.append(row);
    }
    writeRows(accepted, result, 1, rows, progress, counts);
    return true;
}

namespace {

struct SampleEmployee
{
    const char *ygbh;
    const char *ygxm;
    const char *bmmc;
    const char *days; // "full/actual"
};

// Both sample writers use these six employees. Each days text is "full/actual", as column L of the
// time-clock summary holds it.
const SampleEmployee SampleEmployees[] = {
    {"001", "张三", "车缝", "26/26"},  {"002", "李四", "车缝", "26/24.5"},
    {"003", "王五", "包装", "26/25"},  {"004", "赵六", "包装", "26/22"},
    {"005", "钱七", "整烫", "26/26"},  {"006", "孙八", "裁床", "26/23.5"},
};

bool ensureFolder(const QString &path, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also returns true when the folder already exists.
    if (QDir().mkpath(folder))
        return true;
    return failWith(error, QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(folder)));
}

} // namespace

bool WriteTimeClockAttendanceSample(const QString &path, QString *error)
{
    if (!ensureFolder(path, error))
        return false;
    XlsBook book;
    // addSheet returns the sheet's index, so the punch list is the first sheet and the summary the
    // second, the one ImportTimeClockAttendance selects.
    const int records = book.addSheet(QStringLiteral("考勤记录"));
    const int summary = book.addSheet(QStringLiteral("考勤汇总表"));
    // The first sheet stands for the clock's punch list, which the import does not read.
    const char *const punchTitles[] = {"工号", "姓名", "部门", "日期", "上班", "下班"};
    for (int c = 0; c < 6; ++c)
        book.setText(records, 0, c, QString::fromUtf8(punchTitles[c]));
    book.setText(records, 1, 0, QStringLiteral("001"));
    book.setText(records, 1, 1, QStringLiteral("张三"));
    book.setText(records, 1, 2, QStringLiteral("车缝"));
    book.setText(records, 1, 3, QStringLiteral("2024-03-01"));
    book.setText(records, 1, 4, QStringLiteral("07:58"));
    book.setText(records, 1, 5, QStringLiteral("17:31"));

    book.setText(summary, 0, 0, QStringLiteral("考勤汇总表"));
    book.setText(summary, 1, 0, QStringLiteral("统计日期："));
    // The period goes in B2, in the "start~end" form the import splits at "~".
    book.setText(summary, 1, 1, QStringLiteral("2024-03-01~2024-03-31"));
    const char *const titles[] = {"工号",     "姓名",     "部门",     "迟到次数",
                                  "迟到分钟", "早退次数", "早退分钟", "旷工天数",
                                  "请假天数", "加班小时", "出差天数", "应到/实到"};
    // Column titles go in the fourth row; employee rows start in the fifth, where the import
    // begins reading.
    for (int c = 0; c < 12; ++c)
        book.setText(summary, 3, c, QString::fromUtf8(titles[c]));
    int row = 4;
    for (const SampleEmployee &e : SampleEmployees) {
        book.setText(summary, row, 0, QString::fromUtf8(e.ygbh));
        book.setText(summary, row, 1, QString::fromUtf8(e.ygxm));
        book.setText(summary, row, 2, QString::fromUtf8(e.bmmc));
        // Columns D to K are filled with zeros; the import reads none of them.
        for (int c = 3; c < 11; ++c)
            book.setNumber(summary, row, c, 0);
        book.setText(summary, row, 11, QString::fromUtf8(e.days));
        ++row;
    }
    return book.save(path, error);
}

bool WriteHandAttendanceSample(const QString &path, QString *error)
{
    if (!ensureFolder(path, error))
        return false;
    XlsBook book;
    const int sheet = book.addSheet(QStringLiteral("考勤记录"));
    const char *const titles[] = {"年份",     "月份",     "员工编号", "员工姓名",
                                  "部门名称", "出勤天数", "全勤天数", "登记日期"};
    for (int c = 0; c < 8; ++c)
        book.setText(sheet, 0, c, QString::fromUtf8(titles[c]));
    int row = 1;
    for (const SampleEmployee &e : SampleEmployees) {
        const QString days = QString::fromUtf8(e.days);
        book.setNumber(sheet, row, 0, 2024);
        book.setNumber(sheet, row, 1, 3);
        book.setText(sheet, row, 2, QString::fromUtf8(e.ygbh));
        book.setText(sheet, row, 3, QString::fromUtf8(e.ygxm));
        book.setText(sheet, row, 4, QString::fromUtf8(e.bmmc));
        // The text is split the other way round for this layout. For "26/24.5", column F (actual)
        // gets 24.5 and column G (full) gets 26, matching what ImportHandAttendance reads from F
        // and G.
        book.setNumber(sheet, row, 5, days.section(QLatin1Char('/'), 1).toDouble());
        book.setNumber(sheet, row, 6, days.section(QLatin1Char('/'), 0, 0).toDouble());
        book.setText(sheet, row, 7, QStringLiteral("2024-03-31"));
        ++row;
    }
    return book.save(path, error);
}
