// riridivu - piece-rate and hourly wage program
#include "plxzgx.h"

#include "dchhxx.h"
#include "xzjzgx.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid, the tick-all box, the delete, the add and the batch save all share the query "qxzgx",
// so its open state, its current row and any edit not yet posted are shared state.
SharedQuery &catalogue()
{
    return dbhouse().query(QStringLiteral("qxzgx"));
}

// The catalogue in step number order, then name order; FormShow opens it with this statement.
const QString CatalogueSql = QStringLiteral("select * from x_jzgxb order by gxbh,gxmc ");

/// Stores a tick or a price just changed in the current row. A refused post is dropped from
/// the row and its error goes on to the handler's message.
void postRow(SharedQuery &q)
{
    // Only a row in Edit state is posted. A closed or empty query, or a row not being edited, is
    // left alone.
    if (!q.isOpen() || q.isEmpty() || q.state() != SharedQuery::State::Edit)
        return;
    try {
        q.post();
    } catch (...) {
        // Cancel takes the row out of Edit, so the refused change is not posted again by the next
        // click or focus change.
        q.cancel();
        throw;
    }
}

} // namespace

TFormplxzgx::TFormplxzgx(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formplxzgx"));
    setWindowTitle(QStringLiteral("批量添加工序管理"));
    // A title bar only, with no close button, so the dialog is left through "返回" or a save.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(860, 600);

    auto makeButton = [this](const char *name, const QString &caption) {
        return MakeButton(this, name, caption);
    };

    auto *styleGroup = new QGroupBox(QStringLiteral("先选择好型号/名称"), this);
    auto *styleLayout = new QHBoxLayout(styleGroup);
    styleLayout->addWidget(new QLabel(QStringLiteral("型号/名称"), styleGroup));
    Edit1 = new QLineEdit(styleGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    styleLayout->addWidget(Edit1);
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("选择"));
    styleLayout->addWidget(BitBtn2);
    styleLayout->addStretch(1);

    auto *stepGroup = new QGroupBox(QStringLiteral("钩选择基础工序记录"), this);
    auto *stepLayout = new QVBoxLayout(stepGroup);
    auto *actions = new QHBoxLayout;
    cbb1 = new QCheckBox(QStringLiteral("全选"), stepGroup);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("保存选择好的工序"));
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("返回"));
    BitBtn5 = makeButton("BitBtn5", QStringLiteral("删除一条记录"));
    BitBtn4 = makeButton("BitBtn4", QStringLiteral("添加基础工序"));
    actions->addWidget(cbb1);
    actions->addSpacing(12);
    actions->addWidget(BitBtn1);
    actions->addWidget(BitBtn3);
    actions->addWidget(BitBtn5);
    actions->addWidget(BitBtn4);
    actions->addStretch(1);
    stepLayout->addLayout(actions);
    auto *hint = new QLabel(
        QStringLiteral("提示：请先在下面列表中钩选本型号/名称的工序，钩选好后再点“保存选择好的工序”"
                       "按钮！(先要在基础数据管理-->基础工序设置，设置好基础工序，然后可以选择了)"),
        stepGroup);
    hint->setWordWrap(true);
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    hint->setPalette(red);
    stepLayout->addWidget(hint);

    dbgrid1 = new TDbGrid(this);
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setOptions(GridOption::TitleSort | GridOption::Find);
    // Column one has no field and shows the row number; "选择" is the tick, bound to sfxz.
    dbgrid1->addColumn(QString(), QStringLiteral("序号"), 44);
    dbgrid1->addColumn(QStringLiteral("sfxz"), QStringLiteral("选择"), 44).tick = true;
    dbgrid1->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 130);
    dbgrid1->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 220);
    dbgrid1->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 70);
    GridColumn &price = dbgrid1->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 100);
    // The price is editable, and BitBtn1Click reads the price from this column into the steps it
    // saves.
    price.readOnly = false;
    dbgrid1->setQuery(&catalogue());
    // The filter watches the grid losing focus, and eventFilter posts the current row when it
    // does.
    dbgrid1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(styleGroup);
    layout->addWidget(stepGroup);
    layout->addWidget(dbgrid1, 1);

    connect(cbb1, &QCheckBox::clicked, this, &TFormplxzgx::cbb1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormplxzgx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormplxzgx::BitBtn2Click);
    // "返回" rejects at once; pending edits are not posted first.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormplxzgx::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormplxzgx::BitBtn5Click);
    connect(dbgrid1, &QAbstractItemView::clicked, this, &TFormplxzgx::dbgrid1CellClick);
}

void TFormplxzgx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormplxzgx::FormShow()
{
    Guard([this] {
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        // Each time the dialog is first shown, every row of x_jzgxb is unticked and xsdj is set
        // from gxdj, so ticks from an earlier use do not carry over. The update has no where
        // clause, so it is not limited to listed rows.
        qup.addSql(QStringLiteral("update x_jzgxb set sfxz= :sfxz,xsdj=gxdj "));
        qup.setBool(QStringLiteral("sfxz"), false);
        qup.exec();
        SharedQuery &q = catalogue();
        q.close();
        q.clearSql();
        q.addSql(CatalogueSql);
        q.open();
        dbgrid1->refresh();
    });
}

void TFormplxzgx::cbb1Click()
{
    Guard([this] {
        SharedQuery &q = catalogue();
        // A pending edit is posted before the query closes below, so it is not lost.
        postRow(q);
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        // Every row gets the box's state, which replaces any ticks made one by one; the list then
        // reopens with the new values.
        qup.addSql(QStringLiteral("update x_jzgxb set sfxz= :t0 "));
        qup.setBool(QStringLiteral("t0"), cbb1->isChecked());
        qup.exec();
        q.close();
        dbgrid1->openQuery();
    });
}

void TFormplxzgx::dbgrid1CellClick()
{
    // A click in the grid stores any pending edit of the current row.
    Guard([] { postRow(catalogue()); });
}

bool TFormplxzgx::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the grid stores the row; a cell editor inside it is not leaving.
    if (watched == dbgrid1 && event->type() == QEvent::FocusOut
        && !dbgrid1->isAncestorOf(QApplication::focusWidget()))
        Guard([] { postRow(catalogue()); });
    return QDialog::eventFilter(watched, event);
}

void TFormplxzgx::BitBtn2Click()
{
    Guard([this] {
        SharedQuery &q = dbhouse().query(QStringLiteral("qdchh"));
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from x_hhb where hh like :hh order by hh collate PINYIN "));
        // A contains match like the style list's; the chooser is shown the "qdchh" rows found
        // here.
        q.setText(QStringLiteral("hh"), QLatin1Char('%') + Edit1->text() + QLatin1Char('%'));
        q.open();
        struct Closer
        {
            SharedQuery &q;
            // Closes "qdchh" on every way out, a throw included.
            ~Closer() { q.close(); }
        } closer{q};
        // When no style matches, the chooser is not opened and Edit1 keeps its text.
        if (q.isEmpty())
            return;
        TFormdchhxx chooser(this);
        // Only a result of 6 takes a name, read from the current row of "qdchh" after the chooser
        // closes.
        if (chooser.exec() == 6 && q.isOpen() && !q.isEmpty())
            Edit1->setText(q.asString(QStringLiteral("hh")));
    });
}

void TFormplxzgx::BitBtn4Click()
{
    Guard([this] {
        // A pending edit is posted first, since the add dialog's save reopens the list.
        postRow(catalogue());
        TFormxzjzgx dialog(this);
        for (QLineEdit *e : {dialog.edit2(), dialog.edit3(), dialog.edit4(), dialog.edit5(),
                             dialog.edit6()})
            e->clear();
        const TGlobal *global = TGlobal::instance();
        // Numbering is ticked only when a global instance exists and asks for it. ini() runs after
        // the fields are cleared and the tick is set.
        dialog.cb1()->setChecked(global && global->autoNumbering());
        dialog.ini();
        connect(&dialog, &TFormxzjzgx::saved, dbgrid1, &TDbGrid::refresh);
        dialog.exec();
        // The add dialog reopened the list when it saved.
        dbgrid1->refresh();
    });
}

void TFormplxzgx::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = catalogue();
        if (!q.isOpen() || q.isEmpty())
            return;
        // Posted before the row is taken and the question asked, so the row has no pending edit
        // left.
        postRow(q);
        const ListedRow row = q.listedRow();
        if (!AskYesNo(QStringLiteral("您确定要删除些条记录吗？"), QStringLiteral("询问"),
                      MsgDefault::Decline))
            return;
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_jzgxb where iid= :iid "));
        const auto reread = [&] {
            q.close();
            // The list reopens with its last SQL, which is CatalogueSql unless the add dialog set
            // another.
            q.open();
            dbgrid1->refresh();
        };
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, reread);
        reread();
    });
}

void TFormplxzgx::BitBtn1Click()
{
    Guard([this] {
        SharedQuery &q = catalogue();
        if (!q.isOpen() || q.isEmpty())
            return;
        // The style is checked before anything is posted or written; when it is missing,
        // RequireKey is given this message.
        const QString hh = RequireKey(Edit1, QStringLiteral("型号/名称不能为空"));
        // Posted so the loop reads the last tick or price typed.
        postRow(q);
        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
        // All ticked steps are saved in one transaction, so either all are written or none are.
        Transaction t;
        // Walks every row of the catalogue query and skips the unticked ones. Say steps 01 and 02
        // are ticked and the style already has 01: 01 gets the name, price and unit from the
        // catalogue, and 02 is inserted with its pinyin initials as well.
        for (q.first(); !q.eof(); q.next()) {
            if (!q.asBoolean(QStringLiteral("sfxz")))
                continue;
            const QString gxbh = q.asString(QStringLiteral("gxbh"));
            qcx.close();
            qcx.clearSql();
            qcx.addSql(QStringLiteral(
                "select count(*) as expr1001 from sgkgx where hh= :hh and gxbh= :gxbh "));
            qcx.setText(QStringLiteral("hh"), hh);
            qcx.setText(QStringLiteral("gxbh"), gxbh);
            qcx.open();
            // One count per ticked step number decides between update and insert.
            const bool exists = qcx.asInteger(QStringLiteral("expr1001")) != 0;
            qcx.close();
            qin.close();
            qin.clearSql();
            if (exists) {
                // The step keeps its own pinyin initials.
                qin.addSql(QStringLiteral("update sgkgx set gxmc= :gxmc,gxdj= :gxdj,dw= :dw "));
                qin.addSql(QStringLiteral("  where hh= :hh and gxbh= :gxbh "));
            } else {
                qin.addSql(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh,dw)"));
                qin.addSql(QStringLiteral(" values(:hh,:gxbh,:gxmc,:gxdj,:pyzjh,:dw)"));
                qin.setText(QStringLiteral("pyzjh"), q.asString(QStringLiteral("pyzjh")));
            }
            qin.setText(QStringLiteral("gxmc"), q.asString(QStringLiteral("gxmc")));
            // A price left empty stays null in the step, not 0.
            if (q.isNull(QStringLiteral("gxdj")))
                qin.setNull(QStringLiteral("gxdj"));
            else
                qin.setDouble(QStringLiteral("gxdj"), q.asFloat(QStringLiteral("gxdj")));
            qin.setText(QStringLiteral("dw"), q.asString(QStringLiteral("dw")));
            qin.setText(QStringLiteral("hh"), hh);
            qin.setText(QStringLiteral("gxbh"), gxbh);
            qin.exec();
        }
        // Committed only after every ticked row; an exception before this point leaves the writes
        // uncommitted.
        t.commit();
        qcx.close();
        ShowMessage(QStringLiteral("保存成功！"));
        q.close();
        dbgrid1->refresh();
        // The list is closed and the dialog ends as accepted once the steps are saved.
        accept();
    });
}
