// riridivu - piece-rate and hourly wage program
#include "drhh.h"

#include <common/convert.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/xlsreader.h>
#include <common/xlswriter.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/sharedquery.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Rows per insert statement: few statements for a long sheet, few parameters per statement.
constexpr int InsertBatchSize = 200;

void insertNames(SharedQuery &qin, const QStringList &names)
{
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
    QString key = name;
    for (QChar &c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

bool ImportStyleNames(const QString &path, StyleImportCounts *counts, QString *error,
                      const std::function<void(int value, int maximum)> &progress)
{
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

    StyleImportCounts result;
    Transaction transaction;
    // The names present are read once; the sheet is checked against them in memory.
    QSet<QString> known;
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select hh from x_hhb"));
    qcx.open();
    for (; !qcx.eof(); qcx.next())
        known.insert(StyleNameKey(qcx.asString(QStringLiteral("hh"))));
    qcx.close();

    SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
    QStringList pending;
    int position = 0;
    for (int row = 1; row < rows; ++row) {
        const QString name = Trim(book.cell(0, row));
        if (name.isEmpty())
            continue;
        if (progress)
            progress(++position, rows);
        const QString key = StyleNameKey(name);
        if (name.size() > StyleNameMaxLength || known.contains(key)) {
            ++result.skipped;
            continue;
        }
        known.insert(key);
        pending.append(name);
        ++result.added;
        if (pending.size() == InsertBatchSize) {
            insertNames(qin, pending);
            pending.clear();
        }
    }
    insertNames(qin, pending);
    qin.close();
    transaction.commit();
    if (counts)
        *counts = result;
    return true;
}

bool WriteStyleImportSample(const QString &path, QString *error)
{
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
    : QDialog(parent)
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
    auto *import = new QPushButton(QStringLiteral("导入货号/名称记录"), this);
    import->setObjectName(QStringLiteral("BitBtn1"));
    import->setMinimumSize(180, 34);
    import->setAutoDefault(false);
    m_label2 = new QLabel(QStringLiteral("货号/名称记录导入格式"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline"));
    m_label2->setCursor(Qt::PointingHandCursor);
    m_label2->setToolTip(QStringLiteral("打开样例文件所在的文件夹"));
    m_label2->installEventFilter(this);
    top->addWidget(import);
    top->addSpacing(16);
    top->addWidget(m_label2);
    top->addStretch(1);
    layout->addLayout(top);

    auto *notes = new QVBoxLayout;
    notes->setContentsMargins(24, 6, 24, 6);
    notes->setSpacing(4);
    const char *const hints[] = {
        "提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，"
        "请严格参照",
        "上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"};
    int n = 3;
    for (const char *hint : hints) {
        auto *label = new QLabel(QString::fromUtf8(hint), this);
        label->setObjectName(QStringLiteral("Label%1").arg(n++));
        label->setStyleSheet(QStringLiteral("color: #c00000"));
        notes->addWidget(label);
    }
    layout->addLayout(notes);
    layout->addStretch(1);

    m_pg1 = new QProgressBar(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    m_pg1->setRange(0, 100);
    m_pg1->setValue(0);
    m_pg1->setTextVisible(false);
    m_pg1->setFixedHeight(16);
    layout->addWidget(m_pg1);
    setFixedSize(sizeHint().expandedTo(QSize(620, 200)));

    connect(import, &QPushButton::clicked, this, &TFormdrhh::BitBtn1Click);
}

bool TFormdrhh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormdrhh::Label2Click()
{
    Guard([] { OpenFolder(ProgramPath(QStringLiteral("dyexcel"))); });
}

QString TFormdrhh::SuccessMessage(const StyleImportCounts &counts)
{
    return QStringLiteral("导入成功，新增%1条，更新%2条，跳过%3条")
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped);
}

void TFormdrhh::BitBtn1Click()
{
    Guard([this] {
        const QString path = ChooseOpenFile(
            this, QStringLiteral("Excel files (*.xls);;All files (*.*)"), ProgramFolder());
        if (path.isEmpty())
            return;
        StyleImportCounts counts;
        QString error;
        bool read = false;
        try {
            read = ImportStyleNames(path, &counts, &error, [this](int value, int maximum) {
                // A range of 0 to 0 would show the busy indicator instead of a bar.
                if (m_pg1->maximum() != qMax(1, maximum))
                    m_pg1->setRange(0, qMax(1, maximum));
                m_pg1->setValue(value);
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
        emit imported();
        ShowMessage(SuccessMessage(counts));
        m_pg1->setValue(0);
        accept();
    });
}
