// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

/// Moves an import's progress bar: value rows done of maximum.
using ImportProgress = std::function<void(int value, int maximum)>;

/// The frame of the workbook import dialogs: the link to the sample sheets, the notes on the
/// sheet format, the import button with its file choice, and the progress bar. A derived
/// dialog places the pieces and runs its own import.
class TImportDialog : public QDialog
{
    Q_OBJECT

protected:
    explicit TImportDialog(QWidget *parent);

    /// Opens the program's dyexcel/ folder, which holds the sample sheets.
    void Label2Click();
    /// Chooses a workbook, imports it with the bar following, and reports the result.
    void BitBtn1Click();

    /// Imports the workbook at path. False, with the reader's message in error, when it
    /// cannot be read; on success message is what the user is shown. Errors of the database
    /// are thrown.
    virtual bool runImport(const QString &path, const ImportProgress &progress, QString *error,
                           QString *message) = 0;
    /// Runs after a successful import, before its message is shown.
    virtual void afterImport() {}

    /// The underlined link "Label2" that opens the sample sheets' folder when clicked.
    QLabel *createSampleLink(const QString &text, const QString &color, const QString &toolTip);
    /// The two notes "Label3" and "Label4" on the sheet format, in a layout of their own.
    QVBoxLayout *createNotes(const QString &color);
    /// The button "BitBtn1" that starts the import.
    QPushButton *createImportButton(const QString &text);
    /// The progress bar "pg1", empty, of the range 0 to maximum.
    QProgressBar *createProgressBar(int maximum);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TImportDialog)

    QLabel *m_label2 = nullptr;
    QProgressBar *m_pg1 = nullptr;
};
