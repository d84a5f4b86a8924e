// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/employees.h>

#include <QChar>
#include <QString>

class QLineEdit;

/// The next automatic base process-step number of this month: the two-digit year and month
/// of Today() followed by a nine-digit serial, one above the largest such number in the base
/// catalogue (x_jzgxb), "000000001" when the month has none. Only 13-character numbers of
/// digits alone count, so a number typed by hand never blocks the numbering. Reserves
/// nothing. Uses the shared query "qlsh"; database errors throw DbError.
QString NextProcessNumber();

/// Value rounded to digits decimals in extended precision, a tie going to the even neighbour
/// (0.125 gives 0.12, 0.375 gives 0.38). Digits of 0 or below round to a whole number.
double RoundToDigits(int digits, double value);

/// The key filter of numeric edits: leaves '-', '.', the digits, Backspace (8) and Esc (27)
/// alone and turns every other key into '\0', which the edit ignores.
void FilterNumericKey(QChar &key);

/// Lets an edit take only the characters FilterNumericKey keeps, typed or committed by an
/// input method. Keys that type nothing (arrows, Home/End, Delete, Backspace, Tab, Enter,
/// Esc) and the editing shortcuts (copy, cut, select all, undo, redo) pass; a pasted text
/// keeps only the characters the filter accepts. One call per edit; a second does nothing.
void InstallNumericKeyFilter(QLineEdit *edit);

/// A key a user typed (employee number, operator code, style, step number) as the program
/// stores and compares it: TypedKey, the text without the blanks of any kind around it.
QString KeyText(const QString &typed);
QString KeyText(const QLineEdit *edit);

/// KeyText of edit; a field that is empty or blanks only shows message in the plain message
/// dialog, takes the focus back and ends the handler silently. Serves every required field
/// whose blanks alone count as empty, keys or not.
QString RequireKey(QLineEdit *edit, const QString &message);

/// What a save says of an employee number the employee list does not hold.
QString UnknownEmployeeMessage(const QString &number);

/// The employee the list holds under the number typed in edit (FindListedEmployee), whose
/// name, department and initials a typed record stores, whatever name the window shows; the
/// initials are those of the list's name (PinyinInitials). A number the list does not hold
/// shows UnknownEmployeeMessage, takes the focus back to edit and ends the handler silently.
ListedEmployee RequireListedEmployee(QLineEdit *edit);

/// Writes the employee into a record a clerk typed: his number and name, and his initials and
/// department where the record keeps them.
template <class Record>
void CopyListedEmployee(const ListedEmployee &employee, Record &record)
{
    record.ygbh = employee.ygbh;
    record.ygxm = employee.ygxm;
    if constexpr (requires { record.pyzjh; })
        record.pyzjh = employee.pyzjh;
    if constexpr (requires { record.bmmc; })
        record.bmmc = employee.bmmc;
}

/// The record takes the employee the list holds under the number typed in edit
/// (RequireListedEmployee, which refuses a number the list does not hold).
template <class Record>
void TakeListedEmployee(QLineEdit *edit, Record &record)
{
    CopyListedEmployee(RequireListedEmployee(edit), record);
}
