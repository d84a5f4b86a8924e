// riridivu - piece-rate and hourly wage program
// Pinyin initials of names and step names, byte rule by byte rule.

#include <common/pinyin.h>

#include <QTest>

// Checks PinyinInitials one rule per data row, then across every character of the basic CJK block.
// The rows show that ASCII letters keep their case, full-width forms fold to ASCII, and anything
// without an entry is dropped.
class TestPinyin : public QObject
{
    Q_OBJECT
private slots:
    void initials_data();
    void initials();
    void resultIsAsciiAndNeverLonger();
};

void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("three-character name") << QStringLiteral("张三丰") << QStringLiteral("zsf");
    QTest::newRow("step name") << QStringLiteral("上领子") << QStringLiteral("slz");
    QTest::newRow("tone on the initial vowel") << QStringLiteral("阿鹅藕") << QStringLiteral("aeo");
    QTest::newRow("rarer characters") << QStringLiteral("镕喆") << QStringLiteral("rz");
    // A letter keeps its case and a digit is kept, while space and comma are dropped. The two
    // punctuation rows below list which other ASCII marks survive.
    QTest::newRow("ascii kept and dropped") << QStringLiteral("A 1,b") << QStringLiteral("A1b");
    const QString kept = QStringLiteral("!\"#$%&()*+-.0:<>?@Z[]^az");
    QTest::newRow("ascii punctuation kept") << kept << kept;
    QTest::newRow("ascii punctuation dropped")
        << QStringLiteral("'/;=\\_`{|}~\t\x7f") << QString();
    // Full-width letters, digits and brackets map to their ASCII forms. Other full-width forms are
    // dropped, as the row after next shows.
    QTest::newRow("name with full-width digit") << QStringLiteral("李四１")
                                                << QStringLiteral("ls1");
    QTest::newRow("full-width parentheses") << QStringLiteral("（Ａ）") << QStringLiteral("(A)");
    QTest::newRow("full-width letters and brackets")
        << QStringLiteral("ｂＺ［］０９") << QStringLiteral("bZ[]09");
    QTest::newRow("other full-width forms dropped")
        << QStringLiteral("，．：！＋") << QString();
    QTest::newRow("circled digit") << QStringLiteral("①号") << QStringLiteral("1h");
    QTest::newRow("numbered symbols")
        << QStringLiteral("⑩⒛⑿ⅸⅫ㈢") << QStringLiteral("121913");
    QTest::newRow("greek") << QStringLiteral("αΩ") << QStringLiteral("ao");
    QTest::newRow("greek names") << QStringLiteral("βΓθΦψχ") << QStringLiteral("bgtppc");
    QTest::newRow("outside GBK dropped") << QStringLiteral("王😀五") << QStringLiteral("ww");
    // The euro sign gets no initial, and the digit after it is still kept.
    QTest::newRow("euro is one byte in GBK") << QStringLiteral("€5") << QStringLiteral("5");
    QTest::newRow("symbols without entry") << QStringLiteral("、。ぁア") << QString();
    QTest::newRow("lone surrogate dropped")
        << (QStringLiteral("赵") + QChar(0xD800) + QStringLiteral("钱")) << QStringLiteral("zq");
    QTest::newRow("ideographic space dropped") << QStringLiteral("周　吴") << QStringLiteral("zw");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

void TestPinyin::resultIsAsciiAndNeverLonger()
{
    // Every character of the basic CJK block that GBK holds, one at a time.
    int withInitial = 0;
    // Each character on its own gives at most one lowercase letter.
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const QString initials = PinyinInitials(QString(QChar(c)));
        QVERIFY(initials.size() <= 1);
        if (initials.isEmpty())
            continue;
        ++withInitial;
        QVERIFY2(initials.at(0) >= u'a' && initials.at(0) <= u'z', qPrintable(initials));
    }
    // GBK holds all 20,902 of them; nearly every one has a reading.
    QVERIFY2(withInitial > 20800, qPrintable(QString::number(withInitial)));
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
