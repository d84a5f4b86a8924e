// riridivu - piece-rate and hourly wage program
#include "ygclhz.h"

#include "qtysummary.h"
#include "summaryperiod.h"

#include <common/buttonrow.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace {

SharedQuery &resultQuery()
{
    // The summary's result query; export checks it before writing the grid.
    return dbhouse().query(QStringLiteral("qc1"));
}

/// A ">>>" lookup button that shows while its edit has the focus.
QPushButton *lookupButton(const char *name, QLineEdit *edit, QWidget *parent)
{
    // Sized to its text plus 16 pixels and to the edit's height. Its space is kept while hidden,
    // so the filter row does not move when it appears.
    QPushButton *b = MakeButton(parent, name, QStringLiteral(">>>"));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    b->setSizePolicy(policy);
    b->setFixedSize(b->fontMetrics().horizontalAdvance(b->text()) + 16,
                    edit->sizeHint().height());
    b->hide();
    AttachFocusButton(edit, b);
    return b;
}

} // namespace

TFormygclhz::TFormygclhz(QWidget *parent)
    : TQtySummaryWindow(QStringLiteral("Formygclhz"), QStringLiteral("员工所做工序汇总"), "BitBtn1", "BitBtn2",
                        parent)
{
    // The period box sits on top, then the style and employee filters, the button row, and the
    // result grid with its area.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    layout->addWidget(m_period);

    auto *filters = new QHBoxLayout;
    m_edit3 = new QLineEdit(this);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    m_edit3->setFixedWidth(130);
    m_edit4 = new QLineEdit(this);
    m_edit4->setObjectName(QStringLiteral("Edit4"));
    m_edit4->setFixedWidth(110);
    filters->addWidget(SummaryLabel("Label5", QStringLiteral("型号/名称"), this));
    filters->addWidget(m_edit3);
    QPushButton *bitBtn3 = lookupButton("BitBtn3", m_edit3, this);
    filters->addWidget(bitBtn3);
    filters->addWidget(SummaryLabel("Label6", QStringLiteral("(型号/货号为空则查询所有)"), this));
    filters->addSpacing(12);
    filters->addWidget(SummaryLabel("Label7", QStringLiteral("员工号或姓名"), this));
    filters->addWidget(m_edit4);
    QPushButton *bitBtn4 = lookupButton("BitBtn4", m_edit4, this);
    filters->addWidget(bitBtn4);
    filters->addStretch(1);
    layout->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton2", "统计", &TFormygclhz::spSkinButton2Click},
                  {"spSkinButton1", "导出Excel", &TFormygclhz::spSkinButton1Click},
                  {"spSkinButton3", "按车间打印", &TFormygclhz::spSkinButton3Click},
                  {"spSkinButton5", "按员工打印", &TFormygclhz::spSkinButton5Click},
                  {"spSkinButton4", "返回", &TFormygclhz::spSkinButton4Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(bitBtn3, &QPushButton::clicked, this, &TFormygclhz::BitBtn3Click);
    connect(bitBtn4, &QPushButton::clicked, this, &TFormygclhz::BitBtn4Click);

    m_dbGrid1->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
    m_dbGrid1->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    m_dbGrid1->addColumn(QStringLiteral("bmmc"), QStringLiteral("车间名"), 110);
    m_dbGrid1->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工号"), 80);
    m_dbGrid1->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 90);
    m_dbGrid1->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 80);
    m_dbGrid1->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 180);
    // The total quantity column is bound to the field named Expr1007 in the result.
    m_dbGrid1->addColumn(QStringLiteral("Expr1007"), QStringLiteral("总数量"), 90);
    addResultArea(layout);

    // Switching between month and range mode only shows or hides the year and month columns,
    // through modeChanged.
    connect(m_period, &SummaryPeriodBox::modeChanged, this, &TFormygclhz::modeChanged);
}

void TFormygclhz::modeChanged(bool byMonth)
{
    Guard([this, byMonth] {
        // The rows stay until the next query; only the period columns follow the mode.
        for (const char *field : {"nf", "yf"})
            m_dbGrid1->column(QString::fromLatin1(field))->visible = byMonth;
        // Repaints the grid so the changed column visibility shows at once.
        m_dbGrid1->refresh();
    });
}

void TFormygclhz::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &qdchh = dbhouse().query(QStringLiteral("qdchh"));
        // The scope guard closes qdchh however the lambda ends, including a throw or a cancelled
        // pick.
        const auto closeLookup = qScopeGuard([&qdchh] { qdchh.close(); });
        qdchh.close();
        qdchh.clearSql();
        qdchh.addSql(QStringLiteral("select distinct hh from sgkgx where hh like :hh "
                                    "order by hh collate PINYIN "));
        // A prefix match: the typed text followed by %, so empty text lists every style.
        qdchh.setText(QStringLiteral("hh"), m_edit3->text() + QLatin1Char('%'));
        qdchh.open();
        if (PickStyle(this))
            m_edit3->setText(qdchh.asString(QStringLiteral("hh")));
    });
}

void TFormygclhz::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        const auto closeLookup = qScopeGuard([&qdcry] { qdcry.close(); });
        qdcry.close();
        qdcry.clearSql();
        qdcry.addSql(QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm "
                                    "or pyzjh like :pyzjh order by bmmc collate PINYIN,ygbh "));
        const QString pattern = m_edit4->text() + QLatin1Char('%');
        qdcry.setText(QStringLiteral("ygbh"), pattern);
        qdcry.setText(QStringLiteral("ygxm"), pattern);
        qdcry.setText(QStringLiteral("pyzjh"), pattern);
        qdcry.open();
        if (qdcry.isEmpty()) {
            ShowMessage(QStringLiteral("没有找到员工信息！"));
            return;
        }
        // A pick writes the employee's name, not the number, into the filter.
        if (PickEmployee(this))
            m_edit4->setText(qdcry.asString(QStringLiteral("ygxm")));
    });
}

void TFormygclhz::spSkinButton2Click()
{
    Guard([this] {
        // The old result is cleared before the new query, so a failed query leaves nothing stale
        // on screen.
        clearResult();
        // The period and mode come from the period box; the style and employee filters are added
        // to them as typed.
        QtySummaryFilter filter = m_period->filter();
        filter.style = m_edit3->text();
        filter.employee = m_edit4->text();
        const QtySummaryTotals totals = OpenEmployeeStepSummary(filter);
        // Totals are shown before the message, so an empty result still displays its zero totals.
        showTotals(totals);
        if (totals.rows == 0)
            MessageBox(QStringLiteral("没有您需要查询的记录！"), QStringLiteral("提示"),
                       MsgButtons::Ok, MsgIcon::Information);
    });
}

void TFormygclhz::spSkinButton1Click()
{
    Guard([this] {
        SharedQuery &q = resultQuery();
        // Export ends without a message when no summary has run or the summary found no rows.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(m_dbGrid1);
    });
}

void TFormygclhz::print(bool byWorkshop)
{
    clearResult();
    // The print query takes only the period's year and month; the style and employee filters do
    // not apply to it. byWorkshop chooses the empty-result message and the report form: the
    // workshop report or the employee report.
    previewPrint(OpenEmployeeStepPrint(m_period->year(), m_period->month()),
                 byWorkshop ? QStringLiteral("没有您需要查询的记录！")
                            : QStringLiteral("没有您需要汇总的记录！"),
                 byWorkshop ? Tformslhzbbcj() : Tformslhzbbry());
}

void TFormygclhz::spSkinButton3Click()
{
    Guard([this] { print(true); });
}

void TFormygclhz::spSkinButton5Click()
{
    Guard([this] { print(false); });
}

void TFormygclhz::spSkinButton4Click()
{
    // Closing also runs inside Guard, like every other button action.
    Guard([this] { closeWindow(); });
}
