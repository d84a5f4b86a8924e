// riridivu - piece-rate and hourly wage program
#include "summaryperiod.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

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
    m_monthInputs = {yearLabel, m_spinEdit1, monthLabel, m_spinEdit2};
    m_dateInputs = {fromLabel, m_from, toLabel, m_to};
    showMode(true);

    connect(m_from, &TDateField::picked, this,
            [this] { m_to->edit()->setFocus(Qt::OtherFocusReason); });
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
    return byMonth() ? QtySummaryFilter::forMonth(year(), month())
                     : QtySummaryFilter::forDates(m_from->edit()->text(), m_to->edit()->text());
}
