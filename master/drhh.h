// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/importdialog.h>

#include <QString>

#include <functional>

/// Longest style name the style list holds (the width of x_hhb.hh).
inline constexpr int StyleNameMaxLength = 50;

/// File name of the sample sheet of the style import in the program's dyexcel/ folder.
inline const QString StyleImportSampleName = QStringLiteral("型号导入模板.xls");

/// The form under which the database compares style names: ASCII letters folded to lower case,
/// every other character as it is (the NOCASE collation of the text columns).
QString StyleNameKey(const QString &name);

/// What a style import did.
struct StyleImportCounts
{
    int added = 0;
    int updated = 0;
    int skipped = 0;
};

/// Imports style names from a workbook: column A of its first sheet from the second row on
/// (the first is the title row), each trimmed; empty cells are passed over. A name already in
/// x_hhb or earlier in the sheet (compared as the database does, without case) and a name
/// longer than StyleNameMaxLength are skipped; the others are inserted in sheet order, all in
/// one transaction. A workbook that cannot be read returns false with the reader's message in
/// error; a database error throws DbError. Either way nothing is written.
/// progress(value, maximum) follows the non-empty rows; maximum is the sheet's row count.
bool ImportStyleNames(const QString &path, StyleImportCounts *counts, QString *error = nullptr,
                      const std::function<void(int value, int maximum)> &progress = {});

/// Writes the sample sheet of the style import: the title row and a few example names.
bool WriteStyleImportSample(const QString &path, QString *error = nullptr);

/// Imports style names from an .xls workbook chosen by the user.
class TFormdrhh : public TImportDialog
{
    Q_OBJECT
public:
    explicit TFormdrhh(QWidget *parent = nullptr);

    /// The format label: shows the folder of the sample sheets.
    using TImportDialog::Label2Click;
    /// "导入货号/名称记录": chooses a workbook and imports it.
    using TImportDialog::BitBtn1Click;

    /// The message shown after an import.
    static QString SuccessMessage(const StyleImportCounts &counts);

signals:
    /// Names were imported; the list behind the dialog should be reloaded.
    void imported();

protected:
    bool runImport(const QString &path, const ImportProgress &progress, QString *error,
                   QString *message) override;
    void afterImport() override;
};
