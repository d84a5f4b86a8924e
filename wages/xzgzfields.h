// riridivu - piece-rate and hourly wage program
#pragma once

#include "adminwages.h"

#include <QObject>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class SharedQuery;

/// The administrative wage fields that the wage window and its edit dialog share: year Edit1,
/// month Edit2, date Edit3 with "选择" BitBtn7, employee number Edit4 and name Edit5, base pay
/// Edit6, bonus Edit7, overtime Edit10, deduction Edit8, total Edit9 with "计算总工资" BitBtn8.
/// A change of an amount computes the total again.
class TAdminWageFields : public QObject
{
    Q_OBJECT

public:
    /// The widgets are children of parent, laid out in grid from its first row on; lookup,
    /// when given, stands beside the employee number.
    TAdminWageFields(QWidget *parent, QGridLayout *grid, QPushButton *lookup = nullptr);

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    QPushButton *BitBtn8 = nullptr;

    /// "计算总工资": empty amounts become "0", then total := base + bonus + overtime -
    /// deduction. An amount that is not a number leaves the total as it was, silently.
    void BitBtn8Click();
    /// Year, month and date of today; every other field emptied (the amounts then read "0").
    void reset();
    /// Shows the current row of a list of x_xzgzb: the stored total last, so it is the one
    /// shown.
    void load(const SharedQuery &row);
    /// The record of the fields: employee number and name required (their messages), every
    /// number and the date converted (a bad one throws ConversionError), a month outside 1 to
    /// 12 refused. The total is stored as shown.
    AdminWageRecord read() const;

private:
    bool m_computing = false;
};
