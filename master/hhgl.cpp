// riridivu - piece-rate and hourly wage program
#include "hhgl.h"

#include "drhh.h"
#include "xghh.h"
#include "xzhh.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every method of this window reaches the shared query "qhh" through this helper, so the search
// text, the listed rows and the current row are one state shared by search, delete, rename, export
// and reload; the grid is bound to the same query in the constructor.
SharedQuery &qhh()
{
    return dbhouse().query(QStringLiteral("qhh"));
}

} // namespace

TFormhhgl::TFormhhgl(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formhhgl"), QStringLiteral("型号/名称/货号管理"), parent)
{
    setOwnedQueries({QStringLiteral("qhh")});

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QGridLayout(group);
    groupLayout->setHorizontalSpacing(8);
    groupLayout->setVerticalSpacing(8);
    auto *label = new QLabel(QStringLiteral("型号/名称"), group);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(group);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setMinimumWidth(200);
    label->setBuddy(m_edit1);

    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(8);
    topRow->addWidget(label);
    topRow->addWidget(m_edit1);
    topRow->addSpacing(12);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(8);
    // The six buttons call the member slots and share the width 84; "导入" is set apart on the
    // second row beside the red hint.
    AddButtonRow(topRow, this,
                 {{"BitBtn1", "查询", &TFormhhgl::BitBtn1Click},
                  {"BitBtn2", "新增", &TFormhhgl::BitBtn2Click},
                  {"BitBtn3", "删除", &TFormhhgl::BitBtn3Click},
                  {"BitBtn7", "修改", &TFormhhgl::BitBtn7Click},
                  {"BitBtn5", "导出Excel", &TFormhhgl::BitBtn5Click},
                  {"BitBtn4", "返回", &TFormhhgl::BitBtn4Click}},
                 84, group);
    AddButtonRow(bottomRow, this, {{"BitBtn6", "导入", &TFormhhgl::BitBtn6Click}}, 84, group);
    topRow->addStretch(1);
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮！"), group);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    bottomRow->addSpacing(12);
    bottomRow->addWidget(hint);
    bottomRow->addStretch(1);
    groupLayout->addLayout(topRow, 0, 0);
    groupLayout->addLayout(bottomRow, 1, 0);
    layout->addWidget(group);

    m_dbGrid1 = new TDbGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    m_dbGrid1->addColumn(QStringLiteral("hh"), QStringLiteral("型号/名称"), 260);
    m_dbGrid1->setQuery(&qhh());
    // Stretch factor 1 gives the grid all the height the search group leaves over.
    layout->addWidget(m_dbGrid1, 1);

    // Enter in the search text runs the search, as the button next to it does.
    connect(m_edit1, &QLineEdit::returnPressed, this, &TFormhhgl::BitBtn1Click);
}

void TFormhhgl::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // Only the first show runs the search, so a window shown again keeps the user's search and
    // current row.
    if (m_shown)
        return;
    m_shown = true;
    BitBtn1Click();
}

QString TFormhhgl::NameTakenMessage()
{
    return QStringLiteral("型号/名称已经存在，不能修改！");
}

// Reopens with the SQL the last search left in "qhh". Before any search that SQL is empty, and the
// query stays closed while the grid is only refreshed. An iid of 0, the default, means there is no
// row to go back to.
void TFormhhgl::reloadList(qint64 iid)
{
    SharedQuery &q = qhh();
    q.close();
    // An empty statement means no search has run yet, so there is nothing to reopen.
    if (!q.sql().isEmpty()) {
        if (iid != 0)
            q.reopenAt(QStringLiteral("iid"), iid);
        else
            q.reopen();
    }
    m_dbGrid1->refresh();
}

void TFormhhgl::BitBtn1Click()
{
    Guard([this] {
        SharedQuery &q = qhh();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from x_hhb where hh like :hh order by hh collate PINYIN "));
        // The text is wrapped in % on both sides, so "A1" finds "XA12", and an empty box lists
        // every row whose hh is not null.
        q.setText(QStringLiteral("hh"), QLatin1Char('%') + m_edit1->text() + QLatin1Char('%'));
        try {
            q.open();
        } catch (...) {
            // The grid is refreshed on failure too, so it never keeps showing rows of the closed
            // query; the error then goes on to Guard.
            m_dbGrid1->refresh();
            throw;
        }
        m_dbGrid1->refresh();
    });
}

void TFormhhgl::BitBtn2Click()
{
    Guard([this] {
        // The QPointer becomes null if the dialog is destroyed while exec runs; deleting its null
        // data is a no-op.
        QPointer<TFormxzhh> dialog = new TFormxzhh(this);
        // The list reloads on each save while the dialog stays open. The slot has its own Guard,
        // so a failing reload is handled inside the slot and does not pass through exec's event
        // loop.
        connect(dialog, &TFormxzhh::saved, this, [this] { Guard([this] { reloadList(); }); });
        dialog->exec();
        delete dialog.data();
    });
}

void TFormhhgl::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = qhh();
        // A closed or empty list has no current row, so the button does nothing.
        if (!q.isOpen() || q.isEmpty())
            return;
        // The row is taken before the question, and that row is the one the delete is run against.
        const ListedRow row = q.listedRow();
        if (MessageBox(QStringLiteral("您确定要删除你选择的这条记录吗？"), QStringLiteral("询问"),
                       MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Decline)
            != IdYes)
            return;
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_hhb where iid= :iid "));
        // The delete runs on the row as it was listed; reloadList is given as the reread for the
        // case where that row has changed since it was read.
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, [this] { reloadList(); });
        // Searches again with the same text, so the deleted name leaves the list.
        BitBtn1Click();
    });
}

void TFormhhgl::BitBtn4Click()
{
    closeWindow();
}

void TFormhhgl::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = qhh();
        if (!q.isOpen() || q.isEmpty())
            return;
        // Export only runs when the list has rows.
        ExportGridToXlsAll(m_dbGrid1);
    });
}

void TFormhhgl::BitBtn6Click()
{
    Guard([this] {
        QPointer<TFormdrhh> dialog = new TFormdrhh(this);
        connect(dialog, &TFormdrhh::imported, this, [this] {
            // The names are in; a list that does not open again is no reason to say otherwise.
            try {
                reloadList();
            } catch (const DbError &) {
                m_dbGrid1->refresh();
            }
        });
        dialog->exec();
        delete dialog.data();
    });
}

void TFormhhgl::BitBtn7Click()
{
    Guard([this] {
        SharedQuery &q = qhh();
        if (!q.isOpen() || q.isEmpty())
            return;
        const ListedRow row = q.listedRow();
        const qint64 iid = row.id();
        // The old name is read before the dialog opens. It decides whether the new name only
        // differs in letter case, and it selects the sgkgx steps to rename.
        const QString oldName = q.asString(QStringLiteral("hh"));
        QPointer<TFormxghh> dialog = new TFormxghh(this);
        dialog->setName(oldName);
        const int result = dialog->exec();
        // When the dialog is gone after exec, newName stays empty and nothing is renamed.
        const QString newName = dialog ? KeyText(dialog->name()) : QString();
        delete dialog.data();
        try {
            if (result == TFormxghh::Confirmed && !newName.isEmpty())
                renameStyle(row, oldName, newName);
        } catch (...) {
            // The list still shows the row as it is now.
            try {
                reloadList(iid);
            } catch (const DbError &) {
                m_dbGrid1->refresh();
            }
            throw;
        }
        // After a rename, a cancel or a refused name, the list reopens on the same row, so a
        // renamed style shows at its new place in name order.
        reloadList(iid);
    });
}

bool TFormhhgl::renameStyle(const ListedRow &row, const QString &oldName,
                            const QString &newName)
{
    const qint64 iid = row.id();
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    // Runs one count(*) on qcx. :iid is bound only for a nonzero exceptIid, and each statement
    // names its count column expr1001. qcx is closed before returning.
    auto count = [&qcx](const QString &sql, const QString &name, qint64 exceptIid) {
        qcx.close();
        qcx.clearSql();
        qcx.addSql(sql);
        qcx.setText(QStringLiteral("hh"), name);
        if (exceptIid != 0)
            qcx.setInt(QStringLiteral("iid"), exceptIid);
        qcx.open();
        const qint64 n = qcx.asInteger(QStringLiteral("expr1001"));
        qcx.close();
        return n;
    };
    // A change of letter case only keeps the style what it is; any other name must be free in
    // the list and among the steps, or two styles would merge into one.
    if (StyleNameKey(newName) != StyleNameKey(oldName)) {
        // The first count leaves out this row's own iid; the second runs only when the first finds
        // none. Renaming "A" to "B" while sgkgx still holds steps of "B" shows the message,
        // returns false and writes nothing.
        const bool taken =
            count(QStringLiteral("select count(*) as expr1001 from x_hhb "
                                 "where hh= :hh and iid<> :iid"),
                  newName, iid)
                > 0
            || count(QStringLiteral("select count(*) as expr1001 from sgkgx where hh= :hh"),
                     newName, 0)
                > 0;
        if (taken) {
            ShowMessage(NameTakenMessage());
            return false;
        }
    }
    // Both updates run in one transaction and are committed only at the end; an exception before
    // commit leaves them uncommitted.
    Transaction transaction;
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    // Steps are matched by the old name, so this runs before the list row itself gets the new
    // name.
    qup.addSql(QStringLiteral("update sgkgx set hh= :t0 where hh= :t1 "));
    qup.setText(QStringLiteral("t0"), newName);
    qup.setText(QStringLiteral("t1"), oldName);
    qup.exec();
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("update x_hhb set hh= :hh where iid= :iid "));
    qup.setText(QStringLiteral("hh"), newName);
    // A style changed or removed elsewhere meanwhile: the steps' rename above is rolled back
    // with it.
    qup.execOnRow(row);
    transaction.commit();
    return true;
}
