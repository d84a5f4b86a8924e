// riridivu - piece-rate and hourly wage program
#include "folderdialog.h"

#include "buttonrow.h"
#include "guard.h"
#include "messages.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A function-local static, so there is exactly one hook, built on first use. While it holds no
// function, choose() shows the real dialog.
FolderHook &folderHook()
{
    static FolderHook hook;
    return hook;
}

} // namespace

TFolderDialog::TFolderDialog(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(560, 420);
    auto *layout = new QVBoxLayout(this);
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("Label1"));
    m_path->setWordWrap(true);
    layout->addWidget(m_path);

    auto *lists = new QHBoxLayout;
    m_model = new QFileSystemModel(this);
    // The model holds only folders and drives, so the tree never shows files; the files of the
    // chosen folder go to the separate list instead.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_tree->setModel(m_model);
    // Only the name column stays; the size, type and date columns of the file system model are
    // hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    lists->addWidget(m_tree, 3);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("FileListBox1"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lists->addWidget(m_files, 2);
    layout->addLayout(lists, 1);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("Label2"));
    m_hint->setStyleSheet(QStringLiteral("color: #ff0000"));
    m_hint->setWordWrap(true);
    m_hint->hide();
    layout->addWidget(m_hint);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    AddButtonRow<TFolderDialog>(row, this,
                                {{"BitBtn2", "新建文件夹", &TFolderDialog::BitBtn2Click},
                                 {"BitBtn1", "确定&Y", &TFolderDialog::BitBtn1Click}},
                                96);
    layout->addLayout(row);
    // Moving in the tree refreshes the path label and the file list. setFolder() still calls
    // listFiles() itself, because setting the index that is already current emits no signal.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { listFiles(); });
    setFolder(QDir::homePath());
}

void TFolderDialog::setFolder(const QString &folder)
{
    // A folder that does not exist falls back to the home folder, so setFolder("/no/such") opens
    // the tree on the home folder.
    const QString path = QDir(folder).exists() ? QDir(folder).absolutePath() : QDir::homePath();
    const QModelIndex index = m_model->index(path);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->expand(index);
    listFiles();
}

QString TFolderDialog::folder() const
{
    const QModelIndex index = m_tree->currentIndex();
    // Empty when nothing is selected; the two button handlers and listFiles() stop on this empty
    // value.
    return index.isValid() ? QDir::cleanPath(m_model->filePath(index)) : QString();
}

void TFolderDialog::setHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

void TFolderDialog::listFiles()
{
    const QString path = folder();
    m_path->setText(path);
    m_files->clear();
    if (path.isEmpty())
        return;
    // Only files matching *.db are listed, sorted by name.
    m_files->addItems(QDir(path).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name));
}

void TFolderDialog::BitBtn1Click()
{
    // Without a selected folder the click does nothing and the dialog stays open.
    if (!folder().isEmpty())
        accept();
}

void TFolderDialog::BitBtn2Click()
{
    Guard([this] {
        const QString parent = folder();
        if (parent.isEmpty())
            return;
        const QString name = QInputDialog::getText(this, QStringLiteral("新建文件夹"),
                                                   QStringLiteral("新文件夹名称："));
        // A blank name, or a cancelled input box (which returns an empty text), creates nothing.
        if (name.trimmed().isEmpty())
            return;
        // QDir::mkdir also returns false when the folder already exists, so an existing name is
        // reported as a failure.
        if (!QDir(parent).mkdir(name.trimmed())) {
            ShowMessage(QStringLiteral("不能建立文件夹“%1”！").arg(name.trimmed()));
            return;
        }
        // The new folder becomes current, so the tree moves into it and its file list is shown.
        setFolder(QDir(parent).filePath(name.trimmed()));
    });
}

QString TFolderDialog::choose(TFolderDialog *dialog, const QString &initialFolder)
{
    // With a hook set, the dialog is never shown and initialFolder is unused. The hook's answer is
    // returned as it stands, and the dialog is freed.
    if (folderHook()) {
        const QString chosen = folderHook()(dialog->parentWidget(), dialog->windowTitle());
        delete dialog;
        return chosen;
    }
    // exec() runs a nested event loop during which the dialog may be destroyed. The QPointer then
    // reads null, the result is "", and deleting null does nothing.
    QPointer<TFolderDialog> guarded = dialog;
    guarded->setFolder(initialFolder);
    const int result = guarded->exec();
    const QString chosen = guarded && result == QDialog::Accepted ? guarded->folder() : QString();
    delete guarded.data();
    return chosen;
}

void SetFolderHookForTest(FolderHook hook)
{
    folderHook() = std::move(hook);
}
