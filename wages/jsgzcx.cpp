// riridivu - piece-rate and hourly wage program
#include "jsgzcx.h"

#include "wageform.h"
#include "jshz.h"
#include "timedworkfields.h"
#include "wageentries.h"
#include "xgjs.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds the columns shared by both grids of this window. department adds bmmc, which only the
// entry list gets (true there, false for DBGrid2). The first column is bound to no field.
void addColumns(TDbGrid *grid, bool department)
{
    grid->addColumn(QString(), QStringLiteral("序号"), 45);
    grid->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
    grid->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    grid->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 80);
    grid->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 80);
    if (department)
        grid->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门名称"), 90);
    grid->addColumn(QStringLiteral("jsdj"), QStringLiteral("计时单价"), 70);
    grid->addColumn(QStringLiteral("xss"), QStringLiteral("工作小时"), 70);
    grid->addColumn(QStringLiteral("jsje"), QStringLiteral("计时金额"), 80).displayFormat =
        CentFormat;
    grid->addColumn(QStringLiteral("drq"), QStringLiteral("日期"), 90);
    grid->addColumn(QStringLiteral("bzsm"), QStringLiteral("备注"), 150);
}

} // namespace

// The base window gets the table x_jsgzb, its amount field jsje and the query qjscx by name.
// x_jsgzb is also the table the 计时汇总 dialog sums.
TFormjsgzcx::TFormjsgzcx(QWidget *parent)
    : TPeriodWageWindow(QStringLiteral("Formjsgzcx"), QStringLiteral("计时工资管理"),
                        QStringLiteral("x_jsgzb"), QStringLiteral("jsje"),
                        QStringLiteral("qjscx"), parent)
{
    QWidget *entry = entryPage();
    m_fields = new TTimedWorkFields(false, entry);
    entryLayout()->addWidget(m_fields);
    // The hint refers to the Enter chain set up at the end of this constructor.
    QLabel *hint = NewLabel(QStringLiteral("提示：回车光标自动移后移动！"), entry, "Label11");
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    hint->setWordWrap(true);
    entryLayout()->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    // The export button is added between this row and 返回, so the row reads 新增, 保存, 修改, 删除备注, 删除,
    // 导出Excel, 返回.
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "新增", &TFormjsgzcx::BitBtn1Click},
                  {"BitBtn2", "保存", &TFormjsgzcx::BitBtn2Click},
                  {"BitBtn14", "修改", &TFormjsgzcx::BitBtn14Click},
                  {"BitBtn13", "删除备注", &TFormjsgzcx::BitBtn13Click},
                  {"BitBtn3", "删除", &TFormjsgzcx::BitBtn3Click}},
                 0, entry);
    QPushButton *export1 = MakeButton(entry, "BitBtn4", QStringLiteral("导出Excel"));
    buttons->addWidget(export1);
    AddButtonRow(buttons, this, {{"BitBtn5", "返回", &TWorkWindow::closeWindow}}, 0, entry);
    buttons->addStretch(1);
    entryLayout()->addLayout(buttons);
    addEntryList(GridOption::RowSelect | GridOption::WheelAsArrows, QStringLiteral("记录数："),
                 [](TDbGrid *g) { addColumns(g, true); });

    // The query tab's inputs come from the base window. Its buttons go into the same row, parented
    // to the box that holds Edit17.
    QWidget *box = m_query.Edit17->parentWidget();
    AddButtonRow(m_query.row, this, {{"BitBtn9", "查询", &TFormjsgzcx::BitBtn9Click}}, 0, box);
    QPushButton *export2 = MakeButton(box, "BitBtn10", QStringLiteral("导出Excel"));
    m_query.row->addWidget(export2);
    AddButtonRow(m_query.row, this,
                 {{"BitBtn8", "删除", &TFormjsgzcx::BitBtn8Click},
                  {"BitBtn11", "返回", &TWorkWindow::closeWindow},
                  {"BitBtn12", "计时工资汇总", &TFormjsgzcx::BitBtn12Click}},
                 0, box);
    addColumns(m_query.DBGrid2, false);

    ExportOnClick(export1, m_dbGrid1, true);
    ExportOnClick(export2, m_query.DBGrid2, true);
    // A click on the entry list records the row's iid in SelectedRecordId, which 修改 uses to find
    // the row again after reopening the list.
    connect(m_dbGrid1, &TDbGrid::clicked, this, &TFormjsgzcx::DBGrid1CellClick);
    connect(m_pg1, &QTabWidget::currentChanged, this, &TFormjsgzcx::pg1Change);

    // Enter walks Edit1 to Edit7 and then Edit10, skipping Edit8 and Edit9, and lands on 保存 from
    // Edit10. That button is looked up by its object name, so the lookup has to come after
    // AddButtonRow above.
    TTimedWorkFields *f = m_fields;
    EnterMovesTo(f->Edit1, f->Edit2);
    EnterMovesTo(f->Edit2, f->Edit3);
    EnterMovesTo(f->Edit3, f->Edit4);
    EnterMovesTo(f->Edit4, f->Edit5);
    EnterMovesTo(f->Edit5, f->Edit6);
    EnterMovesTo(f->Edit6, f->Edit7);
    EnterMovesTo(f->Edit7, f->Edit10);
    QWidget *save = findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    EnterMovesTo(f->Edit10, save);
}

// FormShow runs on the first show only, so showing the window again does not reset the fields or
// reload the lists.
void TFormjsgzcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

// Year, month and date default to today, and Edit6, Edit7 and Edit10 start at 0. reloadEntryList
// reads Edit1 and Edit2, so it runs after they are set. ComboBox1 lists ryk's departments in
// pinyin order.
void TFormjsgzcx::FormShow()
{
    placeAtChildPosition();
    m_pg1->setCurrentIndex(0);
    m_fields->Edit1->setText(ThisYearText());
    m_fields->Edit2->setText(ThisMonthText());
    m_fields->Edit3->setText(DateToStr(Today()));
    for (QLineEdit *e : {m_fields->Edit6, m_fields->Edit7, m_fields->Edit10})
        e->setText(QStringLiteral("0"));
    reloadEntryList();
    FillList(m_fields->ComboBox1,
             QStringLiteral("select distinct bmmc from ryk order by bmmc collate PINYIN "));
    m_fields->loadRemarks();
    FocusField(m_fields->Edit1);
}

// The list follows the wage year and month in Edit1 and Edit2, not the work date in Edit3.
void TFormjsgzcx::reloadEntryList()
{
    reloadEntryMonth(m_fields->Edit1->text(), m_fields->Edit2->text());
}

// Each time the query tab (index 1) is opened, its year and month are reset to the current ones
// and Edit19 is emptied, so earlier query inputs are not kept.
void TFormjsgzcx::pg1Change(int index)
{
    if (index != 1)
        return;
    m_query.Edit17->setText(ThisYearText());
    m_query.Edit18->setText(ThisMonthText());
    m_query.Edit19->clear();
}

// 新增 empties the employee and the figures but keeps year, month and date (Edit1 to Edit3), so
// consecutive entries for one day share them. The figures are left empty here, not set to 0 as on
// first show.
void TFormjsgzcx::BitBtn1Click()
{
    Guard([this] {
        for (QLineEdit *e : {m_fields->Edit4, m_fields->Edit5, m_fields->Edit6,
                             m_fields->Edit7, m_fields->Edit10})
            e->clear();
        m_fields->loadRemarks();
        FocusField(m_fields->Edit1);
    });
}

void TFormjsgzcx::BitBtn2Click()
{
    Guard([this] {
        RequireFields({{m_fields->Edit4, "员工编号不能为空！"},
                       {m_fields->Edit5, "员工姓名不能为空！"}});
        m_fields->zeroEmptyFigures();
        TimedWork row = m_fields->record();
        // The employee the list holds for the number, whatever name the window shows.
        TakeListedEmployee(m_fields->Edit4, row);
        InsertTimedWork(row);
        // The saved remark is kept globally as strjbzsm. With no TGlobal instance this step is
        // skipped, and the row is still saved.
        if (TGlobal *global = TGlobal::instance()) {
            global->strjbzsm = row.bzsm;
            global->Save();
        }
        // After the list is reloaded, 新增 clears the fields for the next entry.
        reloadEntryList();
        BitBtn1Click();
    });
}

void TFormjsgzcx::BitBtn13Click()
{
    Guard([this] {
        const QString remark = m_fields->ComboBox2->currentText();
        // With no remark text, the click stops here.
        if (remark.isEmpty())
            Abort();
        DeleteRemark(remark);
        // The remark list is read again from x_bzb, so the deleted text disappears from it.
        FillList(m_fields->ComboBox2, QStringLiteral("select * from x_bzb order by bzsm "));
    });
}

void TFormjsgzcx::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            Abort();
        // The row is taken as listed before the delete. The reload is handed to RereadOnRowChanged
        // and is also run once the delete returns.
        const ListedRow row = q.listedRow();
        RereadOnRowChanged([&row] { DeleteTimedWork(row); }, [this] { reloadEntryList(); });
        reloadEntryList();
    });
}

void TFormjsgzcx::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormjsgzcx::BitBtn14Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        const ListedRow row = q.listedRow();
        // The dialog is held in a QPointer because it can be destroyed while exec runs. It is
        // checked after exec, and deleting its null data does nothing.
        QPointer<TFormxgjs> dialog = new TFormxgjs(this);
        // Reopens the entry list, moves to the row whose iid is SelectedRecordId, and repaints.
        const auto reread = [&] {
            m_dbGrid1->reopenQuery();
            q.locate(QStringLiteral("iid"), SelectedRecordId);
            m_dbGrid1->refresh();
        };
        // The inner Guard's result decides whether the reread below runs; a cancel ends it through
        // Abort and returns early.
        const bool changed = Guard([&] {
            dialog->fields()->loadRemarks();
            dialog->fields()->loadRow(q);
            if (dialog->exec() != QDialog::Accepted || !dialog)
                Abort();
            RereadOnRowChanged([&] { UpdateTimedWork(row, dialog->fields()->record()); }, reread);
        });
        delete dialog.data();
        if (!changed)
            return;
        reread();
    });
}

void TFormjsgzcx::BitBtn9Click()
{
    Guard([this] {
        // Lists the query tab's rows sorted by employee number and then date; the base window's
        // runQuery builds the filter.
        runQuery(QStringLiteral(" order by ygbh,drq "));
    });
}

void TFormjsgzcx::BitBtn8Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            Abort();
        const ListedRow row = q.listedRow();
        // Both lists show the entry tab's month afterwards.
        const auto reread = [this] {
            showEntryMonthInBoth(m_fields->Edit1->text(), m_fields->Edit2->text());
        };
        // The same reread is given to RereadOnRowChanged and run again after the delete returns.
        RereadOnRowChanged([&row] { DeleteTimedWork(row); }, reread);
        reread();
    });
}

void TFormjsgzcx::BitBtn12Click()
{
    Guard([this] {
        // When the summary dialog ends, its done closes the query qjstj.
        QPointer<TFormjshz> dialog = new TFormjshz(this);
        dialog->exec();
        delete dialog.data();
    });
}
