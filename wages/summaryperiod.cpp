// riridivu - piece-rate and hourly wage program
#include "summaryperiod.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <reporting/reportpreview.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds the period chooser of the quantity summary windows and the base those windows share.
// SummaryPeriodBox holds two radio buttons. They switch between a year and month pair of spin
// boxes and a pair of date fields, hiding the group not in use and emitting modeChanged. Its
// filter() turns the visible choice into a QtySummaryFilter. TQtySummaryWindow creates the box and
// a grid bound to the shared query qc1, and a subclass places the grid and status panels through
// addResultArea. The window fills in today's period the first time it is shown, and after a query
// it shows the row count and quantity total, or a report preview.
QLabel *SummaryLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

SummaryPeriodBox::SummaryPeriodBox(const char *fromButton, const char *toButton, QWidget *parent)
    : QGroupBox(QStringLiteral("汇总年月"), parent)
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    m_rb1 = new QRadioButton(QStringLiteral("按月汇总"), this);
    m_rb1->setObjectName(QStringLiteral("rb1"));
    m_rb1->setChecked(true);
    m_rb2 = new QRadioButton(QStringLiteral("按日期段汇总"), this);
    m_rb2->setObjectName(QStringLiteral("rb2"));
    m_spinEdit1 = new QSpinBox(this);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // QSpinBox clamps values to this range, so setToday in a year past 2050 would show 2050.
    m_spinEdit1->setRange(1998, 2050);
    m_spinEdit1->setFixedWidth(72);
    m_spinEdit2 = new QSpinBox(this);
    m_spinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    m_spinEdit2->setRange(1, 12);
    m_spinEdit2->setFixedWidth(52);
    m_from = new TDateField(QStringLiteral("Edit1"), QString::fromLatin1(fromButton), this);
    m_to = new TDateField(QStringLiteral("Edit2"), QString::fromLatin1(toButton), this);
    for (TDateField *f : {m_from, m_to})
        f->edit()->setFixedWidth(96);

    QLabel *yearLabel = SummaryLabel("Label1", QStringLiteral("输出数据年份"), this);
    QLabel *monthLabel = SummaryLabel("Label2", QStringLiteral("输出数据月份"), this);
    QLabel *fromLabel = SummaryLabel("Label3", QStringLiteral("日期从"), this);
    QLabel *toLabel = SummaryLabel("Label4", QStringLiteral("到"), this);
    row->addWidget(m_rb1);
    row->addWidget(m_rb2);
    row->addSpacing(8);
    row->addWidget(yearLabel);
    row->addWidget(m_spinEdit1);
    row->addWidget(monthLabel);
    row->addWidget(m_spinEdit2);
    row->addWidget(fromLabel);
    row->addWidget(m_from);
    row->addWidget(toLabel);
    row->addWidget(m_to);
    row->addStretch(1);
    // showMode toggles only these lists. A widget added to the row for one mode must also be added
    // here, or it stays visible in both modes.
    m_monthInputs = {yearLabel, m_spinEdit1, monthLabel, m_spinEdit2};
    m_dateInputs = {fromLabel, m_from, toLabel, m_to};
    // This is called directly because rb1 was checked before the toggled connection below existed,
    // so no signal sets the first visibility.
    showMode(true);

    // Once the start date is picked, focus moves to the end date's edit, so the range is entered
    // in order.
    connect(m_from, &TDateField::picked, this,
            [this] { FocusField(m_to->edit()); });
    // Only rb1 is connected. Sibling radio buttons are auto-exclusive, so checking rb2 unchecks
    // rb1 and fires this lambda with false.
    connect(m_rb1, &QRadioButton::toggled, this, [this](bool checked) {
        showMode(checked);
        emit modeChanged(checked);
    });
}

void SummaryPeriodBox::showMode(bool byMonth)
{
    for (QWidget *w : std::as_const(m_monthInputs))
        w->setVisible(byMonth);
    for (QWidget *w : std::as_const(m_dateInputs))
        w->setVisible(!byMonth);
}

void SummaryPeriodBox::setToday()
{
    const QDate today = Today();
    m_spinEdit1->setValue(today.year());
    m_spinEdit2->setValue(today.month());
    m_from->edit()->setText(DateToStr(today));
    m_to->edit()->setText(DateToStr(today));
}

bool SummaryPeriodBox::byMonth() const
{
    return m_rb1->isChecked();
}

int SummaryPeriodBox::year() const
{
    return m_spinEdit1->value();
}

int SummaryPeriodBox::month() const
{
    return m_spinEdit2->value();
}

QtySummaryFilter SummaryPeriodBox::filter() const
{
    // In date mode the two texts are passed as typed, with no parsing or order check here. The
    // year and month are ignored in that mode.
    return byMonth() ? QtySummaryFilter::forMonth(year(), month())
                     : QtySummaryFilter::forDates(m_from->edit()->text(), m_to->edit()->text());
}

TQtySummaryWindow::TQtySummaryWindow(const QString &objectName, const QString &caption,
                                     const char *fromButton, const char *toButton,
                                     QWidget *parent)
    : TWorkWindow(objectName, caption, parent)
{
    setOwnedQueries({QStringLiteral("qc1")});
    resize(980, 600);
    m_period = new SummaryPeriodBox(fromButton, toButton, this);
    m_dbGrid1 = new TDbGrid(this);
}

void TQtySummaryWindow::addResultArea(QVBoxLayout *layout)
{
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    // The grid reads the shared qc1 that clearResult closes and the print queries fill. This step
    // relies on the constructor having created m_dbGrid1.
    m_dbGrid1->setQuery(&dbhouse().query(QStringLiteral("qc1")));
    layout->addWidget(m_dbGrid1, 1);
    m_sb1 = new StatusPanels(4, 130, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    // Panels 0 and 2 hold fixed captions. Panels 1 and 3 take the count and total that showTotals
    // writes and clearResult blanks.
    m_sb1->setPanelText(0, QStringLiteral("总记录数："));
    m_sb1->setPanelText(2, QStringLiteral("总数量："));
    layout->addWidget(m_sb1);
}

void TQtySummaryWindow::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // A show event arrives every time the window is shown again. The flag places the window and
    // sets today's period only once, so later shows keep the period the user entered.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TQtySummaryWindow::FormShow()
{
    placeAtChildPosition();
    m_period->setToday();
}

void TQtySummaryWindow::clearResult()
{
    dbhouse().query(QStringLiteral("qc1")).close();
    m_dbGrid1->refresh();
    m_sb1->setPanelText(1, QString());
    m_sb1->setPanelText(3, QString());
}

void TQtySummaryWindow::showTotals(const QtySummaryTotals &totals)
{
    m_dbGrid1->refresh();
    m_sb1->setPanelText(1, IntToStr(totals.rows));
    m_sb1->setPanelText(3, QuantityText(totals.quantity));
}

void TQtySummaryWindow::previewPrint(const QtySummaryTotals &totals,
                                     const QString &emptyMessage, ReportLayout layout)
{
    showTotals(totals);
    // The count and total are still written first, so with no rows the panels show 0 beside the
    // message and no preview opens.
    if (totals.rows == 0) {
        MessageBox(emptyMessage, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    SharedQuery &qc1 = dbhouse().query(QStringLiteral("qc1"));
    // The report item qny gets its year and month text from qc1's current data.
    layout.setItemText(QStringLiteral("qny"), PrintYearMonth(qc1));
    const ReportData data = QtySummaryReportData(qc1);
    m_dbGrid1->refresh();
    ShowReportPreview(this, layout, data);
}
