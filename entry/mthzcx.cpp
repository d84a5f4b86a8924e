// riridivu - piece-rate and hourly wage program
#include "mthzcx.h"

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
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <reporting/report.h>
#include <reporting/reportpreview.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString Hint = QStringLiteral("提示:先点查询按钮再点打印工资核对表！");

// Resolves a query by its Latin-1 name through dbhouse(). The grids and the handlers below all use
// the names qmthzcx, qmthzcx2 and qmthzcx3, so a handler that rebuilds or checks a query by name
// reaches the result that the grid of that name shows.
SharedQuery &shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

/// " and bmmc= :bmmc ", " and hh= :hh ", " and djh= :djh " for the filled ones.
void addExactFilters(SharedQuery &q, const CheckFilter &f, bool style)
{
    // An empty field adds no condition, so an empty department or style does not restrict that
    // column. Passing style false leaves the style out so the caller can filter it another way:
    // the date-range branch without a name matches it as a prefix instead.
    if (!f.department.isEmpty()) {
        q.addSql(QStringLiteral(" and bmmc= :bmmc "));
        q.setText(QStringLiteral("bmmc"), f.department);
    }
    if (style && !f.style.isEmpty()) {
        q.addSql(QStringLiteral(" and hh= :hh "));
        q.setText(QStringLiteral("hh"), f.style);
    }
}

// The document number must match djh exactly; an empty one adds nothing.
void addDocumentFilter(SharedQuery &q, const CheckFilter &f)
{
    if (!f.documentNo.isEmpty()) {
        q.addSql(QStringLiteral(" and djh= :djh "));
        q.setText(QStringLiteral("djh"), f.documentNo);
    }
}

/// The report's columns: title, field, width in mm, number format, alignment.
struct Column
{
    // Titles are read as UTF-8 and fields as Latin-1 when checkListLayout turns them into report
    // items.
    const char *title;
    const char *field;
    double width;
    QString format; // amounts to the cent, quantities as the grid shows them
    // Right-aligns both the column title and its cells; false aligns them left.
    bool number;
};

// The height of the column header row, the detail rows and the sum cells, in the same units as the
// column widths.
constexpr double RowHeight = 6;
// Unit prices show five decimals, both in the grid and on the printouts.
const QString UnitPriceFormat = QStringLiteral("0.00000");

/// One check list: title, the group header's fields, the columns, which of them are summed.
ReportLayout checkListLayout(const QString &name, const QString &title, const QString &source,
                             const QList<ReportItem> &groupHeader, const QList<Column> &columns,
                             const QStringList &summed)
{
    // Lays the columns out left to right at a running x. Each layout's widths add up to 190, the
    // width of the title and of the summary line: 30+50+15+25+30+40 for the check lists and
    // 28+52+30+15+25+40 for the per-day list.
    ReportLayout l;
    l.name = name;
    l.page.paper = ReportPaper::A4;
    l.pageHeader.height = 14;
    l.pageHeader.items.append(ReportItem::label(QRectF(0, 2, 190, 10), title)
                                  .withFont(16, true)
                                  .withAlign(Qt::AlignCenter));
    ReportLevel level;
    level.source = source;
    ReportGroup group;
    // Groups rows by employee number, which gives each employee a header and a footer with sums.
    // The queries order by ygbh first, so each employee's rows arrive together.
    group.field = QStringLiteral("ygbh");
    group.header.height = 8;
    group.header.repeat = true;
    group.header.items = groupHeader;
    level.columnHeader.height = RowHeight;
    level.columnHeader.repeat = true;
    level.detail.height = RowHeight;
    group.footer.height = 8;
    double x = 0;
    double sumLabelX = 0;
    for (const Column &c : columns) {
        const QRectF cell(x, 0, c.width, RowHeight);
        const Qt::Alignment align =
            (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // A number column's title stands over its figures.
        level.columnHeader.items.append(ReportItem::label(cell, QString::fromUtf8(c.title))
                                            .withFont(9, true)
                                            .withAlign(align)
                                            .withBorders(QStringLiteral("TB")));
        level.detail.items.append(ReportItem::dataField(cell, QString::fromLatin1(c.field),
                                                        c.format)
                                      .withAlign(align)
                                      .withBorders(QStringLiteral("B")));
        const QString field = QString::fromLatin1(c.field);
        // Summed fields are matched case-insensitively. Each one gets a sum cell at its column's x
        // and width in both the group footer and the summary, so the sums line up under the
        // column. In DailyListLayout, for example, expr1008 starts at 28+52+30+15+25 = 150 and its
        // sums span 150 to 190.
        if (summed.contains(field, Qt::CaseInsensitive)) {
            const QRectF sumCell(x, 1, c.width, RowHeight);
            // Sums of the full-precision values, shown as the column shows its values.
            group.footer.items.append(ReportItem::sum(sumCell, field, c.format)
                                          .withAlign(Qt::AlignRight | Qt::AlignVCenter)
                                          .withFont(9, true));
            l.summary.items.append(ReportItem::sum(sumCell, field, c.format)
                                       .withAlign(Qt::AlignRight | Qt::AlignVCenter)
                                       .withFont(9, true));
        } else if (sumLabelX == 0 && x > 0) {
            sumLabelX = x;
        }
        x += c.width;
    }
    // The footer label is prepended, so it comes before the sum cells at the left edge, 40 wide.
    group.footer.items.prepend(ReportItem::label(QRectF(0, 1, 40, RowHeight),
                                                 QStringLiteral("合计栏："))
                                   .withFont(9, true));
    l.summary.height = 10;
    // Both prepends put the "总计栏" label first, then the line at 0.5, then the sums that the loop
    // added.
    l.summary.items.prepend(ReportItem::hline(0, 0.5, 190, 0.4));
    l.summary.items.prepend(ReportItem::label(QRectF(0, 2, 40, RowHeight),
                                              QStringLiteral("总计栏"))
                                .withFont(9, true));
    // Only the summary's sums move down to 2, below the line at 0.5 and level with "总计栏". The
    // footer's sums stay at 1, level with "合计栏：".
    for (ReportItem &item : l.summary.items) {
        if (item.kind == ReportItemKind::Aggregate)
            item.rect.moveTop(2);
    }
    level.groups.append(group);
    l.levels.push_back(level);
    return l;
}

// Every group header starts with the bold employee number and name. The check lists add the
// department and an empty label named qrsjd, which the print handler fills with the period text.
// The per-day list instead shows yf, right-aligned, followed by the fixed suffix it passes in.
QList<ReportItem> employeeHeader(bool withDepartment, const QString &periodSuffix)
{
    QList<ReportItem> items{
        ReportItem::dataField(QRectF(0, 1, 30, RowHeight), QStringLiteral("ygbh")).withFont(10, true),
        ReportItem::dataField(QRectF(32, 1, 40, RowHeight), QStringLiteral("ygxm")).withFont(10, true)};
    if (withDepartment) {
        items.append(ReportItem::dataField(QRectF(74, 1, 50, RowHeight), QStringLiteral("bmmc")));
        items.append(ReportItem::label(QRectF(126, 1, 64, RowHeight), QString())
                         .withName(QStringLiteral("qrsjd")));
    } else {
        items.append(ReportItem::dataField(QRectF(74, 1, 12, RowHeight), QStringLiteral("yf"))
                         .withAlign(Qt::AlignRight | Qt::AlignVCenter));
        items.append(ReportItem::label(QRectF(86, 1, 30, RowHeight), periodSuffix));
    }
    return items;
}

} // namespace

// The summaries and the per-day list order by their whole grouping, term for term: SQLite then
// sorts the records once and hands out the groups as it sums them, so the grid's first screen
// does not wait for every group to be summed and sorted a second time.
void BuildCheckSummary(SharedQuery &q, const CheckFilter &f)
{
    // Month mode limits nf and yf to the chosen year and month and also selects and groups them. A
    // name matches as a prefix: "王" becomes like '王%'. The aliases expr1007 (the sum of sl) and
    // expr1008 (the sum of gxdj*sl) are the field names the grids and all three layouts read.
    if (!f.dateRange) {
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral(
            "select nf,yf,ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,sum(sl) as expr1007,sum(gxdj*sl) as "
            "expr1008 from jjgzbak where nf= :nf and yf= :yf  "));
        q.setInt(QStringLiteral("nf"), f.year);
        q.setInt(QStringLiteral("yf"), f.month);
        if (!f.name.isEmpty()) {
            q.addSql(QStringLiteral(" and ygxm like :ygxm  "));
            q.setText(QStringLiteral("ygxm"), f.name + QLatin1Char('%'));
        }
        addExactFilters(q, f, true);
        addDocumentFilter(q, f);
        q.addSql(QStringLiteral(" group by ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,nf,yf "
                                "order by ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,nf,yf"));
        return;
    }
    // Both dates converted before the query is touched.
    const QDateTime from = f.fromText.isEmpty() ? QDateTime() : StrToDateTime(f.fromText);
    const QDateTime to = f.toText.isEmpty() ? QDateTime() : StrToDateTime(f.toText);
    q.close();
    q.clearSql();
    const QString select = QStringLiteral(
        "select ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,sum(sl) as expr1007,sum(gxdj*sl) as expr1008 "
        "from jjgzbak where ");
    // The select text ends in "where ", so exactly one of these two branches must supply the first
    // condition before any " and " filter. With a name, the style stays an exact match.
    if (!f.name.isEmpty()) {
        q.addSql(select + QStringLiteral(" ygxm like :ygxm  "));
        q.setText(QStringLiteral("ygxm"), f.name + QLatin1Char('%'));
        addExactFilters(q, f, true);
    } else {
        // Without a name the style is a prefix: all styles when it is empty.
        q.addSql(select + QStringLiteral("hh like :hh "));
        q.setText(QStringLiteral("hh"), f.style + QLatin1Char('%'));
        addExactFilters(q, f, false);
    }
    // Each bound is added only when its date converted; with both fields empty, every date passes.
    if (from.isValid()) {
        q.addSql(QStringLiteral(" and rq>= :rq0 "));
        q.setDateTime(QStringLiteral("rq0"), from);
    }
    if (to.isValid()) {
        q.addSql(QStringLiteral(" and rq<= :rq1 "));
        q.setDateTime(QStringLiteral("rq1"), to);
    }
    addDocumentFilter(q, f);
    // nf and yf are not selected here, so records of one step that fall in two months sum into a
    // single row.
    q.addSql(QStringLiteral(" group by ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj "
                            "order by ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj"));
}

// Always month mode. The name condition is always present, and an empty name gives the pattern
// '%'. Unlike the date-range branch, the style here is an exact match.
void BuildDailyList(SharedQuery &q, const CheckFilter &f)
{
    q.close();
    q.clearSql();
    // One row per work day: records of one day entered at different times print once.
    q.addSql(QStringLiteral(
        "select nf,yf,substr(rq,1,10) as rq,ygbh,ygxm,bmmc,hh,gxmc,dw,gxdj,sum(sl) as expr1007,"
        "sum(gxdj*sl) as expr1008 from jjgzbak where nf= :nf and yf= :yf and ygxm like :ygxm  "));
    q.setInt(QStringLiteral("nf"), f.year);
    q.setInt(QStringLiteral("yf"), f.month);
    q.setText(QStringLiteral("ygxm"), f.name + QLatin1Char('%'));
    addExactFilters(q, f, true);
    addDocumentFilter(q, f);
    // The per-day grouping and order put the day right after the employee, so each employee's rows
    // print in day order.
    q.addSql(QStringLiteral(" group by ygbh,substr(rq,1,10),ygxm,bmmc,hh,gxmc,dw,gxdj,nf,yf "
                            "order by ygbh,substr(rq,1,10),ygxm,bmmc,hh,gxmc,dw,gxdj,nf,yf"));
}

namespace {

/// The two check lists differ in their source and the style column's title.
ReportLayout checkListOf(const char *styleTitle, const QString &source)
{
    // Both check lists share the column widths, the formats and the summed quantity and amount,
    // plus the department and qrsjd group header.
    return checkListLayout(
        QStringLiteral("汇总明细表"), QStringLiteral("汇总明细表"), source,
        employeeHeader(true, QString()),
        {{styleTitle, "hh", 30, {}, false},
         {"工序名称", "gxmc", 50, {}, false},
         {"单位", "dw", 15, {}, false},
         {"单价", "gxdj", 25, UnitPriceFormat, true},
         {"数量", "expr1007", 30, QuantityFormat, true},
         {"金额", "expr1008", 40, CentFormat, true}},
        {QStringLiteral("expr1007"), QStringLiteral("expr1008")});
}

} // namespace

ReportLayout MonthCheckListLayout()
{
    // The source name is the query name that spSkinButton3Click hands to the report data through
    // q.name() for the query looked up as qmthzcx. The date-range list does the same with
    // qmthzcx2.
    return checkListOf("货号", QStringLiteral("qmthzcx"));
}

ReportLayout DateRangeCheckListLayout()
{
    return checkListOf("款式", QStringLiteral("qmthzcx2"));
}

ReportLayout DailyListLayout()
{
    // Only the amount is summed here; quantities appear per row but have no footer or summary
    // total.
    return checkListLayout(
        QStringLiteral("工资明细汇总表"), QStringLiteral("工资明细汇总表"),
        QStringLiteral("qmthzcx3"), employeeHeader(false, QStringLiteral("月工资")),
        {{"日期", "rq", 28, {}, false},
         {"工序名称", "gxmc", 52, {}, false},
         {"数量", "expr1007", 30, QuantityFormat, true},
         {"单位", "dw", 15, {}, false},
         {"单价", "gxdj", 25, UnitPriceFormat, true},
         {"金额", "expr1008", 40, CentFormat, true}},
        {QStringLiteral("expr1008")});
}

TFormmthzcx::TFormmthzcx(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formmthzcx"));
    setWindowTitle(QStringLiteral("汇总明细"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(980, 640);

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto label = [group](const char *text) {
        return new QLabel(QString::fromUtf8(text), group);
    };
    const auto edit = [group](const char *name, int width) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(width);
        return e;
    };
    SpinEdit1 = new QSpinBox(group);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // FormShow sets the current year, and the spin box keeps it within 1995 to 2050.
    SpinEdit1->setRange(1995, 2050);
    SpinEdit2 = new QSpinBox(group);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 12);
    Edit1 = edit("Edit1", 90);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // With NoInsert, a typed department is not added to the list, but currentText still returns
    // it, and it is then matched exactly against bmmc.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(110);
    Edit2 = edit("Edit2", 90);
    QPushButton *styleButton = MakeButton(group, "BitBtn6", QStringLiteral(">>>"));
    styleButton->setFixedWidth(36);
    Edit3 = edit("Edit3", 90);

    grid->addWidget(label("年份"), 0, 0);
    grid->addWidget(SpinEdit1, 0, 1);
    grid->addWidget(label("月份"), 0, 2);
    grid->addWidget(SpinEdit2, 0, 3);
    grid->addWidget(label("员工姓名"), 0, 4);
    grid->addWidget(Edit1, 0, 5);
    grid->addWidget(label("所属部门"), 0, 6);
    grid->addWidget(ComboBox1, 0, 7);
    auto *styleBox = new QHBoxLayout;
    styleBox->setSpacing(2);
    styleBox->addWidget(Edit2, 1);
    styleBox->addWidget(styleButton);
    grid->addWidget(label("款式"), 1, 0);
    grid->addLayout(styleBox, 1, 1);
    grid->addWidget(label("单号/订单号"), 1, 2);
    grid->addWidget(Edit3, 1, 3);

    m_dates = new QWidget(group);
    auto *dates = new QHBoxLayout(m_dates);
    dates->setContentsMargins(0, 0, 0, 0);
    // Picking a start date moves the focus to the end date field.
    auto *from = new TDateField(QStringLiteral("Edit10"), QStringLiteral("BitBtn7"), m_dates);
    auto *to = new TDateField(QStringLiteral("Edit11"), QStringLiteral("BitBtn8"), m_dates);
    Edit10 = from->edit();
    Edit11 = to->edit();
    dates->addWidget(new QLabel(QStringLiteral("填单日期从"), m_dates));
    dates->addWidget(from);
    dates->addWidget(new QLabel(QStringLiteral("到"), m_dates));
    dates->addWidget(to);
    dates->addStretch(1);
    grid->addWidget(m_dates, 1, 4, 1, 4);
    connect(from, &TDateField::picked, this, [this] { FocusField(Edit11); });

    rb1 = new QRadioButton(QStringLiteral("按年月查询"), group);
    rb1->setObjectName(QStringLiteral("rb1"));
    // The button group makes the two modes exclusive, and the dialog starts in month mode. The
    // call at the end of the constructor makes the widgets match this.
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("按日期段查询"), group);
    rb2->setObjectName(QStringLiteral("rb2"));
    auto *modes = new QButtonGroup(this);
    modes->addButton(rb1);
    modes->addButton(rb2);
    m_hint = new QLabel(Hint, group);
    m_hint->setObjectName(QStringLiteral("Label9"));
    m_hint->setStyleSheet(QStringLiteral("color: red;"));
    m_hint->setWordWrap(true);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(rb1);
    modeRow->addWidget(rb2);
    modeRow->addSpacing(16);
    modeRow->addWidget(m_hint, 1);
    grid->addLayout(modeRow, 2, 0, 1, 8);
    grid->setColumnStretch(8, 1);
    layout->addWidget(group);

    auto *buttons = new QHBoxLayout;
    // The indexes follow the list order above: entries 3 and 4 are the two per-day buttons, which
    // setDateRangeMode hides in date-range mode.
    const QList<QPushButton *> row = AddButtonRow(
        buttons, this,
        {{"spSkinButton9", "查询", &TFormmthzcx::spSkinButton9Click},
         {"spSkinButton1", "导出Excel", &TFormmthzcx::spSkinButton1Click},
         {"spSkinButton3", "打印工资核对表", &TFormmthzcx::spSkinButton3Click},
         {"spSkinButton4", "员工每天工资明细表", &TFormmthzcx::spSkinButton4Click},
         {"spSkinButton5", "导出每天工资明细", &TFormmthzcx::spSkinButton5Click},
         {"spSkinButton2", "返回", &TFormmthzcx::spSkinButton2Click}});
    spSkinButton4 = row.at(3);
    spSkinButton5 = row.at(4);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // The month grid shows nf and yf. The per-day grid shows yf and rq but no nf. The date-range
    // grid shows neither, because its query selects neither.
    const auto makeGrid = [this](const char *name, const char *query, bool withPeriod,
                                 bool daily) {
        auto *g = new TDbGrid(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
        g->addColumn(QString(), QStringLiteral("序号"), 50);
        if (withPeriod && !daily)
            g->addColumn(QStringLiteral("nf"), QStringLiteral("年份"), 50);
        if (withPeriod)
            g->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
        if (daily)
            g->addColumn(QStringLiteral("rq"), QStringLiteral("日期"), 90);
        g->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 80);
        g->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 80);
        g->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门名称"), 90);
        g->addColumn(QStringLiteral("hh"), daily ? QStringLiteral("货号")
                                                 : QStringLiteral("货号/款式"), 90);
        g->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 110);
        g->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 45);
        g->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 80).displayFormat =
            UnitPriceFormat;
        g->addColumn(QStringLiteral("expr1007"), QStringLiteral("数量"), 80);
        // Money reads to the cent; the result and its export keep every digit.
        g->addColumn(QStringLiteral("expr1008"), QStringLiteral("金额"), 100).displayFormat =
            CentFormat;
        // Each grid reads the shared query of its name, so rebuilding that query and calling
        // openQuery refills this grid.
        g->setQuery(&shared(query));
        return g;
    };
    DBGrid1 = makeGrid("DBGrid1", "qmthzcx", true, false);
    DBGrid2 = makeGrid("DBGrid2", "qmthzcx2", false, false);
    DBGrid3 = makeGrid("DBGrid3", "qmthzcx3", true, true);
    // All three grids share the same stretch; showGrid keeps only one of them visible.
    for (TDbGrid *g : {DBGrid1, DBGrid2, DBGrid3})
        layout->addWidget(g, 1);

    connect(styleButton, &QPushButton::clicked, this, &TFormmthzcx::BitBtn6Click);
    connect(rb1, &QRadioButton::clicked, this, &TFormmthzcx::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &TFormmthzcx::rb2Click);
    // Hides the date fields and shows DBGrid1 to match rb1 being checked.
    setDateRangeMode(false);
}

TFormmthzcx::~TFormmthzcx()
{
    // An open result would hold a cursor on jjgzbak that the next save reads to its end.
    for (const char *name : {"qmthzcx", "qmthzcx2", "qmthzcx3"})
        shared(name).close();
}

void TFormmthzcx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again keeps the filters already
    // entered.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormmthzcx::FormShow()
{
    // By default the period is the current month and the date range is the last 30 days up to
    // today, written as yyyy-MM-dd text that the query builder later converts.
    const QDate today = Today();
    SpinEdit1->setValue(today.year());
    SpinEdit2->setValue(today.month());
    Edit10->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    Edit11->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    // The department list holds the distinct bmmc values of ryk, and qcx is closed again once the
    // combo is filled.
    SharedQuery &qcx = shared("qcx");
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select distinct bmmc from ryk order by bmmc "));
    qcx.open();
    ComboBox1->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        ComboBox1->addItem(qcx.asString(QStringLiteral("bmmc")));
    qcx.close();
    // Starts with no department selected and empty text, so the first query has no department
    // filter.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
}

CheckFilter TFormmthzcx::filter() const
{
    // Reads every field whatever the mode. BuildCheckSummary ignores the dates in month mode, and
    // its date-range branch ignores year and month.
    CheckFilter f;
    f.dateRange = rb2->isChecked();
    f.year = SpinEdit1->value();
    f.month = SpinEdit2->value();
    f.name = Edit1->text();
    f.department = ComboBox1->currentText();
    f.style = Edit2->text();
    f.documentNo = Edit3->text();
    f.fromText = Edit10->text();
    f.toText = Edit11->text();
    return f;
}

void TFormmthzcx::showGrid(TDbGrid *shown)
{
    for (TDbGrid *g : {DBGrid1, DBGrid2, DBGrid3})
        g->setVisible(g == shown);
}

void TFormmthzcx::setDateRangeMode(bool dateRange)
{
    // Clearing m_period means printing needs a new "查询" in the newly chosen mode.
    m_dates->setVisible(dateRange);
    spSkinButton4->setVisible(!dateRange);
    spSkinButton5->setVisible(!dateRange);
    showGrid(dateRange ? DBGrid2 : DBGrid1);
    m_period.clear();
}

void TFormmthzcx::rb1Click()
{
    Guard([this] {
        // Closing the other mode's query and refreshing its grid leaves that result closed, so its
        // export and print checks stop there.
        shared("qmthzcx2").close();
        DBGrid2->refresh();
        setDateRangeMode(false);
    });
}

void TFormmthzcx::rb2Click()
{
    Guard([this] {
        shared("qmthzcx").close();
        DBGrid1->refresh();
        setDateRangeMode(true);
    });
}

void TFormmthzcx::spSkinButton9Click()
{
    Guard([this] {
        const CheckFilter f = filter();
        TDbGrid *grid = f.dateRange ? DBGrid2 : DBGrid1;
        SharedQuery &q = shared(f.dateRange ? "qmthzcx2" : "qmthzcx");
        // A date that does not convert stops here, before anything changed: the result on
        // screen stays printable with its own period.
        BuildCheckSummary(q, f);
        // The period is cleared before opening and set only after openQuery returns. If opening
        // raises an error, the print handler finds m_period empty and refuses the result.
        m_period.clear();
        showGrid(grid);
        grid->openQuery();
        // The label of the check list names the period this result was made for.
        m_period = f.dateRange
            ? QStringLiteral("日期从：%1 到: %2").arg(f.fromText, f.toText)
            : QStringLiteral("%1年%2月").arg(f.year).arg(f.month);
    });
}

void TFormmthzcx::spSkinButton1Click()
{
    Guard([this] {
        const bool dateRange = rb2->isChecked();
        SharedQuery &q = shared(dateRange ? "qmthzcx2" : "qmthzcx");
        // Exports nothing when the current mode's query is closed or empty; otherwise it exports
        // the grid of the current mode.
        if (!q.isOpen() || q.isEmpty())
            return;
        ExportGridToXls(dateRange ? DBGrid2 : DBGrid1);
    });
}

void TFormmthzcx::spSkinButton3Click()
{
    Guard([this] {
        const bool dateRange = rb2->isChecked();
        SharedQuery &q = shared(dateRange ? "qmthzcx2" : "qmthzcx");
        // Both conditions are required: a period from "查询" in the current mode and an open query.
        // The period then goes into every qrsjd label.
        if (m_period.isEmpty() || !q.isOpen()) {
            ShowMessage(Hint);
            return;
        }
        ReportLayout layout = dateRange ? DateRangeCheckListLayout() : MonthCheckListLayout();
        layout.setItemText(QStringLiteral("qrsjd"), m_period);
        ReportData data;
        data.addQuery(q.name(), q);
        ShowReportPreview(this, layout, data);
    });
}

void TFormmthzcx::spSkinButton4Click()
{
    Guard([this] {
        showGrid(DBGrid3);
        // The per-day buttons are hidden in date-range mode; there the handler only shows the grid
        // and stops.
        if (rb2->isChecked())
            return;
        SharedQuery &q = shared("qmthzcx3");
        BuildDailyList(q, filter());
        // The grid is opened before the emptiness check, so an empty result still shows an empty
        // grid alongside the message.
        DBGrid3->openQuery();
        if (q.isEmpty()) {
            ShowMessage(QStringLiteral("没有查询到您需要的记录！"));
            return;
        }
        ReportData data;
        data.addQuery(q.name(), q);
        ShowReportPreview(this, DailyListLayout(), data);
    });
}

void TFormmthzcx::spSkinButton5Click()
{
    Guard([this] {
        SharedQuery &q = shared("qmthzcx3");
        // Exports only while the per-day grid is showing and its query is open and non-empty.
        // Switching modes or running "查询" hides DBGrid3.
        if (!DBGrid3->isVisible() || !q.isOpen() || q.isEmpty())
            return;
        ExportGridToXls(DBGrid3);
    });
}

void TFormmthzcx::spSkinButton2Click()
{
    reject();
}

void TFormmthzcx::BitBtn6Click()
{
    Guard([this] {
        SharedQuery &q = shared("qdchh");
        q.close();
        q.clearSql();
        // Loads the distinct styles of sgkgx into qdchh. When PickStyle returns true, the current
        // record of qdchh supplies the style that is written into Edit2.
        q.addSql(QStringLiteral("select distinct hh from sgkgx order by hh "));
        q.open();
        if (PickStyle(this))
            Edit2->setText(q.asString(QStringLiteral("hh")));
        q.close();
    });
}
