// riridivu - piece-rate and hourly wage program
#include "ygcx.h"

#include "employeeform.h"
#include "xgyg.h"
#include "xzyg.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The list, the search, the export and the buttons all work on the shared query named "qyg", which
// the grid shows.
SharedQuery &listQuery()
{
    return dbhouse().query(QStringLiteral("qyg"));
}

} // namespace

TFormygcx::TFormygcx(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formygcx"), QStringLiteral("员工管理"), parent)
{
    setOwnedQueries({QStringLiteral("qyg")});
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(panel);
    top->setContentsMargins(8, 6, 8, 6);
    auto *label1 = new QLabel(QStringLiteral("员工姓名或拼音助记符"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(panel);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(140);
    auto *label2 = new QLabel(QStringLiteral("所属部门"), panel);
    label2->setObjectName(QStringLiteral("Label2"));
    m_comboBox1 = new QComboBox(panel);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Typed text filters as it stands: no inline completion, nothing added to the list.
    m_comboBox1->setEditable(true);
    m_comboBox1->setCompleter(nullptr);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox1->setMaxVisibleItems(30);
    m_comboBox1->setMinimumWidth(140);
    top->addWidget(label1);
    top->addWidget(m_edit1);
    top->addSpacing(8);
    top->addWidget(label2);
    top->addWidget(m_comboBox1);
    top->addSpacing(8);

    AddButtonRow(top, this,
                 {{"BitBtn1", "查询", &TFormygcx::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormygcx::BitBtn2Click},
                  {"BitBtn3", "新增", &TFormygcx::BitBtn3Click},
                  {"BitBtn4", "导出Excel", &TFormygcx::BitBtn4Click},
                  {"BitBtn5", "清空员工", &TFormygcx::BitBtn5Click},
                  {"BitBtn6", "修改", &TFormygcx::BitBtn6Click}},
                 0, panel);
    top->addStretch(1);
    layout->addWidget(panel);

    m_dbGrid1 = new TDbGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    m_dbGrid1->addColumn(QString(), QStringLiteral("序号"), 50);
    m_dbGrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 100);
    m_dbGrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 110);
    m_dbGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门名称"), 130);
    m_dbGrid1->addColumn(QStringLiteral("jsdj"), QStringLiteral("计时单价"), 90);
    m_dbGrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 110);
    // The grid is bound to the shared query itself, so every reopen of "qyg" shows in it.
    m_dbGrid1->setQuery(&listQuery());
    layout->addWidget(m_dbGrid1, 1);
    connect(m_dbGrid1, &TDbGrid::clicked, this, &TFormygcx::DBGrid1CellClick);

    m_sb1 = new StatusPanels(2, 120, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    m_sb1->setPanelText(0, QStringLiteral("记录数："));
    layout->addWidget(m_sb1);
    m_sb1->followCount(m_dbGrid1);
}

void TFormygcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // The full list is loaded only on the first show. Later show events leave whatever search is
    // current.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormygcx::FormShow()
{
    placeAtChildPosition();
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    // The first load lists every employee ordered by number, while search orders by iid.
    q.addSql(QStringLiteral("select * from ryk order by ygbh "));
    q.open();
    m_dbGrid1->refresh();
    FillDepartmentList(m_comboBox1);
}

void TFormygcx::search()
{
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from ryk where (pyzjh like :pyzjh or ygxm like :ygxm )"));
    // Both columns take the typed text as a prefix, so "zs" becomes "zs%" and matches initials or
    // names starting with it. An empty box gives "%", which matches any initials or name.
    const QString prefix = m_edit1->text() + QLatin1Char('%');
    q.setText(QStringLiteral("pyzjh"), prefix);
    q.setText(QStringLiteral("ygxm"), prefix);
    const QString department = m_comboBox1->currentText();
    // The department filter is added only when the combo shows text. It goes inside the same where
    // clause, before the order by.
    if (!department.isEmpty()) {
        q.addSql(QStringLiteral(" and bmmc= :bmmc "));
        q.setText(QStringLiteral("bmmc"), department);
    }
    q.addSql(QStringLiteral(" order by iid "));
    // The grid opens the query just built and shows its rows.
    m_dbGrid1->openQuery();
}

void TFormygcx::BitBtn1Click()
{
    Guard([this] { search(); });
}

void TFormygcx::BitBtn2Click()
{
    Guard([this] {
        // The MDI frame closes with the window in it.
        closeWindow();
    });
}

void TFormygcx::BitBtn3Click()
{
    Guard([this] {
        // QPointer becomes null if the dialog is destroyed while it runs, so the delete below then
        // does nothing.
        QPointer<TFormxzyg> dialog = new TFormxzyg(this);
        // Each save in the add dialog redraws this grid, since that dialog stays open for several
        // employees.
        connect(dialog, &TFormxzyg::listChanged, m_dbGrid1, &TDbGrid::refresh);
        dialog->exec();
        delete dialog.data();
    });
}

void TFormygcx::BitBtn4Click()
{
    Guard([this] {
        // Export runs only when the list is open and has rows.
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXls(m_dbGrid1);
    });
}

void TFormygcx::BitBtn5Click()
{
    Guard([this] {
        // Clearing needs an open, non-empty list and a Yes to a question that defaults to No. It
        // deletes every row of ryk, not just the rows shown. search then reruns the current filter
        // so the grid shows the result.
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        if (MessageBox(QStringLiteral("你确定要全部删除员工数据吗？"), QStringLiteral("提示"),
                       MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Decline)
            == IdNo)
            Abort();
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from ryk "));
        qup.exec();
        search();
    });
}

void TFormygcx::BitBtn6Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        QPointer<TFormxgyg> dialog = new TFormxgyg(this);
        connect(dialog, &TFormxgyg::listChanged, m_dbGrid1, &TDbGrid::refresh);
        // The dialog is filled inside its own Guard. If loading departments or reading the current
        // row fails, filled is false and the dialog is deleted without being shown.
        const bool filled = Guard([&] {
            dialog->loadDepartments();
            // The current row of "qyg" supplies the employee, with jsdj passed to the dialog as
            // text through FloatToStr.
            dialog->setEmployee(q.listedRow(), q.asString(QStringLiteral("ygbh")),
                                q.asString(QStringLiteral("ygxm")),
                                q.asString(QStringLiteral("bmmc")),
                                FloatToStr(q.asFloat(QStringLiteral("jsdj"))));
        });
        if (filled)
            dialog->exec();
        delete dialog.data();
        // Back to the row last clicked, whatever the dialog did to the list.
        if (q.isOpen()) {
            // SelectedRecordId is set in this file only by DBGrid1CellClick, so the query returns
            // to the iid of the last clicked row.
            q.locate(QStringLiteral("iid"), SelectedRecordId);
            m_dbGrid1->refresh();
        }
    });
}

void TFormygcx::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        // A click on an empty list or past the last row leaves SelectedRecordId unchanged.
        if (!q.isOpen() || q.isEmpty() || q.eof())
            Abort();
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}
