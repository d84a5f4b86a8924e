// riridivu - piece-rate and hourly wage program
#include "drjzgx.h"

#include <common/convert.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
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

/// The key under which the text column gxbh (COLLATE NOCASE) compares: SQLite folds the
/// ASCII letters only.
QString nocaseKey(const QString &number)
{
    QString key = number;
    for (QChar &c : key) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + (u'a' - u'A')));
    }
    return key;
}

void prepareOrThrow(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
}

/// The price cell: empty or not a number is 0.
double priceOf(const QString &text)
{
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
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not connected"));
    // Lists still reading the catalogue keep the rows they showed.
    house.beforeWrite(nullptr, QStringLiteral("x_jzgxb"));
    Transaction transaction(house);

    // One pass over the numbers instead of a count per row.
    QSet<QString> existing;
    {
        QSqlQuery numbers(db);
        numbers.setForwardOnly(true);
        prepareOrThrow(numbers, QStringLiteral("select gxbh from x_jzgxb where gxbh is not null"));
        if (!numbers.exec())
            throw DbError(numbers.lastError().text());
        while (numbers.next())
            existing.insert(nocaseKey(numbers.value(0).toString()));
    }

    QSqlQuery update(db);
    prepareOrThrow(update, QStringLiteral("update x_jzgxb set gxmc= ?,gxdj= ?,pyzjh= ?,dw= ? "
                                          " where  gxbh= ? "));
    QSqlQuery insert(db);
    prepareOrThrow(insert, QStringLiteral("insert into x_jzgxb(gxbh,gxmc,gxdj,pyzjh,dw )"
                                          " values( ?,?,?,?,? )"));

    int position = 0;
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
        if (progress)
            progress(++position, rows);
        const double price = priceOf(priceText);
        const QString initials = PinyinInitials(name);
        const QString key = nocaseKey(number);
        if (existing.contains(key)) {
            update.bindValue(0, name);
            update.bindValue(1, price);
            update.bindValue(2, initials);
            update.bindValue(3, unit);
            update.bindValue(4, number);
            if (!update.exec())
                throw DbError(update.lastError().text());
            ++counts.updated;
        } else {
            insert.bindValue(0, number);
            insert.bindValue(1, name);
            insert.bindValue(2, price);
            insert.bindValue(3, initials);
            insert.bindValue(4, unit);
            if (insert.exec()) {
                existing.insert(key);
                ++counts.added;
            } else {
                // A row the database refuses is left out; any other failure (a full disk, a
                // lost file) may have ended the transaction and must end the import.
                const QSqlError why = insert.lastError();
                if ((why.nativeErrorCode().toInt() & 0xff) != SqliteConstraint)
                    throw DbError(why.text());
                ++counts.skipped;
            }
        }
    }
    update.finish();
    insert.finish();
    transaction.commit();
    return true;
}

bool WriteBaseStepImportSample(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("Unable to create the folder %1").arg(info.absolutePath());
        return false;
    }
    const std::unique_ptr<XlsFile> xls = XlsCreate(path, error);
    if (!xls)
        return false;
    const char *const titles[] = {"工序编号", "工序名称", "单位", "工序单价"};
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
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formdrjzgx"));
    setWindowTitle(QStringLiteral("导入基础工序"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(10);

    m_label2 = new QLabel(QStringLiteral("基础工序记录导入格式"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    m_label2->setCursor(Qt::PointingHandCursor);
    m_label2->setToolTip(QStringLiteral("打开导入样例所在的文件夹"));
    m_label2->installEventFilter(this);
    layout->addWidget(m_label2, 0, Qt::AlignLeft);

    const char *const notes[][2] = {
        {"Label3", "提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应"
                   "的资料档案中，请严格参照"},
        {"Label4", "上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"}};
    auto *noteBox = new QVBoxLayout;
    noteBox->setSpacing(2);
    for (const auto &n : notes) {
        auto *note = new QLabel(QString::fromUtf8(n[1]), this);
        note->setObjectName(QString::fromLatin1(n[0]));
        note->setStyleSheet(QStringLiteral("color: red;"));
        noteBox->addWidget(note);
    }
    layout->addLayout(noteBox);

    auto *buttons = new QHBoxLayout;
    m_bitBtn1 = new QPushButton(QStringLiteral("导入基础工序记录"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setAutoDefault(false);
    m_bitBtn1->setMinimumWidth(160);
    buttons->addStretch(1);
    buttons->addWidget(m_bitBtn1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addSpacing(6);

    m_pg1 = new QProgressBar(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    m_pg1->setRange(0, 1);
    m_pg1->setValue(0);
    m_pg1->setTextVisible(false);
    layout->addWidget(m_pg1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_bitBtn1, &QPushButton::clicked, this, &TFormdrjzgx::BitBtn1Click);
}

bool TFormdrjzgx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormdrjzgx::Label2Click()
{
    Guard([] { OpenFolder(ProgramPath(QStringLiteral("dyexcel"))); });
}

void TFormdrjzgx::BitBtn1Click()
{
    Guard([this] {
        const QString path = ChooseOpenFile(
            this, QStringLiteral("Excel files (*.xls);;All files (*.*)"), ProgramFolder());
        if (path.isEmpty())
            return;
        BaseStepImportCounts counts;
        QString error;
        bool read = false;
        try {
            read = ImportBaseSteps(path, counts, &error, [this](int position, int maximum) {
                if (m_pg1->maximum() != qMax(maximum, 1))
                    m_pg1->setRange(0, qMax(maximum, 1));
                m_pg1->setValue(position);
            });
        } catch (...) {
            m_pg1->setValue(0);
            throw;
        }
        if (!read) {
            m_pg1->setValue(0);
            ShowErrorBox(error);
            return;
        }
        // The catalogue window's list with its last search; an error here changes nothing.
        try {
            SharedQuery &qjzgx = dbhouse().query(QStringLiteral("qjzgx"));
            qjzgx.close();
            if (!qjzgx.sql().isEmpty())
                qjzgx.reopen();
        } catch (const std::exception &) {
        }
        ShowMessage(QStringLiteral("导入成功\n新增%1条，更新%2条，跳过%3条")
                        .arg(counts.added)
                        .arg(counts.updated)
                        .arg(counts.skipped));
        m_pg1->setValue(0);
        accept();
    });
}
