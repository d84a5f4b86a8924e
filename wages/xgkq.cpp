// riridivu - piece-rate and hourly wage program
#include "xgkq.h"

#include "attendance.h"
#include "kqfields.h"
#include "tabwindow.h"
#include "wagemonth.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Keeps the row as the list read it: the duplicate check leaves out its id, and the update is
// written against it.
TFormxgkq::TFormxgkq(const ListedRow &row, QWidget *owner)
    : QDialog(owner)
    , m_row(row)
{
    QVBoxLayout *layout = SetUpEditDialog(this, "Formxgkq", QStringLiteral("修改全勤奖"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    m_fields = new TAttendanceFields(this, grid);
    // The remark is capped at 230 characters as typed.
    m_fields->ebzsm->setMaxLength(230);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "保存", &TFormxgkq::BitBtn1Click},
                  {"BitBtn4", "返回", &TFormxgkq::BitBtn4Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// The employee number is kept as loaded and handed to the fields' read on 保存, beside whatever
// number is typed by then.
void TFormxgkq::load(const SharedQuery &query)
{
    m_fields->Edit3->setText(IntToStr(query.asInteger(QStringLiteral("nf"))));
    m_fields->Edit4->setText(IntToStr(query.asInteger(QStringLiteral("yf"))));
    m_fields->Edit10->setText(DisplayDateText(query.asDateTime(QStringLiteral("rq"))));
    m_storedNumber = query.asString(QStringLiteral("ygbh"));
    m_fields->Edit1->setText(m_storedNumber);
    m_fields->Edit2->setText(query.asString(QStringLiteral("ygxm")));
    // The days go in before the amount: the bonus they recompute is then overwritten by the stored
    // je, so the dialog opens on the saved figure.
    m_fields->Edit5->setText(query.asString(QStringLiteral("kqts")));
    m_fields->Edit13->setText(query.asString(QStringLiteral("je")));
    m_fields->ebzsm->setText(query.asString(QStringLiteral("bzsm")));
    m_fields->Edit9->setText(query.asString(QStringLiteral("bmmc")));
}

void TFormxgkq::BitBtn1Click()
{
    Guard([this] {
        // An exception from read ends the save here, before the duplicate check or any write.
        const AttendanceRecord record = m_fields->read(false, m_storedNumber);
        // Moving the row onto an employee and month that has one would pay the bonus twice.
        if (WageMonthRowExists(QStringLiteral("x_kqjlb"), record.nf, record.yf, record.ygbh,
                               m_row.id())) {
            ShowMessage(QStringLiteral("此员工在本年月记录已录入了！"));
            return;
        }
        // A row changed or removed elsewhere meanwhile: nothing is written, and the dialog
        // closes after the message for the list to be read anew.
        RereadOnRowChanged([&] { UpdateAttendanceRow(m_row, record); }, [this] { reject(); });
        // The caller sees Accepted after the success message and can reread its list.
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}

void TFormxgkq::BitBtn4Click()
{
    // Nothing is written; exec returns Rejected.
    reject();
}
