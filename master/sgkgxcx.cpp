// riridivu - piece-rate and hourly wage program
#include "sgkgxcx.h"

#include "dchhxx.h"
#include "gxcopy.h"
#include "gxgzsgk.h"
#include "plxzgx.h"
#include "xghhts.h"
#include "xgsgkgx.h"
#include "xzsgkgx.h"

#include <common/buttonrow.h>
#include <common/clickgate.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/gridsave.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Every style in x_hhb, sorted with the PINYIN collation. The first show, "所有型号" and "新增" all load
// it, and it binds no parameter.
const QString AllStylesSql = QStringLiteral("select * from x_hhb  order by hh collate PINYIN  ");
// Matches one style exactly, unlike the like pattern of "查询". Within the style, steps are ordered
// by number and then by name.
const QString StepsOfStyleSql =
    QStringLiteral("select * from sgkgx where hh= :hh order by hh,gxbh,gxmc ");

// "确定" of the rename dialog closes it with this result.
constexpr int RenameConfirmed = 6;

// Builds the red hint text shown beside the buttons of the second and third rows.
QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #d00000;"));
    // A long hint wraps rather than widen the window past a small screen.
    label->setWordWrap(true);
    return label;
}

/// Runs a dialog made for one use modally, then frees it (also when an error is raised).
/// prepare fills it before it is shown, after reads it before it is freed.
template <class D, class Prepare, class After>
int runOnce(QWidget *owner, Prepare &&prepare, After &&after)
{
    // A QPointer becomes null if the dialog is destroyed while exec runs. In that case after is
    // skipped, and Free deletes a null pointer, which does nothing.
    QPointer<D> dialog = new D(owner);
    // Free's destructor runs on every way out of runOnce, including when prepare, exec or after
    // raises an error. The dialog therefore never outlives the call.
    struct Free
    {
        QPointer<D> &dialog;
        ~Free() { delete dialog.data(); }
    } freeAfter{dialog};
    prepare(*dialog);
    // The exec result is handed to after and also returned. N1Click compares it with
    // RenameConfirmed.
    const int result = dialog->exec();
    if (dialog)
        after(*dialog, result);
    return result;
}

template <class D, class Prepare>
int runOnce(QWidget *owner, Prepare &&prepare)
{
    // The form without after passes a lambda that does nothing, for dialogs whose fields are not
    // read back.
    return runOnce<D>(owner, std::forward<Prepare>(prepare), [](D &, int) {});
}

} // namespace

TFormsgkgxcx::TFormsgkgxcx(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formsgkgxcx"), QStringLiteral("型号/产品名称工序设置"), parent)
{
    // These are the two shared queries the window works on. FormClose detaches the grids from them
    // before the window closes them.
    setOwnedQueries({QStringLiteral("qsgkgx"), QStringLiteral("qxzhh")});
    resize(1100, 680);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    // --- Top panel: the step query and the operations.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 6, 8, 6);
    panelLayout->setSpacing(6);
    // Every button of the top panel is made through MakeButton with the panel as its parent, and
    // each caption is converted from UTF-8.
    const auto button = [panel](const char *name, const char *caption) {
        return MakeButton(panel, name, QString::fromUtf8(caption));
    };

    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("型号/名称"), panel));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(120);
    row1->addWidget(Edit1);
    BitBtn1 = button("BitBtn1", "选择");
    row1->addWidget(BitBtn1);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("工序编号或名称"), panel));
    Edit2 = new QLineEdit(panel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(120);
    row1->addWidget(Edit2);
    row1->addSpacing(12);
    spSkinButton1 = button("spSkinButton1", "查询");
    spSkinButton3 = button("spSkinButton3", "新增");
    spSkinButton4 = button("spSkinButton4", "修改");
    spSkinButton5 = button("spSkinButton5", "删除");
    spSkinButton6 = button("spSkinButton6", "导出Excel");
    spSkinButton8 = button("spSkinButton8", "清空工序");
    spSkinButton2 = button("spSkinButton2", "返回");
    for (QPushButton *b : {spSkinButton1, spSkinButton3, spSkinButton4, spSkinButton5,
                           spSkinButton6, spSkinButton8, spSkinButton2})
        row1->addWidget(b);
    row1->addStretch(1);
    panelLayout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    spSkinButton7 = button("spSkinButton7", "工序单价有变动重新计算工资");
    row2->addWidget(spSkinButton7);
    row2->addSpacing(12);
    auto *hint1 = hintLabel(
        QStringLiteral("提示：“重新计算工资”主要用于工序单价有变动时重新计算已经录入好的员工"
                       "工序单价,并重新计算工资！"),
        panel);
    hint1->setObjectName(QStringLiteral("Label3"));
    row2->addWidget(hint1, 1);
    panelLayout->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    spSkinButton9 = button("spSkinButton9", "复制型号工序");
    spSkinButton10 = button("spSkinButton10", "复制新增一条记录");
    spSkinButton12 = button("spSkinButton12", "批量添加工序");
    for (QPushButton *b : {spSkinButton9, spSkinButton10, spSkinButton12})
        row3->addWidget(b);
    row3->addSpacing(12);
    auto *hint2 = hintLabel(
        QStringLiteral("系统支持模糊查询比如“工序名称”四个字输入“工”则以工打头的记录都能查询出来！"),
        panel);
    hint2->setObjectName(QStringLiteral("Label4"));
    row3->addWidget(hint2, 1);
    panelLayout->addLayout(row3);
    layout->addWidget(panel);

    // --- Styles on the left, steps on the right.
    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    auto *left = new QGroupBox(QStringLiteral("型号/名称"), this);
    left->setObjectName(QStringLiteral("GroupBox1"));
    left->setFixedWidth(250);
    auto *leftLayout = new QVBoxLayout(left);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入型号/名称"), left));
    ehh = new QLineEdit(left);
    ehh->setObjectName(QStringLiteral("ehh"));
    searchRow->addWidget(ehh, 1);
    leftLayout->addLayout(searchRow);
    auto *styleButtons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("查询型号"), left);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("所有型号"), left);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // These two buttons sit in the style group box and are built here by hand. autoDefault is off
    // so that Enter in ehh does not press either of them.
    for (QPushButton *b : {BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        GateButton(b);
        styleButtons->addWidget(b);
    }
    leftLayout->addLayout(styleButtons);
    DBGrid2 = new TDbGrid(left);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // Selecting a row and clicking it reaches DBGrid2CellClick, which loads the steps of the style
    // on the current row.
    DBGrid2->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    DBGrid2->addColumn(QStringLiteral("hh"), QStringLiteral("型号/名称"), 200);
    // Each grid shows a named shared query. After a query is reopened, refresh is what makes the
    // grid show the new rows.
    DBGrid2->setQuery(&styles());
    leftLayout->addWidget(DBGrid2, 1);
    body->addWidget(left);

    auto *right = new QGroupBox(QStringLiteral("型号/名称工序明细记录"), this);
    right->setObjectName(QStringLiteral("GroupBox2"));
    auto *rightLayout = new QVBoxLayout(right);
    DBGrid1 = new TDbGrid(right);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowNumbers | GridOption::TitleSort | GridOption::Find
                        | GridOption::EnterToNextCell);
    GridColumn &hh = DBGrid1->addColumn(QStringLiteral("hh"), QStringLiteral("型号/名称"), 150);
    // The style column carries the "合计：" label in the footer, so that the price sum set below
    // appears on the same footer line.
    hh.footer = FooterKind::Text;
    hh.footerText = QStringLiteral("合计：");
    DBGrid1->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 120);
    DBGrid1->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 220);
    DBGrid1->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 70);
    // A unit price reads to five decimals here as in every other list, its sum too.
    GridColumn &price = DBGrid1->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 100);
    price.displayFormat = QStringLiteral("0.00000");
    price.footer = FooterKind::Sum;
    DBGrid1->addColumn(QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 130);
    DBGrid1->setQuery(&steps());
    // A right click raises PopupMenu1 through the customContextMenuRequested connection below, not
    // through a default menu.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    rightLayout->addWidget(DBGrid1, 1);
    body->addWidget(right, 1);
    layout->addLayout(body, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("批量修改型号/名称"));
    N1->setObjectName(QStringLiteral("N1"));

    // Two panels, each 160 wide. Panel 0 holds the "记录数：" label, and the panels follow the step
    // grid, not the style grid.
    sb1 = new StatusPanels(2, 160, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanelText(0, QStringLiteral("记录数："));
    layout->addWidget(sb1);
    sb1->followCount(DBGrid1);

    connect(DBGrid2, &QAbstractItemView::clicked, this, &TFormsgkgxcx::DBGrid2CellClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormsgkgxcx::DBGrid1CellClick);
    // For a scroll area such as the grid, pos is given in viewport coordinates, so it is mapped
    // from the viewport to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(N1, &QAction::triggered, this, &TFormsgkgxcx::N1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormsgkgxcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormsgkgxcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormsgkgxcx::BitBtn3Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton5Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton6Click);
    connect(spSkinButton7, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton7Click);
    connect(spSkinButton8, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton8Click);
    connect(spSkinButton9, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton9Click);
    connect(spSkinButton10, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton10Click);
    connect(spSkinButton12, &QPushButton::clicked, this, &TFormsgkgxcx::spSkinButton12Click);
}

// Both accessors look the query up by name in dbhouse on every call instead of keeping a pointer.
SharedQuery &TFormsgkgxcx::steps() const
{
    return dbhouse().query(QStringLiteral("qsgkgx"));
}

SharedQuery &TFormsgkgxcx::styles() const
{
    return dbhouse().query(QStringLiteral("qxzhh"));
}

// m_shown makes FormShow run only on the first show. Later shows keep whatever lists the user had
// loaded.
void TFormsgkgxcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormsgkgxcx::FormShow()
{
    Guard([this] { loadStyles(AllStylesSql); });
}

void TFormsgkgxcx::FormClose()
{
    // The grids let go of the queries before the window closes them.
    DBGrid1->setQuery(nullptr);
    DBGrid2->setQuery(nullptr);
}

// Rebuilds qxzhh from the given SQL, moves to its first row and then loads that style's steps.
// This keeps the two grids in step after every style reload.
void TFormsgkgxcx::loadStyles(const QString &sql, const QString &pattern)
{
    SharedQuery &q = styles();
    q.close();
    q.clearSql();
    q.addSql(sql);
    // The test is isNull, not isEmpty. AllStylesSql passes no pattern and binds nothing, while a
    // search with an empty ehh passes "%%", which is not null and is bound.
    if (!pattern.isNull())
        q.setText(QStringLiteral("hh"), pattern);
    q.open();
    q.first();
    DBGrid2->refresh();
    // With no style row, loadSteps gets an empty string. The step list is still reopened, so it no
    // longer shows the steps of the previous style.
    loadSteps(q.row() >= 0 ? q.asString(QStringLiteral("hh")) : QString());
}

// Always replaces the step query with the exact-style SQL, which discards any query built by "查询"
// or "清空工序".
void TFormsgkgxcx::loadSteps(const QString &style)
{
    SharedQuery &q = steps();
    q.close();
    q.clearSql();
    q.addSql(StepsOfStyleSql);
    q.setText(QStringLiteral("hh"), style);
    q.open();
    DBGrid1->refresh();
}

// reopen keeps the current SQL and its bound parameters. It re-runs whichever step query was
// loaded last: one style, the "查询" patterns, or the unfiltered list left by "清空工序".
void TFormsgkgxcx::reloadSteps()
{
    SharedQuery &q = steps();
    // Empty SQL means no step query has been built yet, so there is nothing to reopen.
    if (q.sql().isEmpty())
        return;
    q.reopen();
    DBGrid1->refresh();
}

void TFormsgkgxcx::requireSteps() const
{
    const SharedQuery &q = steps();
    // These are the same three conditions the grid-click handlers test. Here a failure aborts the
    // whole handler instead of just returning.
    if (!q.isOpen() || q.isEmpty() || q.row() < 0)
        Abort();
}

// Clicking a style shows its steps. An empty or closed style list makes the click do nothing.
void TFormsgkgxcx::DBGrid2CellClick()
{
    Guard([this] {
        SharedQuery &q = styles();
        if (!q.isOpen() || q.isEmpty() || q.row() < 0)
            return;
        loadSteps(q.asString(QStringLiteral("hh")));
    });
}

void TFormsgkgxcx::DBGrid1CellClick()
{
    Guard([this] {
        const SharedQuery &q = steps();
        if (!q.isOpen() || q.isEmpty() || q.row() < 0)
            return;
        // Remembers the iid of the clicked step so that "修改" can move back to that row after the
        // step list is re-read.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormsgkgxcx::BitBtn1Click()
{
    Guard([this] {
        QString chosen;
        // Three outcomes. Chosen fills Edit1 and moves on to Edit2. NoStyle moves on without
        // touching Edit1. Refused leaves everything as it was.
        switch (ChooseStyleFromList(this, Edit1->text(), &chosen)) {
        case StyleChoice::Chosen:
            Edit1->setText(chosen);
            FocusField(Edit2);
            break;
        case StyleChoice::NoStyle:
            FocusField(Edit2);
            break;
        case StyleChoice::Refused:
            break;
        }
    });
}

void TFormsgkgxcx::BitBtn2Click()
{
    Guard([this] {
        // The search text is wrapped in % on both sides, so "A1" becomes "%A1%" and also finds
        // "XA1B". An empty ehh gives "%%", which lists every style.
        loadStyles(QStringLiteral("select * from x_hhb where hh like :hh order by hh collate PINYIN  "),
                   QLatin1Char('%') + ehh->text() + QLatin1Char('%'));
    });
}

void TFormsgkgxcx::BitBtn3Click()
{
    Guard([this] { loadStyles(AllStylesSql); });
}

// Builds the step query in pieces: the where clause, then an optional and clause, then order by.
// The order by has to be added last so that it ends the statement.
void TFormsgkgxcx::spSkinButton1Click()
{
    Guard([this] {
        SharedQuery &q = steps();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from sgkgx where hh like :hh "));
        // The style pattern is always bound. An empty Edit1 gives "%", "%", which matches steps of
        // every style.
        q.setText(QStringLiteral("hh"), QLatin1Char('%') + Edit1->text() + QLatin1Char('%'));
        // The process condition is added only when Edit2 has text, and the same pattern is bound
        // to both gxbh and gxmc. For example, "工" finds every step whose number or name contains
        // 工.
        if (!Edit2->text().isEmpty()) {
            q.addSql(QStringLiteral(" and (gxbh like :gxbh or gxmc like :gxmc )"));
            const QString pattern = QLatin1Char('%') + Edit2->text() + QLatin1Char('%');
            q.setText(QStringLiteral("gxbh"), pattern);
            q.setText(QStringLiteral("gxmc"), pattern);
        }
        q.addSql(QStringLiteral(" order by  hh collate PINYIN,gxbh,gxmc  "));
        q.open();
        DBGrid1->refresh();
    });
}

void TFormsgkgxcx::spSkinButton2Click()
{
    // Inside the main window the frame closes, and with it this window.
    closeWindow();
}

void TFormsgkgxcx::spSkinButton3Click()
{
    Guard([this] {
        runOnce<TFormxzsgkgx>(this, [](TFormxzsgkgx &d) { d.prepareNew(); });
        // The dialog's saves reopened the step list; the style list may have new names.
        DBGrid1->refresh();
        // Reloads the style list, but not through loadStyles. As a result, the step grid keeps the
        // list the dialog left instead of jumping to the first style.
        SharedQuery &q = styles();
        q.close();
        q.clearSql();
        q.addSql(AllStylesSql);
        q.open();
        q.first();
        DBGrid2->refresh();
    });
}

void TFormsgkgxcx::spSkinButton10Click()
{
    Guard([this] {
        // The copy needs a current step row, so an empty or closed step list stops here before the
        // dialog is made.
        requireSteps();
        runOnce<TFormxzsgkgx>(this, [this](TFormxzsgkgx &d) {
            // prepareNew runs first and fillFromStep second. The current row's values are
            // therefore written after the new-record setup, as in "新增" plus a copy of the row.
            d.prepareNew();
            d.fillFromStep(steps());
        });
        DBGrid1->refresh();
    });
}

void TFormsgkgxcx::spSkinButton4Click()
{
    Guard([this] {
        requireSteps();
        runOnce<TFormxgsgkgx>(this, [this](TFormxgsgkgx &d) { d.loadStep(steps()); });
        SharedQuery &q = steps();
        // After the edit, the step list moves back to the row last clicked, found by its iid. The
        // locate is done only while the query is open.
        if (q.isOpen())
            q.locate(QStringLiteral("iid"), QVariant::fromValue<qint64>(SelectedRecordId));
        DBGrid1->refresh();
    });
}

void TFormsgkgxcx::spSkinButton5Click()
{
    Guard([this] {
        requireSteps();
        SharedQuery &q = steps();
        // The name and the row are captured before the question is asked. The delete then acts on
        // the row the question named, even if the list moves meanwhile.
        const QString name = q.asString(QStringLiteral("gxmc"));
        const ListedRow row = q.listedRow();
        if (MessageBox(QStringLiteral("您确定要删除工序名称为：") + name + QStringLiteral("记录吗？"),
                       QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            return;
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from sgkgx where iid= :iid "));
        // The delete runs on the captured row. reloadSteps is passed as the re-read action and is
        // also called afterwards, so the deleted row leaves the grid.
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, [this] { reloadSteps(); });
        reloadSteps();
    });
}

// Deletes every step whose hh equals Edit1 exactly, not by pattern. Declining is the default
// button.
void TFormsgkgxcx::spSkinButton8Click()
{
    Guard([this] {
        const QString style = Edit1->text();
        // An empty style is refused here, so a delete with an empty hh is never sent.
        if (style.isEmpty()) {
            ShowMessage(QStringLiteral("型号/名称不以为空！"));
            FocusField(Edit1);
            return;
        }
        if (MessageBox(QStringLiteral("你确定要全部删除型号/名称为") + style
                           + QStringLiteral("数据吗？"),
                       QStringLiteral("提示"), MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            return;
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from sgkgx where hh= :hh  "));
        qup.setText(QStringLiteral("hh"), style);
        qup.exec();
        // After the delete, the step list shows every step of every style with no filter.
        // reloadSteps later re-runs this unfiltered query.
        SharedQuery &q = steps();
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from sgkgx   "));
        q.open();
        DBGrid1->refresh();
    });
}

void TFormsgkgxcx::spSkinButton6Click()
{
    Guard([this] {
        // Export is offered only when the step list has rows.
        requireSteps();
        SaveGridAs(DBGrid1);
    });
}

void TFormsgkgxcx::spSkinButton7Click()
{
    Guard([this] {
        requireSteps();
        // The style comes from the current step row, not from Edit1 or the style grid. It is
        // handed to the recalculation dialog through its Edit3.
        const QString style = steps().asString(QStringLiteral("hh"));
        runOnce<TFormgxgzsgk>(this, [&style](TFormgxgzsgk &d) { d.Edit3->setText(style); });
    });
}

void TFormsgkgxcx::spSkinButton9Click()
{
    Guard([this] {
        // The copy dialog lives for the whole run and keeps no owner of ours.
        TFormgxcopy::instance()->exec();
        // Re-runs the last step query so that any steps the copy added to it show up.
        reloadSteps();
    });
}

void TFormsgkgxcx::spSkinButton12Click()
{
    Guard([this] {
        // The batch-add dialog needs no preparation and no values read back.
        runOnce<TFormplxzgx>(this, [](TFormplxzgx &) {});
        // New styles of the batch add are not in x_hhb: the list shows the styles with steps.
        loadStyles(QStringLiteral("select distinct hh from sgkgx  order by hh collate PINYIN  "));
    });
}

void TFormsgkgxcx::N1Click()
{
    Guard([this] {
        // These locals carry the dialog's answer out of after, because the dialog is freed as soon
        // as runOnce returns.
        bool confirmed = false;
        QString oldStyle;
        QString newStyle;
        runOnce<TFormxghhts>(
            this, [](TFormxghhts &) {},
            [&](TFormxghhts &d, int result) {
                confirmed = result == RenameConfirmed;
                oldStyle = d.Edit1->text();
                newStyle = d.Edit3->text();
            });
        // The rename is attempted only when the dialog ended with RenameConfirmed. The step list
        // is re-read only when RenameStyleSteps reports success.
        if (confirmed && RenameStyleSteps(oldStyle, newStyle))
            reloadSteps();
    });
}
