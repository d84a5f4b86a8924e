// riridivu - piece-rate and hourly wage program
// Next process-step number, money rounding and the numeric key filter.

#include "../testutil.h"

#include <common/clock.h>
#include <common/helpers.h>
#include <data/dbhouse.h>
#include <data/operators.h>
#include <data/sharedquery.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks the shared helpers. NextProcessNumber is run against rows in x_jzgxb under a fixed clock,
// and RoundToDigits against single values. FilterNumericKey is checked on single characters. The
// filter InstallNumericKeyFilter puts on a QLineEdit is checked through typed keys, editing keys,
// paste, cut and input-method commits. KeyText and OperatorCode are checked trimming blanks. The
// database tests each build a TestProgram and set the clock before asking for a number, because
// the number begins with the year and month. Most tests are data-driven, each row giving an input
// and its expected result.
class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    void nextProcessNumber_data();
    void nextProcessNumber();
    void nextProcessNumberLeavesQueryClosed();

    void roundToDigits_data();
    void roundToDigits();

    void filterNumericKey_data();
    void filterNumericKey();

    void typedKeys_data();
    void typedKeys();
    void editingKeysStillWork();
    void pasteKeepsNumericCharacters();
    void inputMethodCommitIsFiltered();
    void secondInstallDoesNothing();

    void keyText_data();
    void keyText();
};

void TestHelpers::nextProcessNumber_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // The number is four digits of year and month, 2403 for March 2024, followed by a nine-digit
    // serial; with no rows for that month the serial is 1.
    QTest::newRow("none") << QStringList() << QStringLiteral("2403000000001");
    // The highest serial counts, whatever the insertion order: 7, 41 and 40 give 42.
    QTest::newRow("next after 41")
        << QStringList{QStringLiteral("2403000000007"), QStringLiteral("2403000000041"),
                       QStringLiteral("2403000000040")}
        << QStringLiteral("2403000000042");
    // Only 13-character numbers with the current 2403 prefix count. The 12- and 14-character ones,
    // and those starting 2402 or 2503, are ignored, so 5 gives 6.
    QTest::newRow("other lengths and months ignored")
        << QStringList{QStringLiteral("2403000000005"), QStringLiteral("240399999999"),
                       QStringLiteral("24039999999999"), QStringLiteral("2402999999999"),
                       QStringLiteral("2503999999999")}
        << QStringLiteral("2403000000006");
    // The serial part must be all digits; letters or an inner space make a row ignored.
    QTest::newRow("hand-typed letters ignored")
        << QStringList{QStringLiteral("2403000000003"), QStringLiteral("2403ABCDEFGHI"),
                       QStringLiteral("2403999999 99")}
        << QStringLiteral("2403000000004");
    QTest::newRow("only letters this month")
        << QStringList{QStringLiteral("2403ABCDEFGHI")} << QStringLiteral("2403000000001");
    // The serial is zero-padded to nine digits: 999 gives 000001000.
    QTest::newRow("serial keeps its zeros")
        << QStringList{QStringLiteral("2403000000999")} << QStringLiteral("2403000001000");
}

void TestHelpers::nextProcessNumber()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    TestProgram program;
    SetClockForTest(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    SharedQuery &ins = dbhouse().query(QStringLiteral("qins"));
    // Each existing number is inserted through qins with gxbh bound, reopening the query for every
    // row.
    for (const QString &number : existing) {
        ins.close();
        ins.clearSql();
        ins.addSql(QStringLiteral("insert into x_jzgxb (gxbh, gxmc) values (:gxbh, 'x')"));
        ins.setText(QStringLiteral("gxbh"), number);
        ins.exec();
    }
    QCOMPARE(NextProcessNumber(), expected);
    // Nothing is reserved: asking again gives the same number.
    QCOMPARE(NextProcessNumber(), expected);
}

void TestHelpers::nextProcessNumberLeavesQueryClosed()
{
    TestProgram program;
    SetClockForTest(QDateTime(QDate(2024, 12, 1), QTime(8, 0)));
    QCOMPARE(NextProcessNumber(), QStringLiteral("2412000000001"));
    // The helper's query qlsh is left closed after it returns.
    QVERIFY(!dbhouse().query(QStringLiteral("qlsh")).isOpen());
}

void TestHelpers::roundToDigits_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Ties go to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38.
    QTest::newRow("tie down to even") << 2 << 0.125 << 0.12;
    QTest::newRow("tie up to even") << 2 << 0.375 << 0.38;
    // The doubles nearest 1.115 and 2.675 lie just below the halves.
    QTest::newRow("1.115") << 2 << 1.115 << 1.11;
    QTest::newRow("2.675") << 2 << 2.675 << 2.67;
    QTest::newRow("above half") << 2 << 1.2351 << 1.24;
    QTest::newRow("negative tie") << 2 << -0.125 << -0.12;
    QTest::newRow("negative") << 2 << -2.346 << -2.35;
    // 0.1 + 0.2 is slightly above 0.3 as a double; rounding to two digits must give exactly the
    // double 0.3 for QCOMPARE to match.
    QTest::newRow("money sum") << 2 << 0.1 + 0.2 << 0.3;
    QTest::newRow("whole 2.5") << 0 << 2.5 << 2.0;
    QTest::newRow("whole 3.5") << 0 << 3.5 << 4.0;
    // Negative digit counts act as zero: 2.5 gives 2 and 3.5 gives 4, with ties still going to
    // even.
    QTest::newRow("negative digits as 0") << -2 << 2.5 << 2.0;
    QTest::newRow("negative digits 3.5") << -1 << 3.5 << 4.0;
    QTest::newRow("five digits") << 5 << 0.123456789 << 0.12346;
    // At this size two decimals are still kept: 12345678.905 gives 12345678.90.
    QTest::newRow("large") << 2 << 12345678.905 << 12345678.9;
}

void TestHelpers::roundToDigits()
{
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(RoundToDigits(digits, value), expected);
}

void TestHelpers::filterNumericKey_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("kept");

    for (char c = '0'; c <= '9'; ++c)
        QTest::addRow("digit %c", c) << QChar::fromLatin1(c) << true;
    QTest::newRow("minus") << QChar(u'-') << true;
    QTest::newRow("point") << QChar(u'.') << true;
    // Backspace (8) and Esc (27) pass as control keys, while Enter (13) and Delete (127) are
    // cleared.
    QTest::newRow("backspace") << QChar(8) << true;
    QTest::newRow("esc") << QChar(27) << true;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("capital") << QChar(u'E') << false;
    QTest::newRow("space") << QChar(u' ') << false;
    QTest::newRow("enter") << QChar(13) << false;
    QTest::newRow("plus") << QChar(u'+') << false;
    QTest::newRow("comma") << QChar(u',') << false;
    QTest::newRow("chinese") << QChar(u'中') << false;
    // Characters above ASCII are refused, whatever their value, full-width digits included.
    QTest::newRow("GBK lead byte") << QChar(0xD6) << false;
    QTest::newRow("full-width digit") << QChar(u'１') << false;
    QTest::newRow("delete") << QChar(127) << false;
}

void TestHelpers::filterNumericKey()
{
    QFETCH(QChar, key);
    QFETCH(bool, kept);
    QChar changed = key;
    FilterNumericKey(changed);
    // A refused key is set to QChar(0) in place; a kept key is left unchanged.
    QCOMPARE(changed, kept ? key : QChar(0));
}

void TestHelpers::typedKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number") << QStringLiteral("-12.50") << QStringLiteral("-12.50");
    // Each character is judged on its own, not the number's syntax, so repeated minus signs and
    // points are accepted.
    QTest::newRow("signs and points anywhere") << QStringLiteral("1-2.3.")
                                               << QStringLiteral("1-2.3.");
    QTest::newRow("letters and spaces refused") << QStringLiteral("1a 2e+3,4")
                                                << QStringLiteral("1234");
    QTest::newRow("chinese and full-width refused") << QStringLiteral("5元１6")
                                                    << QStringLiteral("56");
}

void TestHelpers::typedKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit edit;
    InstallNumericKeyFilter(&edit);
    for (QChar c : typed) {
        // ASCII characters are sent with their upper-cased key code; others get Key_unknown with
        // the character only as text, so the filter must judge by the text.
        const auto key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode())
                                            : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &edit, key, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit.text(), expected);
}

void TestHelpers::keyText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    const auto u = [](std::initializer_list<char16_t> chars) {
        QString s;
        for (char16_t c : chars)
            s += QChar(c);
        return s;
    };
    // Leading and trailing blanks of every listed kind, control, full-width, no-break, em, thin,
    // zero-width and byte-order mark, are trimmed.
    QTest::newRow("ASCII blanks and controls") << u({' ', '\t'}) + "001" + u({'\r', '\n'}) << "001";
    QTest::newRow("full-width") << u({0x3000, 0x3000}) + "001" + u({0x3000}) << "001";
    QTest::newRow("no-break") << u({0x00A0}) + "001" + u({0x202F}) << "001";
    QTest::newRow("em and thin spaces") << u({0x2003}) + "001" + u({0x2009}) << "001";
    QTest::newRow("zero-width space and byte-order mark")
        << u({0xFEFF}) + "001" + u({0x200B, 0x2060}) << "001";
    // Blanks inside the key, full-width ones included, are kept.
    QTest::newRow("blanks inside are part of the key")
        << u({0x3000}) + "A 1" + u({0x3000}) + "2 " << "A 1" + u({0x3000}) + "2";
    // A text made only of blanks gives an empty key.
    QTest::newRow("blanks only") << u({0x3000, ' ', 0x00A0, 0x200B}) << "";
    // Full-width digits are other characters than digits: they stay as typed.
    QTest::newRow("full-width digits") << u({0xFF10, 0xFF10, 0xFF11}) << u({0xFF10, 0xFF10, 0xFF11});
}

void TestHelpers::keyText()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QCOMPARE(KeyText(typed), key);
    // The data layer's operator codes follow the same rule.
    QCOMPARE(OperatorCode(typed), key);
}

void TestHelpers::editingKeysStillWork()
{
    QLineEdit edit;
    InstallNumericKeyFilter(&edit);
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);
    QTest::keyClicks(&edit, "1234");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Home);
    // Home then Delete removes the leading 1; Right then a point puts it after the 2, giving 2.3.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, ".");
    QCOMPARE(edit.text(), QStringLiteral("2.3"));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "9");
    QCOMPARE(edit.text(), QStringLiteral("2.93"));
    // Select all and 7 replace the text; Undo still restores 2.93 after the filtered replace.
    QTest::keySequence(&edit, QKeySequence::SelectAll);
    QTest::keyClicks(&edit, "7");
    QCOMPARE(edit.text(), QStringLiteral("7"));
    QTest::keySequence(&edit, QKeySequence::Undo);
    QCOMPARE(edit.text(), QStringLiteral("2.93"));
    // Enter types nothing and still reaches the edit, so a caller can move the focus.
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(returns.count(), 2);
    QCOMPARE(edit.text(), QStringLiteral("2.93"));
}

void TestHelpers::pasteKeepsNumericCharacters()
{
    QClipboard *clipboard = QApplication::clipboard();
    // QApplication::clipboard can be null on some platforms, in which case the test is skipped.
    if (!clipboard)
        QSKIP("no clipboard on this platform");
    QLineEdit edit;
    InstallNumericKeyFilter(&edit);
    edit.setText(QStringLiteral("12"));
    // Paste keeps only the digits, minus and point from the clipboard text and inserts them after
    // 12, so 3,456.7 with its label and unit becomes 3456.7.
    clipboard->setText(QStringLiteral("金额: 3,456.7元"));
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), QStringLiteral("123456.7"));

    // Copy and cut still work.
    edit.setText(QStringLiteral("-8.5"));
    QTest::keySequence(&edit, QKeySequence::SelectAll);
    QTest::keySequence(&edit, QKeySequence::Cut);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(clipboard->text(), QStringLiteral("-8.5"));
}

void TestHelpers::inputMethodCommitIsFiltered()
{
    QLineEdit edit;
    InstallNumericKeyFilter(&edit);
    edit.setText(QStringLiteral("1"));
    edit.setCursorPosition(1);

    // A preedit string is not committed, so the text stays 1.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(&edit, &composing);
    QCOMPARE(edit.text(), QStringLiteral("1"));

    QInputMethodEvent commit;
    // The commit is filtered one character at a time: 中 and the full-width ａ are dropped, so 23.4
    // goes in after 1.
    commit.setCommitString(QStringLiteral("2中3ａ.4"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), QStringLiteral("123.4"));

    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("-5"));
    QApplication::sendEvent(&edit, &digits);
    // Commits go in at the cursor, which sits at the end after the previous commit.
    QCOMPARE(edit.text(), QStringLiteral("123.4-5"));

    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("张三"));
    QApplication::sendEvent(&edit, &refused);
    // A commit with no allowed character leaves the text unchanged.
    QCOMPARE(edit.text(), QStringLiteral("123.4-5"));
}

void TestHelpers::secondInstallDoesNothing()
{
    QLineEdit edit;
    InstallNumericKeyFilter(&edit);
    // A second install adds no child object, so the filter is not doubled.
    const auto children = edit.children().size();
    InstallNumericKeyFilter(&edit);
    QCOMPARE(edit.children().size(), children);
    // A null edit is accepted and does nothing; the edit still drops x and keeps 1.
    InstallNumericKeyFilter(nullptr);
    QTest::keyClicks(&edit, "x1");
    QCOMPARE(edit.text(), QStringLiteral("1"));
}

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
