// riridivu - piece-rate and hourly wage program
#pragma once

#include "qtysummary.h"

#include <common/workwindow.h>

#include <QGroupBox>
#include <QList>

class QLabel;
class QShowEvent;
class QVBoxLayout;
class StatusPanels;
class TDbGrid;
class QRadioButton;
class QSpinBox;
class TDateField;

/// The "汇总年月" box of the quantity summaries: a wage month (rb1, SpinEdit1, SpinEdit2) or a
/// range of work dates (rb2, Edit1 and Edit2 with their ">>>" pickers).
class SummaryPeriodBox : public QGroupBox
{
    Q_OBJECT

public:
    /// fromButton and toButton: the object names of the two date buttons.
    SummaryPeriodBox(const char *fromButton, const char *toButton, QWidget *parent = nullptr);

    /// Today's month in the spin edits, today's date in both date edits.
    void setToday();
    bool byMonth() const;
    int year() const;
    int month() const;
    /// The period chosen, without further filters; the date texts as typed.
    QtySummaryFilter filter() const;

signals:
    /// rb1 (true) or rb2 (false) was chosen; the controls have switched already.
    void modeChanged(bool byMonth);

private:
    Q_DISABLE_COPY(SummaryPeriodBox)

    void showMode(bool byMonth);

    QRadioButton *m_rb1 = nullptr;
    QRadioButton *m_rb2 = nullptr;
    QSpinBox *m_spinEdit1 = nullptr;
    QSpinBox *m_spinEdit2 = nullptr;
    TDateField *m_from = nullptr;
    TDateField *m_to = nullptr;
    QList<QWidget *> m_monthInputs;
    QList<QWidget *> m_dateInputs;
};

/// A label with its object name, for the summary windows' filter rows.
QLabel *SummaryLabel(const char *name, const QString &text, QWidget *parent);

/// What the employee step and workshop summaries share: the period box, the grid over qc1
/// with its count and total panels, and the month's printout.
class TQtySummaryWindow : public TWorkWindow
{
    Q_OBJECT

public:
    TDbGrid *grid() const { return m_dbGrid1; }

protected:
    TQtySummaryWindow(const QString &objectName, const QString &caption, const char *fromButton,
                      const char *toButton, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    /// The grid DBGrid1 over qc1 and the status bar sb1, at the end of layout.
    void addResultArea(QVBoxLayout *layout);
    /// Closes qc1 and empties the count and total.
    void clearResult();
    void showTotals(const QtySummaryTotals &totals);
    /// After a print query: its figures, and the preview of layout over its rows, or
    /// emptyMessage when it found nothing.
    void previewPrint(const QtySummaryTotals &totals, const QString &emptyMessage,
                      ReportLayout layout);

    SummaryPeriodBox *m_period = nullptr;
    TDbGrid *m_dbGrid1 = nullptr;
    StatusPanels *m_sb1 = nullptr;

private:
    Q_DISABLE_COPY(TQtySummaryWindow)

    void FormShow();

    bool m_shown = false;
};
