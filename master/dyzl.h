// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/importdialog.h>

#include <QString>

#include <functional>

class QRadioButton;

/// What an import of style steps or employees did.
struct MasterImportCounts
{
    int added = 0;
    /// Rows with content but an empty first or second cell, keys already in the table or
    /// repeated in the file, and step rows whose price is empty or not a number.
    int skipped = 0;
};

/// Reads the first sheet of the .xls workbook at path into the steps of the styles (sgkgx):
/// columns style, step number, step name, unit, price; row 0 holds the titles; cells trimmed.
/// A (style, step number) already in the table (without regard to case) or met earlier in the
/// file is skipped, so the first row of a key wins. With replace the table is emptied first,
/// in the same transaction as the inserts, only once the workbook has been read. False, with
/// the reader's message in error and nothing changed, when the workbook cannot be read; a
/// database error throws DbError and leaves the table as it was.
bool ImportStyleSteps(const QString &path, bool replace, MasterImportCounts &counts,
                      QString *error = nullptr, const ImportProgress &progress = {});

/// The same for the employees (ryk): number, name, department, hourly rate; the key is the
/// number; a rate that is empty or not a number is 0.
bool ImportEmployees(const QString &path, bool replace, MasterImportCounts &counts,
                     QString *error = nullptr, const ImportProgress &progress = {});

/// Sample sheets of both imports, for the program folder's dyexcel/.
bool WriteStyleStepImportSample(const QString &path, QString *error = nullptr);
bool WriteEmployeeImportSample(const QString &path, QString *error = nullptr);
inline const QString StyleStepImportSampleName = QStringLiteral("型号工序导入模板.xls");
inline const QString EmployeeImportSampleName = QStringLiteral("员工信息导入模板.xls");

/// "导入资料信息": imports the steps of the styles or the employees from a workbook, either
/// replacing the table ("重新导入") or adding to it ("追加导入"). The dialog stays open.
class TFormdyzl : public TImportDialog
{
    Q_OBJECT

public:
    explicit TFormdyzl(QWidget *owner);

private:
    Q_DISABLE_COPY(TFormdyzl)

    /// "导入型号工序设置"
    void spSkinButton1Click();
    /// "导入人员信息"
    void spSkinButton2Click();
    /// "返回"
    void spSkinButton3Click();
    void importTable(bool steps);

    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
};
