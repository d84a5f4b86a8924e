// riridivu - piece-rate and hourly wage program
#include "tcygsz.h"

#include "xgtc.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dcryxx.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid's query. refill replaces its SQL, and the destructor closes it.
SharedQuery &listQuery()
{
    return dbhouse().query(QStringLiteral("qtccx"));
}

// Fetches a shared query by name and resets it to sql, dropping whatever another caller had left
// on it; the caller then binds parameters.
SharedQuery &statement(const char *name, const QString &sql)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    q.addSql(sql);
    return q;
}

} // namespace

// Counts the rows that already have this number. A nonzero count shows the message, and Abort()
// ends the call before the insert. A new row starts with rate 0.
void AddCommissionEmployee(const QString &ygbh, const QString &ygxm, const QString &bmmc)
{
    SharedQuery &qcx =
        statement("qcx", QStringLiteral("select count(*) as expr1001 from ygtcb where ygbh= :ygbh "));
    qcx.setText(QStringLiteral("ygbh"), ygbh);
    qcx.open();
    const qint64 count = qcx.asInteger(QStringLiteral("expr1001"));
    qcx.close();
    // Only the number is checked; two different numbers with the same name are both accepted.
    if (count != 0) {
        ShowMessage(QStringLiteral("存在相同的员工编号，不能保存！"));
        Abort();
    }
    SharedQuery &qins = statement("qins", QStringLiteral("insert into ygtcb(ygbh,ygxm,bmmc,tcl)"));
    qins.addSql(QStringLiteral(" values(:ygbh,:ygxm,:bmmc,:tcl)"));
    qins.setText(QStringLiteral("ygbh"), ygbh);
    qins.setText(QStringLiteral("ygxm"), ygxm);
    qins.setText(QStringLiteral("bmmc"), bmmc);
    qins.setDouble(QStringLiteral("tcl"), 0);
    qins.exec();
}

void SetCommissionRate(const ListedRow &row, const QString &rateText)
{
    // The text is converted before the statement is built, so a bad rate leaves qup and the table
    // untouched.
    const double rate = StrToFloat(rateText);
    SharedQuery &qup = statement("qup", QStringLiteral("update ygtcb set tcl= :tcl where iid= :iid "));
    qup.setDouble(QStringLiteral("tcl"), rate);
    // execOnRow ties the update to the row as the list read it. A row changed or removed meanwhile
    // raises RowChangedError instead of updating.
    qup.execOnRow(row);
}

TFormtcygsz::TFormtcygsz(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formtcygsz"));
    setWindowTitle(QStringLiteral("提成员工设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // A fixed-size dialog, so this size is final.
    resize(620, 520);

    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    const auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMinimumWidth(120);
        return e;
    };
    Edit1 = edit("Edit1", false);
    // Name and department are read-only. They are filled only by the lookup and emptied by refill
    // or by typing in Edit1.
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    m_lookup = MakeButton(this, "BitBtn7", QStringLiteral(">>>"));
    m_lookup->setFixedWidth(40);
    // Click focus keeps the lookup out of the Tab order, so Tab never stops on it.
    m_lookup->setFocusPolicy(Qt::ClickFocus);
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(2);
    numberRow->addWidget(Edit1, 1);
    numberRow->addWidget(m_lookup);
    fields->addWidget(new QLabel(QStringLiteral("员工工号"), this), 0, 0);
    fields->addLayout(numberRow, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 0, 2);
    fields->addWidget(Edit2, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("部门名称"), this), 1, 0);
    fields->addWidget(Edit3, 1, 1);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    // Six buttons 76 wide, left-aligned by the stretch that follows.
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "重填", &TFormtcygsz::BitBtn1Click},
                  {"BitBtn2", "保存", &TFormtcygsz::BitBtn2Click},
                  {"BitBtn3", "修改", &TFormtcygsz::BitBtn3Click},
                  {"BitBtn4", "导出Excel", &TFormtcygsz::BitBtn4Click},
                  {"BitBtn5", "删除", &TFormtcygsz::BitBtn5Click},
                  {"BitBtn6", "返回", &TFormtcygsz::BitBtn6Click}},
                 76);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    DBGrid1 = new TDbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowSelect);
    DBGrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 120);
    DBGrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 140);
    DBGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门名称"), 160);
    DBGrid1->setQuery(&listQuery());
    layout->addWidget(DBGrid1, 1);

    AttachFocusButton(Edit1, m_lookup);
    connect(m_lookup, &QPushButton::clicked, this, &TFormtcygsz::lookupClick);
    // A number typed by hand is no longer the employee looked up: the name and department
    // go, so "保存" cannot store the number under the last employee's name.
    connect(Edit1, &QLineEdit::textEdited, this, [this] {
        Edit2->clear();
        Edit3->clear();
    });
}

TFormtcygsz::~TFormtcygsz()
{
    // The shared list query would otherwise stay open with this dialog's rows after the dialog is
    // gone.
    listQuery().close();
}

void TFormtcygsz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list loads only on the first show. Later shows keep the fields and the grid as they
    // were.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { refill(); });
}

void TFormtcygsz::refill()
{
    // Used on the first show and by "重填", "保存" and "删除". It empties all three fields and reloads
    // the list sorted by number, then name.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from ygtcb order by ygbh,ygxm "));
    // The grid opens the query it was given in the constructor, now with the new SQL.
    DBGrid1->openQuery();
}

void TFormtcygsz::lookupClick()
{
    Guard([this] {
        SharedQuery &q = dbhouse().query(QStringLiteral("qdcry"));
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm or "
                                "pyzjh like :pyzjh order by iid "));
        // One prefix pattern for number, name and initials. Example: "12" becomes "12%" and
        // matches number 120 as well as a name or initials starting with 12. An empty field gives
        // "%".
        const QString prefix = Edit1->text() + QLatin1Char('%');
        q.setText(QStringLiteral("ygbh"), prefix);
        q.setText(QStringLiteral("ygxm"), prefix);
        q.setText(QStringLiteral("pyzjh"), prefix);
        q.open();
        const bool picked = PickEmployee(this);
        if (picked) {
            Edit1->setText(q.asString(QStringLiteral("ygbh")));
            Edit2->setText(q.asString(QStringLiteral("ygxm")));
            Edit3->setText(q.asString(QStringLiteral("bmmc")));
        }
        // Closed whether or not an employee was picked; the fields keep what the pick put in them.
        q.close();
    });
}

void TFormtcygsz::BitBtn1Click()
{
    Guard([this] { refill(); });
}

void TFormtcygsz::BitBtn2Click()
{
    Guard([this] {
        // Number and name are required, the department is not. The number checked is the one
        // saved.
        const QString number = RequireKey(Edit1, QStringLiteral("员工工号不能为空！"));
        RequireKey(Edit2, QStringLiteral("员工姓名不能为空！"));
        AddCommissionEmployee(number, Edit2->text(), Edit3->text());
        // After the insert, refill empties the fields and shows the new row with rate 0.
        refill();
    });
}

void TFormtcygsz::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        // Nothing to change on an unopened or empty list; the click ends without a message.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        // The row and its iid are taken before the dialog runs, so the update and the reread both
        // refer to the row that was current when "修改" was pressed.
        const ListedRow row = q.listedRow();
        const qint64 iid = row.id();
        // QPointer becomes null if the dialog is destroyed during exec; rate then stays empty and
        // the dialog is not deleted twice.
        QPointer<TFormxgtc> dialog = new TFormxgtc(this);
        dialog->setEmployee(q.asString(QStringLiteral("ygbh")), q.asString(QStringLiteral("ygxm")),
                            FloatToStr(q.asFloat(QStringLiteral("tcl"))));
        const int result = dialog->exec();
        const QString rate = dialog ? dialog->rateText() : QString();
        delete dialog.data();
        // Any result other than 6 leaves the rate as it was.
        if (result != 6)
            return;
        // Reopens the list positioned on iid, so the grid keeps the edited employee as its current
        // row.
        const auto reread = [&] {
            q.close();
            q.reopenAt(QStringLiteral("iid"), iid);
            DBGrid1->refresh();
        };
        // reread is handed to RereadOnRowChanged with the update and is also run after it, so a
        // successful update shows the new rate on the same row.
        RereadOnRowChanged([&] { SetCommissionRate(row, rate); }, reread);
        reread();
    });
}

void TFormtcygsz::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        // An empty or unopened list is not exported.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(DBGrid1);
    });
}

void TFormtcygsz::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        // The row is taken before the question, so the delete targets the row selected when "删除"
        // was pressed.
        const ListedRow row = q.listedRow();
        // The question defaults to no. Declining aborts with nothing deleted.
        if (!AskYesNo(QStringLiteral("您确定要删除你选择的这条记录吗？"), QStringLiteral("询问"),
                      MsgDefault::Decline))
            Abort();
        // Shares the name "qup" with SetCommissionRate; its SQL is replaced here.
        SharedQuery &qup =
            statement("qup", QStringLiteral("delete from ygtcb where iid= :iid "));
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, [this] { refill(); });
        refill();
    });
}

void TFormtcygsz::BitBtn6Click()
{
    // Closes the dialog as rejected; nothing is saved on return.
    reject();
}
