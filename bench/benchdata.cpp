// riridivu - piece-rate and hourly wage program
#include "benchdata.h"

#include <common/pinyin.h>
#include <data/schema.h>
#include <data/sortkey.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Raise it whenever the generated rows change, so old caches are filled again.
constexpr int FillVersion = 5;

/// The cached file of a database of the given number of years.
QString cacheFileName(int years)
{
    // One year keeps the plain name and any other count gets its own file, so "kvrdemo-3y.db" for
    // three years, and caches of different sizes sit side by side in the same folder.
    return years == 1 ? QStringLiteral("kvrdemo.db") : QStringLiteral("kvrdemo-%1y.db").arg(years);
}

/// An sqlite3 connection closed on every way out.
class Connection
{
public:
    // sqlite3_close accepts a null handle, so a Connection that was never opened closes cleanly,
    // and a handle left behind by a failed open is released here too.
    ~Connection() { sqlite3_close(m_db); }
    bool open(const QString &path, int flags)
    {
        // Without SQLITE_OPEN_CREATE in flags the file must already exist; fillFactoryDatabase
        // relies on CreateDatabase having made it.
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr)
            == SQLITE_OK;
    }
    sqlite3 *db() const { return m_db; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    bool exec(const QByteArray &sql, QString *error)
    {
        char *message = nullptr;
        // sqlite3_exec runs every statement of sql in turn and stops at the first failure, which
        // is why the drop and rebuild scripts are sent as one string each.
        const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message);
        // The error text is only written when the call failed and a pointer was given;
        // sqlite3_free below accepts the null message of a successful call.
        if (rc != SQLITE_OK && error)
            *error = message ? QString::fromUtf8(message) : this->error();
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    /// The first column of every row of a query without parameters.
    QStringList column(const QByteArray &sql, QString *error)
    {
        // Only a failed prepare is reported through error; a step that fails mid-way ends the loop
        // like the end of the rows, so callers compare the values with what they expect instead of
        // trusting the row count alone.
        QStringList values;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            if (error)
                *error = this->error();
            return values;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // A NULL column, as max() gives on an empty table, becomes a null QString that never
            // equals a number string.
            values.append(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

QString stampPath(const QString &database)
{
    // The stamp sits beside the database it describes, e.g. "kvrdemo.db.stamp".
    return database + QStringLiteral(".stamp");
}

// Names what the cache was made from: the generator and the schema script.
QByteArray expectedStamp()
{
    // Any change to the schema script changes this hash and so the stamp, forcing a refill even
    // when FillVersion stays the same.
    const QByteArray schema =
        QCryptographicHash::hash(SchemaScript().toUtf8(), QCryptographicHash::Sha256).toHex();
    // The stamp reads "fill 5 " followed by the 64 hex digits and a newline; cacheIsComplete
    // compares it byte for byte, newline included.
    return QByteArrayLiteral("fill ") + QByteArray::number(FillVersion) + ' ' + schema + '\n';
}

// A cache is reused only when all three checks agree: the stamp matches, jjgzbak's highest iid
// equals BenchPieceRows times years, and ryk holds exactly BenchEmployees rows.
bool cacheIsComplete(const QString &path, int years)
{
    QFile stamp(stampPath(path));
    // The stamp is checked first: it is cheap and factoryDatabase writes it last, so a database
    // without a matching stamp is never opened.
    if (!QFileInfo(path).isFile() || !stamp.open(QIODevice::ReadOnly)
        || stamp.readAll() != expectedStamp())
        return false;
    Connection c;
    // Read-only, so checking never changes a cache that another process may be reading.
    if (!c.open(path, SQLITE_OPEN_READONLY))
        return false;
    const QStringList pieces = c.column("select max(iid) from jjgzbak", nullptr);
    const QStringList employees = c.column("select count(*) from ryk", nullptr);
    // Comparing one-element lists also rejects a query that failed and returned no value at all.
    return pieces == QStringList{QString::number(BenchPieceRows * years)}
        && employees == QStringList{QString::number(BenchEmployees)};
}


// ---------------------------------------------------------------------------------------------
// The factory's rows.

/// A fixed-seed generator (splitmix64), so every fill writes the same rows on every machine.
class Random
{
public:
    // The same seed always gives the same sequence; fillFactoryDatabase seeds once and hands the
    // generator through every maker, so the order of calls decides every generated value.
    explicit Random(quint64 seed) : m_state(seed) {}
    // Each call moves the state forward once, so adding or removing a single draw anywhere shifts
    // every later value and changes the rows, which is what FillVersion must follow.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; below(5) gives 0 to 4.
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(150, 260) gives one of the 111 values from 150 to 260.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(70) is true for 70 of the 100 values 0 to 99.
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

/// A failed statement of the fill.
struct FillError
{
    QString message;
};

/// A prepared statement run once per row; bindings stay until changed, so the values shared
/// by many rows are bound once.
class Statement
{
public:
    // A bad statement throws FillError from the constructor, so Statements are only made inside
    // the try of fillFactoryDatabase, through the insert functions it calls.
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // The text must stay alive and unchanged until it is bound again: no copy is made.
    void text(int index, const QByteArray &value)
    {
        // With SQLITE_STATIC sqlite reads the caller's buffer at every run, so the QByteArray,
        // here held in the employee, step, month or reason lists, must outlive each run that uses
        // this binding.
        check(sqlite3_bind_text(m_stmt, index, value.constData(), int(value.size()),
                                SQLITE_STATIC));
    }
    void copy(int index, const QByteArray &value)
    {
        // SQLITE_TRANSIENT makes sqlite copy the bytes at once, which is needed where the argument
        // is a temporary, as in the base catalogue loop.
        check(sqlite3_bind_text(m_stmt, index, value.constData(), int(value.size()),
                                SQLITE_TRANSIENT));
    }
    void blob(int index, const QByteArray &value)
    {
        // Sort keys go in as blobs, kept as raw bytes rather than text; the same lifetime rule as
        // text applies.
        check(sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()),
                                SQLITE_STATIC));
    }
    void real(int index, double value) { check(sqlite3_bind_double(m_stmt, index, value)); }
    void integer(int index, qint64 value) { check(sqlite3_bind_int64(m_stmt, index, value)); }
    void run()
    {
        // Resetting straight after the step keeps the bindings, so the next row rebinds only what
        // differs; any result other than SQLITE_DONE throws after the reset.
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            fail();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() { throw FillError{QString::fromUtf8(sqlite3_errmsg(m_db))}; }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

/// An employee as every row of the fill copies it.
struct Employee
{
    // Fields hold UTF-8 bytes ready for SQLITE_STATIC binding; ygbh is the number padded to four
    // digits, so employee 7 is "0007".
    QByteArray ygbh;
    QByteArray ygxm;
    QByteArray pyzjh;
    QByteArray bmmc;
    QByteArray ygxmpx; // the name's sort key
    // The hourly rate of timed rows, 15.0 to 26.0 in tenths.
    double jsdj = 0;
};

/// A priced step of a style.
struct Step
{
    // The style name, repeated on every step of that style.
    QByteArray hh;
    QByteArray gxbh;
    QByteArray gxmc;
    QByteArray dw;
    QByteArray pyzjh;
    QByteArray hhpx; // the style's sort key
    double gxdj = 0;
};

/// A wage month and its working days.
struct Month
{
    int number = 0;
    QList<QByteArray> days; // the working days, "yyyy-MM-dd"
    // The last kept working day, not the calendar end of the month; timed and attendance rows are
    // dated with it.
    QByteArray lastDay;
};

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

QList<QString> splitNames(const char *names)
{
    // Splitting on single spaces keeps two-character surnames such as 欧阳 as one entry.
    return QString::fromUtf8(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// makeEmployees indexes this array by (number - 1) / perDepartment, which stays inside it when
// BenchEmployees is a multiple of BenchDepartments.
const char *const Departments[BenchDepartments] = {"裁剪车间", "缝制一车间", "缝制二车间",
                                                  "缝制三车间", "整烫车间", "后道车间",
                                                  "包装车间", "质检部"};

// Common surnames, the most frequent first, and characters of given names.
const char *const Surnames =
    "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 林 高 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 "
    "曾 肖 田 董 潘 袁 蔡 蒋 余 于 杜 叶 程 魏 苏 吕 丁 任 卢 姚 沈 钟 姜 崔 谭 陆 范 汪 廖 石 金 "
    "韦 贾 夏 付 方 邹 熊 白 孟 秦 邱 侯 江 尹 薛 闫 段 雷 龙 黎 史 陶 贺 毛 郝 顾 龚 邵 万 覃 武 "
    "欧阳 司马";
const char *const GivenNames =
    "伟 芳 娜 秀 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛 明 超 霞 平 刚 桂 英 华 玉 兰 红 梅 建 国 "
    "文 春 秋 月 云 海 山 林 燕 萍 鹏 辉 飞 鑫 波 斌 宇 浩 凯 健 俊 帆 帅 旭 宁 琳 婷 雪 慧 晶 "
    "丹 倩 颖 佳 欣 怡 悦 琴 凤 荣 珍 莉 萍 淑 惠 翠 巧 彩 春 菊 香 娥 玲 芬 兵 峰 亮 成 志 新";

/// A step of a garment, in working order: name, unit, base price.
struct StepModel
{
    const char *name;
    const char *unit;
    double price;
};
// Index j is also the step number minus one (gxbh "01" upward), and makeSteps picks its special
// cases by j.
const StepModel StepModels[BenchStepsPerStyle] = {
    {"裁片", "件", 0.12},      {"粘衬", "件", 0.08},     {"拼前片", "件", 0.15},
    {"拼后片", "件", 0.15},    {"合肩缝", "件", 0.10},   {"做领", "件", 0.35},
    {"上领", "件", 0.45},      {"压领线", "件", 0.18},   {"做袖衩", "对", 0.30},
    {"上袖", "件", 0.40},      {"合侧缝", "件", 0.25},   {"上袖口", "对", 0.22},
    {"做口袋", "个", 0.20},    {"钉口袋", "个", 0.16},   {"做门襟", "件", 0.28},
    {"上拉链", "条", 0.32},    {"绱腰头", "件", 0.38},   {"锁边", "件", 0.09},
    {"压明线", "件", 0.14},    {"卷下摆", "件", 0.13},   {"打枣", "件", 0.06},
    {"锁眼", "个", 0.03},      {"钉扣", "个", 0.025},    {"剪线头", "件", 0.05},
    {"整烫", "件", 0.30},      {"查货", "件", 0.07},     {"挂吊牌", "件", 0.02},
    {"折叠", "件", 0.04},      {"装袋", "件", 0.03},     {"装箱", "打", 0.60}};

// Styles cycle through these garments by style modulo their count.
const char *const Garments =
    "女式衬衫 男式衬衫 休闲裤 西裤 牛仔裤 连衣裙 半身裙 风衣 夹克 卫衣 针织衫 马甲 羽绒服 "
    "棉服 西装 polo衫 T恤 童装套装 工装裤 运动服";

// Draws names until BenchEmployees distinct ones exist; a repeated name is dropped without taking
// a number, so how many draws are used is fixed by the seed alone.
QList<Employee> makeEmployees(Random &random)
{
    const QList<QString> surnames = splitNames(Surnames);
    const QList<QString> given = splitNames(GivenNames);
    QList<Employee> employees;
    QSet<QString> taken;
    const int perDepartment = BenchEmployees / BenchDepartments;
    while (employees.size() < BenchEmployees) {
        // Frequent surnames come up more often, as they do on a real payroll.
        const int n = int(surnames.size());
        // The smaller of two uniform draws favours low indexes: index i comes up with probability
        // (2(n-i)-1)/n², so the first surname about 2/n of the time and the last only 1/n².
        QString name = surnames.at(std::min(random.below(n), random.below(n)));
        name += given.at(random.below(given.size()));
        // 70 of every 100 names get a second given-name character, the rest one.
        if (random.chance(70))
            name += given.at(random.below(given.size()));
        if (taken.contains(name))
            continue;
        taken.insert(name);
        Employee e;
        // Numbers follow the order of acceptance, so rejected duplicates leave no gaps.
        const int number = int(employees.size()) + 1;
        e.ygbh = QByteArray::number(number).rightJustified(4, '0');
        e.ygxm = utf8(name);
        e.pyzjh = utf8(PinyinInitials(name));
        e.ygxmpx = PinyinSortKey(name);
        e.bmmc = Departments[(number - 1) / perDepartment];
        // Twenty-six hundredths apart is not possible; the rate moves in tenths from 15.0 to 26.0.
        e.jsdj = random.between(150, 260) / 10.0;
        employees.append(e);
    }
    return employees;
}

QList<Step> makeSteps(Random &random)
{
    const QList<QString> garments = splitNames(Garments);
    QList<Step> steps;
    for (int style = 0; style < BenchStyles; ++style) {
        // The suffix is the year's last two digits and the style number padded to two, e.g. style
        // index 0 in a year ending 24 is "女式衬衫-2401"; index 20 wraps back to the first garment
        // with suffix 21.
        const QString hh = garments.at(style % garments.size())
            + QStringLiteral("-%1%2").arg(BenchYear % 100).arg(style + 1, 2, 10, QLatin1Char('0'));
        // A heavier garment pays more for every step.
        const double factor = random.between(80, 160) / 100.0;
        for (int j = 0; j < BenchStepsPerStyle; ++j) {
            const StepModel &model = StepModels[j];
            Step s;
            s.hh = utf8(hh);
            s.hhpx = PinyinSortKey(hh);
            s.gxbh = QByteArray::number(j + 1).rightJustified(2, '0');
            QString name = QString::fromUtf8(model.name);
            // Step index 6 of styles 1, 4, 7 and so on carries a different name, so gxmc is not
            // fixed by gxbh alone.
            if (j == 6 && style % 3 == 1)
                name += QStringLiteral("(翻领)");
            s.gxmc = utf8(name);
            s.dw = model.unit;
            s.pyzjh = utf8(PinyinInitials(name));
            // Rounded to three decimals: 0.12 × 1.37 = 0.1644 gives 0.164.
            s.gxdj = std::round(model.price * factor * 1000) / 1000;
            // Prices agreed per dozen or per three pieces keep every decimal of the division.
            if (j % 9 == 4)
                s.gxdj = std::round(model.price * factor * 12 * 100) / 100 / 12;
            else if (j % 11 == 7)
                s.gxdj = std::round(model.price * factor * 3 * 100) / 100 / 3;
            steps.append(s);
        }
    }
    return steps;
}

// For each month, BenchDays working days are taken from the non-Sundays first, with Sundays added
// only when those fall short.
QList<Month> makeMonths(int year)
{
    QList<Month> months;
    for (int m = 1; m <= BenchMonths; ++m) {
        const QDate first(year, m, 1);
        QList<QDate> days;
        QList<QDate> sundays;
        for (QDate d = first; d.month() == m; d = d.addDays(1))
            (d.dayOfWeek() == Qt::Sunday ? sundays : days).append(d);
        // A short month works a Sunday or two.
        while (days.size() < BenchDays)
            days.append(sundays.takeFirst());
        // Sorting puts any added Sundays in date order; resizing then keeps the first BenchDays
        // days, dropping the latest weekdays of a long month.
        std::sort(days.begin(), days.end());
        days.resize(BenchDays);
        Month month;
        month.number = m;
        for (const QDate &d : days)
            month.days.append(d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        month.lastDay = month.days.last();
        months.append(month);
    }
    return months;
}

// Writes the tables shared by every year once: employees, styles, the steps of each style and the
// base catalogue.
void insertMasterData(sqlite3 *db, const QList<Employee> &employees, const QList<Step> &steps)
{
    Statement ryk(db, "insert into ryk (ygbh, ygxm, bmmc, jsdj, pyzjh, sfxz) "
                      "values (?1, ?2, ?3, ?4, ?5, 0)");
    for (const Employee &e : employees) {
        ryk.text(1, e.ygbh);
        ryk.text(2, e.ygxm);
        ryk.text(3, e.bmmc);
        ryk.real(4, e.jsdj);
        ryk.text(5, e.pyzjh);
        ryk.run();
    }
    Statement hhb(db, "insert into x_hhb (hh) values (?1)");
    Statement sgkgx(db, "insert into sgkgx (hh, gxbh, gxmc, dw, gxdj, pyzjh, sfxz) "
                        "values (?1, ?2, ?3, ?4, ?5, ?6, 0)");
    for (int i = 0; i < steps.size(); ++i) {
        const Step &s = steps.at(i);
        // Steps are grouped by style in order, so a style's first step adds its single x_hhb row.
        if (i % BenchStepsPerStyle == 0) {
            hhb.text(1, s.hh);
            hhb.run();
        }
        sgkgx.text(1, s.hh);
        sgkgx.text(2, s.gxbh);
        sgkgx.text(3, s.gxmc);
        sgkgx.text(4, s.dw);
        sgkgx.real(5, s.gxdj);
        sgkgx.text(6, s.pyzjh);
        sgkgx.run();
    }
    // The base catalogue holds the plain steps under this year's automatic numbers.
    Statement jzgxb(db, "insert into x_jzgxb (gxbh, gxmc, dw, gxdj, pyzjh, sfxz, xsdj) "
                        "values (?1, ?2, ?3, ?4, ?5, 0, ?4)");
    // ?4 is bound once per row but fills both gxdj and xsdj, so both get the unscaled base price.
    for (int j = 0; j < BenchStepsPerStyle; ++j) {
        const StepModel &model = StepModels[j];
        const QString name = QString::fromUtf8(model.name);
        // Two year digits, "01", then the step number padded to nine digits: step 1 in a year
        // ending 24 is "2401000000001".
        jzgxb.copy(1, QByteArray::number(BenchYear % 100) + "01"
                          + QByteArray::number(j + 1).rightJustified(9, '0'));
        jzgxb.copy(2, utf8(name));
        jzgxb.copy(3, model.unit);
        jzgxb.real(4, model.price);
        jzgxb.copy(5, utf8(PinyinInitials(name)));
        jzgxb.run();
    }
}

// Every working day each employee books eight records of steps of the style the team works
// on that month; teams of 25 move to another style every month.
void insertPieceWork(sqlite3 *db, Random &random, const QList<Employee> &employees,
                     const QList<Step> &steps, int year, const QList<Month> &months)
{
    // One statement for every piece row; year, month, day, employee and step values are rebound
    // only at their own loop level, the rest stays bound.
    Statement q(db, "insert into jjgzbak (ygbh, ygxm, pyzjh, bmmc, hh, gxbh, gxmc, dw, gxdj, "
                    "sl, je, nf, yf, rq, czy, djh, bzsm, ygxmpx, hhpx) "
                    "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                    "'admin', '', '', ?15, ?16)");
    // Consecutive employees in blocks of teamSize form a team sharing one style.
    const int teamSize = BenchEmployees / BenchStyles;
    q.integer(12, year);
    for (const Month &month : months) {
        q.integer(13, month.number);
        for (int d = 0; d < BenchDays; ++d) {
            q.text(14, month.days.at(d));
            for (int e = 0; e < BenchEmployees; ++e) {
                const Employee &employee = employees.at(e);
                q.text(1, employee.ygbh);
                q.text(2, employee.ygxm);
                q.text(3, employee.pyzjh);
                q.text(4, employee.bmmc);
                q.blob(15, employee.ygxmpx);
                // Team t = e / teamSize works style (t + 3 × month) modulo BenchStyles, so every
                // team moves three styles on each month.
                const int style = (e / teamSize + 3 * month.number) % BenchStyles;
                for (int k = 0; k < BenchRecordsPerDay; ++k) {
                    // 4k modulo 30 differs for the eight records: eight different steps.
                    const int j = (e * 7 + k * 4 + d) % BenchStepsPerStyle;
                    const Step &step = steps.at(style * BenchStepsPerStyle + j);
                    // Whole quantities from 10 to 300; je is price times quantity, not rounded.
                    const double sl = random.between(10, 300);
                    q.text(5, step.hh);
                    q.text(6, step.gxbh);
                    q.text(7, step.gxmc);
                    q.text(8, step.dw);
                    q.blob(16, step.hhpx);
                    q.real(9, step.gxdj);
                    q.real(10, sl);
                    q.real(11, step.gxdj * sl);
                    q.run();
                }
            }
        }
    }
}

// For each month and employee: a timed row for one fifth of them, overtime slips for about 30 in
// 100, a deduction for about 10 in 100, and one attendance row for everyone.
void insertMonthlyRows(sqlite3 *db, Random &random, const QList<Employee> &employees,
                       int year, const QList<Month> &months)
{
    // These defaults stand when x_kqcs has no row or cannot be read; only its first row is used.
    double qqts = 26, bonus = 100, hcts = 0;
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "select qqts, je, hcts from x_kqcs", -1, &stmt, nullptr)
                == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            qqts = sqlite3_column_double(stmt, 0);
            bonus = sqlite3_column_double(stmt, 1);
            hcts = sqlite3_column_double(stmt, 2);
        }
        sqlite3_finalize(stmt);
    }
    // Declared before the statements, so these byte arrays outlive every run that binds them with
    // SQLITE_STATIC.
    const QList<QByteArray> timedRemarks = {"", "打样", "返工", "机修配合", "新员工培训"};
    const QList<QByteArray> overtimeReasons = {"赶货加班", "周日加班", "夜班", "补单加班"};
    const QList<QByteArray> deductionReasons = {"迟到", "宿舍水电费", "损坏物料", "工衣费",
                                                "返工扣款", "事假"};

    Statement timed(db, "insert into x_jsgzb (nf, yf, ygbh, ygxm, xss, jsdj, jsje, drq, bmmc, "
                        "bzsm) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    Statement overtime(db, "insert into gzjb (ygbh, ygxm, pyzjh, bmmc, sl, dj, jbje, yy, rq, "
                           "nf, yf, bz, sfxz) "
                           "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, '否', 0)");
    Statement deduction(db, "insert into gzkk (ygbh, ygxm, pyzjh, bmmc, kkje, yy, rq, nf, yf, "
                            "bz) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, '否')");
    Statement attendance(db, "insert into x_kqjlb (ygbh, ygxm, nf, yf, kqts, ycqts, je, czy, "
                             "bmmc, rq, bzsm) "
                             "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'admin', ?8, ?9, '')");
    // The year and the required days are bound once per call, the month values once per month.
    timed.integer(1, year);
    overtime.integer(10, year);
    deduction.integer(8, year);
    attendance.integer(3, year);
    attendance.real(6, qqts);
    for (const Month &month : months) {
        timed.integer(2, month.number);
        timed.text(8, month.lastDay);
        overtime.integer(11, month.number);
        deduction.integer(9, month.number);
        attendance.integer(4, month.number);
        attendance.text(9, month.lastDay);
        for (int e = 0; e < employees.size(); ++e) {
            const Employee &employee = employees.at(e);
            // A different fifth each month: month 1 takes zero-based employees 1, 6, 11 and on,
            // month 5 takes 0, 5, 10 and on.
            if (e % 5 == month.number % 5) {
                // 4.0 to 40.0 hours in half hours.
                const double hours = random.between(8, 80) / 2.0;
                timed.text(3, employee.ygbh);
                timed.text(4, employee.ygxm);
                timed.real(5, hours);
                timed.real(6, employee.jsdj);
                timed.real(7, hours * employee.jsdj);
                timed.text(9, employee.bmmc);
                timed.text(10, timedRemarks.at(random.below(timedRemarks.size())));
                timed.run();
            }
            if (random.chance(30)) {
                overtime.text(1, employee.ygbh);
                overtime.text(2, employee.ygxm);
                overtime.text(3, employee.pyzjh);
                overtime.text(4, employee.bmmc);
                // One or two slips, each with its own hours, rate, reason and date; the employee
                // values stay bound between them.
                for (int slips = random.between(1, 2); slips > 0; --slips) {
                    const double hours = random.between(4, 24) / 2.0;
                    const double rate = random.chance(50) ? 18 : 22.5;
                    overtime.real(5, hours);
                    overtime.real(6, rate);
                    overtime.real(7, hours * rate);
                    overtime.text(8, overtimeReasons.at(random.below(overtimeReasons.size())));
                    overtime.text(9, month.days.at(random.below(BenchDays)));
                    overtime.run();
                }
            }
            if (random.chance(10)) {
                deduction.text(1, employee.ygbh);
                deduction.text(2, employee.ygxm);
                deduction.text(3, employee.pyzjh);
                deduction.text(4, employee.bmmc);
                // 5.0 to 200.0 in halves.
                deduction.real(5, random.between(10, 400) / 2.0);
                deduction.text(6, deductionReasons.at(random.below(deductionReasons.size())));
                deduction.text(7, month.days.at(random.below(BenchDays)));
                deduction.run();
            }
            // Most employees come every working day; the rest miss a few days or half-days.
            const double days = random.chance(75) ? BenchDays : random.between(36, 51) / 2.0;
            attendance.text(1, employee.ygbh);
            attendance.text(2, employee.ygxm);
            attendance.real(5, days);
            // The bonus needs the shortfall within hcts: with the defaults 26 and 0, 26 days earns
            // 100 and 25.5 earns nothing.
            attendance.real(7, qqts - days <= hcts ? bonus : 0);
            attendance.text(8, employee.bmmc);
            attendance.run();
        }
    }
}

// The tables the fill writes; their indexes are built again after the rows.
const char *const FilledTables[] = {"ryk", "x_hhb", "sgkgx", "x_jzgxb", "jjgzbak", "x_jsgzb",
                                    "gzjb", "gzkk", "x_kqjlb"};

} // namespace

QString benchCacheFolder()
{
    // An unset or empty variable falls back to /tmp/riridivu-bench; cleanPath removes trailing
    // slashes and dot segments.
    const QString configured = qEnvironmentVariable("RIRIDIVU_BENCH_DIR");
    return QDir::cleanPath(configured.isEmpty() ? QStringLiteral("/tmp/riridivu-bench")
                                                : configured);
}

// Fills a database whose schema already exists; rows, index drops and rebuilds share one
// transaction, so a failure rolls them all back.
bool fillFactoryDatabase(const QString &path, QString *error, int years)
{
    Connection c;
    if (!c.open(path, SQLITE_OPEN_READWRITE)) {
        if (error)
            *error = c.error();
        return false;
    }
    // The file is new and its fill is one transaction that either ends complete or is thrown
    // away, so it needs no crash safety; indexes are dropped and built again after the rows,
    // which sorts once instead of updating the b-trees for every row.
    if (!c.exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"
                "PRAGMA cache_size=-524288; PRAGMA temp_store=MEMORY;",
                error))
        return false;
    QByteArray tableList;
    for (const char *table : FilledTables)
        tableList += QByteArray(tableList.isEmpty() ? "'" : ", '") + table + "'";
    QString why;
    // sql is not null leaves out the automatic indexes of unique and primary key constraints,
    // which cannot be dropped and have no create statement.
    const QByteArray indexQuery = "from sqlite_master where type = 'index' and sql is not null "
                                  "and tbl_name in (" + tableList + ") order by name";
    const QStringList names = c.column("select name " + indexQuery, &why);
    // Both queries order by name, so names[i] and creates[i] describe the same index; a size
    // mismatch means they disagree.
    const QStringList creates = c.column("select sql " + indexQuery, &why);
    if (!why.isEmpty() || names.size() != creates.size()) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("Unable to read the indexes") : why;
        return false;
    }
    // The drops, the fill and the rebuild all sit in this transaction, so a rollback restores the
    // dropped indexes too.
    if (!c.exec("BEGIN", error))
        return false;
    try {
        QByteArray drops;
        for (const QString &name : names)
            drops += "DROP INDEX \"" + name.toUtf8() + "\";\n";
        QString failure;
        if (!c.exec(drops, &failure))
            throw FillError{failure};

        // Fixed seed, consumed in order by makeEmployees, makeSteps and then each year's piece and
        // monthly rows.
        Random random(20240301);
        const QList<Employee> employees = makeEmployees(random);
        const QList<Step> steps = makeSteps(random);
        insertMasterData(c.db(), employees, steps);
        // The years in order, the last one BenchYear: the rows of a year follow those of the
        // years before it, as they do when a factory enters them.
        for (int year = BenchYear - years + 1; year <= BenchYear; ++year) {
            const QList<Month> months = makeMonths(year);
            insertPieceWork(c.db(), random, employees, steps, year, months);
            insertMonthlyRows(c.db(), random, employees, year, months);
        }

        QByteArray rebuild;
        for (const QString &create : creates)
            rebuild += create.toUtf8() + ";\n";
        // Rebuilding before COMMIT keeps the indexes inside the same transaction as the rows.
        if (!c.exec(rebuild, &failure) || !c.exec("COMMIT", &failure))
            throw FillError{failure};
    } catch (const FillError &e) {
        if (error)
            *error = e.message;
        // The rollback's own failure is ignored; the first error is the one reported.
        c.exec("ROLLBACK", nullptr);
        return false;
    }
    return true;
}

// Returns the path of a complete cache, reusing a stamped one or building it anew; the outputs are
// reset first, and filled and seconds only change when a fill happened.
QString factoryDatabase(QString *error, bool *filled, double *seconds, int years)
{
    if (filled)
        *filled = false;
    if (seconds)
        *seconds = 0;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QString folder = benchCacheFolder();
    const QString path = QDir(folder).filePath(cacheFileName(years));
    if (cacheIsComplete(path, years))
        return path;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Unable to create the folder %1").arg(folder));

    QElapsedTimer clock;
    clock.start();
    // Filled under a name of this process, so a concurrent run never sees it half done.
    const QString staging = QDir(folder).filePath(
        QStringLiteral("fill-%1-%2").arg(QCoreApplication::applicationPid()).arg(cacheFileName(years)));
    // Clears a file left by an earlier process that had the same pid.
    QFile::remove(staging);
    QString why;
    if (!CreateDatabase(staging, &why))
        return fail(why);
    if (!fillFactoryDatabase(staging, &why, years)) {
        QFile::remove(staging);
        return fail(QStringLiteral("Unable to fill %1: %2").arg(staging, why));
    }
    // The old stamp goes before the move, so if anything later fails the new file has no stamp and
    // is refilled on the next call.
    QFile::remove(stampPath(path));
    std::error_code ec;
    // std::filesystem::rename replaces an existing target; the error_code form reports failure
    // without throwing.
    std::filesystem::rename(QFile::encodeName(staging).toStdString(),
                            QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        QFile::remove(staging);
        return fail(QStringLiteral("Unable to move %1 into place").arg(staging));
    }
    QFile stamp(stampPath(path));
    // The stamp is written last and is what marks the cache as complete.
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || stamp.write(expectedStamp()) < 0)
        return fail(QStringLiteral("Unable to write %1").arg(stamp.fileName()));
    stamp.close();
    if (filled)
        *filled = true;
    if (seconds)
        *seconds = clock.elapsed() / 1000.0;
    return path;
}

// Puts the cached database at programFolder/dat/kvrdemo.db, removing any file already there.
bool placeDatabase(const QString &cached, const QString &programFolder, QString *error,
                   Placement placement)
{
    namespace fs = std::filesystem;
    const QString dat = QDir(programFolder).filePath(QStringLiteral("dat"));
    if (!QDir().mkpath(dat)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder %1").arg(dat);
        return false;
    }
    const QString target = QDir(dat).filePath(QStringLiteral("kvrdemo.db"));
    QFile::remove(target);
    std::error_code ec;
    // Shared tries a hard link, which needs both paths on one filesystem, and writes through it
    // reach the cache as well.
    if (placement == Placement::Shared)
        fs::create_hard_link(QFile::encodeName(cached).toStdString(),
                             QFile::encodeName(target).toStdString(), ec);
    // Writable always copies, Shared copies only when linking failed; QFile::copy does not
    // overwrite, which is why the target was removed first.
    if ((placement == Placement::Writable || ec) && !QFile::copy(cached, target)) {
        if (error)
            *error = QStringLiteral("Unable to place %1 at %2").arg(cached, target);
        return false;
    }
    return true;
}
