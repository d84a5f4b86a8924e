// riridivu - piece-rate and hourly wage program
#include "drhh.h"

#include <common/convert.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Rows per insert statement: few statements for a long sheet, few parameters per statement.
constexpr int InsertBatchSize = 200;

// Builds one multi-row insert, "( :hh0 ),( :hh1 ),...", with one bound parameter per name; for 450
// names the caller sends 200, 200 and then 50.
void insertNames(SharedQuery &qin, const QStringList &names)
{
    // The call after the loop gets an empty list when the count of new names is an exact multiple
    // of the batch size; it then writes nothing.
    if (names.isEmpty())
        return;
    QStringList values;
    values.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        values.append(QStringLiteral("( :hh%1 )").arg(i));
    qin.close();
    qin.clearSql();
    qin.addSql(QStringLiteral("insert into x_hhb(hh )"));
    qin.addSql(QStringLiteral(" values") + values.join(QLatin1Char(',')));
    for (int i = 0; i < names.size(); ++i)
        qin.setText(QStringLiteral("hh%1").arg(i), names.at(i));
    qin.exec();
}

} // namespace

QString StyleNameKey(const QString &name)
{
    // "A1001" and "a1001" give the same key, so the import treats them as one name.
    return NocaseKey(name);
}

bool ImportStyleNames(const QString &path, StyleImportCounts *counts, QString *error,
                      const std::function<void(int value, int maximum)> &progress)
{
    XlsWorkbook book;
    if (!book.open(path, error))
        return false;
    // Only the first sheet is read.
    if (!book.selectSheet(0)) {
        if (error)
            *error = QStringLiteral("无法读取Excel工作表：%1").arg(path);
        return false;
    }
    const int rows = book.rowCount();
    if (progress)
        progress(0, rows);

    StyleImportCounts result;
    // The commit is the last step, after every batch, so an error thrown by any insert leaves the
    // function before it.
    Transaction transaction;
    // The names present are read once; the sheet is checked against them in memory.
    QSet<QString> known;
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select hh from x_hhb"));
    qcx.open();
    // The set holds the keys of the existing names rather than the names themselves, so a
    // difference in case still counts as a duplicate.
    for (; !qcx.eof(); qcx.next())
        known.insert(StyleNameKey(qcx.asString(QStringLiteral("hh"))));
    qcx.close();

    SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
    QStringList pending;
    int position = 0;
    // Row 0 is the title row, so reading starts at row 1.
    for (int row = 1; row < rows; ++row) {
        const QString name = Trim(book.cell(0, row));
        if (name.isEmpty())
            continue;
        // Position counts only non-empty names, so its last value stays below rows when the sheet
        // has blank cells.
        if (progress)
            progress(++position, rows);
        const QString key = StyleNameKey(name);
        // Overlong names are counted as skipped but not remembered, so a repeat of one is skipped
        // again by the same length test.
        if (name.size() > StyleNameMaxLength || known.contains(key)) {
            ++result.skipped;
            continue;
        }
        // Remembering the key now turns a later repeat in the sheet, in any case, into a skip.
        known.insert(key);
        pending.append(name);
        ++result.added;
        if (pending.size() == InsertBatchSize) {
            insertNames(qin, pending);
            pending.clear();
        }
    }
    // Sends the last, partial batch.
    insertNames(qin, pending);
    qin.close();
    transaction.commit();
    if (counts)
        *counts = result;
    return true;
}

bool WriteStyleImportSample(const QString &path, QString *error)
{
    // The sample has the title in A1 and one example per row below it, the layout ImportStyleNames
    // reads.
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    XlsWriteLabel(*xls, 0, 0, QStringLiteral("型号/名称"));
    const char *const examples[] = {"A1001",       "A1002",        "B2035-男式衬衫",
                                    "KZ-3301牛仔裤", "童装T恤8802",   "连衣裙W2107",
                                    "夹克JK-560",  "休闲裤XK9015"};
    int row = 1;
    for (const char *name : examples)
        XlsWriteLabel(*xls, row++, 0, QString::fromUtf8(name));
    return XlsClose(*xls, error);
}

TFormdrhh::TFormdrhh(QWidget *parent)
    : TImportDialog(parent)
{
    setObjectName(QStringLiteral("Formdrhh"));
    setWindowTitle(QStringLiteral("导入货号/名称记录"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 0);
    layout->setSpacing(14);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(24, 0, 24, 0);
    QPushButton *import = createImportButton(QStringLiteral("导入货号/名称记录"));
    import->setMinimumSize(180, 34);
    QLabel *label2 = createSampleLink(QStringLiteral("货号/名称记录导入格式"),
                                      QStringLiteral("#0000c0"),
                                      QStringLiteral("打开样例文件所在的文件夹"));
    top->addWidget(import);
    top->addSpacing(16);
    top->addWidget(label2);
    top->addStretch(1);
    layout->addLayout(top);

    QVBoxLayout *notes = createNotes(QStringLiteral("#c00000"));
    notes->setContentsMargins(24, 6, 24, 6);
    notes->setSpacing(4);
    layout->addLayout(notes);
    layout->addStretch(1);

    QProgressBar *pg1 = createProgressBar(100);
    pg1->setFixedHeight(16);
    layout->addWidget(pg1);
    // The dialog is at least 620 by 200, larger if its contents need it, and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(620, 200)));
}

QString TFormdrhh::SuccessMessage(const StyleImportCounts &counts)
{
    return QStringLiteral("导入成功，新增%1条，更新%2条，跳过%3条")
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped);
}

bool TFormdrhh::runImport(const QString &path, const ImportProgress &progress, QString *error,
                          QString *message)
{
    StyleImportCounts counts;
    // On failure message is left as it was, and error carries the reason from ImportStyleNames.
    if (!ImportStyleNames(path, &counts, error, progress))
        return false;
    *message = SuccessMessage(counts);
    return true;
}

void TFormdrhh::afterImport()
{
    emit imported();
}
