// riridivu - piece-rate and hourly wage program
#include "drgz.h"

#include "delrq.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/valuetext.h>
#include <data/workstate.h>

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <vector>

namespace {

/// The empty text, bound as '' (a null QString binds as NULL).
const QString EmptyText = QString::fromUtf8("", 0);

/// A year or month cell: a whole number a 16-bit column holds, else none.
std::optional<int> periodOf(const QString &text)
{
    try {
        // StrToInt throws ConversionError on text that is no whole number. The range test then
        // limits the value to -32768..32767, so "2024" passes and "70000" gives none.
        const int v = StrToInt(text);
        if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            return std::nullopt;
        return v;
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

QString stepKey(const QString &style, const QString &step)
{
    // Both parts are folded as the database compares them. The 0x1f separator keeps style "A1"
    // with step "0" apart from style "A" with step "10".
    return NocaseKey(style) + QChar(0x1f) + NocaseKey(step);
}

struct Employee
{
    QString name;
    QString department;
};

struct Step
{
    QString name;
    QString unit;
    double price = 0;
};

} // namespace

bool ImportPieceWork(const QString &path, PieceWorkImportCounts &counts, QString *error,
                     const ImportProgress &progress)
{
    // The counts are reset first. False with *error set means only that the sheet could not be
    // read; database failures are thrown by ExecOrThrow or as DbError.
    counts = PieceWorkImportCounts();
    // The whole sheet is read before anything is written.
    std::vector<QStringList> rows;
    if (!XlsReadDataRows(path, 0, 7, &rows, error))
        return false;
    // Each later step reads cells 0 to 6 of every row.
    const int total = int(rows.size());
    if (progress)
        progress(0, total);

    Tdbhouse &house = dbhouse();
    QSqlDatabase db = house.database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));

    // Employees and steps read once; the first row of a key (entry order) is the one used.
    QHash<QString, Employee> employees;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ExecOrThrow(q, QStringLiteral("select ygbh,ygxm,bmmc from ryk order by iid"));
        while (q.next()) {
            const QString key = NocaseKey(q.value(0).toString());
            // Rows come in iid order and a key already seen is not replaced, so the earliest row
            // of a duplicated employee number wins; the step table below works the same way.
            if (!employees.contains(key))
                employees.insert(key, {q.value(1).toString(), q.value(2).toString()});
        }
    }
    QHash<QString, Step> steps;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ExecOrThrow(q, QStringLiteral("select hh,gxbh,gxmc,dw,gxdj from sgkgx order by iid"));
        while (q.next()) {
            const QString key = stepKey(q.value(0).toString(), q.value(1).toString());
            if (!steps.contains(key))
                steps.insert(key, {q.value(2).toString(), q.value(3).toString(),
                                   q.value(4).toDouble()});
        }
    }

    // Midnight gives the bare "yyyy-MM-dd" form. It is the default record date and also the drrq
    // import mark that UndoPieceWorkImport later matches.
    const QString today = CanonicalDateText(QDateTime(Today(), QTime(0, 0)));
    house.beforeWrite(nullptr, QStringLiteral("jjgzbak"));
    Transaction transaction(house);
    QSqlQuery insert(db);
    PrepareOrThrow(insert, QStringLiteral(
        "insert into jjgzbak(ygbh,ygxm,pyzjh,hh,gxbh,gxmc,gxdj,sl,je,nf,yf,rq,bmmc,czy,dw,"
        "djh,drrq) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < total; ++i) {
        const QStringList &c = rows[size_t(i)];
        if (progress)
            progress(i + 1, total);
        // Column 3 is the employee number. A row with every cell empty is passed over silently,
        // while a row with, say, only a quantity counts as skipped.
        if (c.at(3).isEmpty()) {
            // A blank row is no record; a row of data without its employee is one left out.
            if (!c.join(QString()).isEmpty())
                ++counts.skipped;
            continue;
        }
        const std::optional<int> year = periodOf(c.at(0));
        const std::optional<int> month = periodOf(c.at(1));
        // A year or month that is no 16-bit whole number skips the row, since nf and yf could not
        // hold it.
        if (!year || !month) {
            ++counts.skipped;
            continue;
        }
        double quantity = 0;
        try {
            // An empty or unreadable quantity is stored as 0 and the row is still inserted.
            quantity = c.at(6).isEmpty() ? 0.0 : StrToFloat(c.at(6));
        } catch (const ConversionError &) {
            quantity = 0;
        }
        QString date = today;
        if (!c.at(2).isEmpty()) {
            try {
                // An unreadable date falls back to today instead of skipping the row.
                date = CanonicalDateText(StrToDateTime(c.at(2)));
            } catch (const ConversionError &) {
                date = today;
            }
        }
        // An unknown employee or step gives default values: empty texts and price 0, so je is 0.
        // Pinyin initials are made only for a name that was found.
        const Employee employee = employees.value(NocaseKey(c.at(3)));
        const Step step = steps.value(stepKey(c.at(4), c.at(5)));
        // The order follows the insert's column list; djh is left as a null text, which the loop
        // below binds as ''.
        const QVariantList values{c.at(3),
                                  employee.name,
                                  employee.name.isEmpty() ? QString()
                                                          : PinyinInitials(employee.name),
                                  c.at(4),
                                  c.at(5),
                                  step.name,
                                  step.price,
                                  quantity,
                                  quantity * step.price,
                                  *year,
                                  *month,
                                  date,
                                  employee.department,
                                  CurrentOperator,
                                  step.unit,
                                  QString(),
                                  today};
        // A text the row or the master data leaves out is stored as the empty text, as the
        // entry windows store it, never as NULL (which every "=''" test would miss).
        for (int v = 0; v < values.size(); ++v) {
            const QVariant &value = values.at(v);
            const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
            insert.bindValue(v, nullText ? QVariant(EmptyText) : value);
        }
        ExecOrThrow(insert);
        // Rows whose employee or step was not found are counted as added too.
        ++counts.added;
    }
    insert.finish();
    // The commit is reached only after every row has been inserted.
    transaction.commit();
    return true;
}

int UndoPieceWorkImport(const QString &dateText)
{
    // StrToDateTime throws on an unreadable date before anything is written. The canonical day
    // text matches the drrq values the import stores.
    const QString day = CanonicalDateText(StrToDateTime(dateText));
    Tdbhouse &house = dbhouse();
    house.beforeWrite(nullptr, QStringLiteral("jjgzbak"));
    Transaction transaction(house);
    QSqlQuery q(house.database());
    PrepareOrThrow(q, QStringLiteral("delete from jjgzbak where drrq= ? "));
    q.bindValue(0, day);
    ExecOrThrow(q);
    // The count is taken from the delete query before the commit.
    const int deleted = q.numRowsAffected();
    transaction.commit();
    return deleted;
}

bool WritePieceWorkImportSample(const QString &path, QString *error)
{
    // Each failure returns false with *error set by the failing call.
    if (!MakeFolderFor(path, error))
        return false;
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    // The seven titles follow the column order that ImportPieceWork reads.
    const char *const titles[] = {"工资年份", "工资月份", "日期",    "员工编号",
                                  "型号/款式", "工序编号", "数量"};
    for (int c = 0; c < 7; ++c)
        XlsWriteLabel(*xls, 0, c, QString::fromUtf8(titles[c]));
    const struct
    {
        const char *date;
        const char *employee;
        const char *step;
        double quantity;
    } rows[] = {{"2024-03-04", "001", "01", 120},
                {"2024-03-04", "001", "02", 80},
                {"2024-03-05", "002", "01", 150.5}};
    int r = 1;
    for (const auto &row : rows) {
        // Year and month are written as numbers. The keys are labels, so texts such as "001" keep
        // their leading zeros.
        XlsWriteNumber(*xls, r, 0, 2024);
        XlsWriteNumber(*xls, r, 1, 3);
        XlsWriteLabel(*xls, r, 2, QString::fromLatin1(row.date));
        XlsWriteLabel(*xls, r, 3, QString::fromLatin1(row.employee));
        XlsWriteLabel(*xls, r, 4, QStringLiteral("A100"));
        XlsWriteLabel(*xls, r, 5, QString::fromLatin1(row.step));
        XlsWriteNumber(*xls, r, 6, row.quantity);
        ++r;
    }
    return XlsClose(*xls, error);
}

TFormdrgz::TFormdrgz(QWidget *owner)
    : TImportDialog(owner)
{
    setObjectName(QStringLiteral("Formdrgz"));
    setWindowTitle(QStringLiteral("导入计件工资"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(10);
    // The link opens the sample sheet under the program folder's "dyexcel" directory.
    layout->addWidget(createDocumentLink(
                          QStringLiteral("计件工资导入格式"), QStringLiteral("blue"),
                          QStringLiteral("打开导入样例"),
                          ProgramPath(QStringLiteral("dyexcel/") + PieceWorkImportSampleName)),
                      0, Qt::AlignLeft);
    layout->addLayout(createNotes(QStringLiteral("red")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"spSkinButton3", "导入计件工资", &TFormdrgz::spSkinButton3Click},
                  {"spSkinButton1", "删除导入计件工资", &TFormdrgz::spSkinButton1Click},
                  {"spSkinButton4", "返回", &TFormdrgz::spSkinButton4Click}},
                 110);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(createProgressBar(100));
}

bool TFormdrgz::runImport(const QString &path, const ImportProgress &progress, QString *error,
                          QString *message)
{
    PieceWorkImportCounts counts;
    // The message reports both counts, for example "新增3条，跳过0条".
    if (!ImportPieceWork(path, counts, error, progress))
        return false;
    *message = QStringLiteral("导入成功\n新增%1条，跳过%2条").arg(counts.added).arg(counts.skipped);
    return true;
}

void TFormdrgz::spSkinButton3Click()
{
    BitBtn1Click();
}

void TFormdrgz::spSkinButton1Click()
{
    Guard([this] {
        // The QPointer turns null if the dialog is destroyed while exec runs, and the date then
        // reads as empty. It is read before the dialog is deleted.
        QPointer<TFormdelrq> dialog = new TFormdelrq(this);
        const int result = dialog->exec();
        const QString date = dialog ? dialog->dateText() : QString();
        delete dialog.data();
        // Any result other than 6, the window's close button included, deletes nothing.
        if (result != 6)
            return;
        const int deleted = UndoPieceWorkImport(date);
        ShowMessage(QStringLiteral("删除成功！共删除%1条").arg(deleted));
    });
}

void TFormdrgz::spSkinButton4Click()
{
    // "返回" closes the import window as rejected.
    reject();
}
