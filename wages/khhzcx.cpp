// riridivu - piece-rate and hourly wage program
#include "khhzcx.h"

#include "summaryperiod.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dchh.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Month summaries go to qkh and date-range summaries to qkh2. Each grid keeps its own result, so
// switching mode does not lose the other one.
SharedQuery &monthQuery()
{
    return dbhouse().query(QStringLiteral("qkh"));
}

SharedQuery &dateQuery()
{
    return dbhouse().query(QStringLiteral("qkh2"));
}

// withPeriod adds nf and yf for the month grid, and the hh header reads 款式 there and 型号/名称 in the
// range grid. The grid reads these field names, expr1007 and expr1008 included, from the query it
// is bound to.
TDbGrid *styleGrid(const char *name, SharedQuery &query, bool withPeriod, QWidget *parent)
{
    auto *grid = new TDbGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    if (withPeriod) {
        grid->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 70);
        grid->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 70);
    }
    grid->addColumn(QStringLiteral("hh"),
                    withPeriod ? QStringLiteral("款式") : QStringLiteral("型号/名称"), 120);
    grid->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 80);
    grid->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 180);
    grid->addColumn(QStringLiteral("expr1007"), QStringLiteral("员工所做总数量"), 110);
    // Money reads to the cent; the result and its export keep every digit.
    grid->addColumn(QStringLiteral("expr1008"), QStringLiteral("员工工资金额"), 110).displayFormat =
        CentFormat;
    grid->setQuery(&query);
    return grid;
}

} // namespace

TFormkhhzcx::TFormkhhzcx(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formkhhzcx"), QStringLiteral("款式汇总"), parent)
{
    // Both summary queries are registered with the window by name.
    setOwnedQueries({QStringLiteral("qkh"), QStringLiteral("qkh2")});
    resize(980, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    auto *box = new QGroupBox(QStringLiteral("汇总条件"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 4, 8, 4);

    auto *periodRow = new QHBoxLayout;
    m_rb1 = new QRadioButton(QStringLiteral("月汇总"), box);
    m_rb1->setObjectName(QStringLiteral("rb1"));
    m_rb1->setChecked(true);
    m_radioButton1 = new QRadioButton(QStringLiteral("时间段汇总"), box);
    m_radioButton1->setObjectName(QStringLiteral("RadioButton1"));

    // gb1 holds the month inputs and gb2 the date inputs. showGrid shows one of them together with
    // its grid; gb2 and DBGrid2 are hidden at start to match rb1.
    m_gb1 = new QGroupBox(QStringLiteral("月汇总"), box);
    m_gb1->setObjectName(QStringLiteral("gb1"));
    auto *monthRow = new QHBoxLayout(m_gb1);
    monthRow->setContentsMargins(6, 2, 6, 2);
    m_spinEdit1 = new QSpinBox(m_gb1);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    m_spinEdit1->setRange(1998, 2050);
    m_spinEdit1->setFixedWidth(72);
    m_spinEdit2 = new QSpinBox(m_gb1);
    m_spinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    m_spinEdit2->setRange(1, 12);
    m_spinEdit2->setFixedWidth(52);
    monthRow->addWidget(SummaryLabel("Label1", QStringLiteral("输出数据年份"), m_gb1));
    monthRow->addWidget(m_spinEdit1);
    monthRow->addWidget(SummaryLabel("Label2", QStringLiteral("输出数据月份"), m_gb1));
    monthRow->addWidget(m_spinEdit2);

    m_gb2 = new QGroupBox(QStringLiteral("时间段"), box);
    m_gb2->setObjectName(QStringLiteral("gb2"));
    auto *dateRow = new QHBoxLayout(m_gb2);
    dateRow->setContentsMargins(6, 2, 6, 2);
    m_edit2 = new TDateField(QStringLiteral("Edit2"), QStringLiteral("BitBtn3"), m_gb2);
    m_edit3 = new TDateField(QStringLiteral("Edit3"), QStringLiteral("BitBtn2"), m_gb2);
    for (TDateField *f : {m_edit2, m_edit3})
        f->edit()->setFixedWidth(96);
    dateRow->addWidget(SummaryLabel("Label3", QStringLiteral("日期从"), m_gb2));
    dateRow->addWidget(m_edit2);
    dateRow->addWidget(SummaryLabel("Label4", QStringLiteral("到"), m_gb2));
    dateRow->addWidget(m_edit3);
    m_gb2->hide();

    periodRow->addWidget(m_rb1);
    periodRow->addWidget(m_radioButton1);
    periodRow->addWidget(m_gb1);
    periodRow->addWidget(m_gb2);
    periodRow->addStretch(1);
    boxLayout->addLayout(periodRow);

    auto *filterRow = new QHBoxLayout;
    m_edit1 = new QLineEdit(box);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(130);
    QPushButton *bitBtn1 = MakeButton(box, "BitBtn1", QStringLiteral(">>>"));
    bitBtn1->setFixedWidth(bitBtn1->fontMetrics().horizontalAdvance(bitBtn1->text()) + 16);
    m_edit4 = new QLineEdit(box);
    m_edit4->setObjectName(QStringLiteral("Edit4"));
    m_edit4->setFixedWidth(130);
    filterRow->addWidget(SummaryLabel("Label5", QStringLiteral("款式"), box));
    filterRow->addWidget(m_edit1);
    filterRow->addWidget(bitBtn1);
    filterRow->addSpacing(12);
    filterRow->addWidget(SummaryLabel("Label6", QStringLiteral("工序编号或名称"), box));
    filterRow->addWidget(m_edit4);
    filterRow->addWidget(SummaryLabel("Label7", QStringLiteral("(可以为空)"), box));
    filterRow->addSpacing(12);
    AddButtonRow(filterRow, this,
                 {{"spSkinButton2", "统计", &TFormkhhzcx::spSkinButton2Click},
                  {"spSkinButton1", "导出Excel", &TFormkhhzcx::spSkinButton1Click},
                  {"spSkinButton4", "返回", &TFormkhhzcx::spSkinButton4Click}},
                 72, box);
    filterRow->addStretch(1);
    boxLayout->addLayout(filterRow);
    layout->addWidget(box);

    m_dbGrid1 = styleGrid("DBGrid1", monthQuery(), true, this);
    m_dbGrid2 = styleGrid("DBGrid2", dateQuery(), false, this);
    m_dbGrid2->hide();
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_dbGrid2, 1);

    // Panels 0 and 2 are labels. Panels 1 and 3 show the quantity and amount of the selected
    // mode's last run.
    m_sb1 = new StatusPanels(4, 130, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    m_sb1->setPanelText(0, QStringLiteral("总数量："));
    m_sb1->setPanelText(2, QStringLiteral("总金额："));
    layout->addWidget(m_sb1);

    // The >>> button picks a style into Edit1.
    connect(bitBtn1, &QPushButton::clicked, this, &TFormkhhzcx::BitBtn1Click);
    connect(m_edit2, &TDateField::picked, this,
            [this] { FocusField(m_edit3->edit()); });
    // Both radio buttons share a parent, so Qt makes them exclusive. toggled fires on rb1 both
    // when it is checked and when RadioButton1 takes over, so this one connection drives both
    // modes.
    connect(m_rb1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rb1Click();
        else
            RadioButton1Click();
    });
}

void TFormkhhzcx::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

// The defaults are the current month and the 30 days up to today; on the 31st of a 31-day month,
// for example, the range starts on the 1st.
void TFormkhhzcx::FormShow()
{
    placeAtChildPosition();
    const QDate today = Today();
    m_spinEdit1->setValue(today.year());
    m_spinEdit2->setValue(today.month());
    m_edit2->setDate(today.addDays(-30));
    m_edit3->setDate(today);
}

// Shows the chosen mode's grid and input group and hides the other pair. The totals then switch to
// that mode's remembered ones.
void TFormkhhzcx::showGrid(bool month)
{
    m_dbGrid1->setVisible(month);
    m_gb1->setVisible(month);
    m_dbGrid2->setVisible(!month);
    m_gb2->setVisible(!month);
    showTotals();
}

// m_totals has one slot per mode, 0 for month and 1 for range. An empty slot, before any run or
// after a failed one, blanks both value panels.
void TFormkhhzcx::showTotals()
{
    const std::optional<QtySummaryTotals> &totals = m_totals[m_rb1->isChecked() ? 0 : 1];
    m_sb1->setPanelText(1, totals ? QuantityText(totals->quantity) : QString());
    m_sb1->setPanelText(3, totals ? CentText(totals->amount) : QString());
}

// Makes the month grid's nf and yf columns visible again at width 70 before the grid is shown.
void TFormkhhzcx::rb1Click()
{
    Guard([this] {
        for (const char *field : {"nf", "yf"}) {
            GridColumn *c = m_dbGrid1->column(QString::fromLatin1(field));
            c->visible = true;
            c->width = 70;
        }
        m_dbGrid1->refresh();
        showGrid(true);
    });
}

void TFormkhhzcx::RadioButton1Click()
{
    Guard([this] { showGrid(false); });
}

void TFormkhhzcx::BitBtn1Click()
{
    Guard([this] {
        SharedQuery &qdchh = dbhouse().query(QStringLiteral("qdchh"));
        // qdchh is closed on every way out of the lambda, after the picked hh has been read.
        const auto closeLookup = qScopeGuard([&qdchh] { qdchh.close(); });
        qdchh.close();
        qdchh.clearSql();
        // Every style with steps, whatever was typed.
        qdchh.addSql(QStringLiteral("select distinct hh from sgkgx order by hh collate PINYIN "));
        qdchh.open();
        // hh is read from qdchh's current row only when PickStyle returns true; otherwise Edit1
        // keeps its text.
        if (PickStyle(this))
            m_edit1->setText(qdchh.asString(QStringLiteral("hh")));
    });
}

void TFormkhhzcx::spSkinButton2Click()
{
    Guard([this] {
        const bool month = m_rb1->isChecked();
        std::optional<QtySummaryTotals> &totals = m_totals[month ? 0 : 1];
        SharedQuery &q = month ? monthQuery() : dateQuery();
        TDbGrid *grid = month ? m_dbGrid1 : m_dbGrid2;
        // The old result is closed and its totals dropped before the new run, so a run that throws
        // leaves an empty grid and blank totals rather than the previous summary.
        q.close();
        grid->refresh();
        totals.reset();
        showGrid(month);
        // Month mode filters by the spinners and range mode by the two date texts as typed. Style
        // and step apply in both modes, and the label marks the step as optional.
        QtySummaryFilter filter =
            month ? QtySummaryFilter::forMonth(m_spinEdit1->value(), m_spinEdit2->value())
                  : QtySummaryFilter::forDates(m_edit2->edit()->text(), m_edit3->edit()->text());
        filter.style = m_edit1->text();
        filter.step = m_edit4->text();
        totals = OpenStyleSummary(filter);
        grid->refresh();
        showTotals();
        // With no rows, the notice is shown over the empty grid after the totals are written.
        if (totals->rows == 0)
            MessageBox(QStringLiteral("没有您需要查询的记录！"), QStringLiteral("提示"),
                       MsgButtons::Ok, MsgIcon::Information);
    });
}

void TFormkhhzcx::spSkinButton1Click()
{
    Guard([this] {
        // The mode is taken from which grid is visible, and showGrid keeps that in step with the
        // radio buttons.
        const bool month = !m_dbGrid1->isHidden();
        SharedQuery &q = month ? monthQuery() : dateQuery();
        // A closed or empty result stops the export.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(month ? m_dbGrid1 : m_dbGrid2);
    });
}

void TFormkhhzcx::spSkinButton4Click()
{
    Guard([this] { closeWindow(); });
}
