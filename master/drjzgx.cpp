// riridivu - piece-rate and hourly wage program
#include "drjzgx.h"

#include <common/convert.h>
#include <common/pinyin.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// SQLite's result code of a statement that a constraint or a trigger refused.
constexpr int SqliteConstraint = 19;

/// The price cell: empty or not a number is 0.
double priceOf(const QString &text)
{
    // "" and "abc" both give 0, and "0.35" gives 0.35; an unreadable price never stops a row from
    // being imported.
    if (text.isEmpty())
        return 0;
    try {
        return StrToFloat(text);
    } catch (const ConversionError &) {
        return 0;
    }
}

} // namespace

bool ImportBaseSteps(const QString &path, BaseStepImportCounts &counts, QString *error,
                     const std::function<void(int position, int maximum)> &progress)
{
    // Counts are reset first, so a workbook that cannot be read returns with every count at 0.
    counts = BaseStepImportCounts();
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    if (!book.selectSheet(0)) {
        if (error)
            *error = QStringLiteral("无法读取Excel工作表：%1").arg(path);
        return false;
    }
    const int rows = book.rowCount();
    if (progress)
        progress(0, rows);

    Tdbhouse &house = dbhouse();
    QSqlDatabase db = house.database();
    // A closed connection ends the import with a DbError before anything is prepared.
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    // Lists still reading the catalogue keep the rows they showed.
    house.beforeWrite(nullptr, QStringLiteral("x_jzgxb"));
    // Every insert and update below runs in this transaction, which is committed only after the
    // last row.
    Transaction transaction(house);

    // One pass over the numbers instead of a count per row.
    QSet<QString> existing;
    {
        QSqlQuery numbers(db);
        numbers.setForwardOnly(true);
        PrepareOrThrow(numbers, QStringLiteral("select gxbh from x_jzgxb where gxbh is not null"));
        ExecOrThrow(numbers);
        // Keys fold case the way the NOCASE comparison does, so "a01" in the sheet finds "A01" in
        // the table.
        while (numbers.next())
            existing.insert(NocaseKey(numbers.value(0).toString()));
    }

    // Both statements are prepared once and rebound for each row.
    QSqlQuery update(db);
    PrepareOrThrow(update, QStringLiteral("update x_jzgxb set gxmc= ?,gxdj= ?,pyzjh= ?,dw= ? "
                                          " where  gxbh= ? "));
    QSqlQuery insert(db);
    PrepareOrThrow(insert, QStringLiteral("insert into x_jzgxb(gxbh,gxmc,gxdj,pyzjh,dw )"
                                          " values( ?,?,?,?,? )"));

    int position = 0;
    // Row 0 holds the titles; columns A to D are number, name, unit and price, the order the
    // sample sheet writes.
    for (int r = 1; r < rows; ++r) {
        const QString number = Trim(book.cell(0, r));
        const QString name = Trim(book.cell(1, r));
        const QString unit = Trim(book.cell(2, r));
        const QString priceText = Trim(book.cell(3, r));
        if (number.isEmpty()) {
            // A blank row is no record; a row of data without its number is one left out.
            if (!name.isEmpty() || !unit.isEmpty() || !priceText.isEmpty())
                ++counts.skipped;
            continue;
        }
        // The position counts only rows that have a number, so it can end below rows.
        if (progress)
            progress(++position, rows);
        const double price = priceOf(priceText);
        // The initials are computed from the name on every row, so an update also refreshes them.
        const QString initials = PinyinInitials(name);
        const QString key = NocaseKey(number);
        // A number already in the table, or inserted earlier from this sheet, updates that row
        // instead, so the last sheet row with a given number wins.
        if (existing.contains(key)) {
            update.bindValue(0, name);
            update.bindValue(1, price);
            update.bindValue(2, initials);
            update.bindValue(3, unit);
            update.bindValue(4, number);
            ExecOrThrow(update);
            ++counts.updated;
        } else {
            insert.bindValue(0, number);
            insert.bindValue(1, name);
            insert.bindValue(2, price);
            insert.bindValue(3, initials);
            insert.bindValue(4, unit);
            if (insert.exec()) {
                // A number is remembered only after a successful insert, so after a refused row a
                // later row with the same number tries the insert again.
                existing.insert(key);
                ++counts.added;
            } else {
                // A row the database refuses is left out; any other failure (a full disk, a
                // lost file) may have ended the transaction and must end the import.
                const QSqlError why = insert.lastError();
                // SQLite's extended result codes keep the primary code in the low 8 bits: a unique
                // violation, 2067, masks to 19 and is counted as skipped.
                if ((why.nativeErrorCode().toInt() & 0xff) != SqliteConstraint)
                    throw DbError(why);
                ++counts.skipped;
            }
        }
    }
    // Releases the prepared statements before the commit.
    update.finish();
    insert.finish();
    transaction.commit();
    return true;
}

bool WriteBaseStepImportSample(const QString &path, QString *error)
{
    // If the folder for the path cannot be made, the function returns false before any file is
    // created.
    if (!MakeFolderFor(path, error))
        return false;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    const char *const titles[] = {"工序编号", "工序名称", "单位", "工序单价"};
    // The four titles go in row 0, matching the columns ImportBaseSteps reads.
    for (int c = 0; c < 4; ++c)
        XlsWriteLabel(*xls, 0, c, QString::fromUtf8(titles[c]));
    const struct
    {
        const char *number;
        const char *name;
        const char *unit;
        double price;
    } steps[] = {{"0001", "裁剪", "件", 0.15},
                 {"0002", "上领", "件", 0.35},
                 {"0003", "上袖", "件", 0.42},
                 {"0004", "锁眼", "件", 0.08},
                 {"0005", "钉扣", "打", 0.123456},
                 {"0006", "整烫", "件", 0.2},
                 {"0007", "包装", "件", 0.05}};
    int row = 1;
    for (const auto &s : steps) {
        // The numbers as text, so their leading zeros stay.
        XlsWriteLabel(*xls, row, 0, QString::fromUtf8(s.number));
        XlsWriteLabel(*xls, row, 1, QString::fromUtf8(s.name));
        XlsWriteLabel(*xls, row, 2, QString::fromUtf8(s.unit));
        XlsWriteNumber(*xls, row, 3, s.price);
        ++row;
    }
    return XlsClose(*xls, error);
}

TFormdrjzgx::TFormdrjzgx(QWidget *owner)
    : TImportDialog(owner)
{
    setObjectName(QStringLiteral("Formdrjzgx"));
    setWindowTitle(QStringLiteral("导入基础工序"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(10);

    QLabel *label2 = createSampleLink(QStringLiteral("基础工序记录导入格式"),
                                      QStringLiteral("blue"),
                                      QStringLiteral("打开导入样例所在的文件夹"));
    layout->addWidget(label2, 0, Qt::AlignLeft);

    QVBoxLayout *noteBox = createNotes(QStringLiteral("red"));
    noteBox->setSpacing(2);
    layout->addLayout(noteBox);

    auto *buttons = new QHBoxLayout;
    QPushButton *bitBtn1 = createImportButton(QStringLiteral("导入基础工序记录"));
    bitBtn1->setMinimumWidth(160);
    buttons->addStretch(1);
    buttons->addWidget(bitBtn1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addSpacing(6);

    layout->addWidget(createProgressBar(1));
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFormdrjzgx::runImport(const QString &path, const ImportProgress &progress,
                            QString *error, QString *message)
{
    BaseStepImportCounts counts;
    // A false return leaves message untouched, and error carries the reason.
    if (!ImportBaseSteps(path, counts, error, progress))
        return false;
    *message = QStringLiteral("导入成功\n新增%1条，更新%2条，跳过%3条")
                   .arg(counts.added)
                   .arg(counts.updated)
                   .arg(counts.skipped);
    return true;
}

void TFormdrjzgx::afterImport()
{
    // The catalogue window's list with its last search; an error here changes nothing.
    try {
        // Closing first drops the rows read before the import; only a list that already has SQL
        // from a search in the catalogue window is reopened, and otherwise it stays closed until
        // that window searches again.
        SharedQuery &qjzgx = dbhouse().query(QStringLiteral("qjzgx"));
        qjzgx.close();
        if (!qjzgx.sql().isEmpty())
            qjzgx.reopen();
    } catch (const std::exception &) {
    }
}
