// riridivu - piece-rate and hourly wage program
// Qt's own dialogs speak Chinese once the program has installed Qt's translation.

#include "../testutil.h"

#include <app/qttranslation.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    void missingTranslationKeepsEnglish();
    void standardButtonsReadChinese();
};

namespace {

QString cancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

} // namespace

void TestQtTranslation::missingTranslationKeepsEnglish()
{
    // Runs first: nothing is installed yet.
    QTemporaryDir empty;
    QVERIFY(!InstallQtChineseTranslation(empty.path()));
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
}

void TestQtTranslation::standardButtonsReadChinese()
{
    // The setup installs Debian's qt6-translations-l10n.
    QVERIFY(InstallQtChineseTranslation());
    QCOMPARE(cancelText(), QStringLiteral("取消"));
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
