// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/importdialog.h>

#include <QString>

#include <functional>

/// What an import of base steps did.
struct BaseStepImportCounts
{
    int added = 0;
    int updated = 0;
    /// Rows with content but no step number, and rows the database refused to insert.
    int skipped = 0;
};

/// Reads the first sheet of the .xls workbook at path into the base catalogue x_jzgxb, all
/// or nothing in one transaction. Row 0 holds titles; from row 1 on, columns 0 to 3 are the
/// step number, name, unit and price, each trimmed. A row without a number is skipped; a price
/// that is empty or not a number is 0; the initials are those of the name. A number that is in
/// the catalogue (without regard to case) updates name, unit, price and initials of that
/// step; any other is inserted, so when the sheet holds a number twice the later row wins.
/// False, with the reader's message in error and nothing written, when the workbook cannot
/// be read; a database error throws DbError and leaves the catalogue as it was.
/// progress gets (0, rows) first, then (rows done, rows) for every row with a number.
bool ImportBaseSteps(const QString &path, BaseStepImportCounts &counts, QString *error = nullptr,
                     const std::function<void(int position, int maximum)> &progress = {});

/// Writes the sample sheet of the base-step import: the title row and a few steps.
bool WriteBaseStepImportSample(const QString &path, QString *error = nullptr);

/// The sample sheet's file name in the program folder's dyexcel/.
inline const QString BaseStepImportSampleName = QStringLiteral("基础工序导入模板.xls");

/// The import dialog "导入基础工序": chooses a workbook, imports it into the base catalogue
/// and reports what it did.
class TFormdrjzgx : public TImportDialog
{
    Q_OBJECT

public:
    explicit TFormdrjzgx(QWidget *owner);

protected:
    bool runImport(const QString &path, const ImportProgress &progress, QString *error,
                   QString *message) override;
    void afterImport() override;

private:
    Q_DISABLE_COPY(TFormdrjzgx)

    /// "导入基础工序记录"
    using TImportDialog::BitBtn1Click;
    /// The format link: the folder of the sample sheets.
    using TImportDialog::Label2Click;
};
