// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/importdialog.h>

#include <QString>

/// What a piece-work import did.
struct PieceWorkImportCounts
{
    int added = 0;
    /// Rows with content but no employee number, and rows whose year or month is not a whole
    /// number a wage period can hold.
    int skipped = 0;
};

/// Appends the piece-work records of the first sheet of the .xls workbook at path to jjgzbak,
/// all or nothing in one transaction. Row 0 holds titles; from row 1 on, columns A to G are
/// year, month, work date, employee number, style, process number and quantity, trimmed. A
/// date that is empty or not a date is today, a quantity that is not a number 0. Names,
/// department, step name, unit and price come from the first employee and the first step of
/// that style (by entry order) whose keys equal the cells without regard to case; unknown
/// ones are stored with empty names and price 0. Each record carries today as its import date
/// drrq and the operator. False, with the reader's message in error and nothing written, when
/// the workbook cannot be read; a database error throws DbError and writes nothing.
bool ImportPieceWork(const QString &path, PieceWorkImportCounts &counts,
                     QString *error = nullptr, const ImportProgress &progress = {});

/// Deletes the records imported on the day dateText names (drrq equal to that day; records
/// entered by hand have none), in one transaction, and returns how many there were. A text
/// that is not a date raises the conversion error and deletes nothing.
int UndoPieceWorkImport(const QString &dateText);

/// Writes the sample sheet of the piece-work import.
bool WritePieceWorkImportSample(const QString &path, QString *error = nullptr);
inline const QString PieceWorkImportSampleName = QStringLiteral("导入计件工资模板.xls");

/// "导入计件工资": imports a sheet of piece-work records, or deletes the records of one import
/// day ("删除导入计件工资").
class TFormdrgz : public TImportDialog
{
    Q_OBJECT

public:
    explicit TFormdrgz(QWidget *owner);

protected:
    bool runImport(const QString &path, const ImportProgress &progress, QString *error,
                   QString *message) override;

private:
    Q_DISABLE_COPY(TFormdrgz)

    /// "导入计件工资"
    void spSkinButton3Click();
    /// "删除导入计件工资"
    void spSkinButton1Click();
    /// "返回"
    void spSkinButton4Click();
};
