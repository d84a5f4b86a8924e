// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

#include <optional>

/// An employee as the employee list (ryk) holds him.
struct ListedEmployee
{
    QString ygbh;
    QString ygxm;
    QString bmmc;
    QString pyzjh;
};

/// The employee the list holds under number (a key, TypedKey), compared as the list compares
/// its numbers (letter case aside); of two rows of one number the first entered. None for an
/// empty number or one the list does not hold: full-width digits are other characters than
/// the digits of a number. Database errors throw DbError.
std::optional<ListedEmployee> FindListedEmployee(const QString &number);
