// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

#include <functional>

class QFileSystemModel;
class QLabel;
class QListWidget;
class QTreeView;

/// The folder chooser of the backup window: the folder tree, the database files (*.db) of the
/// chosen folder, "新建文件夹" and "确定&Y".
class TFolderDialog : public QDialog
{
    Q_OBJECT
public:
    TFolderDialog(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    /// Opens the tree on folder (the home folder when it does not exist).
    void setFolder(const QString &folder);
    /// The folder chosen in the tree.
    QString folder() const;
    /// A red hint under the tree.
    void setHint(const QString &text);

    /// "确定&Y": accepts the folder chosen.
    void BitBtn1Click();
    /// "新建文件夹": asks for a name and creates the folder in the chosen one.
    void BitBtn2Click();

    /// Shows the dialog modally (or asks the test hook) and frees it; the folder chosen, ""
    /// when it was left without "确定&Y".
    static QString choose(TFolderDialog *dialog, const QString &initialFolder);

private:
    void listFiles();

    QFileSystemModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QListWidget *m_files = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_hint = nullptr;
};

/// Tests answer the folder choosers instead: the hook gets the parent and the dialog's caption
/// and returns the folder, or "" to leave it. An empty function restores the dialogs.
using FolderHook = std::function<QString(QWidget *parent, const QString &caption)>;
void SetFolderHookForTest(FolderHook hook);
