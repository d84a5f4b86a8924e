// riridivu - piece-rate and hourly wage program
#include "filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

FileNameHook &saveHook()
{
    static FileNameHook hook;
    return hook;
}

FileNameHook &openHook()
{
    static FileNameHook hook;
    return hook;
}

QString runDialog(QWidget *parent, const QString &filter, bool save, const QString &suffix,
                  const QString &folder = QString(), QString *chosenFilter = nullptr)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QString(), folder);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    if (save) {
        dialog->setDefaultSuffix(suffix);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    const int result = dialog->exec();
    if (!dialog)
        return QString();
    const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    delete dialog;
    return path;
}

} // namespace

QString ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix,
                       QString *chosenFilter)
{
    if (chosenFilter)
        chosenFilter->clear();
    QString path = saveHook() ? saveHook()(parent, filter)
                              : runDialog(parent, filter, true, defaultSuffix, QString(),
                                          chosenFilter);
    if (!path.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + defaultSuffix;
    return path;
}

QString ChooseOpenFile(QWidget *parent, const QString &filter, const QString &initialFolder)
{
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
