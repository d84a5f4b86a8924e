// riridivu - piece-rate and hourly wage program
#include "filedialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>

namespace {

FileNameHook &saveHook()
{
    // A function-local static is built on its first use, so a hook can be set before any dialog
    // runs.
    static FileNameHook hook;
    return hook;
}

FileNameHook &openHook()
{
    static FileNameHook hook;
    return hook;
}

/// The file list's size and date columns in Chinese and in the program's date form: Qt
/// writes them in the system's locale, which the program leaves alone.
class ChineseFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Only the display text of column 1 (size) and column 3 (date modified) of a file system
        // model is changed; every other cell passes through.
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // The C locale keeps the digits and separators the same whatever the system locale is.
        if (index.column() == 3)
            return QLocale::c().toString(files->lastModified(source),
                                         QStringLiteral("yyyy-MM-dd HH:mm"));
        // Folders get no size text.
        if (files->isDir(source))
            return QString();
        // The traditional format uses 1024-based units with one decimal, e.g. 1536 bytes shows as
        // 1.5 of the kilobyte unit.
        return QLocale(QLocale::Chinese, QLocale::China)
            .formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    }
};

QString runDialog(QWidget *parent, const QString &filter, bool save, const QString &suffix,
                  const QString &folder = QString(), QString *chosenFilter = nullptr)
{
    // The QPointer turns null if the dialog is deleted during exec, for example with its parent,
    // so it is never read or deleted twice.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QString(), folder);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setProxyModel(new ChineseFileColumns(dialog));
    if (save) {
        dialog->setDefaultSuffix(suffix);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    const int result = dialog->exec();
    if (!dialog)
        return QString();
    // value(0) gives "" when no file was selected; a rejected dialog also gives "".
    const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    // The chosen filter is reported even when the dialog was cancelled.
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    // Deleted here rather than left to the parent, so repeated dialogs do not pile up under it.
    delete dialog;
    return path;
}

} // namespace

QString ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                       QString *chosenFilter)
{
    // Cleared first, so when a hook answers the caller gets "" for the filter.
    if (chosenFilter)
        chosenFilter->clear();
    QString path = saveHook() ? saveHook()(parent, filter)
                              : runDialog(parent, filter, true, defaultSuffix, QString(),
                                          chosenFilter);
    // Example: "工资" with suffix "xls" becomes "工资.xls"; hook answers get the suffix too, a
    // cancelled "" gets none.
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString ChooseOpenFile(QWidget *parent, const QString &filter, const QString &initialFolder)
{
    // Open paths are returned as chosen, with no suffix added.
    return openHook() ? openHook()(parent, filter)
                      : runDialog(parent, filter, false, QString(), initialFolder);
}

void SetSaveFileNameHookForTest(FileNameHook hook)
{
    saveHook() = std::move(hook);
}

void SetOpenFileNameHookForTest(FileNameHook hook)
{
    openHook() = std::move(hook);
}
