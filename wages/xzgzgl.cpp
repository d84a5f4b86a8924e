// riridivu - piece-rate and hourly wage program
#include "xzgzgl.h"

#include "adminwages.h"
#include "plgz.h"
#include "tabwindow.h"
#include "wagemonth.h"
#include "xgxzgz.h"
#include "xzgzfields.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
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

#include <memory>

namespace {

SharedQuery &qxzgz()
{
    return dbhouse().query(QStringLiteral("qxzgz"));
}

SharedQuery &qxscx()
{
    return dbhouse().query(QStringLiteral("qxscx"));
}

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
    const Column total = {"zgzje", "工资总额", 95};
    const Column date = {"drq", "日期", 90};
    QList<Column> columns(std::begin(head), std::end(head));
    if (totalFirst)
        columns.append(total);
    columns.append(QList<Column>(std::begin(amounts), std::end(amounts)));
    if (!totalFirst)
        columns.append(total);
    columns.append(date);
    for (const Column &c : std::as_const(columns))
        grid->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
    for (const char *money : {"dxje", "jjje", "jbje", "kkje", "zgzje"})
        grid->column(QString::fromLatin1(money))->displayFormat = QStringLiteral("0.00");
}

/// The month statements of a wage list: qsum and the list query, both of year and month.
void openMonthList(SharedQuery &list, int year, int month, StatusPanels *sb, TDbGrid *grid)
{
    SharedQuery &qsum = dbhouse().query(QStringLiteral("qsum"));
    for (SharedQuery *q : {&list, &qsum}) {
        q->close();
        q->clearSql();
    }
    list.addSql(QStringLiteral("select * from x_xzgzb where nf= :nf and yf= :yf order by iid "));
    qsum.addSql(QStringLiteral("select sum(zgzje) as expr1001 from x_xzgzb where nf= :nf and "
                               "yf= :yf  "));
    for (SharedQuery *q : {&list, &qsum}) {
        q->setInt(QStringLiteral("nf"), year);
        q->setInt(QStringLiteral("yf"), month);
    }
    grid->openQuery();
    if (sb) {
        sb->setPanelText(1, IntToStr(list.recordCount()));
        sb->setPanelText(3, CentSum(qsum));
    }
}

} // namespace

TFormxzgzgl::TFormxzgzgl(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formxzgzgl"), QStringLiteral("行政工资管理"), parent)
{
    setOwnedQueries({QStringLiteral("qxzgz"), QStringLiteral("qxscx")});
    resize(980, 620);
    m_pg1 = AddPageControl(this);

    // --- 工资录入
    const TabPage tab1 = AddTabPage(m_pg1, "TabSheet1", QStringLiteral("工资录入"));
    QGroupBox *header = nullptr;
    QVBoxLayout *headerLayout = AddGroup(tab1, "GroupBox1", QString(), &header);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    QPushButton *bitBtn6 = MakeButton(header, "BitBtn6", QStringLiteral("选择"));
    m_fields = new TAdminWageFields(header, grid, bitBtn6);
    grid->setColumnStretch(7, 1);
    headerLayout->addLayout(grid);
    AddHint(header, headerLayout, "Label11", QStringLiteral("提示：回车光标自动移后移动！"));
    auto *buttons = new QHBoxLayout;
    const QList<QPushButton *> row =
        AddButtonRow(buttons, this,
                     {{"BitBtn1", "新增", &TFormxzgzgl::BitBtn1Click},
                      {"BitBtn2", "保存", &TFormxzgzgl::BitBtn2Click},
                      {"BitBtn3", "删除", &TFormxzgzgl::BitBtn3Click},
                      {"BitBtn4", "导出Excel", &TFormxzgzgl::BitBtn4Click},
                      {"BitBtn13", "复制工资", &TFormxzgzgl::BitBtn13Click},
                      {"BitBtn14", "刷新数据", &TFormxzgzgl::BitBtn14Click},
                      {"BitBtn15", "批量删除", &TFormxzgzgl::BitBtn15Click},
                      {"BitBtn5", "返回", &TFormxzgzgl::BitBtn5Click}},
                     80, header);
    buttons->addStretch(1);
    headerLayout->addLayout(buttons);
    m_dbGrid1 = AddListGrid(tab1, "DBGrid1", &qxzgz());
    addWageColumns(m_dbGrid1, false);
    m_sb1 = AddListStatus(tab1, "sb1", QStringLiteral("记录数："), QStringLiteral("总金额："));

    // Enter walks the header; on the number it looks the employee up, on the total it adds up.
    QPushButton *save = row.at(1);
    const QList<QPair<QLineEdit *, QWidget *>> walk = {
        {m_fields->Edit1, m_fields->Edit2}, {m_fields->Edit2, m_fields->Edit3},
        {m_fields->Edit3, m_fields->Edit4}, {m_fields->Edit5, m_fields->Edit6},
        {m_fields->Edit6, m_fields->Edit7}, {m_fields->Edit7, m_fields->Edit10},
        {m_fields->Edit10, m_fields->Edit8}, {m_fields->Edit8, m_fields->Edit9}};
    for (const auto &step : walk) {
        QWidget *to = step.second;
        connect(step.first, &QLineEdit::returnPressed, to,
                [to] { to->setFocus(Qt::OtherFocusReason); });
    }
    connect(m_fields->Edit4, &QLineEdit::returnPressed, this, [this] {
        Guard([this] { lookupEmployee(); });
        m_fields->Edit5->setFocus(Qt::OtherFocusReason);
    });
    connect(m_fields->Edit9, &QLineEdit::returnPressed, this, [this, save] {
        m_fields->BitBtn8Click();
        save->setFocus(Qt::OtherFocusReason);
    });
    connect(AttachDatePicker(m_fields->Edit3, m_fields->BitBtn7, ButtonMode::Always),
            &TDatePickerLink::picked, this,
            [this] { m_fields->Edit4->setFocus(Qt::OtherFocusReason); });

    // --- 工资查询
    const TabPage tab2 = AddTabPage(m_pg1, "TabSheet2", QStringLiteral("工资查询"));
    QGroupBox *box = nullptr;
    QVBoxLayout *boxColumn = AddGroup(tab2, "GroupBox2", QStringLiteral("查询条件"), &box);
    auto *boxLayout = new QHBoxLayout;
    boxColumn->addLayout(boxLayout);
    auto edit = [box](const char *name, int width) { return NewEdit(box, name, width); };
    m_edit17 = edit("Edit17", 60);
    m_edit18 = edit("Edit18", 40);
    m_edit19 = edit("Edit19", 100);
    boxLayout->addWidget(new QLabel(QStringLiteral("工资年份"), box));
    boxLayout->addWidget(m_edit17);
    boxLayout->addWidget(new QLabel(QStringLiteral("工资月份"), box));
    boxLayout->addWidget(m_edit18);
    boxLayout->addWidget(new QLabel(QStringLiteral("员工编号或姓名"), box));
    boxLayout->addWidget(m_edit19);
    AddButtonRow(boxLayout, this,
                 {{"BitBtn9", "查询", &TFormxzgzgl::BitBtn9Click},
                  {"BitBtn10", "导出Excel", &TFormxzgzgl::BitBtn10Click},
                  {"BitBtn12", "删除", &TFormxzgzgl::BitBtn12Click},
                  {"BitBtn17", "修改", &TFormxzgzgl::BitBtn17Click},
                  {"BitBtn11", "返回", &TFormxzgzgl::BitBtn5Click}},
                 70, box);
    boxLayout->addStretch(1);
    AddHint(tab2.page, tab2.layout, "Label20", QStringLiteral("提示：请先点击查询按钮！"));
    m_dbGrid2 = AddListGrid(tab2, "DBGrid2", &qxscx());
    addWageColumns(m_dbGrid2, true);
    m_sb2 = AddListStatus(tab2, "sb2", QStringLiteral("总记录数："), QStringLiteral("总金额："));

    connect(bitBtn6, &QPushButton::clicked, this, &TFormxzgzgl::BitBtn6Click);
    connect(m_dbGrid1, &QAbstractItemView::clicked, this, &TFormxzgzgl::DBGrid1CellClick);
    connect(m_dbGrid2, &QAbstractItemView::clicked, this, &TFormxzgzgl::DBGrid2CellClick);
    connect(m_pg1, &QTabWidget::currentChanged, this, &TFormxzgzgl::pg1Change);
}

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
    m_fields->reset();
    m_fields->Edit1->setFocus(Qt::OtherFocusReason);
    loadHeaderMonth();
}

void TFormxzgzgl::loadMonth(int year, int month)
{
    openMonthList(qxzgz(), year, month, m_sb1, m_dbGrid1);
    m_listYear = year;
    m_listMonth = month;
}

void TFormxzgzgl::loadHeaderMonth()
{
    loadMonth(StrToInt(m_fields->Edit1->text()), StrToInt(m_fields->Edit2->text()));
}

void TFormxzgzgl::BitBtn1Click()
{
    Guard([this] {
        m_fields->reset();
        m_fields->Edit1->setFocus(Qt::OtherFocusReason);
    });
}

void TFormxzgzgl::lookupEmployee()
{
    if (!LookUpEmployee(this, m_fields->Edit4->text(), "iid"))
        Abort();
    SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
    m_fields->Edit4->setText(qdcry.asString(QStringLiteral("ygbh")));
    m_fields->Edit5->setText(qdcry.asString(QStringLiteral("ygxm")));
}

void TFormxzgzgl::BitBtn6Click()
{
    Guard([this] {
        lookupEmployee();
        m_fields->Edit6->setFocus(Qt::OtherFocusReason);
    });
}

void TFormxzgzgl::BitBtn2Click()
{
    Guard([this] {
        const AdminWageRecord record = m_fields->read();
        bool updated = false;
        const qint64 iid = SaveAdminWage(record, &updated);
        loadHeaderMonth();
        if (updated && qxzgz().locate(QStringLiteral("iid"), iid))
            m_dbGrid1->refresh();
        m_fields->reset();
        m_fields->Edit1->setFocus(Qt::OtherFocusReason);
    });
}

void TFormxzgzgl::DBGrid1CellClick()
{
    Guard([this] {
        SharedQuery &q = qxzgz();
        if (!q.isOpen() || q.isEmpty())
            return;
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
        m_fields->load(int(q.asInteger(QStringLiteral("nf"))), int(q.asInteger(QStringLiteral("yf"))),
                       DisplayDateText(q.asDateTime(QStringLiteral("drq"))),
                       q.asString(QStringLiteral("ygbh")), q.asString(QStringLiteral("ygxm")),
                       q.asString(QStringLiteral("dxje")), q.asString(QStringLiteral("jjje")),
                       q.asString(QStringLiteral("jbje")), q.asString(QStringLiteral("kkje")),
                       q.asString(QStringLiteral("zgzje")));
    });
}

void TFormxzgzgl::DBGrid2CellClick()
{
    Guard([] {
        SharedQuery &q = qxscx();
        if (q.isOpen() && !q.isEmpty())
            SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

void TFormxzgzgl::BitBtn3Click()
{
    Guard([this] {
        qint64 iid = 0;
        if (!ConfirmDeleteRow(qxzgz(), &iid))
            return;
        DeleteAdminWage(iid);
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
        SharedQuery &q = qxzgz();
        if (!q.isOpen() || q.isEmpty())
            return;
        // The month the list shows, which the header may no longer name after a save.
        const int year = m_listYear;
        const int month = m_listMonth;
        if (!AskYesNo(QStringLiteral("您确定要删除年份为:") + IntToStr(year)
                      + QStringLiteral("月份为:") + IntToStr(month)
                      + QStringLiteral("行政工资吗")))
            return;
        DeleteAdminWageMonth(year, month);
        loadMonth(year, month);
    });
}

void TFormxzgzgl::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &q = qxzgz();
        if (q.isOpen() && !q.isEmpty())
            ExportGridToXlsAll(m_dbGrid1);
    });
}

void TFormxzgzgl::BitBtn10Click()
{
    Guard([this] {
        SharedQuery &q = qxscx();
        if (q.isOpen() && !q.isEmpty())
            ExportGridToXlsAll(m_dbGrid2);
    });
}

void TFormxzgzgl::BitBtn5Click()
{
    Guard([this] { closeWindow(); });
}

void TFormxzgzgl::pg1Change(int index)
{
    Guard([this, index] {
        if (index == 1) {
            const QDate today = Today();
            m_edit17->setText(IntToStr(today.year()));
            m_edit18->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
            m_edit19->clear();
        } else {
            loadHeaderMonth();
        }
    });
}

void TFormxzgzgl::BitBtn9Click()
{
    Guard([this] {
        const QString year = m_edit17->text();
        const QString month = m_edit18->text();
        const int y = year.isEmpty() ? 0 : StrToInt(year);
        const int m = month.isEmpty() ? 0 : StrToInt(month);
        const QString pattern = m_edit19->text() + QLatin1Char('%');
        SharedQuery &q = qxscx();
        SharedQuery &qsum = dbhouse().query(QStringLiteral("qsum"));
        for (SharedQuery *s : {&q, &qsum}) {
            s->close();
            s->clearSql();
        }
        q.addSql(QStringLiteral("select * from x_xzgzb where (ygbh like :ygbh or ygxm like :ygxm) "));
        qsum.addSql(QStringLiteral("select sum(zgzje) as expr1001 from x_xzgzb where (ygbh like "
                                   ":ygbh or ygxm like :ygxm) "));
        for (SharedQuery *s : {&q, &qsum}) {
            s->setText(QStringLiteral("ygbh"), pattern);
            s->setText(QStringLiteral("ygxm"), pattern);
            if (!year.isEmpty()) {
                s->addSql(QStringLiteral(" and nf= :nf "));
                s->setInt(QStringLiteral("nf"), y);
            }
            if (!month.isEmpty()) {
                s->addSql(QStringLiteral(" and yf= :yf "));
                s->setInt(QStringLiteral("yf"), m);
            }
        }
        q.addSql(QStringLiteral(" order by iid "));
        m_dbGrid2->openQuery();
        m_sb2->setPanelText(1, IntToStr(q.recordCount()));
        m_sb2->setPanelText(3, CentSum(qsum));
    });
}

void TFormxzgzgl::BitBtn12Click()
{
    Guard([this] {
        qint64 iid = 0;
        if (!ConfirmDeleteRow(qxscx(), &iid))
            return;
        DeleteAdminWage(iid);
        // Both lists show the first tab's month afterwards.
        const int year = StrToInt(m_fields->Edit1->text());
        const int month = StrToInt(m_fields->Edit2->text());
        openMonthList(qxscx(), year, month, m_sb2, m_dbGrid2);
        openMonthList(qxzgz(), year, month, nullptr, m_dbGrid1);
        m_listYear = year;
        m_listMonth = month;
    });
}

void TFormxzgzgl::BitBtn17Click()
{
    Guard([this] {
        SharedQuery &q = qxscx();
        if (!q.isOpen() || q.isEmpty())
            return;
        const qint64 iid = q.asInteger(QStringLiteral("iid"));
        SelectedRecordId = iid;
        const std::unique_ptr<TFormxgxzgz> dialog(new TFormxgxzgz(iid, this));
        dialog->ini();
        dialog->fields()->load(
            int(q.asInteger(QStringLiteral("nf"))), int(q.asInteger(QStringLiteral("yf"))),
            DisplayDateText(q.asDateTime(QStringLiteral("drq"))),
            q.asString(QStringLiteral("ygbh")), q.asString(QStringLiteral("ygxm")),
            q.asString(QStringLiteral("dxje")), q.asString(QStringLiteral("jjje")),
            q.asString(QStringLiteral("jbje")), q.asString(QStringLiteral("kkje")),
            q.asString(QStringLiteral("zgzje")));
        if (dialog->exec() != IdYes)
            return;
        UpdateAdminWage(iid, dialog->record());
        q.close();
        q.reopenAt(QStringLiteral("iid"), iid);
        m_dbGrid2->refresh();
    });
}

void TFormxzgzgl::BitBtn13Click()
{
    Guard([this] {
        const std::unique_ptr<TFormplgz> dialog(new TFormplgz(this));
        if (dialog->exec() != IdYes)
            return;
        const int targetYear = StrToInt(dialog->targetYearText());
        const int targetMonth = StrToInt(dialog->targetMonthText());
        const int sourceYear = StrToInt(dialog->sourceYearText());
        const int sourceMonth = StrToInt(dialog->sourceMonthText());
        const QDateTime date = StrToDateTime(dialog->copyDateText());
        RequireWageMonth(sourceMonth);
        RequireWageMonth(targetMonth);
        if (CopyAdminWageMonth(sourceYear, sourceMonth, targetYear, targetMonth, date) == 0) {
            ShowMessage(QStringLiteral("上个月没有工资要复制！"));
            return;
        }
        loadMonth(targetYear, targetMonth);
        m_fields->Edit1->setText(dialog->targetYearText());
        m_fields->Edit2->setText(dialog->targetMonthText());
        ShowMessage(QStringLiteral("复制成功！"));
    });
}
