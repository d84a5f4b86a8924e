// riridivu - piece-rate and hourly wage program
#include "brdateform.h"

#include "clickgate.h"
#include "clock.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QVBoxLayout>

namespace {

QLabel *addLabel(QHBoxLayout *row, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    row->addWidget(label);
    return label;
}

} // namespace

TBrDateForm::TBrDateForm(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *dateRow = new QHBoxLayout;
    m_year = addLabel(dateRow, QStringLiteral("nf"));
    addLabel(dateRow, QString(), QStringLiteral("年"));
    m_month = addLabel(dateRow, QStringLiteral("yf"));
    addLabel(dateRow, QString(), QStringLiteral("月"));
    m_day = addLabel(dateRow, QStringLiteral("rq"));
    addLabel(dateRow, QString(), QStringLiteral("日"));
    dateRow->addStretch();
    layout->addLayout(dateRow);

    m_calendar = new QCalendarWidget;
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    // Only the day names; the program's own locale rules (dates, numbers) are not touched.
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The form's own buttons step months and years.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setGridVisible(true);
    m_calendar->setSelectedDate(Today());
    layout->addWidget(m_calendar);

    const auto addButton = [this](QHBoxLayout *row, const char *name, const QString &caption) {
        auto *button = new QPushButton(caption);
        button->setObjectName(QLatin1String(name));
        GateButton(button);
        button->installEventFilter(this);
        row->addWidget(button);
        return button;
    };
    auto *stepRow = new QHBoxLayout;
    auto *priorYear = addButton(stepRow, "prioryear", QStringLiteral("上年&P"));
    auto *prevMonth = addButton(stepRow, "PrevMonthBtn", QStringLiteral("上月&S"));
    auto *nextMonth = addButton(stepRow, "NextMonthBtn", QStringLiteral("下月&X"));
    auto *nextYear = addButton(stepRow, "nextyear", QStringLiteral("下年&N"));
    layout->addLayout(stepRow);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    m_okButton = addButton(closeRow, "OKBtn", QStringLiteral("确定&Y"));
    auto *cancel = addButton(closeRow, "cancelBtn", QStringLiteral("关闭&C "));
    layout->addLayout(closeRow);
    m_okButton->setDefault(true);

    connect(priorYear, &QPushButton::clicked, this, [this] { stepYears(-1); });
    connect(nextYear, &QPushButton::clicked, this, [this] { stepYears(1); });
    connect(prevMonth, &QPushButton::clicked, this, [this] { stepMonths(-1); });
    connect(nextMonth, &QPushButton::clicked, this, [this] { stepMonths(1); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a day, or Enter inside the calendar, chooses that day.
    connect(m_calendar, &QCalendarWidget::activated, m_okButton, &QPushButton::click);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::refreshLabels);

    refreshLabels();
    centreOnScreen();
}

QDate TBrDateForm::SelectedDate() const
{
    return m_calendar->selectedDate();
}

void TBrDateForm::setSelectedDate(const QDate &date)
{
    if (date.isValid())
        m_calendar->setSelectedDate(date);
}

// A mnemonic (Alt+X) would click its button only after a short press animation, so Alt+X
// followed at once by Enter would choose the day before the step. Click at once instead.
bool TBrDateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (button && !shortcut->isAmbiguous() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TBrDateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refreshLabels();
    m_calendar->setFocus(Qt::ActiveWindowFocusReason);
}

// QDate clamps the day to the end of a shorter month (31 January + 1 month = 28/29
// February, 29 February + 1 year = 28 February), which is what the buttons promise.
void TBrDateForm::stepMonths(int months)
{
    const QDate next = SelectedDate().addMonths(months);
    if (next.isValid())
        m_calendar->setSelectedDate(next);
}

void TBrDateForm::stepYears(int years)
{
    const QDate next = SelectedDate().addYears(years);
    if (next.isValid())
        m_calendar->setSelectedDate(next);
}

void TBrDateForm::refreshLabels()
{
    const QDate date = SelectedDate();
    m_year->setText(QString::number(date.year()));
    m_month->setText(QString::number(date.month()));
    m_day->setText(QString::number(date.day()));
}

void TBrDateForm::centreOnScreen()
{
    const QScreen *screen = parentWidget() ? parentWidget()->screen()
                                           : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    const QRect area = screen->availableGeometry();
    // Placed before the first show, so QDialog does not centre it over its parent instead.
    move(area.center() - QPoint(width() / 2, height() / 2));
}
