// riridivu - piece-rate and hourly wage program
#include <common/clock.h>
#include <common/convert.h>
#include <common/desktop.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Exercises the message module both through its test responder and through real modal boxes, along
// with the handler guard, the test clock and the desktop hook. While a MessageResponder is alive,
// ShowMessage, MessageBox, AskYesNo and ShowErrorBox are recorded in order and answered from its
// queue or its default answer. With no responder, a real QMessageBox appears. whenBoxShows polls
// for that box and reads or closes it, because the call under test blocks until the box is gone.
// Guard runs a callable, turns aborts and thrown errors into shown messages, and returns false
// when any of them occurs. The two metatype declarations let MsgButtons and MsgDefault travel in
// QTest data columns.
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgDefault)

namespace {

/// Polls for a real modal message box and hands it to `act` once it shows.
void whenBoxShows(QTimer &poll, const std::function<void(QPointer<QMessageBox>)> &act)
{
    // The timer keeps firing every 10 ms until a message box is the active modal widget, since the
    // box only appears once the blocking call under test runs its own modal loop.
    poll.setInterval(10);
    // The timer is also the context object, so the connection ends with the caller's QTimer. act
    // is captured by copy so that it outlives this function's return.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, act] {
        // qobject_cast gives null for no modal widget or for a modal widget that is not a
        // QMessageBox. The QPointer becomes null if the box is deleted while act still holds it.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The timer is stopped before act runs, so a box that act leaves open is not handed to act
        // a second time.
        poll.stop();
        act(box);
    });
    poll.start();
}

} // namespace

/// The message module with its test responder, the handler guard, the clock and the
/// desktop calls.
class TstMessages : public QObject
{
    Q_OBJECT

private slots:
    void responderRecordsInOrder();
    void responderAnswers_data();
    void responderAnswers();
    void realBoxHasChineseButtons();
    void shortTextKeepsCaptionWhole_data();
    void shortTextKeepsCaptionWhole();
    void enterChoosesTheDefault_data();
    void enterChoosesTheDefault();
    void guard_data();
    void guard();
    void clockOverride();
    void desktopHook();
};

// Five calls of four kinds are checked in the order they were shown. The two queued answers are
// used only by the two yes/no questions, No first and then Yes.
void TstMessages::responderRecordsInOrder()
{
    MessageResponder r;
    r.answer(IdNo);
    r.answer(IdYes);

    ShowMessage(QStringLiteral("员工编号不能为空！"));
    // A box with only OK must not use up an answer meant for a question.
    QCOMPARE(MessageBox(QStringLiteral("没有您需要查询的数据!"), QStringLiteral("软件提示"),
                        MsgButtons::Ok, MsgIcon::Information),
             int(IdOk));
    // This question takes the first queued answer, IdNo, so AskYesNo returns false. The next
    // question takes IdYes.
    QVERIFY(!AskYesNo(QStringLiteral("确定删除吗？")));
    QVERIFY(AskYesNo(QStringLiteral("确定清空吗？"), QStringLiteral("提示")));
    ShowErrorBox(QStringLiteral("“x”不是有效的整数。"));

    const QList<MessageResponder::Shown> shown = r.shown();
    QCOMPARE(shown.size(), 5);
    const QStringList kinds{"message", "box", "box", "box", "error"};
    // ShowMessage and ShowErrorBox carry the program title. AskYesNo with no caption gets the
    // question caption, and with a caption it keeps the one given.
    const QStringList captions{AppTitle, "软件提示", "询问", "提示", AppTitle};
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i].kind, kinds[i]);
        QCOMPARE(shown[i].caption, captions[i]);
    }
    QCOMPARE(r.texts().first(), QStringLiteral("员工编号不能为空！"));
    QCOMPARE(r.lastText(), QStringLiteral("“x”不是有效的整数。"));
    QCOMPARE(r.count(), 5);

    // clear empties the record, and lastText then returns a null QString.
    r.clear();
    QCOMPARE(r.count(), 0);
    QCOMPARE(r.lastText(), QString());
}

void TstMessages::responderAnswers_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<int>("queued"); // 0: nothing queued
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("expected");

    // With nothing queued, the default answer decides. A queued answer wins over the default, as
    // in the ok/cancel and three-button rows.
    QTest::newRow("yes/no default") << MsgButtons::YesNo << 0 << int(IdYes) << int(IdYes);
    QTest::newRow("yes/no default no") << MsgButtons::YesNo << 0 << int(IdNo) << int(IdNo);
    // An answer the buttons lack is mapped onto them: Ok on yes/no gives Yes, Yes on ok/cancel
    // gives Ok, No on ok/cancel gives Cancel, and an OK-only box returns Ok whatever is queued.
    QTest::newRow("yes/no queued ok") << MsgButtons::YesNo << int(IdOk) << int(IdNo)
                                      << int(IdYes);
    QTest::newRow("ok/cancel default yes") << MsgButtons::OkCancel << 0 << int(IdYes)
                                           << int(IdOk);
    QTest::newRow("ok/cancel queued no") << MsgButtons::OkCancel << int(IdNo) << int(IdYes)
                                         << int(IdCancel);
    QTest::newRow("three buttons cancel") << MsgButtons::YesNoCancel << int(IdCancel)
                                          << int(IdYes) << int(IdCancel);
    QTest::newRow("three buttons no") << MsgButtons::YesNoCancel << int(IdNo) << int(IdYes)
                                      << int(IdNo);
    QTest::newRow("ok only") << MsgButtons::Ok << int(IdNo) << int(IdNo) << int(IdOk);
}

void TstMessages::responderAnswers()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(int, queued);
    QFETCH(int, defaultAnswer);
    QFETCH(int, expected);

    MessageResponder r;
    r.setDefaultAnswer(defaultAnswer);
    // Zero means nothing is queued, so only the default answer decides.
    if (queued != 0)
        r.answer(queued);
    QCOMPARE(MessageBox("?", "询问", buttons, MsgIcon::Question), expected);
}

void TstMessages::realBoxHasChineseButtons()
{
    // No responder: a real modal box; a timer reads it and clicks "否".
    QStringList labels;
    QString caption;
    QTimer poll;
    // The box is read and closed from the timer while AskYesNo blocks in its modal loop. If no
    // button reads 否, the box is rejected so the test cannot hang.
    whenBoxShows(poll, [&](QPointer<QMessageBox> box) {
        caption = box->windowTitle();
        QAbstractButton *no = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            labels.append(b->text());
            if (b->text() == QStringLiteral("否"))
                no = b;
        }
        if (no)
            no->click();
        else
            box->reject();
    });

    const bool yes = AskYesNo(QStringLiteral("确定删除吗？"));
    QVERIFY(!yes);
    QCOMPARE(caption, QStringLiteral("询问"));
    // Both lists are sorted because the platform's button layout, not the test, sets the order of
    // buttons().
    labels.sort();
    QStringList expected{QStringLiteral("是"), QStringLiteral("否")};
    expected.sort();
    QCOMPARE(labels, expected);
}

void TstMessages::shortTextKeepsCaptionWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("message") << 0 << AppTitle;
    QTest::newRow("box with an icon") << 1 << QStringLiteral("软件提示");
    QTest::newRow("question") << 2 << QStringLiteral("询问");
    QTest::newRow("error") << 3 << AppTitle;
}

void TstMessages::shortTextKeepsCaptionWhole()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);

    // A one-character text: the box is as narrow as it gets. The title bar must still hold
    // the caption in a bold font beside the window manager's icon and three buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The 150 pixels stand for the window manager's icon and three title-bar buttons. For example,
    // a caption 100 px wide in bold needs a frame at least 250 px wide.
    const int needed = QFontMetrics(bold).horizontalAdvance(caption) + 150;
    int width = 0;
    QString shownCaption;
    QTimer poll;
    whenBoxShows(poll, [&](QPointer<QMessageBox> box) {
        // Waiting for exposure gives the box its final frame geometry, decoration included. The
        // box is checked again before reject because the wait runs the event loop.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        width = box->frameGeometry().width();
        shownCaption = box->windowTitle();
        if (box)
            box->reject();
    });
    const QString text = QStringLiteral("好");
    // Each kind goes through a different entry point. Cases 0 and 3 take no caption, and their
    // rows expect AppTitle.
    switch (kind) {
    case 0:
        ShowMessage(text);
        break;
    case 1:
        MessageBox(text, caption, MsgButtons::Ok, MsgIcon::Information);
        break;
    case 2:
        AskYesNo(text, caption);
        break;
    case 3:
        ShowErrorBox(text);
        break;
    }
    QCOMPARE(shownCaption, caption);
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TstMessages::enterChoosesTheDefault_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgDefault>("defaultButton");
    QTest::addColumn<int>("expected");

    // First makes the first button the Enter default. Decline makes the refusing button the
    // default: No on yes/no and on three buttons, and Cancel on ok/cancel. An OK-only box has
    // nothing to decline, so Ok stays.
    QTest::newRow("question") << MsgButtons::YesNo << MsgDefault::First << int(IdYes);
    QTest::newRow("destructive question") << MsgButtons::YesNo << MsgDefault::Decline
                                          << int(IdNo);
    QTest::newRow("destructive ok/cancel") << MsgButtons::OkCancel << MsgDefault::Decline
                                           << int(IdCancel);
    QTest::newRow("destructive, three buttons") << MsgButtons::YesNoCancel
                                                << MsgDefault::Decline << int(IdNo);
    QTest::newRow("ok only") << MsgButtons::Ok << MsgDefault::Decline << int(IdOk);
}

void TstMessages::enterChoosesTheDefault()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgDefault, defaultButton);
    QFETCH(int, expected);

    // A real box: Enter pressed on it.
    QTimer poll;
    whenBoxShows(poll, [](QPointer<QMessageBox> box) {
        QVERIFY(QTest::qWaitForWindowActive(box));
        // Enter goes to whatever has the focus inside the box, the way a user's key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A box that Enter left open must not hang the test.
        if (box && box->isVisible())
            box->reject();
    });
    // The same call is answered first by the real box's Enter default and then by the responder,
    // and both must give the same result.
    QCOMPARE(MessageBox("?", "询问", buttons, MsgIcon::Question, defaultButton), expected);

    // The responder presses Enter the same way and tells the default.
    MessageResponder r;
    // PressEnter makes the responder answer with the button the box would take on Enter. It
    // records that button as the shown entry's defaultButton.
    r.answer(MessageResponder::PressEnter);
    QCOMPARE(MessageBox("?", "询问", buttons, MsgIcon::Question, defaultButton), expected);
    QCOMPARE(r.shown().constFirst().defaultButton, expected);
}

void TstMessages::guard_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("texts");

    // 0 runs to the end, 1 shows a message and aborts, 2 database error, 3 conversion
    // error, 4 something that is no std::exception.
    QTest::newRow("normal") << 0 << true << QStringList() << QStringList();
    QTest::newRow("silent abort") << 1 << false << QStringList{"message"}
                                  << QStringList{"员工编号不能为空！"};
    QTest::newRow("database error") << 2 << false << QStringList{"error"}
                                    << QStringList{"no such table: ryk"};
    QTest::newRow("conversion error") << 3 << false << QStringList{"error"}
                                      << QStringList{"“12a”不是有效的整数。"};
    QTest::newRow("unknown error") << 4 << false << QStringList{"error"}
                                   << QStringList{"未知错误"};
}

void TstMessages::guard()
{
    QFETCH(int, kind);
    QFETCH(bool, completes);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, texts);

    MessageResponder r;
    bool reachedEnd = false;
    // Guard returns true only when the callable runs to its end. reachedEnd shows that a failing
    // step stopped the callable instead of letting it carry on.
    const bool result = Guard([&] {
        switch (kind) {
        case 1:
            ShowMessage(QStringLiteral("员工编号不能为空！"));
            Abort();
        case 2:
            // The text of a database error is shown unchanged in an error box captioned with the
            // program title.
            throw DbError(QStringLiteral("no such table: ryk"));
        case 3:
            // StrToInt throws on text that is not an integer. Guard shows the conversion message,
            // which quotes the bad text.
            StrToInt(QStringLiteral("12a"));
            break;
        case 4:
            // An int is not a std::exception, so Guard shows its generic error text for it.
            throw 42;
        default:
            break;
        }
        reachedEnd = true;
    });

    QCOMPARE(result, completes);
    QCOMPARE(reachedEnd, completes);
    QStringList shownKinds;
    for (const MessageResponder::Shown &s : r.shown())
        shownKinds.append(s.kind);
    QCOMPARE(shownKinds, kinds);
    QCOMPARE(r.texts(), texts);
    // Every message shown from inside Guard carries the program title, whether it is the caller's
    // own message or Guard's error box.
    for (const MessageResponder::Shown &s : r.shown())
        QCOMPARE(s.caption, AppTitle);
}

void TstMessages::clockOverride()
{
    const QDateTime fixed(QDate(2024, 3, 5), QTime(9, 5, 7));
    // SetClockForTest pins Now and Today to this moment. An invalid QDateTime, as below, hands
    // them back to the system clock.
    SetClockForTest(fixed);
    QCOMPARE(Now(), fixed);
    QCOMPARE(Today(), QDate(2024, 3, 5));

    SetClockForTest(QDateTime());
    // Sixty seconds of slack only absorbs the time between the two reads.
    QVERIFY(qAbs(Now().secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(Today(), QDate::currentDate());
}

void TstMessages::desktopHook()
{
    QList<QPair<QString, QString>> calls;
    // While the hook is set, OpenFolder and OpenDocument report a kind and a path to it, which are
    // recorded in call order.
    SetDesktopHookForTest([&](const QString &kind, const QString &path) {
        calls.append({kind, path});
    });
    OpenFolder(QStringLiteral("/tmp/riri test/dyexcel"));
    OpenDocument(QStringLiteral("/tmp/riri test/导出.xls"));
    // An empty function clears the hook, so the lambda's reference to the local calls list is not
    // used after this test returns.
    SetDesktopHookForTest({});

    const QList<QPair<QString, QString>> expected{
        {"folder", "/tmp/riri test/dyexcel"},
        {"document", "/tmp/riri test/导出.xls"},
    };
    QCOMPARE(calls, expected);
}

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
