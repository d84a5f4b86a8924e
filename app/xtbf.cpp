// riridivu - piece-rate and hourly wage program
#include "xtbf.h"

#include "qdlj.h"
#include "qdlj2.h"
#include "ts.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/backup.h>
#include <data/operators.h>
#include <data/programfolder.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// All messages in this window use the title "提示" and a single OK button; only those given an icon
// show one.
void tell(const QString &text, MsgIcon icon = MsgIcon::None)
{
    MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, icon);
}

// The reason goes on its own line. For example, "数据备份出错…" with a reason X becomes "数据备份出错…\nX". An
// empty reason leaves the text unchanged.
QString withReason(const QString &text, const QString &reason)
{
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

// The folder named "backup" as resolved by ProgramPath; FormShow, the first radio button, and an
// unset automatic folder all fall back to it.
QString defaultFolder()
{
    return ProgramPath(QStringLiteral("backup"));
}

} // namespace

TFormxtbf::TFormxtbf(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formxtbf"), QStringLiteral("数据备份与恢复"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("数据备份与恢复"), this);
    auto *grid = new QGridLayout(box);
    // The three radio buttons share the group box as parent, so Qt keeps only one of them checked;
    // the checked one decides which field and "..." button are enabled.
    m_radioButton1 = new QRadioButton(QStringLiteral("备份到系统默认路径"), box);
    m_radioButton1->setObjectName(QStringLiteral("RadioButton1"));
    m_radioButton2 = new QRadioButton(QStringLiteral("备份到指定路径"), box);
    m_radioButton2->setObjectName(QStringLiteral("RadioButton2"));
    m_rb3 = new QRadioButton(QStringLiteral("数据恢复时需选择的源数据路径(备份时的路径)"), box);
    m_rb3->setObjectName(QStringLiteral("rb3"));
    m_radioButton1->setChecked(true);
    grid->addWidget(m_radioButton1, 0, 0, 1, 3);
    grid->addWidget(m_radioButton2, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("路径:"), box), 2, 0);
    m_edit1 = new QLineEdit(box);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    // Disabled at start because RadioButton1 starts checked; chooseMode enables it only in the
    // second mode.
    m_edit1->setEnabled(false);
    // The filter limits which keys can be typed into the backup folder field.
    m_edit1->installEventFilter(this);
    grid->addWidget(m_edit1, 2, 1);
    m_bitBtn4 = MakeButton(box, "BitBtn4", QStringLiteral("..."));
    m_bitBtn4->setEnabled(false);
    grid->addWidget(m_bitBtn4, 2, 2);
    grid->addWidget(m_rb3, 3, 0, 1, 3);
    m_edit2 = new QLineEdit(box);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setEnabled(false);
    m_edit2->installEventFilter(this);
    grid->addWidget(m_edit2, 4, 1);
    m_bitBtn5 = MakeButton(box, "BitBtn5", QStringLiteral("..."));
    // Watched for focus-out as well, so that moving focus between Edit2 and this button keeps the
    // button shown.
    m_bitBtn5->installEventFilter(this);
    // Kept in the layout while hidden, so the field does not jump when it shows.
    QSizePolicy keep = m_bitBtn5->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_bitBtn5->setSizePolicy(keep);
    // Hidden until Edit2 takes focus.
    m_bitBtn5->setVisible(false);
    grid->addWidget(m_bitBtn5, 4, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QList<QPushButton *> row = AddButtonRow<TFormxtbf>(
        buttons, this,
        {{"spb1", "备份", &TFormxtbf::spb1Click},
         {"spb2", "恢复", &TFormxtbf::spb2Click},
         {"spSkinButton3", "返回", &TFormxtbf::spSkinButton3Click}},
        90);
    // Index 1 relies on "恢复" being second in the list above; FormShow hides this button for
    // non-administrators.
    m_spb2 = row.at(1);
    layout->addLayout(buttons);

    auto *autoBox = new QGroupBox(
        QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"), this);
    auto *autoRow = new QHBoxLayout(autoBox);
    autoRow->addWidget(new QLabel(QStringLiteral("自动备份目录"), autoBox));
    m_edit213 = new QLineEdit(autoBox);
    m_edit213->setObjectName(QStringLiteral("Edit213"));
    autoRow->addWidget(m_edit213, 1);
    AddButtonRow<TFormxtbf>(autoRow, this,
                            {{"BitBtn151", "选择备份目录", &TFormxtbf::BitBtn151Click}}, 0,
                            autoBox);
    layout->addWidget(autoBox);
    layout->addStretch(1);

    connect(m_bitBtn4, &QPushButton::clicked, this, &TFormxtbf::BitBtn4Click);
    connect(m_bitBtn5, &QPushButton::clicked, this, &TFormxtbf::BitBtn5Click);
    // toggled fires for the button that turns off as well as the one that turns on. Only the "on"
    // signal calls chooseMode, so each change runs it once.
    for (QRadioButton *r : {m_radioButton1, m_radioButton2, m_rb3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                chooseMode();
        });
}

void TFormxtbf::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // FormShow runs on the first show only; later re-shows keep whatever the user set.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormxtbf::FormShow()
{
    m_edit1->setText(defaultFolder());
    // Non-administrators see backup only: the restore button, the third mode and the source field
    // are hidden.
    const bool admin = IsAdminCode(CurrentOperator);
    m_spb2->setVisible(admin);
    m_rb3->setVisible(admin);
    m_edit2->setVisible(admin);
    if (TGlobal *g = TGlobal::instance()) {
        // An unset automatic folder becomes the default one and is saved at once, so the setting
        // holds a folder even if the user never opens the chooser.
        if (g->strautopath.isEmpty())
            g->strautopath = defaultFolder();
        m_edit213->setText(g->strautopath);
        g->Save();
    }
}

void TFormxtbf::chooseMode()
{
    // The first mode also resets Edit1 to the default folder, so a folder typed in the second mode
    // is not used after switching back.
    if (m_radioButton1->isChecked()) {
        m_edit1->setText(defaultFolder());
        m_edit1->setEnabled(false);
        m_edit2->setEnabled(false);
        m_bitBtn4->setEnabled(false);
    } else if (m_radioButton2->isChecked()) {
        m_edit1->setEnabled(true);
        m_bitBtn4->setEnabled(true);
        m_edit2->setEnabled(false);
        FocusField(m_edit1);
    } else if (m_rb3->isChecked()) {
        m_edit2->setEnabled(true);
        m_edit1->setEnabled(false);
        m_bitBtn4->setEnabled(false);
        FocusField(m_edit2);
    }
}

bool TFormxtbf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit1 && event->type() == QEvent::KeyPress) {
        // Only letters, digits and Backspace are typed; other folders are chosen with "...".
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with no text, such as the arrow keys, pass through. Among keys with text, control
        // characters below 0x20 pass, as do ASCII letters and digits. Anything else beeps and is
        // swallowed: "a" or "7" is typed, while "-" or "é" is refused.
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace) {
            const QChar c = text.at(0);
            const bool plain = c.unicode() < 0x80 && c.isLetterOrNumber();
            if (!plain && c.unicode() >= 0x20) {
                QApplication::beep();
                return true;
            }
        }
    }
    if (watched == m_edit2 && event->type() == QEvent::FocusIn)
        m_bitBtn5->setVisible(true);
    // On focus-out of either widget, the "..." stays shown only if focus now sits on the other one
    // of the pair.
    if ((watched == m_edit2 || watched == m_bitBtn5) && event->type() == QEvent::FocusOut) {
        if (QApplication::focusWidget() != m_bitBtn5 && QApplication::focusWidget() != m_edit2)
            m_bitBtn5->setVisible(false);
    }
    return TWorkWindow::eventFilter(watched, event);
}

void TFormxtbf::BitBtn4Click()
{
    Guard([this] {
        // The chooser opens at BackupFolderPath of the typed text. An empty result means it was
        // cancelled, and Edit1 is then left unchanged.
        const QString chosen = Tqdljfm::Choose(this, BackupFolderPath(m_edit1->text()));
        if (!chosen.isEmpty())
            m_edit1->setText(chosen);
    });
}

void TFormxtbf::BitBtn5Click()
{
    Guard([this] {
        const QString file =
            ChooseOpenFile(this, QStringLiteral("数据库文件 (*.db);;db文件 (*.db)"),
                           BackupFolderPath(m_edit1->text()));
        if (!file.isEmpty())
            m_edit2->setText(file);
        // Hidden whether a file was chosen or not, since the dialog took focus away from the pair.
        m_bitBtn5->setVisible(false);
    });
}

void TFormxtbf::BitBtn151Click()
{
    Guard([this] {
        // A chosen folder is saved to the global settings at once, not only when the window
        // closes; a cancelled choice changes nothing.
        const QString chosen = TFormqdlj2::Choose(this, m_edit213->text());
        if (chosen.isEmpty())
            return;
        m_edit213->setText(chosen);
        if (TGlobal *g = TGlobal::instance()) {
            g->strautopath = chosen;
            g->Save();
        }
    });
}

void TFormxtbf::spb1Click()
{
    Guard([this] { backup(); });
}

void TFormxtbf::backup()
{
    // In the restore mode Edit1 is disabled and not the folder meant, so a backup is refused.
    if (m_rb3->isChecked()) {
        ShowMessage(QStringLiteral("请您先选择备份路径！"));
        return;
    }
    WaitBox wait(QStringLiteral("系统正在进行数据备份,请稍候..."));
    QString error;
    // The folder is trimmed before use; each non-Done outcome shows its message and returns,
    // leaving the window open for another try.
    const BackupOutcome outcome = BackupDatabase(m_edit1->text().trimmed(), &error);
    wait.close();
    switch (outcome) {
    case BackupOutcome::NoFolder:
        tell(QStringLiteral("路径不存在，不能备份！"));
        return;
    case BackupOutcome::DatabaseFolder:
        tell(QStringLiteral("备份路径不对，不能备份！"));
        return;
    case BackupOutcome::Failed:
        tell(withReason(QStringLiteral("数据备份出错，请确定退出了所有应用程序！"), error),
             MsgIcon::Information);
        return;
    case BackupOutcome::Done:
        break;
    }
    tell(QStringLiteral("数据备份完毕"), MsgIcon::Information);
    // The window closes only after a successful backup.
    closeWindow();
}

void TFormxtbf::spb2Click()
{
    Guard([this] { restore(); });
}

void TFormxtbf::restore()
{
    // The button shows for the administrator only; the right is checked again here.
    if (!IsAdminCode(CurrentOperator))
        Abort();
    const QString source = m_edit2->text().trimmed();
    // Restoring needs the third mode and a non-empty trimmed source; otherwise the message asks
    // for a source and nothing else happens.
    if (!m_rb3->isChecked() || source.isEmpty()) {
        ShowMessage(QStringLiteral("请您先选择需恢复的源数据路径！"));
        return;
    }
    // The default answer is "no", so pressing Enter on the question does not overwrite the data.
    if (MessageBox(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                   QStringLiteral("提示"), MsgButtons::YesNo, MsgIcon::Question,
                   MsgDefault::Decline)
        != IdYes)
        return;
    WaitBox wait(QStringLiteral("系统正在进行数据恢复,请稍候..."));
    QString why;
    const RestoreOutcome outcome = RestoreDatabase(source, &why);
    wait.close();
    switch (outcome) {
    case RestoreOutcome::Missing:
        tell(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"));
        return;
    case RestoreOutcome::LiveFile:
        // The source path is quoted in the message so the user sees which file was refused.
        tell(QStringLiteral("“%1”是正在使用的数据库，不能用它恢复！").arg(source));
        return;
    case RestoreOutcome::NotUsable:
        tell(withReason(QStringLiteral("“%1”不是本系统可用的备份数据库，不能恢复！").arg(source),
                        why));
        return;
    case RestoreOutcome::Failed:
        tell(withReason(QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,"
                                       "再登录进行恢复!"),
                        why),
             MsgIcon::Information);
        return;
    case RestoreOutcome::Unchecked:
        // The earlier data is gone: the clerk must not try again as after a failure.
        tell(withReason(QStringLiteral("备份的数据已写入数据库，但恢复后无法读回检查！"
                                       "请退出本系统后重新启动，检查恢复的数据。"),
                        why),
             MsgIcon::Warning);
        return;
    case RestoreOutcome::Done:
        break;
    }
    tell(QStringLiteral("数据已经恢复!"), MsgIcon::Information);
    // As with backup, only a completed restore closes the window.
    closeWindow();
}

void TFormxtbf::spSkinButton3Click()
{
    closeWindow();
}

// A folder typed into Edit213 rather than chosen is saved here, when the window closes.
void TFormxtbf::FormClose()
{
    // An emptied field keeps the folder that was set.
    if (m_edit213->text().isEmpty())
        return;
    if (TGlobal *g = TGlobal::instance()) {
        g->strautopath = m_edit213->text();
        g->Save();
    }
}
