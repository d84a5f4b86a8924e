// riridivu - piece-rate and hourly wage program
#include "xzgzgl.h"

#include "adminwages.h"
#include "plgz.h"
#include "wageentries.h"
#include "wageform.h"
#include "wagemonth.h"
#include "xgxzgz.h"
#include "xzgzfields.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>
#include <data/workstate.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace {

// Builds the wage list columns in one fixed order: year, month, employee number and name, the four
// amounts, the total, then the date. With totalFirst the total moves ahead of the amounts. For
// example, false gives nf, yf, ygbh, ygxm, dxje, jjje, jbje, kkje, zgzje, drq. The entry list
// passes false and the query grid passes true.
void addWageColumns(TDbGrid *grid, bool totalFirst)
{
    struct Column
    {
        const char *field;
        const char *title;
        int width;
    };
    const Column head[] = {{"nf", "年份", 50},
                           {"yf", "月份", 40},
                           {"ygbh", "员工编号", 80},
                           {"ygxm", "员工姓名", 80}};
    const Column amounts[] = {{"dxje", "底薪", 85},
                              {"jjje", "奖金", 85},
                              {"jbje", "加班金额", 85},
                              {"kkje", "扣款", 85}};
    // Kept apart from the amounts so it can be appended either before or after them.
    const Column total = {"zgzje", "工资总额", 95};
    const Column date = {"drq", "日期", 90};
    QList<Column> columns(std::begin(head), std::end(head));
    if (totalFirst)
        columns.append(total);
    columns.append(QList<Column>(std::begin(amounts), std::end(amounts)));
    if (!totalFirst)
        columns.append(total);
    columns.append(date);
    for (const Column &c : std::as_const(columns)) {
        GridColumn &column =
            grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        // Only the five money fields (dxje, jjje, jbje, kkje, zgzje) end in "je", so only they get
        // the cent display format; year, month and date keep the plain format.
        if (QByteArray(c.field).endsWith("je"))
            column.displayFormat = CentFormat;
    }
}

// Appends a red, word-wrapped label to layout and returns it, so a caller can change the text
// later.
QLabel *addHint(const QString &text, QWidget *parent, QVBoxLayout *layout)
{
    QLabel *hint = NewLabel(text, parent);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(hint);
    return hint;
}

} // namespace

TFormxzgzgl::TFormxzgzgl(QWidget *parent)
    : TPeriodWageWindow(QStringLiteral("Formxzgzgl"), QStringLiteral("行政工资管理"),
                        QStringLiteral("x_xzgzb"), QStringLiteral("zgzje"),
                        QStringLiteral("qxzgz"), parent)
{
    // The header box holds the shared fields, the hint and the button row, and sits above the
    // entry list on the entry page.
    auto *header = new QGroupBox(entryPage());
    header->setObjectName(QStringLiteral("GroupBox1"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setSpacing(4);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    QPushButton *bitBtn6 = MakeButton(header, "BitBtn6", QStringLiteral("选择"));
    // Creates the field widgets inside header and lays them out in grid; bitBtn6 is placed beside
    // the employee number.
    m_fields = new TAdminWageFields(header, grid, bitBtn6);
    // Any extra width goes to grid column 7, so the field columns keep their set widths.
    grid->setColumnStretch(7, 1);
    headerLayout->addLayout(grid);
    addHint(QStringLiteral("提示：回车光标自动移后移动！"), header, headerLayout);
    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "新增", &TFormxzgzgl::BitBtn1Click},
                  {"BitBtn2", "保存", &TFormxzgzgl::BitBtn2Click},
                  {"BitBtn3", "删除", &TFormxzgzgl::BitBtn3Click}},
                 80, header);
    // Made apart from the button rows because it has no member slot; ExportOnClick below wires it
    // to the first grid.
    QPushButton *export1 = MakeButton(header, "BitBtn4", QStringLiteral("导出Excel"), 80);
    buttons->addWidget(export1);
    AddButtonRow(buttons, this,
                 {{"BitBtn13", "复制工资", &TFormxzgzgl::BitBtn13Click},
                  {"BitBtn14", "刷新数据", &TFormxzgzgl::BitBtn14Click},
                  {"BitBtn15", "批量删除", &TFormxzgzgl::BitBtn15Click},
                  {"BitBtn5", "返回", &TWorkWindow::closeWindow}},
                 80, header);
    buttons->addStretch(1);
    headerLayout->addLayout(buttons);
    entryLayout()->addWidget(header);
    addEntryList(GridOption::RowSelect | GridOption::WheelAsArrows, QStringLiteral("记录数："),
                 [](TDbGrid *g) { addWageColumns(g, false); });

    // Query tab buttons: BitBtn9 runs the query, BitBtn12 deletes a row and BitBtn17 edits a row.
    addQueryButtons(this, &TFormxzgzgl::BitBtn9Click, &TFormxzgzgl::BitBtn12Click, "BitBtn17",
                    &TFormxzgzgl::BitBtn17Click);
    addWageColumns(m_query.DBGrid2, true);

    ExportOnClick(export1, m_dbGrid1, false);

    // Enter walks the header; on the number it looks the employee up, on the total it adds up.
    const QList<QPair<QLineEdit *, QWidget *>> walk = {
        {m_fields->Edit1, m_fields->Edit2}, {m_fields->Edit2, m_fields->Edit3},
        {m_fields->Edit3, m_fields->Edit4}, {m_fields->Edit5, m_fields->Edit6},
        {m_fields->Edit6, m_fields->Edit7}, {m_fields->Edit7, m_fields->Edit10},
        {m_fields->Edit10, m_fields->Edit8}, {m_fields->Edit8, m_fields->Edit9}};
    // Edit4 and Edit9 are left out of the walk because they have their own Enter handlers below.
    for (const auto &step : walk)
        EnterMovesTo(step.first, step.second);
    // Enter on the number looks the employee up first; only if the lookup gets through does the
    // focus go on to the name.
    OnEnter(m_fields->Edit4, [this] {
        lookupEmployee();
        FocusField(m_fields->Edit5);
    });
    // Found by object name, so this lookup only works after AddButtonRow has created "BitBtn2".
    QWidget *save = findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    // Enter on the total adds up the amounts and then hands the focus to the save button, so a
    // second Enter saves.
    OnEnter(m_fields->Edit9, [this, save] {
        m_fields->BitBtn8Click();
        save->setFocus(Qt::OtherFocusReason);
    });
    // After a date is picked, the focus jumps to the employee number, the next field in the walk.
    connect(AttachDatePicker(m_fields->Edit3, m_fields->BitBtn7, ButtonMode::Always),
            &TDatePickerLink::picked, this,
            [this] { FocusField(m_fields->Edit4); });
    connect(bitBtn6, &QPushButton::clicked, this, &TFormxzgzgl::BitBtn6Click);
    connect(m_dbGrid1, &QAbstractItemView::clicked, this, &TFormxzgzgl::DBGrid1CellClick);
    connect(m_query.DBGrid2, &QAbstractItemView::clicked, this, &TFormxzgzgl::DBGrid2CellClick);
    connect(m_pg1, &QTabWidget::currentChanged, this, &TFormxzgzgl::pg1Change);
}

// FormShow runs on the first show only, so showing the window again keeps what was typed and
// listed.
void TFormxzgzgl::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormxzgzgl::FormShow()
{
    // Reset comes first so that loadHeaderMonth reads today's year and month from the header.
    newWage();
    loadHeaderMonth();
}

void TFormxzgzgl::newWage()
{
    m_fields->reset();
    FocusField(m_fields->Edit1);
}

// The month is recorded after the reload, so m_listYear and m_listMonth always name what the list
// shows, even once the header is edited.
void TFormxzgzgl::loadMonth(const QString &year, const QString &month)
{
    reloadEntryMonth(year, month);
    m_listYear = year;
    m_listMonth = month;
}

void TFormxzgzgl::loadHeaderMonth()
{
    // Uses the header text as typed, saved or not.
    loadMonth(m_fields->Edit1->text(), m_fields->Edit2->text());
}

void TFormxzgzgl::BitBtn1Click()
{
    Guard([this] { newWage(); });
}

void TFormxzgzgl::lookupEmployee()
{
    // Searches by the typed number; when LookupEmployee reports false, Abort ends the action and
    // neither field is changed.
    if (!LookupEmployee(this, m_fields->Edit4->text()))
        Abort();
    SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
    // Replaces both number and name with the values stored in the current row of qdcry.
    m_fields->Edit4->setText(qdcry.asString(QStringLiteral("ygbh")));
    m_fields->Edit5->setText(qdcry.asString(QStringLiteral("ygxm")));
}

void TFormxzgzgl::BitBtn6Click()
{
    Guard([this] {
        lookupEmployee();
        FocusField(m_fields->Edit6);
    });
}

void TFormxzgzgl::BitBtn2Click()
{
    Guard([this] {
        // read validates and converts every field; a refusal or a ConversionError ends the lambda
        // inside Guard before anything is saved.
        AdminWageRecord record = m_fields->read();
        // The employee the list holds for the number, whatever name the window shows.
        TakeListedEmployee(m_fields->Edit4, record);
        bool updated = false;
        const qint64 iid = SaveAdminWage(record, &updated);
        // Lists the header's month, which is the month just saved into.
        loadHeaderMonth();
        // Only after an overwrite is the row found again by iid and the grid repainted, so the
        // changed values show at once.
        if (updated && entryList().locate(QStringLiteral("iid"), iid))
            m_dbGrid1->refresh();
        // Clears the fields and focuses the year for the next entry.
        newWage();
    });
}

void TFormxzgzgl::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        // Kept so that other code can act on the row last clicked.
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
        m_fields->load(q);
    });
}

void TFormxzgzgl::DBGrid2CellClick()
{
    // The query grid only records the clicked row's id; it does not fill the header fields.
    Guard([this] { SelectedRecordId = RequireRow(queryList()).asInteger(QStringLiteral("iid")); });
}

void TFormxzgzgl::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(entryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            return;
        // The row is captured before the delete, because the delete can change the list's current
        // row.
        const ListedRow row = q.listedRow();
        // If the row changed under the window, the month is read again before the delete is given
        // up; otherwise it is deleted.
        RereadOnRowChanged([&row] { DeleteAdminWage(row); }, [this] { loadHeaderMonth(); });
        loadHeaderMonth();
    });
}

void TFormxzgzgl::BitBtn14Click()
{
    Guard([this] {
        if (!AskYesNo(QStringLiteral("您确定要刷新年份为:") + m_fields->Edit1->text()
                      + QStringLiteral("月份为:") + m_fields->Edit2->text()
                      + QStringLiteral("工资吗")))
            return;
        loadHeaderMonth();
    });
}

void TFormxzgzgl::BitBtn15Click()
{
    Guard([this] {
        // Refuses an empty list, so a month is only deleted when it shows at least one row.
        RequireRow(entryList());
        // The month the list shows, which the header may no longer name after a save.
        const QString year = m_listYear;
        const QString month = m_listMonth;
        if (!AskDelete(QStringLiteral("您确定要删除年份为:") + year + QStringLiteral("月份为:")
                       + month + QStringLiteral("行政工资吗")))
            return;
        // StrToInt throws on a non-numeric year or month, and then nothing is deleted.
        DeleteAdminWageMonth(StrToInt(year), StrToInt(month));
        // Reloads the same month, which should now be empty, and keeps m_listYear and m_listMonth
        // pointing at it.
        loadMonth(year, month);
    });
}

void TFormxzgzgl::pg1Change(int index)
{
    Guard([this, index] {
        // Index 1 is the query tab: its filters are reset to the current year and month, with
        // Edit19 left empty. Any other tab lists the header's month again.
        if (index == 1) {
            m_query.Edit17->setText(ThisYearText());
            m_query.Edit18->setText(ThisMonthText());
            m_query.Edit19->clear();
        } else {
            loadHeaderMonth();
        }
    });
}

void TFormxzgzgl::BitBtn9Click()
{
    // The query grid lists its rows in ascending iid order.
    Guard([this] { runQuery(QStringLiteral(" order by iid ")); });
}

void TFormxzgzgl::BitBtn12Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        if (!AskDelete(QStringLiteral("您确定要删除此条记录吗？")))
            return;
        const ListedRow row = q.listedRow();
        // Both lists show the first tab's month afterwards.
        const auto reread = [this] {
            showEntryMonthInBoth(m_fields->Edit1->text(), m_fields->Edit2->text());
            m_listYear = m_fields->Edit1->text();
            m_listMonth = m_fields->Edit2->text();
        };
        RereadOnRowChanged([&row] { DeleteAdminWage(row); }, reread);
        reread();
    });
}

void TFormxzgzgl::BitBtn17Click()
{
    Guard([this] {
        SharedQuery &q = RequireRow(queryList());
        const ListedRow row = q.listedRow();
        const qint64 iid = row.id();
        SelectedRecordId = iid;
        // unique_ptr deletes the dialog when the lambda ends, whether it returns or throws.
        const std::unique_ptr<TFormxgxzgz> dialog(new TFormxgxzgz(iid, this));
        // ini runs before load, so the loaded row is not overwritten by the dialog's setup.
        dialog->ini();
        dialog->fields()->load(q);
        if (dialog->exec() != IdYes)
            return;
        // The query is reopened at the same iid, so the edited row stays current in the query
        // grid.
        const auto reread = [&] {
            q.close();
            q.reopenAt(QStringLiteral("iid"), iid);
            m_query.DBGrid2->refresh();
        };
        // dialog->record() is read only after the user accepted, so it holds the values as edited.
        RereadOnRowChanged([&] { UpdateAdminWage(row, dialog->record()); }, reread);
        reread();
    });
}

void TFormxzgzgl::BitBtn13Click()
{
    Guard([this] {
        const std::unique_ptr<TFormplgz> dialog(new TFormplgz(this));
        if (dialog->exec() != IdYes)
            return;
        const int targetYear = StrToInt(dialog->targetYearText());
        // Years go through StrToInt and months through WageMonthOfText; a bad value throws, and
        // then nothing is copied.
        const int targetMonth = WageMonthOfText(dialog->targetMonthText());
        const int sourceYear = StrToInt(dialog->sourceYearText());
        const int sourceMonth = WageMonthOfText(dialog->sourceMonthText());
        const QDateTime date = StrToDateTime(dialog->copyDateText());
        // A count of 0 means the source month had no rows; only the message is shown, and the list
        // and header stay as they were.
        if (CopyAdminWageMonth(sourceYear, sourceMonth, targetYear, targetMonth, date) == 0) {
            ShowMessage(QStringLiteral("上个月没有工资要复制！"));
            return;
        }
        // Lists the target month and puts it in the header, so a later save or refresh works on
        // the month just filled.
        loadMonth(dialog->targetYearText(), dialog->targetMonthText());
        m_fields->Edit1->setText(dialog->targetYearText());
        m_fields->Edit2->setText(dialog->targetMonthText());
        ShowMessage(QStringLiteral("复制成功！"));
    });
}
