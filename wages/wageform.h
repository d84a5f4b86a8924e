// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/enterkeys.h>

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

// What the wage entry windows share: Enter and focus handlers on their fields, named edits and
// labels, required fields, the money texts of their grids and status bars, their month and
// period lists with totals, exports, the employee lookup and the delete question.

QLineEdit *NewEdit(const char *name, QWidget *parent, int width = 0);
QLabel *NewLabel(const QString &text, QWidget *parent, const char *name = nullptr);
/// An editable department or remark list: typed text stands as typed.
QComboBox *NewTextList(const char *name, QWidget *parent);

/// Each required field with its message, in the form's order: the first empty one (blanks
/// alone count as empty) shows its message in the plain message dialog, takes the focus back
/// and ends the handler silently (RequireKey).
void RequireFields(std::initializer_list<std::pair<QLineEdit *, const char *>> fields);

/// Fills a list with the first column of a select's rows (departments, remarks); its text is
/// emptied.
void FillList(QComboBox *list, const QString &select);

/// Today's year "yyyy" and two-digit month "MM".
QString ThisYearText();
QString ThisMonthText();

class SharedQuery;
class StatusPanels;
class TDbGrid;

/// The current row of a list, or a silent end when the list is closed or empty.
SharedQuery &RequireRow(SharedQuery &list);
/// The grid's rows to an .xls file; without the row-number column when the grid has one.
/// Nothing on a closed or empty list.
void ExportList(TDbGrid *grid, bool rowNumbers);
/// Makes the button export the grid's list (guarded) when clicked.
void ExportOnClick(QAbstractButton *button, TDbGrid *grid, bool rowNumbers);

/// A status bar "count caption", count, "total caption", total.
StatusPanels *NewTotalsBar(const char *name, const QString &countCaption,
                           const QString &totalCaption, QWidget *parent);
/// From now on the bar shows the count and total (of amountField over the whole result) of
/// the grid's list in panels 1 and 3 whenever the grid shows it anew (open, save, edit,
/// delete, copy, import), and nothing while it is closed.
void FollowListTotals(StatusPanels *bar, TDbGrid *grid, const QString &amountField);

/// "select * from table" of one wage year and month, in entry order, into the grid.
void OpenMonthList(TDbGrid *grid, const QString &table, const QString &year,
                   const QString &month);
/// The query tabs' list: employee number or name beginning with `employee`, in the year and
/// month when given; then orderBy.
void OpenPeriodQuery(TDbGrid *grid, const QString &table, const QString &year,
                     const QString &month, const QString &employee, const QString &orderBy);

/// The employee lookup by number, name or initials beginning with prefix, over qdcry: no match
/// says "没有找到员工信息！" and ends silently; several open the picker. True with qdcry on the
/// employee chosen.
bool LookupEmployee(QWidget *owner, const QString &prefix);

/// Hours times rate into amount when both hold text; a text that does not convert throws.
void SetAmount(QLineEdit *amount, const QLineEdit *hours, const QLineEdit *rate);
/// Each empty field becomes "0".
void ZeroEmpty(std::initializer_list<QLineEdit *> fields);

class QHBoxLayout;
class QVBoxLayout;

/// The query tab of the timed-work and salesperson windows: group box "查询条件" with year,
/// month and employee filters (Edit17, Edit18, Edit19) and a row for the window's buttons,
/// the list DBGrid2 (whole rows) and the status bar sb2.
struct PeriodQueryTab
{
    QWidget *page = nullptr;
    QVBoxLayout *boxLayout = nullptr;
    QHBoxLayout *row = nullptr;
    QLineEdit *Edit17 = nullptr;
    QLineEdit *Edit18 = nullptr;
    QLineEdit *Edit19 = nullptr;
    TDbGrid *DBGrid2 = nullptr;
    StatusPanels *sb2 = nullptr;
};
PeriodQueryTab NewPeriodQueryTab(SharedQuery *list);

/// The question before a delete ("询问", Yes/No, question icon, Enter choosing 否); true on
/// Yes.
bool AskDelete(const QString &text);
