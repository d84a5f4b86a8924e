// riridivu - piece-rate and hourly wage program
// Qt's own dialogs speak Chinese once the program has installed Qt's translation.

#include "../testutil.h"

#include <app/qttranslation.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TestQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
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

void TestQtTranslation::cleanup()
{
    // Each case starts with Qt's own English: the translators a case installed go.
    const auto translators = qApp->findChildren<QTranslator *>();
    for (QTranslator *t : translators) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

void TestQtTranslation::missingTranslationKeepsEnglish()
{
    QTemporaryDir empty;
    QVERIFY(!InstallQtChineseTranslation(empty.path()));
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
}

void TestQtTranslation::standardButtonsReadChinese()
{
    const QDir translations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!translations.exists(QStringLiteral("qtbase_zh_CN.qm")))
        QSKIP("Qt's Chinese translation (Debian's qt6-translations-l10n) is not installed");
    QVERIFY(InstallQtChineseTranslation());
    QCOMPARE(cancelText(), QStringLiteral("取消"));
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
