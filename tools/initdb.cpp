// riridivu - piece-rate and hourly wage program
// Creates the prepared database file when it does not exist yet; an existing file is kept.

#include <data/schema.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: riridivu-initdb <path of dat/kvrdemo.db>\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    QString error;
    if (!CreateDatabase(path, &error)) {
        err << "riridivu-initdb: " << error << "\n";
        return 1;
    }
    return 0;
}
