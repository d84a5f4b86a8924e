// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

/// Moves an import's progress bar: value rows done of maximum.
using ImportProgress = std::function<void(int value, int maximum)>;

/// Runs one import of the workbook at path: false, with the reader's message in error, when it
/// cannot be read; on success message is what the user is shown. Errors of the database are
/// thrown.
using ImportRunner = std::function<bool(const QString &path, const ImportProgress &progress,
                                        QString *error, QString *message)>;

/// One kind of workbook a dialog imports: its button, the question asked first, where the
/// file choice starts, whether the dialog closes after a successful import, and the import.
struct ImportAction
{
    /// objectName and caption of the button.
    QString buttonName;
    QString caption;
    /// Asked (caption "询问", Yes/No) before the file is chosen; empty asks nothing.
    QString question;
    /// The folder the file choice starts in; empty: the program folder.
    QString startFolder;
    bool closeAfterImport = true;
    ImportRunner run;
};

/// The frame of the workbook import dialogs: the links to the sample sheets, the notes on the
/// sheet format, the import buttons with their file choice, and the progress bar. A derived
/// dialog places the pieces and runs its own imports: one through BitBtn1 and runImport, or
/// any number through createImportButton(ImportAction).
class TImportDialog : public QDialog
{
    Q_OBJECT

protected:
    explicit TImportDialog(QWidget *parent);

    /// Opens the program's dyexcel/ folder, which holds the sample sheets.
    void Label2Click();
    /// Chooses a workbook, imports it with the bar following, and reports the result.
    void BitBtn1Click();

    /// Runs an import as its button does: question, file choice, import with the bar
    /// following, then the result.
    void runImportAction(const ImportAction &action);

    /// The import of BitBtn1: imports the workbook at path (as ImportRunner). A dialog that
    /// only has ImportAction buttons need not implement it.
    virtual bool runImport(const QString &path, const ImportProgress &progress, QString *error,
                           QString *message);
    /// Runs after a successful import, before its message is shown.
    virtual void afterImport() {}

    /// An underlined link (objectName "Label2" unless named) that opens the sample sheets'
    /// folder when clicked; a dialog may have several.
    QLabel *createSampleLink(const QString &text, const QString &color, const QString &toolTip,
                             const QString &name = QStringLiteral("Label2"));
    /// A link like createSampleLink's that opens one document (a sample sheet) in the
    /// program the desktop associates with it, instead of the folder.
    QLabel *createDocumentLink(const QString &text, const QString &color, const QString &toolTip,
                               const QString &documentPath,
                               const QString &name = QStringLiteral("Label2"));
    /// The two notes "Label3" and "Label4" on the sheet format, in a layout of their own.
    QVBoxLayout *createNotes(const QString &color);
    /// The button "BitBtn1" that starts the import.
    QPushButton *createImportButton(const QString &text);
    /// The button of one import action.
    QPushButton *createImportButton(const ImportAction &action);
    /// The progress bar "pg1", empty, of the range 0 to maximum.
    QProgressBar *createProgressBar(int maximum);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TImportDialog)

    QList<QLabel *> m_links;
    /// The document a link opens; links without one open the dyexcel/ folder.
    QHash<QLabel *, QString> m_documents;
    QProgressBar *m_pg1 = nullptr;
};
