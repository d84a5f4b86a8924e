// riridivu - piece-rate and hourly wage program
#include "drkq.h"

#include "attendance.h"

#include <common/buttonrow.h>
#include <data/programfolder.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adapts an attendance import function to the dialog's ImportRunner. The counts it fills become
// the message shown after a successful run.
ImportRunner attendanceImport(bool (*import)(const QString &, AttendanceImportCounts *, QString *,
                                             const AttendanceProgress &))
{
    return [import](const QString &path, const ImportProgress &progress, QString *error,
                    QString *message) {
        AttendanceImportCounts counts;
        // On failure, false is returned at once and message is left untouched. Only the import
        // function has had the chance to fill error.
        if (!import(path, &counts, error, progress))
            return false;
        *message = AttendanceImportMessage(counts);
        return true;
    };
}

} // namespace

TFormdrkq::TFormdrkq(QWidget *owner)
    : TImportDialog(owner)
{
    setObjectName(QStringLiteral("Formdrkq"));
    setWindowTitle(QStringLiteral("导入考勤记录"));

    ImportAction hand;
    hand.buttonName = QStringLiteral("spSkinButton2");
    hand.caption = QStringLiteral("导入手工填写的考勤记录");
    // The file chooser for the hand-made sheet starts in the program's dyexcel folder.
    hand.startFolder = ProgramPath(QStringLiteral("dyexcel"));
    // The sheet may be corrected and imported again without reopening the dialog.
    hand.closeAfterImport = false;
    hand.run = attendanceImport(&ImportHandAttendance);

    ImportAction clock;
    clock.buttonName = QStringLiteral("spSkinButton1");
    clock.caption = QStringLiteral("导入考勤机生成的考勤记录");
    // Only the time-clock import carries a confirmation question. The hand-made import starts
    // without one.
    clock.question = QStringLiteral("您确定要导入考勤机生成的记录吗");
    clock.run = attendanceImport(&ImportTimeClockAttendance);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(10);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    const QString linkText = QStringLiteral("考勤记录导入格式");
    const QString linkTip = QStringLiteral("打开导入样例所在的文件夹");
    // Both buttons are built from their actions, so the caption, question, start folder and runner
    // set above travel with each button.
    QPushButton *handButton = createImportButton(hand);
    QPushButton *clockButton = createImportButton(clock);
    for (QPushButton *b : {handButton, clockButton})
        b->setMinimumSize(200, 32);
    grid->addWidget(handButton, 0, 0);
    grid->addWidget(clockButton, 0, 1);
    // Each button column gets its own sample link with the same text and tip. The object names
    // differ so each link can still be found by name.
    grid->addWidget(createSampleLink(linkText, QStringLiteral("blue"), linkTip,
                                     QStringLiteral("Label2")),
                    1, 0, Qt::AlignHCenter);
    grid->addWidget(createSampleLink(linkText, QStringLiteral("blue"), linkTip,
                                     QStringLiteral("Label1")),
                    1, 1, Qt::AlignHCenter);
    layout->addLayout(grid);

    QVBoxLayout *notes = createNotes(QStringLiteral("red"));
    notes->setSpacing(2);
    // The notes name the base data; this dialog imports attendance.
    if (auto *first = findChild<QLabel *>(QStringLiteral("Label3")))
        first->setText(QStringLiteral("提示：将事先以Excel编辑好的固定格式导入到软件相应的资料档案"
                                      "中，请严格参照"));
    // This extra note covers the time-clock route, which the shared notes do not mention. It is
    // coloured red to match them.
    auto *clockNote = new QLabel(QStringLiteral("导入考勤机生成的考勤报表，先到考勤机里把数据导出到"
                                                "U盘，再拷到电脑上，然后再导入到软件里就可以了．"),
                                 this);
    clockNote->setObjectName(QStringLiteral("Label5"));
    clockNote->setStyleSheet(QStringLiteral("color: red"));
    clockNote->setWordWrap(true);
    notes->addWidget(clockNote);
    layout->addLayout(notes);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this, {{"spSkinButton4", "返回", &TFormdrkq::spSkinButton4Click}}, 90);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addSpacing(4);

    layout->addWidget(createProgressBar(1));
    // SetFixedSize makes the dialog take its layout's size hint and keep it, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormdrkq::spSkinButton4Click()
{
    // reject closes the dialog without an accepted result.
    reject();
}
