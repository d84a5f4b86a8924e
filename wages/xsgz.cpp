// riridivu - piece-rate and hourly wage program
#include "xsgz.h"

#include "wageform.h"
#include "salesfields.h"
#include "wageentries.h"
#include "xgxsgz.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Two column orders come from one table: zgzje appears at index 4 and 15, and totalFifth decides
// which copy is skipped. False (entry grid) skips 4, so the total follows 扣款金额; true (query grid)
// skips 15, so it follows 员工姓名.
void addColumns(TDbGrid *grid, bool totalFifth)
{
    const struct
    {
        const char *field;
        const char *title;
        bool money;
    } columns[] = {
        {"nf", "年份", false},           {"yf", "月份", false},
        {"ygbh", "员工编号", false},     {"ygxm", "员工姓名", false},
        {"zgzje", "合计工资", true},     {"dxje", "底薪", true},
        {"hsxsje", "含税销售金额", true}, {"bhsxsje", "不含税销售金额", true},
        {"sfje", "税费金额", true},      {"xsll", "销售利润", true},
        {"tcds", "提成点数", false},     {"xstc", "销售提成", true},
        {"jjje", "奖金", true},          {"jbje", "加班金额", true},
        {"kkje", "扣款金额", true},      {"zgzje", "合计工资", true},
        {"drq", "登记日期", false},
    };
    for (int i = 0; i < int(std::size(columns)); ++i) {
        // The total stands fifth in the query list and last but one in the entry list.
        if ((i == 4 && !totalFifth) || (i == 15 && totalFifth))
            continue;
        const auto &c = columns[i];
        // Width is 15 per title character plus 12, at least 80: 含税销售金额 with 6 characters gives
        // 102, 年份 gives 42 and is raised to 80.
        const QString title = QString::fromUtf8(c.title);
        // Wide enough for the longer titles.
        GridColumn &column = grid->addColumn(QString::fromLatin1(c.field), title,
                                             std::max(80, int(title.size()) * 15 + 12));
        // Money columns take CentFormat; the rest show as the query returns them.
        if (c.money)
            column.displayFormat = CentFormat;
    }
}

} // namespace

// The base gets the table x_xsgzb, its total field zgzje and the query qxsgzcx; the tabs, grids
// and query fields used below come from the base.
TFormxsgz::TFormxsgz(QWidget *parent)
    : TPeriodWageWindow(QStringLiteral("Formxsgz"), QStringLiteral("销售人员工资管理"),
                        QStringLiteral("x_xsgzb"), QStringLiteral("zgzje"),
                        QStringLiteral("qxsgzcx"), parent)
{
    auto *box = new QGroupBox(QStringLiteral("销售工资录入"), entryPage());
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    m_fields = new TSalesWageFields(false, box);
    boxLayout->addWidget(m_fields);
    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "选择", &TFormxsgz::BitBtn1Click},
                  {"BitBtn2", "新增", &TFormxsgz::BitBtn2Click},
                  {"BitBtn3", "保存", &TFormxsgz::BitBtn3Click},
                  {"BitBtn4", "删除", &TFormxsgz::BitBtn4Click}},
                 0, box);
    QPushButton *export1 = MakeButton(box, "BitBtn5", QStringLiteral("导出Excel"));
    buttons->addWidget(export1);
    AddButtonRow(buttons, this,
                 {{"BitBtn13", "刷新数据", &TFormxsgz::BitBtn13Click},
                  {"BitBtn8", "返回", &TWorkWindow::closeWindow}},
                 0, box);
    buttons->addStretch(1);
    boxLayout->addLayout(buttons);
    QLabel *hint = NewLabel(QStringLiteral("提示：回车光标自动移后移动！"), box);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    boxLayout->addWidget(hint);
    entryLayout()->addWidget(box);
    addEntryList(GridOption::RowSelect, QStringLiteral("总记录数："),
                 [](TDbGrid *g) { addColumns(g, false); });

    addQueryButtons(this, &TFormxsgz::BitBtn9Click, &TFormxsgz::BitBtn12Click, "BitBtn14",
                    &TFormxsgz::BitBtn14Click);
    addColumns(m_query.DBGrid2, true);

    // Export writes the entry grid, not the query grid.
    ExportOnClick(export1, m_dbGrid1, false);
    connect(m_dbGrid1, &TDbGrid::clicked, this, &TFormxsgz::DBGrid1CellClick);
    connect(m_query.DBGrid2, &TDbGrid::clicked, this, &TFormxsgz::DBGrid2CellClick);
    connect(m_pg1, &QTabWidget::currentChanged, this, &TFormxsgz::pg1Change);

    TSalesWageFields *f = m_fields;
    // Enter order: year, month, date, number, name, then fields 3, 4, 15 and 5 to 12. The loop
    // stops before the last entry, so field 12 gets its own handler below.
    const int chain[] = {13, 14, 16, 1, 2, 3, 4, 15, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i + 1 < int(std::size(chain)); ++i) {
        // Enter on the number runs 选择 instead of moving on; a successful lookup puts focus on
        // field 3, past the name.
        if (chain[i] == 1)
            OnEnter(f->edit(1), [this] { BitBtn1Click(); });
        else
            EnterMovesTo(f->edit(chain[i]), f->edit(chain[i + 1]));
    }
    QWidget *save = findChild<QPushButton *>(QStringLiteral("BitBtn3"));
    // Enter on the last figure runs the fields' BitBtn6Click and then leaves focus on 保存.
    OnEnter(f->edit(12), [f, save] {
        f->BitBtn6Click();
        save->setFocus();
    });
}

void TFormxsgz::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // FormShow runs on the first show only, so showing the window again keeps what is typed.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormxsgz::FormShow()
{
    placeAtChildPosition();
    m_pg1->setCurrentIndex(0);
    // Year and month are set before reloadEntryList, which reads them; the date in field 16 is set
    // only here, so 新增 keeps it.
    m_fields->edit(13)->setText(ThisYearText());
    m_fields->edit(14)->setText(ThisMonthText());
    m_fields->edit(16)->setText(DateTimeToStr(QDateTime(Today(), QTime(0, 0))));
    m_fields->clearFigures();
    reloadEntryList();
    BitBtn2Click();
}

void TFormxsgz::reloadEntryList()
{
    reloadEntryMonth(m_fields->edit(13)->text(), m_fields->edit(14)->text());
}

void TFormxsgz::pg1Change(int index)
{
    Guard([this, index] {
        // Tab 1 is the query tab: its fields go to the current month and Edit19 is emptied. Any
        // other tab resets the entry month to the current one and rereads it.
        if (index == 1) {
            m_query.Edit17->setText(ThisYearText());
            m_query.Edit18->setText(ThisMonthText());
            m_query.Edit19->clear();
        } else {
            m_fields->edit(13)->setText(ThisYearText());
            m_fields->edit(14)->setText(ThisMonthText());
            reloadEntryList();
        }
    });
}

void TFormxsgz::BitBtn1Click()
{
    Guard([this] {
        // The lookup starts from the typed number, and a false return aborts with the fields as
        // they were; on success the shared query qdcry holds the chosen employee.
        if (!LookupEmployee(this, m_fields->edit(1)->text()))
            Abort();
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        m_fields->edit(1)->setText(qdcry.asString(QStringLiteral("ygbh")));
        m_fields->edit(2)->setText(qdcry.asString(QStringLiteral("ygxm")));
        FocusField(m_fields->edit(3));
    });
}

void TFormxsgz::BitBtn2Click()
{
    Guard([this] {
        m_fields->edit(13)->setText(ThisYearText());
        m_fields->edit(14)->setText(ThisMonthText());
        m_fields->clearFigures();
        FocusField(m_fields->edit(13));
    });
}

void TFormxsgz::BitBtn3Click()
{
    Guard([this] {
        RequireFields({{m_fields->edit(1), "员工编号不能为空！"},
                       {m_fields->edit(2), "员工姓名不能为空！"},
                       {m_fields->edit(4), "含税销售额不能为空,可以填0！"}});
        SalesWage row = m_fields->record();
        // The employee the list holds for the number, whatever name the window shows.
        TakeListedEmployee(m_fields->edit(1), row);
        // When SaveSalesWage returns true, the list is reread first and then put back on the row
        // last selected (SelectedRecordId), so the locate works on fresh rows.
        const bool updated = SaveSalesWage(row);
        reloadEntryList();
        if (updated) {
            entryList().locate(QStringLiteral("iid"), SelectedRecordId);
            m_dbGrid1->refresh();
        }
        // The entry fields then reset to the current month with empty figures, ready for the next
        // employee.
        BitBtn2Click();
    });
}

void TFormxsgz::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            Abort();
        // The row is copied before the delete; if it changed elsewhere the list is reread instead,
        // and it is reread after the delete either way.
        const ListedRow row = q.listedRow();
        RereadOnRowChanged([&row] { DeleteSalesWage(row); }, [this] { reloadEntryList(); });
        reloadEntryList();
    });
}

void TFormxsgz::BitBtn13Click()
{
    Guard([this] {
        if (!AskYesNo(QStringLiteral("您确定要刷新年份为:") + m_fields->edit(13)->text()
                      + QStringLiteral("月份为:") + m_fields->edit(14)->text()
                      + QStringLiteral("工资吗")))
            Abort();
        // Only rereads the month of fields 13 and 14; nothing is computed or written.
        reloadEntryList();
    });
}

void TFormxsgz::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        m_fields->loadRow(q);
        // SelectedRecordId remembers the row so 保存 and 修改 can find it again after a reread.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormxsgz::DBGrid2CellClick()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        // A query-tab click only remembers the row; the entry fields keep what they hold.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormxsgz::BitBtn9Click()
{
    Guard([this] {
        runQuery(QStringLiteral(" order by iid "));
    });
}

void TFormxsgz::BitBtn12Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            Abort();
        const ListedRow row = q.listedRow();
        // Both lists show the entry tab's month afterwards.
        const auto reread = [this] {
            showEntryMonthInBoth(m_fields->edit(13)->text(), m_fields->edit(14)->text());
        };
        RereadOnRowChanged([&row] { DeleteSalesWage(row); }, reread);
        reread();
    });
}

void TFormxsgz::BitBtn14Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        const ListedRow row = q.listedRow();
        // QPointer turns null if the dialog is destroyed while exec runs, which the check after
        // exec catches.
        QPointer<TFormxgxsgz> dialog = new TFormxgxsgz(this);
        const auto reread = [&] {
            m_query.DBGrid2->reopenQuery();
            q.locate(QStringLiteral("iid"), SelectedRecordId);
            m_query.DBGrid2->refresh();
        };
        // The inner Guard returns false when the edit was cancelled, failed or aborted; the dialog
        // is deleted either way and the grid is reread only after a write.
        const bool written = Guard([&] {
            // iniClick clears the dialog before the row's values are loaded over it.
            dialog->iniClick();
            dialog->fields()->loadRow(q);
            dialog->setRowId(row.id());
            if (dialog->exec() != QDialog::Accepted || !dialog)
                Abort();
            bool updated = false;
            RereadOnRowChanged(
                [&] { updated = UpdateSalesWage(row, dialog->fields()->record()); }, reread);
            // UpdateSalesWage returning false is taken as another row of the employee's month.
            if (!updated) {
                ShowMessage(QStringLiteral("此员工在本年月记录已录入了！"));
                Abort();
            }
        });
        delete dialog.data();
        if (!written)
            return;
        // The query grid is reopened and put back on SelectedRecordId.
        reread();
    });
}
