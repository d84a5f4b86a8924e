// riridivu - piece-rate and hourly wage program
#include "cjclhz.h"

#include "qtysummary.h"
#include "summaryperiod.h"

#include <common/buttonrow.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

SharedQuery &resultQuery()
{
    // The export below checks this shared query, not the grid, to decide whether there is anything
    // to export.
    return dbhouse().query(QStringLiteral("qc1"));
}

const QString NothingToSum = QStringLiteral("没有您需要汇总的记录！");

} // namespace

TFormcjclhz::TFormcjclhz(QWidget *parent)
    : TQtySummaryWindow(QStringLiteral("Formcjclhz"), QStringLiteral("车间产量汇总"), "BitBtn1", "BitBtn3",
                        parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    layout->addWidget(m_period);

    auto *filters = new QHBoxLayout;
    m_rbb1 = new QRadioButton(QStringLiteral("包括车间统计"), this);
    m_rbb1->setObjectName(QStringLiteral("rbb1"));
    m_rbb1->setChecked(true);
    m_rbb2 = new QRadioButton(QStringLiteral("不包括车间统计"), this);
    m_rbb2->setObjectName(QStringLiteral("rbb2"));
    // Apart from the period's radio buttons.
    auto *workshopGroup = new QButtonGroup(this);
    workshopGroup->addButton(m_rbb1);
    workshopGroup->addButton(m_rbb2);
    m_edit3 = new QLineEdit(this);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    m_edit3->setFixedWidth(130);
    filters->addWidget(m_rbb1);
    filters->addWidget(m_rbb2);
    filters->addSpacing(12);
    filters->addWidget(SummaryLabel("Label5", QStringLiteral("工序编号或名称"), this));
    filters->addWidget(m_edit3);
    filters->addWidget(SummaryLabel("Label6", QStringLiteral("(可以为空)"), this));
    filters->addStretch(1);
    layout->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton2", "统计", &TFormcjclhz::spSkinButton2Click},
                  {"spSkinButton1", "导出Excel", &TFormcjclhz::spSkinButton1Click},
                  {"spSkinButton3", "打印", &TFormcjclhz::spSkinButton3Click},
                  {"spSkinButton4", "返回", &TFormcjclhz::spSkinButton4Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_dbGrid1->addColumn(QString(), QStringLiteral("序号"), 50);
    m_dbGrid1->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
    m_dbGrid1->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    m_dbGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("车间名(部门)"), 110);
    m_dbGrid1->addColumn(QStringLiteral("hh"), QStringLiteral("型号/名称"), 110);
    m_dbGrid1->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 80);
    m_dbGrid1->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 180);
    // Expr1006 is the summed quantity column as the result query names it. The header shows it as
    // 总数量.
    m_dbGrid1->addColumn(QStringLiteral("Expr1006"), QStringLiteral("总数量"), 90);
    addResultArea(layout);

    // toggled also fires for the button being unchecked. Reacting only to checked means each
    // switch runs switchWorkshops once.
    connect(m_rbb1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbb1Click();
    });
    connect(m_rbb2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rbb2Click();
    });
}

void TFormcjclhz::showWorkshopColumns(bool visible)
{
    // bmmc and hh are the workshop and style columns. The step columns stay visible in both modes.
    for (const char *field : {"bmmc", "hh"})
        m_dbGrid1->column(QString::fromLatin1(field))->visible = visible;
}

void TFormcjclhz::switchWorkshops(bool with)
{
    Guard([this, with] {
        showWorkshopColumns(with);
        // The rows on show were summed for the other mode, so they are cleared rather than left
        // under columns that no longer match them.
        clearResult();
    });
}

void TFormcjclhz::rbb1Click()
{
    switchWorkshops(true);
}

void TFormcjclhz::rbb2Click()
{
    switchWorkshops(false);
}

void TFormcjclhz::spSkinButton2Click()
{
    Guard([this] {
        // Clearing first means a failure further down leaves an empty grid rather than the
        // previous result.
        clearResult();
        showWorkshopColumns(m_rbb1->isChecked());
        // The period widget supplies the month or date range. The workshop mode and the step text
        // are then set on the same filter, and an empty step text is passed as it is.
        QtySummaryFilter filter = m_period->filter();
        filter.withWorkshops = m_rbb1->isChecked();
        filter.step = m_edit3->text();
        const QtySummaryTotals totals = OpenWorkshopSummary(filter);
        // Totals are shown before the message, so a search with no rows shows zero counts behind
        // the prompt.
        showTotals(totals);
        if (totals.rows == 0)
            MessageBox(NothingToSum, QStringLiteral("提示"), MsgButtons::Ok,
                       MsgIcon::Information);
    });
}

void TFormcjclhz::spSkinButton1Click()
{
    Guard([this] {
        SharedQuery &q = resultQuery();
        // Abort is called when the result query is closed or has no rows, before any export is
        // attempted.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXls(m_dbGrid1);
    });
}

void TFormcjclhz::spSkinButton3Click()
{
    Guard([this] {
        clearResult();
        // The printout's rows have workshops and styles, whichever mode is chosen.
        showWorkshopColumns(true);
        // Only the period's year and month go to the printout. The workshop mode and step text on
        // screen are not passed to it.
        previewPrint(OpenWorkshopPrint(m_period->year(), m_period->month()), NothingToSum,
                     Tformslhzbb());
    });
}

void TFormcjclhz::spSkinButton4Click()
{
    Guard([this] { closeWindow(); });
}
