// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

/// The program's calendar dialog: the user picks a day and the caller reads SelectedDate().
///
/// exec() returns QDialog::Accepted (1) for "确定" (Enter, a double-click on a day) and
/// QDialog::Rejected for "关闭" (Esc). The dialog starts on Today(); a caller that wants
/// another start day sets it before exec().
class TBrDateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBrDateForm(QWidget *parent = nullptr);

    /// The day the calendar stands on.
    QDate SelectedDate() const;
    /// Moves the calendar to `date`; an invalid date is ignored.
    void setSelectedDate(const QDate &date);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TBrDateForm)

    void stepMonths(int months);
    void stepYears(int years);
    void refreshLabels();
    void centreOnScreen();

    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_year = nullptr;
    QLabel *m_month = nullptr;
    QLabel *m_day = nullptr;
    QPushButton *m_okButton = nullptr;
};
