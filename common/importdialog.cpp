// riridivu - piece-rate and hourly wage program
#include "importdialog.h"

#include <common/buttonrow.h>
#include <common/desktop.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/waitcursor.h>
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

// The label reports its mouse events to this dialog's eventFilter and joins m_links, which
// eventFilter checks before acting; with no entry in m_documents, a left click opens the dyexcel
// folder.
QLabel *TImportDialog::createSampleLink(const QString &text, const QString &color,
                                        const QString &toolTip, const QString &name)
{
    auto *link = new QLabel(text, this);
    link->setObjectName(name);
    link->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline").arg(color));
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(toolTip);
    link->installEventFilter(this);
    m_links.append(link);
    return link;
}

// The path stored in m_documents makes eventFilter open this document instead of the folder.
QLabel *TImportDialog::createDocumentLink(const QString &text, const QString &color,
                                          const QString &toolTip, const QString &documentPath,
                                          const QString &name)
{
    QLabel *link = createSampleLink(text, color, toolTip, name);
    m_documents.insert(link, documentPath);
    return link;
}

QVBoxLayout *TImportDialog::createNotes(const QString &color)
{
    auto *notes = new QVBoxLayout;
    // Pairs of objectName and UTF-8 text; each becomes one coloured label, in this order.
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
    QPushButton *button = MakeButton(this, "BitBtn1", text);
    connect(button, &QPushButton::clicked, this, &TImportDialog::BitBtn1Click);
    return button;
}

// The lambda holds its own copy of action, so the button keeps working after the caller's
// ImportAction is gone.
QPushButton *TImportDialog::createImportButton(const ImportAction &action)
{
    QPushButton *button = MakeButton(this, "", action.caption);
    button->setObjectName(action.buttonName);
    connect(button, &QPushButton::clicked, this, [this, action] { runImportAction(action); });
    return button;
}

// runImportAction's progress callback and its resets use m_pg1 without checking it, so a dialog
// must create the bar before any import can start.
QProgressBar *TImportDialog::createProgressBar(int maximum)
{
    m_pg1 = new QProgressBar(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    m_pg1->setRange(0, maximum);
    m_pg1->setValue(0);
    m_pg1->setTextVisible(false);
    return m_pg1;
}

// Only a left-button release on a registered link is handled and consumed; every other event goes
// to QDialog.
bool TImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *link = qobject_cast<QLabel *>(watched);
    if (m_links.contains(link) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QString document = m_documents.value(link);
        if (document.isEmpty())
            Label2Click();
        else
            Guard([&document] { OpenDocument(document); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TImportDialog::Label2Click()
{
    Guard([] { OpenFolder(ProgramPath(QStringLiteral("dyexcel"))); });
}

// The base import refuses with a message, so BitBtn1 shows an error in a dialog that does not
// override this.
bool TImportDialog::runImport(const QString &, const ImportProgress &, QString *error,
                              QString *)
{
    if (error)
        *error = QStringLiteral("没有导入功能");
    return false;
}

// A default ImportAction asks no question, starts in the program folder and closes the dialog
// after a successful import.
void TImportDialog::BitBtn1Click()
{
    ImportAction action;
    action.run = [this](const QString &path, const ImportProgress &progress, QString *error,
                        QString *message) { return runImport(path, progress, error, message); };
    runImportAction(action);
}

void TImportDialog::runImportAction(const ImportAction &action)
{
    Guard([this, &action] {
        // An import replaces rows: Enter answers 否.
        if (!action.question.isEmpty()
            && !AskYesNo(action.question, QStringLiteral("询问"), MsgDefault::Decline))
            return;
        const QString path = ChooseOpenFile(
            this, XlsOpenFilter,
            action.startFolder.isEmpty() ? ProgramFolder() : action.startFolder);
        if (path.isEmpty())
            return;
        QString error;
        QString message;
        bool read = false;
        // The catch puts the bar back to empty and rethrows, so the enclosing Guard shows the
        // database error. The WaitCursor is destroyed while the stack unwinds, so the hourglass is
        // gone before any box appears.
        try {
            const ImportProgress progress = [this](int value, int maximum) {
                // A range of 0 to 0 would show the busy indicator instead of a bar.
                if (m_pg1->maximum() != qMax(1, maximum))
                    m_pg1->setRange(0, qMax(1, maximum));
                m_pg1->setValue(value);
            };
            const WaitCursor wait;
            read = action.run(path, progress, &error, &message);
        } catch (...) {
            m_pg1->setValue(0);
            throw;
        }
        if (!read) {
            m_pg1->setValue(0);
            ShowErrorBox(error);
            return;
        }
        // afterImport runs before the message is shown, and the bar is emptied only after the user
        // closes the message.
        afterImport();
        ShowMessage(message);
        m_pg1->setValue(0);
        if (action.closeAfterImport)
            accept();
    });
}
