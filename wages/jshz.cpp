// riridivu - piece-rate and hourly wage program
#include "jshz.h"

#include "wageform.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// This one query backs both grids, so only one summary, by month or by range, is held at a time.
SharedQuery &summary()
{
    return dbhouse().query(QStringLiteral("qjstj"));
}

// period adds the year and month columns of the month summary. expr1001 and expr1002 are the
// aliases of sum(xss) and sum(jsje) in spSkinButton2Click, so the two must change together.
TDbGrid *summaryGrid(const char *name, bool period, QWidget *parent)
{
    auto *grid = new TDbGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    if (period) {
        grid->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 60);
        grid->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 50);
    }
    grid->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 100);
    grid->addColumn(QStringLiteral("ygxm"), QStringLiteral("姓名"), 100);
    grid->addColumn(QStringLiteral("expr1001"), QStringLiteral("小时数"), 80);
    grid->addColumn(QStringLiteral("expr1002"), QStringLiteral("计时金额"), 100).displayFormat =
        CentFormat;
    grid->setQuery(&summary());
    return grid;
}

} // namespace

TFormjshz::TFormjshz(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formjshz"));
    setWindowTitle(QStringLiteral("计时汇总"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("汇总年月"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    auto *monthRow = new QHBoxLayout;
    // Month mode is selected at start, which matches DBGrid1 being the grid shown.
    m_rb1 = new QRadioButton(QStringLiteral("按月汇总"), box);
    m_rb1->setObjectName(QStringLiteral("rb1"));
    m_rb1->setChecked(true);
    m_rb2 = new QRadioButton(QStringLiteral("按日期段汇总"), box);
    m_rb2->setObjectName(QStringLiteral("rb2"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_rb1);
    modes->addButton(m_rb2);
    m_spinEdit1 = new QSpinBox(box);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    m_spinEdit1->setRange(1998, 2050);
    m_spinEdit2 = new QSpinBox(box);
    m_spinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    m_spinEdit2->setRange(1, 12);
    monthRow->addWidget(m_rb1);
    monthRow->addWidget(NewLabel(QStringLiteral("输出数据年份"), box));
    monthRow->addWidget(m_spinEdit1);
    monthRow->addWidget(NewLabel(QStringLiteral("输出数据月份"), box));
    monthRow->addWidget(m_spinEdit2);
    monthRow->addStretch(1);
    auto *rangeRow = new QHBoxLayout;
    m_edit1 = NewEdit("Edit1", box, 90);
    m_edit2 = NewEdit("Edit2", box, 90);
    QPushButton *bitBtn1 = MakeButton(box, "BitBtn1", QStringLiteral(">>>"));
    QPushButton *bitBtn3 = MakeButton(box, "BitBtn3", QStringLiteral(">>>"));
    // A hidden button keeps its place, so the fields beside it stay where they are.
    for (QPushButton *b : {bitBtn1, bitBtn3}) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }
    rangeRow->addWidget(m_rb2);
    rangeRow->addWidget(NewLabel(QStringLiteral("日期从"), box));
    rangeRow->addWidget(m_edit1);
    rangeRow->addWidget(bitBtn1);
    rangeRow->addWidget(NewLabel(QStringLiteral("到"), box));
    rangeRow->addWidget(m_edit2);
    rangeRow->addWidget(bitBtn3);
    rangeRow->addStretch(1);
    boxLayout->addLayout(monthRow);
    boxLayout->addLayout(rangeRow);
    layout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton2", "统计", &TFormjshz::spSkinButton2Click},
                  {"spSkinButton1", "导出Excel", &TFormjshz::spSkinButton1Click},
                  {"spSkinButton4", "返回", &QDialog::reject}});
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // Both grids read qjstj: DBGrid1, with nf and yf, serves months and DBGrid2 serves date
    // ranges. Only one is shown at a time.
    m_dbGrid1 = summaryGrid("DBGrid1", true, this);
    m_dbGrid2 = summaryGrid("DBGrid2", false, this);
    m_dbGrid2->hide();
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_dbGrid2, 1);
    // Of the four panels, 0 and 2 hold the labels, and 1 and 3 hold the count and total that 统计
    // writes and clearTotals empties.
    m_sb2 = new StatusPanels(4, 110, this);
    m_sb2->setObjectName(QStringLiteral("sb2"));
    m_sb2->setPanelText(0, QStringLiteral("总记录数："));
    m_sb2->setPanelText(2, QStringLiteral("总金额："));
    layout->addWidget(m_sb2);

    // Both buttons are on screen from the start; from then on they follow the focus.
    connect(AttachDatePicker(m_edit1, bitBtn1), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit2); });
    AttachDatePicker(m_edit2, bitBtn3);
    connect(m_rb1, &QRadioButton::clicked, this, &TFormjshz::rb1Click);
    connect(m_rb2, &QRadioButton::clicked, this, &TFormjshz::rb2Click);
    for (QLineEdit *e : {m_edit1, m_edit2})
        OnEnter(e, [] {});
}

// The defaults are set on the first show only.
void TFormjshz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

// The defaults are the current month and a range from ten days back to today; on the 15th, for
// example, the range runs from the 5th to the 15th.
void TFormjshz::FormShow()
{
    m_spinEdit1->setValue(Today().year());
    m_spinEdit2->setValue(Today().month());
    m_edit1->setText(DateToStr(Today().addDays(-10)));
    m_edit2->setText(DateToStr(Today()));
    for (const char *name : {"BitBtn1", "BitBtn3"})
        findChild<QPushButton *>(QString::fromLatin1(name))->show();
}

// Every way out goes through done (返回 uses reject), so qjstj is closed and no summary stays open
// after the dialog.
void TFormjshz::done(int result)
{
    summary().close();
    QDialog::done(result);
}

void TFormjshz::clearTotals()
{
    m_sb2->setPanelText(1, QString());
    m_sb2->setPanelText(3, QString());
}

// Switching mode closes qjstj and blanks the totals, so the grid now shown stays empty until 统计
// runs again. Only clicks reach this slot, not setChecked.
void TFormjshz::rb1Click()
{
    Guard([this] {
        m_dbGrid1->show();
        m_dbGrid2->hide();
        summary().close();
        m_dbGrid1->refresh();
        clearTotals();
    });
}

void TFormjshz::rb2Click()
{
    Guard([this] {
        m_dbGrid2->show();
        m_dbGrid1->hide();
        summary().close();
        m_dbGrid2->refresh();
        clearTotals();
    });
}

// The SQL is rebuilt on each run for the checked mode. Month mode binds the spinners' year and
// month.
void TFormjshz::spSkinButton2Click()
{
    Guard([this] {
        SharedQuery &q = summary();
        q.close();
        q.clearSql();
        TDbGrid *grid = m_dbGrid1;
        if (m_rb1->isChecked()) {
            q.addSql(QStringLiteral("select nf,yf,ygbh,ygxm,sum(xss) as expr1001,"
                                    "sum(jsje) as expr1002 from x_jsgzb "));
            q.addSql(QStringLiteral(" where nf= :nf  and yf= :yf "));
            q.addSql(QStringLiteral(" group by nf,yf,ygbh,ygxm order by nf,yf,ygbh "));
            q.setInt(QStringLiteral("nf"), m_spinEdit1->value());
            q.setInt(QStringLiteral("yf"), m_spinEdit2->value());
        } else {
            grid = m_dbGrid2;
            // A date that does not convert leaves the list closed and the totals empty.
            clearTotals();
            const QDateTime from = StrToDateTime(m_edit1->text());
            const QDateTime to = StrToDateTime(m_edit2->text());
            q.addSql(QStringLiteral("select ygbh,ygxm,sum(xss) as expr1001,sum(jsje) as expr1002 "
                                    "from x_jsgzb "));
            // Both ends are inclusive: drq runs from rq0 through rq1.
            q.addSql(QStringLiteral(" where drq>= :rq0  and drq<= :rq1 "));
            q.addSql(QStringLiteral(" group by ygbh,ygxm order by ygbh "));
            q.setDateTime(QStringLiteral("rq0"), from);
            q.setDateTime(QStringLiteral("rq1"), to);
        }
        // The grid opens the query it is bound to, which is qjstj.
        grid->openQuery();
        // The count is of grouped rows, one per employee (per employee and month in month mode),
        // not of timed-work records.
        m_sb2->setPanelText(1, IntToStr(q.recordCount()));
        // The open SQL is wrapped as a subquery, so the total is the sum of the grouped amounts;
        // for example, 120.50 and 80.00 give 200.50.
        const double total =
            q.scalarOver(QStringLiteral("select sum(expr1002) from (%1)")).toDouble();
        m_sb2->setPanelText(3, CentText(total));
    });
}

// Export needs an open, non-empty result. It takes the grid of the checked mode, which is the
// visible one because each mode click swaps the grids.
void TFormjshz::spSkinButton1Click()
{
    Guard([this] {
        SharedQuery &q = summary();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(m_rb1->isChecked() ? m_dbGrid1 : m_dbGrid2);
    });
}
