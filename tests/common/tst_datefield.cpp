// riridivu - piece-rate and hourly wage program
#include <common/brdateform.h>
#include <common/clock.h>
#include <common/datefield.h>
#include <common/messages.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <stdexcept>

namespace {

/// Runs `drive` on the date picker once it is the active modal window, and cancels the
/// picker if `drive` left it open (a failed check must not leave the test hanging).
class PickerDriver
{
public:
    // The timer starts here, so each test builds the driver before the click that opens the modal
    // picker. That click returns only once the picker has closed, which the checks right after
    // each click rely on. The 10 ms timeouts that run poll are therefore delivered while the
    // picker is open.
    explicit PickerDriver(std::function<void(TBrDateForm *)> drive) : m_drive(std::move(drive))
    {
        m_timer.setInterval(10);
        // The lambda captures this, so the driver must stay where it was built until its picker
        // has been handled. Each test keeps it as a local that outlives the click.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Counts the pickers that were driven. poll stops the timer before counting and nothing
    // restarts it, so one driver handles at most one picker and opened() is 0 or 1.
    int opened() const { return m_opened; }
    /// The last picker driven; null once it has been freed.
    TBrDateForm *form() const { return m_form; }

private:
    void poll()
    {
        // Any other modal window, a hidden picker or no modal window at all leaves the timer
        // running, so polling goes on until a shown TBrDateForm is in front.
        auto *form = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        // The timer stops before the drive runs. QTest's key and mouse calls process events, and a
        // timeout arriving inside them would otherwise re-enter poll on the same picker.
        m_timer.stop();
        ++m_opened;
        m_form = form;
        // Keys go to the focus widget; on a loaded machine it reaches the picker a little after
        // the picker shows.
        if (QTest::qWaitForWindowActive(form) && QTest::qWaitFor([form] {
                return form && form->isAncestorOf(QApplication::focusWidget());
            }))
            m_drive(form);
        // A failed QCOMPARE or QVERIFY returns early from the drive and can leave the picker open.
        // Rejecting it lets the blocked click return. m_form is a QPointer, so a picker already
        // freed reads as null and is left alone.
        if (m_form && m_form->isVisible())
            m_form->reject();
    }

    std::function<void(TBrDateForm *)> m_drive;
    QTimer m_timer;
    // Goes null when the picker is destroyed, so QTRY_VERIFY(!driver.form()) can wait for a closed
    // picker to be freed.
    QPointer<TBrDateForm> m_form;
    int m_opened = 0;
};

/// A work window with a date pair between two plain edits.
struct DateWindow
{
    // Both fields get the same mode. The object names passed here are the names buttonFollowsFocus
    // reads back from edit() and button().
    explicit DateWindow(ButtonMode mode = ButtonMode::OnFocus)
    {
        // Layout order (before, from, to, after) is also the focus chain that buttonFollowsFocus
        // walks with Tab and Backtab.
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        from = new TDateField(QStringLiteral("Edit1"), QStringLiteral("BitBtn1"), &window, mode);
        to = new TDateField(QStringLiteral("Edit2"), QStringLiteral("BitBtn2"), &window, mode);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(from);
        layout->addWidget(to);
        layout->addWidget(after);
    }

    // Returns false when the window never becomes active; every caller wraps it in QVERIFY.
    bool showActive()
    {
        window.show();
        return activate();
    }

    // The offscreen platform has no window manager to hand the keyboard back to the window
    // when a dialog closes; a desktop does it.
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit *before = nullptr;
    TDateField *from = nullptr;
    TDateField *to = nullptr;
    QLineEdit *after = nullptr;
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

// A missing label yields a text naming it rather than an empty string, so a failed QCOMPARE shows
// which label the picker lacked.
QString labelText(const TBrDateForm *form, const char *name)
{
    const auto *label = form->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Double-clicks the cell of `day` in the calendar shown; a day from 13 to 28 appears once.
bool doubleClickDay(TBrDateForm *form, int day)
{
    // Looks up the table inside QCalendarWidget by the object name that QCalendarWidget gives it.
    // If the view is absent this returns false, and the caller's QVERIFY fails.
    auto *view = form->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!view)
        return false;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Matches the cell's displayed number while scanning rows top to bottom. The first
            // match wins, so a day that also appears as a leading or trailing day of a
            // neighbouring month could hit the wrong month; the test passes 15.
            if (index.data().toString() == QString::number(day)) {
                // A double-click arrives as a click followed by the double-click event.
                const QPoint centre = view->visualRect(index).center();
                // The single click selects the day, and the double click after it at the same
                // point activates that day.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
                return true;
            }
        }
    }
    return false;
}

} // namespace

/// The date picker dialog and the date fields that open it.
class TestDateField : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonFollowsFocus();
    void buttonShownAtStartHidesOnceLeft();
    void pickerResult_data();
    void pickerResult();
    void stepsClampTheDay_data();
    void stepsClampTheDay();
    void pickedReceiverMovesFocusOn();
    void errorInReceiverStillHidesButton();
    void alwaysVisibleButton();
};

void TestDateField::init()
{
    // Pins "today" to 5 March 2024, 10:30 for every test. The pickers below open on that date and
    // the expected texts are built from it; cleanup passes an invalid QDateTime to end the
    // pinning.
    SetClockForTest(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
}

void TestDateField::cleanup()
{
    SetClockForTest(QDateTime());
}

void TestDateField::buttonFollowsFocus()
{
    DateWindow w;
    QPushButton *button = w.from->button();
    QCOMPARE(button->objectName(), QStringLiteral("BitBtn1"));
    QCOMPARE(w.from->edit()->objectName(), QStringLiteral("Edit1"));
    QCOMPARE(button->text(), QStringLiteral(">>>"));
    QVERIFY(w.showActive());
    w.before->setFocus();
    QTRY_COMPARE(focused(), w.before);
    // With the focus in the plain edit before the pair, neither field's button is shown yet.
    QVERIFY(!button->isVisible());
    QVERIFY(!w.to->button()->isVisible());

    // Entering the edit shows the button; tabbing onto the button keeps it.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), w.from->edit());
    QVERIFY(button->isVisible());
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), button);
    QVERIFY(button->isVisible());

    // Leaving the button for the next field hides it and shows the next field's button.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), w.to->edit());
    QVERIFY(!button->isVisible());
    QVERIFY(w.to->button()->isVisible());

    // Another window taking the keyboard is not leaving the field.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(w.to->button()->isVisible());
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_COMPARE(focused(), w.to->edit());
    QVERIFY(w.to->button()->isVisible());

    // Back into the first edit with the mouse, then away with the mouse.
    QTest::mouseClick(w.from->edit(), Qt::LeftButton);
    QCOMPARE(focused(), w.from->edit());
    QVERIFY(button->isVisible());
    QVERIFY(!w.to->button()->isVisible());
    QTest::mouseClick(w.after, Qt::LeftButton);
    QCOMPARE(focused(), w.after);
    QVERIFY(!button->isVisible());

    // The hidden button is skipped on the way back.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), w.to->edit());
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), w.from->edit());
}

// A button shown by hand before the window appears stays up while the focus moves among other
// widgets. It hides only after its own field has taken the focus and then lost it.
void TestDateField::buttonShownAtStartHidesOnceLeft()
{
    DateWindow w;
    w.from->button()->show();
    QVERIFY(w.showActive());
    w.before->setFocus();
    QTRY_COMPARE(focused(), w.before);
    QVERIFY(w.from->button()->isVisible());
    w.after->setFocus();
    QVERIFY(w.from->button()->isVisible());

    w.from->edit()->setFocus();
    w.after->setFocus();
    QCOMPARE(focused(), w.after);
    QVERIFY(!w.from->button()->isVisible());
}

// text is what the edit holds before the picker opens, and action is a comma-separated list of
// steps. start is the day the picker shows and result is the edit's text afterwards. start is
// today in every row whatever the edit holds: for example 2024-01-31 with Alt+X and Enter gives
// 2024-04-05, one month on from 5 March.
void TestDateField::pickerResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("result");

    const QDate today(2024, 3, 5);
    QTest::newRow("Enter at once takes today, whatever the edit holds")
        << "2023-07-09" << "enter" << today << "2024-03-05";
    QTest::newRow("Enter at once on an empty edit takes today")
        << "" << "enter" << today << "2024-03-05";
    QTest::newRow("a text that is no date")
        << "abc" << "enter" << today << "2024-03-05";
    QTest::newRow("double-click on a day")
        << "2023-07-09" << "doubleclick15" << today << "2024-03-15";
    QTest::newRow("arrow to the next day, then OK")
        << "2023-07-31" << "right+ok" << today << "2024-03-06";
    QTest::newRow("next month by its key, then Enter")
        << "2024-01-31" << "alt+x,enter" << today << "2024-04-05";
    QTest::newRow("Esc leaves the edit")
        << "2023-07-09" << "escape" << today << "2023-07-09";
    QTest::newRow("close button leaves a text that is no date")
        << "abc" << "cancel" << today << "abc";
    QTest::newRow("a day chosen, then Esc")
        << "" << "right,escape" << today << "";
}

void TestDateField::pickerResult()
{
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(QDate, start);
    QFETCH(QString, result);

    DateWindow w;
    w.from->edit()->setText(text);
    QStringList textsWhenPicked;
    // The receiver checks the emitted date against result and records the edit's text at that
    // moment. Matching result shows the edit is already written when picked fires.
    connect(w.from, &TDateField::picked, w.from, [&](const QDate &date) {
        QCOMPARE(date, QDate::fromString(result, Qt::ISODate));
        textsWhenPicked << w.from->edit()->text();
    });
    QVERIFY(w.showActive());
    // With the default OnFocus mode the button appears only once the edit has the focus, so the
    // click has to come first.
    QTest::mouseClick(w.from->edit(), Qt::LeftButton);
    QVERIFY(w.from->button()->isVisible());

    QDate startShown;
    QStringList labelsShown;
    bool calendarFocused = false;
    // Runs inside the click on the button below, so capturing the test's locals by reference is
    // enough.
    PickerDriver driver([&](TBrDateForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("选择日期"));
        QCOMPARE(form->parentWidget(), &w.window);
        startShown = form->SelectedDate();
        // The three labels hold year, month and day as plain numbers without leading zeros, for
        // example 2024, 3 and 5.
        labelsShown = {labelText(form, "nf"), labelText(form, "yf"), labelText(form, "rq")};
        const auto *calendar = form->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
        // The focus arrives with the window's activation, which a loaded machine delays.
        QTRY_VERIFY(calendar && calendar->hasFocus());
        calendarFocused = true;
        const auto click = [form](const char *name) {
            QTest::mouseClick(form->findChild<QPushButton *>(QLatin1String(name)),
                              Qt::LeftButton);
        };
        // Each step keys into whatever holds the focus at that moment. "right+ok" is one step,
        // distinct from "right", that moves a day and then presses the OK button.
        for (const QString &step : action.split(QLatin1Char(','))) {
            if (step == QLatin1String("enter"))
                QTest::keyClick(focused(), Qt::Key_Return);
            else if (step == QLatin1String("escape"))
                QTest::keyClick(focused(), Qt::Key_Escape);
            else if (step == QLatin1String("right"))
                QTest::keyClick(focused(), Qt::Key_Right);
            else if (step == QLatin1String("right+ok")) {
                QTest::keyClick(focused(), Qt::Key_Right);
                click("OKBtn");
            } else if (step == QLatin1String("alt+x"))
                QTest::keyClick(focused(), Qt::Key_X, Qt::AltModifier);
            else if (step == QLatin1String("cancel"))
                click("cancelBtn");
            else if (step == QLatin1String("doubleclick15"))
                QVERIFY(doubleClickDay(form, 15));
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        // Every action list ends by closing the picker, whether by Enter, a double-click, OK,
        // Escape or the close button.
        QVERIFY(!form->isVisible());
    });

    // Blocks until the picker closes, so the checks that follow see its outcome.
    QTest::mouseClick(w.from->button(), Qt::LeftButton);
    QCOMPARE(driver.opened(), 1);
    QCOMPARE(startShown, start);
    QCOMPARE(labelsShown, QStringList({QString::number(start.year()),
                                       QString::number(start.month()),
                                       QString::number(start.day())}));
    QVERIFY(calendarFocused);

    QCOMPARE(w.from->edit()->text(), result);
    // Escape at the end of the list or the close button means no choice was made: picked must not
    // fire and the edit keeps its old text. "right,escape" moves a day and still leaves "" in the
    // edit.
    const bool chosen = !action.endsWith(QLatin1String("escape")) && action != "cancel";
    QCOMPARE(textsWhenPicked, chosen ? QStringList{result} : QStringList{});
    // The closed picker is freed later, so this waits until the QPointer in the driver goes null.
    QTRY_VERIFY(!driver.form());

    // Whatever the outcome, the button is gone and the edit has the keyboard again.
    QVERIFY(w.activate());
    QCOMPARE(focused(), w.from->edit());
    QVERIFY(!w.from->button()->isVisible());
}

// Alt+X and Alt+S step a month forward and back, Alt+N and Alt+P a year. A day that does not exist
// in the target month becomes that month's last day: 31 Jan 2024 plus a month gives 29 Feb 2024,
// and 29 Feb 2024 plus a year gives 28 Feb 2025.
void TestDateField::stepsClampTheDay_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("expected");

    const int nextMonth = Qt::Key_X;
    const int prevMonth = Qt::Key_S;
    const int nextYear = Qt::Key_N;
    const int priorYear = Qt::Key_P;
    QTest::newRow("31 Jan + month, leap year") << QDate(2024, 1, 31) << nextMonth
                                               << QDate(2024, 2, 29);
    QTest::newRow("31 Jan + month") << QDate(2023, 1, 31) << nextMonth << QDate(2023, 2, 28);
    QTest::newRow("31 Mar - month, leap year") << QDate(2024, 3, 31) << prevMonth
                                               << QDate(2024, 2, 29);
    QTest::newRow("31 May - month") << QDate(2023, 5, 31) << prevMonth << QDate(2023, 4, 30);
    QTest::newRow("December + month") << QDate(2024, 12, 15) << nextMonth
                                      << QDate(2025, 1, 15);
    QTest::newRow("January - month") << QDate(2024, 1, 10) << prevMonth << QDate(2023, 12, 10);
    QTest::newRow("29 Feb + year") << QDate(2024, 2, 29) << nextYear << QDate(2025, 2, 28);
    QTest::newRow("29 Feb - year") << QDate(2024, 2, 29) << priorYear << QDate(2023, 2, 28);
    QTest::newRow("- year keeps the day") << QDate(2025, 8, 31) << priorYear
                                          << QDate(2024, 8, 31);
}

void TestDateField::stepsClampTheDay()
{
    QFETCH(QDate, start);
    QFETCH(int, key);
    QFETCH(QDate, expected);

    // The picker is driven alone here, with no field opening it.
    TBrDateForm form;
    form.setSelectedDate(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The step takes effect at once, so Enter right after it picks the new day.
    QTest::keyClick(focused(), static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(form.SelectedDate(), expected);
    QCOMPARE(labelText(&form, "nf"), QString::number(expected.year()));
    QCOMPARE(labelText(&form, "yf"), QString::number(expected.month()));
    QCOMPARE(labelText(&form, "rq"), QString::number(expected.day()));
    // A step changes the date but never closes the picker.
    QVERIFY(form.isVisible());
}

void TestDateField::pickedReceiverMovesFocusOn()
{
    DateWindow w;
    w.to->edit()->setText(QStringLiteral("2024-03-31"));
    // The receiver moves the focus on to the second field. The checks below show the first field
    // does not take it back when the picker closes.
    connect(w.from, &TDateField::picked, w.to->edit(), [&] { w.to->edit()->setFocus(); });
    QVERIFY(w.showActive());
    QTest::mouseClick(w.from->edit(), Qt::LeftButton);

    // Key_Enter, the keypad key, picks today just as Return does in the other tests.
    PickerDriver driver([](TBrDateForm *) { QTest::keyClick(focused(), Qt::Key_Enter); });
    QTest::mouseClick(w.from->button(), Qt::LeftButton);
    QCOMPARE(driver.opened(), 1);
    QCOMPARE(w.from->edit()->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(w.from->date(), QDate(2024, 3, 5));
    QCOMPARE(w.to->edit()->text(), QStringLiteral("2024-03-31"));
    QVERIFY(w.activate());
    QCOMPARE(focused(), w.to->edit());
    QVERIFY(!w.from->button()->isVisible());
    QVERIFY(w.to->button()->isVisible());
}

void TestDateField::errorInReceiverStillHidesButton()
{
    // Collects the messages raised during the test; the checks below read how many there were and
    // of which kind.
    MessageResponder responder;
    DateWindow w;
    // The edit is already written before the receiver throws. The exception ends up as exactly one
    // error message, and the button still hides.
    connect(w.from, &TDateField::picked, w.from, [] { throw std::runtime_error("boom"); });
    QVERIFY(w.showActive());
    QTest::mouseClick(w.from->edit(), Qt::LeftButton);

    PickerDriver driver([](TBrDateForm *) { QTest::keyClick(focused(), Qt::Key_Return); });
    QTest::mouseClick(w.from->button(), Qt::LeftButton);
    QCOMPARE(driver.opened(), 1);
    QCOMPARE(w.from->edit()->text(), QStringLiteral("2024-03-05"));
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.shown().first().kind, QStringLiteral("error"));
    QVERIFY(!w.from->button()->isVisible());
}

void TestDateField::alwaysVisibleButton()
{
    DateWindow w(ButtonMode::Always);
    w.from->setButtonCaption(QStringLiteral("选择"));
    QVERIFY(w.showActive());
    QCOMPARE(w.from->button()->text(), QStringLiteral("选择"));
    QVERIFY(w.from->button()->isVisible());
    QVERIFY(w.to->button()->isVisible());

    w.from->edit()->setFocus();
    w.after->setFocus();
    QVERIFY(w.from->button()->isVisible());

    // One picker per key. Escape leaves the edit as it is, then Return writes today, which is why
    // the text checked after the loop is 2024-03-05.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        // A new driver each time, since one driver handles only one picker.
        PickerDriver driver([key](TBrDateForm *) { QTest::keyClick(focused(), key); });
        QTest::mouseClick(w.from->button(), Qt::LeftButton);
        QCOMPARE(driver.opened(), 1);
        QTRY_VERIFY(!driver.form());
        QVERIFY(w.from->button()->isVisible());
    }
    QCOMPARE(w.from->edit()->text(), QStringLiteral("2024-03-05"));

    // The same picker from an edit and button that a window lays out itself.
    QLineEdit edit(&w.window);
    QPushButton button(QStringLiteral("日期"), &w.window);
    // AttachDatePicker wires an edit and a button that the window lays out itself. The link it
    // returns emits picked, which the spy records.
    QSignalSpy picked(AttachDatePicker(&edit, &button, ButtonMode::Always),
                      &TDatePickerLink::picked);
    // The edit's date is ignored: the picker starts at today, 2024-03-05, and Alt+N then gives
    // 2025-03-05, which lands in the edit and in the one picked signal.
    edit.setText(QStringLiteral("2020-02-29"));
    PickerDriver driver([](TBrDateForm *) {
        QTest::keyClick(focused(), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(focused(), Qt::Key_Return);
    });
    button.click();
    QCOMPARE(edit.text(), QStringLiteral("2025-03-05"));
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toDate(), QDate(2025, 3, 5));
}

QTEST_MAIN(TestDateField)
#include "tst_datefield.moc"
