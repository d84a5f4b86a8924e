// riridivu - piece-rate and hourly wage program
// Qt's own dialogs speak Chinese once the program has installed Qt's translation.

#include "../testutil.h"

#include <app/qttranslation.h>
#include <common/convert.h>
#include <common/filedialogs.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QSpinBox>
#include <QTimer>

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
    void programFormatsIgnoreQtsLocale_data();
    void programFormatsIgnoreQtsLocale();
    void fileDialogListsInChinese();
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

void TestQtTranslation::programFormatsIgnoreQtsLocale_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("general number") << FloatToStr(1234567.5) << QStringLiteral("1234567.5");
    QTest::newRow("fixed format") << FormatFloat(QStringLiteral("0.00"), 12345.675)
                                  << QStringLiteral("12345.68");
    QTest::newRow("whole number") << IntToStr(1234567) << QStringLiteral("1234567");
    QTest::newRow("date and time")
        << DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))
        << QStringLiteral("2024-03-05 14:07:09");
    QSpinBox year;
    year.setRange(1900, 99999);
    year.setValue(20260);
    QTest::newRow("year box") << year.text() << QStringLiteral("20260");
}

void TestQtTranslation::programFormatsIgnoreQtsLocale()
{
    // Qt's widgets follow Chinese, as the program sets at start-up (the tests do the same);
    // the system's locale stays what the environment says.
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
    QCOMPARE(StrToFloat(QStringLiteral("1234.5")), 1234.5);
    QVERIFY_THROWS_EXCEPTION(ConversionError, StrToFloat(QStringLiteral("1,234.5")));
}

void TestQtTranslation::fileDialogListsInChinese()
{
    // Sizes and dates of Qt's file dialog are written in the system's locale; the program's
    // dialogs show them in Chinese and in its own date form.
    const bool translated = InstallQtChineseTranslation();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("工资.xls")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(669, 'x'));
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                             QFileDevice::FileModificationTime));
    file.close();

    QString size;
    QString date;
    QTimer poll;
    poll.setInterval(20);
    // The dialog waits while its folder is read: expected, not a stray dialog.
    const auto expected = ExpectModal();
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QAbstractProxyModel *list = dialog->proxyModel();
        auto *files = list ? qobject_cast<QFileSystemModel *>(list->sourceModel()) : nullptr;
        const QModelIndex name = files ? files->index(file.fileName()) : QModelIndex();
        if (!name.isValid() || files->size(name) != 669)
            return; // the folder is still being read
        const QModelIndex row = list->mapFromSource(name);
        size = row.siblingAtColumn(1).data().toString();
        date = row.siblingAtColumn(3).data().toString();
        poll.stop();
        dialog->reject();
    });
    poll.start();
    QCOMPARE(ChooseOpenFile(nullptr, XlsOpenFilter, dir.path()), QString());
    QCOMPARE(date, QStringLiteral("2024-03-05 14:07"));
    QCOMPARE(size, translated ? QStringLiteral("669 字节") : QStringLiteral("669 bytes"));
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
