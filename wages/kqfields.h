// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

struct ListedRow;

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

/// One attendance row as the entry tab and the edit dialog write it.
struct AttendanceRecord
{
    int nf = 0;
    int yf = 0;
    QString ygbh;
    QString ygxm;
    QString bmmc;
    double kqts = 0;
    double je = 0;
    QDateTime rq;
    QString bzsm;
};

/// Inserts a row typed on the entry tab: its full-attendance days are x_kqcs's of now, its
/// operator CurrentOperator.
void InsertAttendanceRow(const AttendanceRecord &record);
/// Rewrites the list's row, named as the list read it, with the record; its full-attendance
/// days and operator stay. A row changed or removed elsewhere meanwhile throws RowChangedError.
void UpdateAttendanceRow(const ListedRow &row, const AttendanceRecord &record);

/// The attendance fields that the entry tab and the edit dialog share: year Edit3, month
/// Edit4, date Edit10 with ">>>" BitBtn11, employee number Edit1 with "选择" BitBtn6, name
/// Edit2, days Edit5, bonus Edit13, remark ebzsm and the hidden department Edit9. The days
/// field fills the bonus by FullAttendanceBonus as it changes.
class TAttendanceFields : public QObject
{
    Q_OBJECT

public:
    /// The widgets are children of parent, laid out in grid.
    TAttendanceFields(QWidget *parent, QGridLayout *grid);

    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QPushButton *BitBtn11 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn6 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit13 = nullptr;
    QLineEdit *ebzsm = nullptr;
    QLineEdit *Edit9 = nullptr;

    /// The record of the fields: the required ones checked in order, each empty one refused
    /// with its message; every number and date converted (a bad one throws ConversionError);
    /// a month outside 1 to 12 refused. An empty bonus counts as 0 when emptyBonusIsZero.
    /// A number other than storedNumber (the row's own, when editing) must name an employee
    /// of the list, else the save is refused; the record then takes the list's number, name
    /// and department, whatever the fields show.
    AttendanceRecord read(bool emptyBonusIsZero, const QString &storedNumber = QString()) const;

private:
    /// "选择": the employee by number, name or initials.
    void BitBtn6Click();
    void Edit5Change();

    QWidget *m_parent;
};
