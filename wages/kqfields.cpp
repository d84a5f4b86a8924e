// riridivu - piece-rate and hourly wage program
#include "kqfields.h"

#include "attendance.h"
#include "tabwindow.h"
#include "wageentries.h"
#include "wageform.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/employees.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Binds the nine parameters that the insert and the update statements both name, so each of them
// can call it. The insert binds ycqts and czy on its own, and the update does not touch them.
void setRecordParams(SharedQuery &q, const AttendanceRecord &r)
{
    q.setText(QStringLiteral("ygbh"), r.ygbh);
    q.setText(QStringLiteral("ygxm"), r.ygxm);
    q.setInt(QStringLiteral("nf"), r.nf);
    q.setInt(QStringLiteral("yf"), r.yf);
    q.setDouble(QStringLiteral("kqts"), r.kqts);
    q.setDouble(QStringLiteral("je"), r.je);
    q.setText(QStringLiteral("bmmc"), r.bmmc);
    q.setDateTime(QStringLiteral("rq"), r.rq);
    q.setText(QStringLiteral("bzsm"), r.bzsm);
}

} // namespace

void InsertAttendanceRow(const AttendanceRecord &record)
{
    // The full-attendance days are read from x_kqcs when the row is inserted and stored in the row
    // as ycqts, so a later change of the parameters leaves rows already stored as they were.
    const AttendanceParameters parameters = ReadAttendanceParameters();
    SharedQuery &qins = dbhouse().query(QStringLiteral("qins"));
    // qins is a shared query from dbhouse. Closing it and clearing its SQL first drops whatever
    // statement an earlier caller left in it before this insert is built.
    qins.close();
    qins.clearSql();
    qins.addSql(QStringLiteral("insert into x_kqjlb(ygbh,ygxm,nf,yf,kqts,ycqts,je,czy,bmmc,rq,bzsm)"));
    qins.addSql(QStringLiteral(" values(:ygbh,:ygxm,:nf,:yf,:kqts,:ycqts,:je,:czy,:bmmc,:rq,:bzsm)"));
    setRecordParams(qins, record);
    // Only the insert binds ycqts and czy. The update statement below does not name them, so an
    // edited row keeps the values it was inserted with.
    qins.setDouble(QStringLiteral("ycqts"), parameters.qqts);
    qins.setText(QStringLiteral("czy"), CurrentOperator);
    qins.exec();
}

void UpdateAttendanceRow(const ListedRow &row, const AttendanceRecord &record)
{
    SharedQuery &qins = dbhouse().query(QStringLiteral("qins"));
    qins.close();
    qins.clearSql();
    qins.addSql(QStringLiteral("update x_kqjlb set  ygbh= :ygbh,ygxm= :ygxm,nf= :nf,yf= :yf,"
                               "kqts= :kqts,je= :je,bmmc= :bmmc,rq= :rq,bzsm= :bzsm "
                               "where iid= :iid "));
    setRecordParams(qins, record);
    // The where clause names only :iid, which comes from the listed row through execOnRow rather
    // than from the record. An update therefore never moves to another row, even when the record's
    // number changes.
    qins.execOnRow(row);
}

TAttendanceFields::TAttendanceFields(QWidget *parent, QGridLayout *grid)
    : QObject(parent)
    , m_parent(parent)
{
    auto edit = [parent](const char *name, int width) {
        return NewFixedEdit(name, parent, width);
    };
    auto label = [parent](const char *text) { return NewLabel(QString::fromUtf8(text), parent); };
    Edit3 = edit("Edit3", 70);
    Edit4 = edit("Edit4", 50);
    Edit10 = edit("Edit10", 100);
    BitBtn11 = MakeButton(parent, "BitBtn11", QStringLiteral(">>>"));
    Edit1 = edit("Edit1", 100);
    BitBtn6 = MakeButton(parent, "BitBtn6", QStringLiteral("选择"));
    Edit2 = edit("Edit2", 100);
    Edit5 = edit("Edit5", 70);
    Edit13 = edit("Edit13", 80);
    ebzsm = edit("ebzsm", 0);
    Edit9 = edit("Edit9", 0);
    // Edit9 is never shown. It holds the department that the employee lookup fills in, and read()
    // stores its text as bmmc.
    Edit9->hide();
    // Each button is sized to its caption plus 20 pixels, so ">>>" and "选择" stay narrow between
    // the fields of row 0.
    for (QPushButton *b : {BitBtn11, BitBtn6})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 20);

    grid->addWidget(label("年份"), 0, 0, Qt::AlignRight);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(label("月份"), 0, 2, Qt::AlignRight);
    grid->addWidget(Edit4, 0, 3);
    grid->addWidget(label("登记日期"), 0, 4, Qt::AlignRight);
    grid->addWidget(Edit10, 0, 5);
    grid->addWidget(BitBtn11, 0, 6);
    grid->addWidget(label("员工编号"), 0, 7, Qt::AlignRight);
    grid->addWidget(Edit1, 0, 8);
    grid->addWidget(BitBtn6, 0, 9);
    grid->addWidget(label("员工姓名"), 0, 10, Qt::AlignRight);
    grid->addWidget(Edit2, 0, 11);
    grid->addWidget(label("出勤天数"), 1, 0, Qt::AlignRight);
    grid->addWidget(Edit5, 1, 1);
    grid->addWidget(label("全勤奖"), 1, 2, Qt::AlignRight);
    grid->addWidget(Edit13, 1, 3);
    grid->addWidget(label("备注"), 1, 4, Qt::AlignRight);
    // The remark starts at column 5 of row 1 and spans 7 columns, out to column 11 under the name
    // field.
    grid->addWidget(ebzsm, 1, 5, 1, 7);

    // Once a date is picked, focus moves on to the employee number, the next field in row 0.
    connect(AttachDatePicker(Edit10, BitBtn11, ButtonMode::Always), &TDatePickerLink::picked,
            this, [this] { FocusField(Edit1); });
    connect(BitBtn6, &QPushButton::clicked, this, &TAttendanceFields::BitBtn6Click);
    connect(Edit5, &QLineEdit::textChanged, this, &TAttendanceFields::Edit5Change);
}

void TAttendanceFields::BitBtn6Click()
{
    Guard([this] {
        // When the lookup returns false, the three fields stay as typed. Otherwise number, name
        // and department are copied from the current row of qdcry, and focus moves to the days.
        if (!LookupEmployee(m_parent, Edit1->text()))
            return;
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        Edit1->setText(qdcry.asString(QStringLiteral("ygbh")));
        Edit2->setText(qdcry.asString(QStringLiteral("ygxm")));
        Edit9->setText(qdcry.asString(QStringLiteral("bmmc")));
        FocusField(Edit5);
    });
}

void TAttendanceFields::Edit5Change()
{
    Guard([this] {
        // An emptied days field shows a bonus of "0" instead of passing the empty text to
        // StrToFloat.
        if (Edit5->text().isEmpty()) {
            Edit13->setText(QStringLiteral("0"));
            return;
        }
        // The bonus is recomputed on every change of the text. Typing "26" recomputes it for "2"
        // and then for "26", and only the last result stays in Edit13.
        Edit13->setText(FloatToStr(FullAttendanceBonus(StrToFloat(Edit5->text()))));
    });
}

AttendanceRecord TAttendanceFields::read(bool emptyBonusIsZero, const QString &storedNumber) const
{
    RequireFields({{Edit3, "年份不能为空！"},
                   {Edit4, "月份不能为空！"},
                   {Edit1, "员工编号不能为空！"},
                   {Edit2, "员工姓名不能为空！"},
                   {Edit5, "出勤天数为空！"},
                   {Edit10, "日期不能为空！"}});
    // The "0" is written back into the bonus field, so the form shows the value that was saved.
    // Without emptyBonusIsZero, an empty bonus goes straight to StrToFloat.
    if (emptyBonusIsZero && Edit13->text().isEmpty())
        Edit13->setText(QStringLiteral("0"));
    AttendanceRecord record;
    record.nf = StrToInt(Edit3->text());
    record.yf = WageMonthOfText(Edit4->text());
    record.ygbh = KeyText(Edit1);
    record.ygxm = Edit2->text();
    record.bmmc = Edit9->text();
    record.kqts = StrToFloat(Edit5->text());
    record.je = StrToFloat(Edit13->text());
    record.rq = StrToDateTime(Edit10->text());
    record.bzsm = ebzsm->text();
    // The bonus is paid to the employee the number names, under the list's name: a number
    // typed over an earlier lookup must not keep that employee's name. A row's own number
    // may have left the list since.
    if (storedNumber.isEmpty() || record.ygbh != KeyText(storedNumber))
        TakeListedEmployee(Edit1, record);
    return record;
}
