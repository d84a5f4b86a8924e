// riridivu - piece-rate and hourly wage program
#include "importdialog.h"

#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/programfolder.h>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TImportDialog::TImportDialog(QWidget *parent)
    : QDialog(parent)
{
}

QLabel *TImportDialog::createSampleLink(const QString &text, const QString &color,
                                        const QString &toolTip)
{
    m_label2 = new QLabel(text, this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline").arg(color));
    m_label2->setCursor(Qt::PointingHandCursor);
    m_label2->setToolTip(toolTip);
    m_label2->installEventFilter(this);
    return m_label2;
}

QVBoxLayout *TImportDialog::createNotes(const QString &color)
{
    auto *notes = new QVBoxLayout;
    const char *const hints[][2] = {
        {"Label3", "提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应"
                   "的资料档案中，请严格参照"},
        {"Label4", "上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"}};
    for (const auto &hint : hints) {
        auto *label = new QLabel(QString::fromUtf8(hint[1]), this);
        label->setObjectName(QString::fromLatin1(hint[0]));
        label->setStyleSheet(QStringLiteral("color: %1").arg(color));
        notes->addWidget(label);
    }
    return notes;
}

QPushButton *TImportDialog::createImportButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("BitBtn1"));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &TImportDialog::BitBtn1Click);
    return button;
}

QProgressBar *TImportDialog::createProgressBar(int maximum)
{
    m_pg1 = new QProgressBar(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    m_pg1->setRange(0, maximum);
    m_pg1->setValue(0);
    m_pg1->setTextVisible(false);
    return m_pg1;
}

bool TImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TImportDialog::Label2Click()
{
    Guard([] { OpenFolder(ProgramPath(QStringLiteral("dyexcel"))); });
}

void TImportDialog::BitBtn1Click()
{
    Guard([this] {
        const QString path = ChooseOpenFile(
            this, QStringLiteral("Excel files (*.xls);;All files (*.*)"), ProgramFolder());
        if (path.isEmpty())
            return;
        QString error;
        QString message;
        bool read = false;
        try {
            const ImportProgress progress = [this](int value, int maximum) {
                // A range of 0 to 0 would show the busy indicator instead of a bar.
                if (m_pg1->maximum() != qMax(1, maximum))
                    m_pg1->setRange(0, qMax(1, maximum));
                m_pg1->setValue(value);
            };
            read = runImport(path, progress, &error, &message);
        } catch (...) {
            m_pg1->setValue(0);
            throw;
        }
        if (!read) {
            m_pg1->setValue(0);
            ShowErrorBox(error);
            return;
        }
        afterImport();
        ShowMessage(message);
        m_pg1->setValue(0);
        accept();
    });
}
