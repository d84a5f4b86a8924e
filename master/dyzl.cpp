// riridivu - piece-rate and hourly wage program
#include "dyzl.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/pinyin.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/valuetext.h>

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {

/// One of the two imports: its table, how a row becomes the values of its insert, and its key.
struct TableImport
{
    // The table name, used by the emptying delete and by the beforeWrite call made before the
    // transaction opens.
    const char *table;
    /// Columns read from the sheet, from A on.
    int columns;
    /// The key columns of the table, read once before the inserts.
    const char *keySelect;
    // How many leading columns, both of the sheet and of keySelect's result, form a record's key;
    // keyOf joins exactly these, so keySelect must list the key columns in the same order as the
    // sheet (hh then gxbh for the steps).
    int keyColumns;
    // Prepared once with positional placeholders and bound by index, so values must return exactly
    // as many values as it has, in this order.
    const char *insert;
    /// The values of the insert for a row with both first cells filled; none skips the row.
    std::function<std::optional<QVariantList>(const QStringList &cells)> values;
};

// Builds a row's comparison key from its first keyColumns cells, each passed through NocaseKey.
// Keys read from the table and keys of sheet rows go through the same function, so the two can be
// compared in one set.
QString keyOf(const QStringList &cells, int keyColumns)
{
    QStringList parts;
    for (int c = 0; c < keyColumns; ++c)
        parts.append(NocaseKey(cells.at(c)));
    // The unit separator cannot stand in a cell's text.
    return parts.join(QChar(0x1f));
}

// Reads the whole sheet, then in one transaction either empties the table (replace) or loads its
// existing keys (append), then inserts each row whose key is new. The set existing grows with
// every insert, so a key repeated later in the file is skipped and the first row wins; with
// replace the set starts empty, so only repeats within the file are skipped.
bool importTable(const TableImport &spec, const QString &path, bool replace,
                 MasterImportCounts &counts, QString *error, const ImportProgress &progress)
{
    // Counts are reset first, so a workbook that cannot be read leaves them at zero rather than
    // holding the caller's old values.
    counts = MasterImportCounts();
    // The whole sheet is read before the table is touched.
    std::vector<QStringList> rows;
    if (!XlsReadDataRows(path, 0, spec.columns, &rows, error))
        return false;
    // total counts every data row read, blank ones included, so the progress maximum covers them
    // too.
    const int total = int(rows.size());
    if (progress)
        progress(0, total);

    Tdbhouse &house = dbhouse();
    QSqlDatabase db = house.database();
    // A closed connection throws before beforeWrite is called and before any transaction is
    // opened.
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    const QString table = QString::fromLatin1(spec.table);
    house.beforeWrite(nullptr, table);
    // The emptying and all inserts share this transaction; any return or throw before commit()
    // leaves them uncommitted.
    Transaction transaction(house);

    QSet<QString> existing;
    if (replace) {
        QSqlQuery empty(db);
        // The delete has no condition, so every record of the table goes, but only inside the
        // transaction opened above.
        ExecOrThrow(empty, QStringLiteral("delete from %1 ").arg(table));
    } else {
        QSqlQuery keys(db);
        keys.setForwardOnly(true);
        // The existing keys are read once; each is built from keyColumns values, the same count as
        // a sheet key, so the two forms compare.
        PrepareOrThrow(keys, QString::fromLatin1(spec.keySelect));
        ExecOrThrow(keys);
        while (keys.next()) {
            QStringList cells;
            for (int c = 0; c < spec.keyColumns; ++c)
                cells.append(keys.value(c).toString());
            existing.insert(keyOf(cells, spec.keyColumns));
        }
    }

    QSqlQuery insert(db);
    PrepareOrThrow(insert, QString::fromLatin1(spec.insert));
    // progress gets i + 1 for every row, skipped ones included, so the bar reaches total even when
    // rows are left out.
    for (int i = 0; i < total; ++i) {
        const QStringList &cells = rows[size_t(i)];
        if (progress)
            progress(i + 1, total);
        // Only the first two cells are tested, also for employees, whose key is one column: an
        // employee row without a name is skipped as well.
        if (cells.at(0).isEmpty() || cells.at(1).isEmpty()) {
            // A blank row is no record; a row of data without its key is one left out.
            if (cells.join(QString()).size() > 0)
                ++counts.skipped;
            continue;
        }
        const QString key = keyOf(cells, spec.keyColumns);
        // existing holds the keys already in the table (append) plus those inserted earlier in
        // this run.
        if (existing.contains(key)) {
            ++counts.skipped;
            continue;
        }
        // values may refuse a row (a step whose price is not a number); its key is then not
        // recorded, so a later row with the same key can still be inserted.
        const std::optional<QVariantList> values = spec.values(cells);
        if (!values) {
            ++counts.skipped;
            continue;
        }
        for (int v = 0; v < values->size(); ++v)
            insert.bindValue(v, values->at(v));
        // A refused insert throws here, ending the import without commit.
        ExecOrThrow(insert);
        // Recording the key only after a successful insert makes a later repeat of it in the file
        // count as skipped.
        existing.insert(key);
        ++counts.added;
    }
    insert.finish();
    // Checked only with replace: an append that adds nothing changed nothing, and its commit is
    // empty.
    if (replace && counts.added == 0) {
        // A workbook without one row to write (the other import's sheet, say) would only
        // empty the table: the transaction rolls the emptying back.
        if (error)
            *error = QStringLiteral("工作表中没有可导入的记录，原有数据未清除：%1")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    transaction.commit();
    return true;
}

// Empty text and text that StrToFloat rejects both give nullopt, so each caller picks its own
// rule: steps skip the row, employees take 0.
std::optional<double> numberOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        return StrToFloat(text);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// Columns style, step number, step name, unit, price; the key is hh and gxbh. The insert's order
// differs from the sheet's: the unit (cell 3) goes last and the initials come from the step name
// (cell 2).
const TableImport StyleSteps{
    "sgkgx", 5, "select hh,gxbh from sgkgx", 2,
    "insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh,dw ) values( ?,?,?,?,?,? )",
    [](const QStringList &c) -> std::optional<QVariantList> {
        // A step without a price that converts is left out.
        const std::optional<double> price = numberOf(c.at(4));
        if (!price)
            return std::nullopt;
        return QVariantList{c.at(0), c.at(1), c.at(2), *price, PinyinInitials(c.at(2)), c.at(3)};
    }};

// Columns number, name, department, rate; the key is the number alone, and the initials come from
// the name (cell 1).
const TableImport Employees{
    "ryk", 4, "select ygbh from ryk", 1,
    "insert into ryk(ygbh,ygxm,bmmc,pyzjh,jsdj ) values(?,?,?,?,? )",
    [](const QStringList &c) -> std::optional<QVariantList> {
        // A rate that is empty or not a number is 0.
        return QVariantList{c.at(0), c.at(1), c.at(2), PinyinInitials(c.at(1)),
                            numberOf(c.at(3)).value_or(0.0)};
    }};

// Writes the titles to row 0 and sample row r to sheet row r + 1. A Double value becomes a number
// cell and anything else a label, which is why the sample prices and rates are passed as doubles,
// not text.
bool writeSample(const QString &path, QString *error, const QStringList &titles,
                 const QList<QVariantList> &rows)
{
    if (!MakeFolderFor(path, error))
        return false;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    for (int c = 0; c < titles.size(); ++c)
        XlsWriteLabel(*xls, 0, c, titles.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &v = rows.at(r).at(c);
            if (v.typeId() == QMetaType::Double)
                XlsWriteNumber(*xls, r + 1, c, v.toDouble());
            else
                XlsWriteLabel(*xls, r + 1, c, v.toString());
        }
    }
    // The result of closing is returned, so a write that fails only at close still gives false.
    return XlsClose(*xls, error);
}

} // namespace

// Both public imports only pick their table's TableImport and pass everything on.
bool ImportStyleSteps(const QString &path, bool replace, MasterImportCounts &counts,
                      QString *error, const ImportProgress &progress)
{
    return importTable(StyleSteps, path, replace, counts, error, progress);
}

bool ImportEmployees(const QString &path, bool replace, MasterImportCounts &counts,
                     QString *error, const ImportProgress &progress)
{
    return importTable(Employees, path, replace, counts, error, progress);
}

bool WriteStyleStepImportSample(const QString &path, QString *error)
{
    return writeSample(path, error,
                       {QStringLiteral("型号/名称"), QStringLiteral("工序编号"),
                        QStringLiteral("工序名称"), QStringLiteral("单位"),
                        QStringLiteral("工序单价")},
                       {{QStringLiteral("A100"), QStringLiteral("01"), QStringLiteral("裁剪"),
                         QStringLiteral("件"), 0.15},
                        {QStringLiteral("A100"), QStringLiteral("02"), QStringLiteral("上领"),
                         QStringLiteral("件"), 0.35},
                        {QStringLiteral("A100"), QStringLiteral("03"), QStringLiteral("钉扣"),
                         QStringLiteral("打"), 0.123456},
                        {QStringLiteral("B200"), QStringLiteral("01"), QStringLiteral("整烫"),
                         QStringLiteral("件"), 0.2}});
}

bool WriteEmployeeImportSample(const QString &path, QString *error)
{
    return writeSample(path, error,
                       {QStringLiteral("员工编号"), QStringLiteral("员工姓名"),
                        QStringLiteral("部门名称"), QStringLiteral("计时单价")},
                       {{QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("车缝"),
                         12.5},
                        {QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("车缝"),
                         10.0},
                        {QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("包装"),
                         11.0}});
}

// Builds, from top to bottom, the two sample links, the notes, the mode group, the three buttons
// and the progress bar. rb1 (replace) starts checked, so an import started without choosing a mode
// replaces the table.
TFormdyzl::TFormdyzl(QWidget *owner)
    : TImportDialog(owner)
{
    setObjectName(QStringLiteral("Formdyzl"));
    setWindowTitle(QStringLiteral("导入资料信息"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(10);

    auto *links = new QHBoxLayout;
    const QString tip = QStringLiteral("打开导入样例所在的文件夹");
    links->addWidget(createSampleLink(QStringLiteral("工序设置导入格式"), QStringLiteral("blue"),
                                      tip, QStringLiteral("Label1")));
    links->addSpacing(24);
    links->addWidget(createSampleLink(QStringLiteral("员工信息导入格式"), QStringLiteral("blue"),
                                      tip, QStringLiteral("Label2")));
    links->addStretch(1);
    layout->addLayout(links);
    layout->addLayout(createNotes(QStringLiteral("red")));

    auto *group = new QGroupBox(QStringLiteral("导入方式"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QHBoxLayout(group);
    // importTable reads rb1 at each click, so a mode changed between two imports applies to the
    // next one.
    rb1 = new QRadioButton(QStringLiteral("重新导入"), group);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("追加导入"), group);
    rb2->setObjectName(QStringLiteral("rb2"));
    groupLayout->addWidget(rb1);
    groupLayout->addWidget(rb2);
    groupLayout->addStretch(1);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"spSkinButton1", "导入型号工序设置", &TFormdyzl::spSkinButton1Click},
                  {"spSkinButton2", "导入人员信息", &TFormdyzl::spSkinButton2Click},
                  {"spSkinButton3", "返回", &TFormdyzl::spSkinButton3Click}},
                 110);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(createProgressBar(100));
}

// true selects the style steps, false the employees.
void TFormdyzl::spSkinButton1Click()
{
    importTable(true);
}

void TFormdyzl::spSkinButton2Click()
{
    importTable(false);
}

void TFormdyzl::spSkinButton3Click()
{
    reject();
}

// Takes the mode at click time and sets a question only for replace; append runs without one. The
// run lambda captures steps and replace by value, so it uses the mode as it was when the button
// was clicked.
void TFormdyzl::importTable(bool steps)
{
    const bool replace = rb1->isChecked();
    ImportAction action;
    if (replace) {
        // Asked first, as before; the table is emptied only inside the import's transaction,
        // once the chosen workbook has been read.
        action.question = steps
            ? QStringLiteral("您确定要重新导入工序信息数据吗，如果是则原有数据会被清除")
            : QStringLiteral("您确定要导入员工信息数据吗，如果是则原有数据会被清除");
    }
    action.startFolder = ProgramPath(QStringLiteral("dyexcel"));
    // The dialog stays open so both imports can be run one after the other.
    action.closeAfterImport = false;
    // On success the message reports the added and skipped counts; on failure message is left
    // untouched and error holds what the import wrote.
    action.run = [steps, replace](const QString &path, const ImportProgress &progress,
                                  QString *error, QString *message) {
        MasterImportCounts counts;
        const bool read = steps ? ImportStyleSteps(path, replace, counts, error, progress)
                                : ImportEmployees(path, replace, counts, error, progress);
        if (read)
            *message = QStringLiteral("导入成功！\n新增%1条，跳过%2条")
                           .arg(counts.added)
                           .arg(counts.skipped);
        return read;
    };
    runImportAction(action);
}
