// riridivu - piece-rate and hourly wage program
// Writes the sample import sheets of the program folder's dyexcel/ with the program's own
// .xls writer.

#include <entry/drgz.h>
#include <master/drhh.h>
#include <master/drjzgx.h>
#include <master/dyzl.h>
#include <wages/attendance.h>

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Writes each sample sheet under its own name into the given folder, creating the folder and any
// parents first. Exit code 2 means wrong usage, and 1 means the folder or a sheet failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: riridivu-samples <dyexcel folder>\n";
        return 2;
    }
    const QDir folder(args.at(1));
    if (!QDir().mkpath(folder.path())) {
        err << "riridivu-samples: cannot create " << folder.path() << "\n";
        return 1;
    }
    // Pairs each sample's file name with the function that writes it. That function returns false
    // on failure and puts the reason in the QString it is given.
    const struct
    {
        QString name;
        bool (*write)(const QString &, QString *);
    } sheets[] = {
        {StyleImportSampleName, &WriteStyleImportSample},
        {BaseStepImportSampleName, &WriteBaseStepImportSample},
        {StyleStepImportSampleName, &WriteStyleStepImportSample},
        {EmployeeImportSampleName, &WriteEmployeeImportSample},
        {HandAttendanceSampleName, &WriteHandAttendanceSample},
        {TimeClockAttendanceSampleName, &WriteTimeClockAttendanceSample},
        {PieceWorkImportSampleName, &WritePieceWorkImportSample},
    };
    // The first sheet that fails ends the run with its error, and any sheets already written stay
    // in place.
    for (const auto &sheet : sheets) {
        QString error;
        if (!sheet.write(folder.filePath(sheet.name), &error)) {
            err << "riridivu-samples: " << sheet.name << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
