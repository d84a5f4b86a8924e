// riridivu - piece-rate and hourly wage program
// The program block: settings, title, main window and data module, then the message loop.

#include "main.h"
#include "ts.h"
#include "qttranslation.h"

#include <common/convert.h>
#include <common/keyboardwatch.h>
#include <data/dbhouse.h>
#include <master/gxcopy.h>
#include <data/tglobal.h>

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Qt's own dialogs in Chinese; without the translation they stay English and all else runs.
    InstallQtChineseTranslation();
    SetChineseDefaultLocale();
    InstallKeyboardWatch();
    auto global = std::make_unique<TGlobal>();
    TGlobal::setInstance(global.get());
    QApplication::setApplicationName(QStringLiteral("riridivu"));

    int rc = 0;
    {
        TFormmain main;
        Tdbhouse house;
        // The wait box of backup and restore lives hidden for the whole run.
        Ttsfm ts(&main);
        // The step-copy dialog lives hidden for the whole run; the step window shows it.
        TFormgxcopy gxcopy;
        main.showMaximized();
        // The first showing connects; "data error" has been shown when it could not.
        rc = main.databaseFailed() ? 1 : app.exec();
    }
    // The settings are written once more at the end of the run.
    global.reset();
    return rc;
}
