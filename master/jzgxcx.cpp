// riridivu - piece-rate and hourly wage program
#include "jzgxcx.h"

#include "drjzgx.h"
#include "xgjzgx.h"
#include "xzjzgx.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The grid, the search, delete, edit, clear, click and export all share the query "qjzgx", so its
// SQL, its open state and its current row carry over from one action to the next.
SharedQuery &listQuery()
{
    return dbhouse().query(QStringLiteral("qjzgx"));
}

} // namespace

TFormjzgxcx::TFormjzgxcx(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formjzgxcx"), QStringLiteral("基础工序信息设置"), parent)
{
    setOwnedQueries({QStringLiteral("qjzgx")});
    resize(980, 620);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *top = new QVBoxLayout(panel);
    top->setContentsMargins(8, 6, 8, 6);
    top->setSpacing(6);

    auto *searchRow = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("工序编号或名称"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(panel);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(160);
    m_rb1 = new QRadioButton(QStringLiteral("按工序编号排序"), panel);
    m_rb1->setObjectName(QStringLiteral("rb1"));
    m_rb1->setChecked(true);
    m_rb2 = new QRadioButton(QStringLiteral("按工序名称排序"), panel);
    m_rb2->setObjectName(QStringLiteral("rb2"));
    searchRow->addWidget(label1);
    searchRow->addWidget(m_edit1);
    searchRow->addSpacing(16);
    searchRow->addWidget(m_rb1);
    searchRow->addWidget(m_rb2);
    searchRow->addStretch(1);
    top->addLayout(searchRow);

    auto *buttonRow = new QHBoxLayout;
    AddButtonRow(buttonRow, this,
                 {{"BitBtn1", "查询", &TFormjzgxcx::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormjzgxcx::BitBtn2Click},
                  {"BitBtn3", "新增", &TFormjzgxcx::BitBtn3Click},
                  {"BitBtn4", "删除", &TFormjzgxcx::BitBtn4Click},
                  {"BitBtn5", "修改", &TFormjzgxcx::BitBtn5Click},
                  {"BitBtn6", "导出Excel", &TFormjzgxcx::BitBtn6Click},
                  {"BitBtn7", "清空工序", &TFormjzgxcx::BitBtn7Click},
                  {"BitBtn8", "导入数据", &TFormjzgxcx::BitBtn8Click}},
                 76, panel);
    buttonRow->addStretch(1);
    top->addLayout(buttonRow);
    layout->addWidget(panel);

    m_dbGrid1 = new TDbGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    m_dbGrid1->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 130);
    m_dbGrid1->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 220);
    m_dbGrid1->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 70);
    // Unit prices show with five decimals.
    m_dbGrid1->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 100).displayFormat =
        QStringLiteral("0.00000");
    m_dbGrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 130);
    m_dbGrid1->setQuery(&listQuery());
    layout->addWidget(m_dbGrid1, 1);
    connect(m_dbGrid1, &TDbGrid::clicked, this, &TFormjzgxcx::DBGrid1CellClick);

    // Two panels 120 wide: the first holds the caption "记录数：", and followCount links the panels to
    // the grid's rows.
    m_sb1 = new StatusPanels(2, 120, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    m_sb1->setPanelText(0, QStringLiteral("记录数："));
    layout->addWidget(m_sb1);
    m_sb1->followCount(m_dbGrid1);

    // Only the button that becomes chosen acts, not the one that is left.
    for (QRadioButton *rb : {m_rb1, m_rb2}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbClick();
        });
    }
}

void TFormjzgxcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Only the first show places the window and searches; later shows keep the list as the user
    // left it.
    Guard([this] { FormShow(); });
}

void TFormjzgxcx::FormShow()
{
    placeAtChildPosition();
    search();
}

void TFormjzgxcx::search()
{
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    // The first radio button orders by step number, the second by name in pinyin order; the filter
    // is the same for both.
    q.addSql(m_rb1->isChecked()
                 ? QStringLiteral("select * from x_jzgxb where gxbh like :gxbh or gxmc like :gxmc "
                                  "or pyzjh like :pyzjh order by gxbh ")
                 : QStringLiteral("select * from x_jzgxb where gxbh like :gxbh or gxmc like :gxmc "
                                  "or pyzjh like :pyzjh order by gxmc collate PINYIN "));
    // A prefix match, unlike the style list's contains match: "A1" finds "A10" but not "BA1". The
    // same pattern is tried on number, name and pinyin initials, and a match in any one lists the
    // row. An empty box gives "%", which matches any row with one of these three not null.
    const QString prefix = m_edit1->text() + QLatin1Char('%');
    q.setText(QStringLiteral("gxbh"), prefix);
    q.setText(QStringLiteral("gxmc"), prefix);
    q.setText(QStringLiteral("pyzjh"), prefix);
    m_dbGrid1->openQuery();
}

void TFormjzgxcx::BitBtn1Click()
{
    Guard([this] { search(); });
}

void TFormjzgxcx::BitBtn2Click()
{
    Guard([this] {
        // The MDI frame closes with the window in it.
        closeWindow();
    });
}

void TFormjzgxcx::BitBtn3Click()
{
    // After an add, only the grid is refreshed; the add dialog is passed this window and the
    // callback.
    Guard([this] { OpenBaseStepAdd(this, [this] { m_dbGrid1->refresh(); }); });
}

void TFormjzgxcx::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        // Closed, empty or past the last row all count as no current row, and Abort() ends the
        // action there.
        if (!q.isOpen() || q.isEmpty() || q.eof())
            Abort();
        const ListedRow row = q.listedRow();
        if (MessageBox(QStringLiteral("您确定要删除些条记录吗？"), QStringLiteral("询问"),
                       MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Decline)
            != IdYes)
            Abort();
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_jzgxb where iid= :iid "));
        // Closes the list and lets the grid reopen it with the last search's SQL. It is handed to
        // RereadOnRowChanged for a row changed meanwhile, and it also runs after a delete that
        // went through.
        const auto reread = [&] {
            q.close();
            m_dbGrid1->reopenQuery();
        };
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, reread);
        reread();
    });
}

void TFormjzgxcx::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty() || q.eof())
            Abort();
        // The row being edited is the one to come back to, however it was chosen.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
        QPointer<TFormxgjzgx> dialog = new TFormxgjzgx(this);
        // Each save in the dialog refreshes the grid while the dialog is still open.
        connect(dialog, &TFormxgjzgx::saved, m_dbGrid1, &TDbGrid::refresh);
        dialog->setStep(q.asString(QStringLiteral("gxbh")), q.asString(QStringLiteral("gxmc")),
                        q.asFloat(QStringLiteral("gxdj")), q.asString(QStringLiteral("pyzjh")),
                        q.asString(QStringLiteral("dw")));
        dialog->exec();
        delete dialog.data();
        // A save may leave the list closed. Only an open list is moved back to the row of
        // SelectedRecordId.
        if (q.isOpen())
            q.locate(QStringLiteral("iid"), SelectedRecordId);
        m_dbGrid1->refresh();
    });
}

void TFormjzgxcx::BitBtn6Click()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(m_dbGrid1);
    });
}

void TFormjzgxcx::BitBtn7Click()
{
    Guard([this] {
        // Clears the whole catalogue; after a No, nothing is deleted.
        if (MessageBox(QStringLiteral("您确定要清空所有基础工序吗"), QStringLiteral("提示"),
                       MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Decline)
            != IdYes)
            Abort();
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_jzgxb   "));
        qup.exec();
        SharedQuery &q = listQuery();
        q.close();
        q.clearSql();
        // The list is reopened unfiltered and unordered, and the search text and order buttons are
        // not applied until the next search.
        q.addSql(QStringLiteral("select * from x_jzgxb   "));
        m_dbGrid1->openQuery();
    });
}

void TFormjzgxcx::BitBtn8Click()
{
    Guard([this] {
        QPointer<TFormdrjzgx> dialog = new TFormdrjzgx(this);
        dialog->exec();
        delete dialog.data();
        // The import opened the list again.
        m_dbGrid1->refresh();
    });
}

void TFormjzgxcx::rbClick()
{
    Guard([this] {
        listQuery().close();
        // The refresh after close shows an empty grid rather than rows in the old order.
        m_dbGrid1->refresh();
    });
}

void TFormjzgxcx::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!q.isOpen() || q.isEmpty() || q.eof())
            Abort();
        // The clicked row's iid goes into SelectedRecordId, the same value BitBtn5Click sets and
        // returns to after an edit.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}
