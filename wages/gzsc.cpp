// riridivu - piece-rate and hourly wage program
#include "gzsc.h"

#include "gzscprint.h"
#include "qkgz.h"
#include "wageform.h"
#include "wagesheet.h"

#include <common/buttonrow.h>
#include <common/clickgate.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/statuspanels.h>
#include <common/waitcursor.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <master/tcygsz.h>
#include <reporting/reportdesigner.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSizePolicy>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <iterator>

namespace {

SharedQuery &sheetQuery()
{
    // kvrtj is both this grid's query and the one the print functions check and read the current
    // employee from, so what is shown here is what the printouts work on.
    return dbhouse().query(QStringLiteral("kvrtj"));
}

/// How the printed sheet names the period it was generated for.
QString periodCaption(const WagePeriod &period)
{
    // A month caption joins the year and month. A range caption puts 至 between both dates; an
    // invalid bound becomes empty text and trimmed() drops the leftover spaces, so two invalid
    // bounds give just 至.
    if (period.mode == WagePeriod::Mode::Month)
        return QStringLiteral("%1年%2月").arg(period.year).arg(period.month);
    const auto day = [](const QDateTime &bound) {
        return bound.isValid() ? DateToStr(bound.date()) : QString();
    };
    return QStringLiteral("%1 至 %2").arg(day(period.from), day(period.to)).trimmed();
}

/// The money columns the eye goes to first: a larger blue font.
class EmphasisDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A font set in points gets 1.5 more points, so 9 becomes 10.5. A font set in pixels
        // reports a point size of -1, so it gets 2 more pixels instead.
        if (option->font.pointSizeF() > 0)
            option->font.setPointSizeF(option->font.pointSizeF() + 1.5);
        else
            option->font.setPixelSize(option->font.pixelSize() + 2);
        // Pure blue text, the same for every cell in the emphasised columns.
        option->palette.setColor(QPalette::Text, QColor(0, 0, 255));
    }
};

QLabel *newLabel(const char *name, const char *text, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TFormgzsc::TFormgzsc(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formgzsc"), QStringLiteral("工资单生成"), parent)
{
    setOwnedQueries({QStringLiteral("kvrtj")});
    resize(1100, 640);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *box = new QGroupBox(QStringLiteral("工资生成条件"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 6, 8, 6);
    boxLayout->setSpacing(6);

    // Month mode.
    auto *monthBox = new QGroupBox(box);
    monthBox->setObjectName(QStringLiteral("GroupBox2"));
    auto *monthRow = new QHBoxLayout(monthBox);
    monthRow->setContentsMargins(8, 4, 8, 4);
    m_rb1 = new QRadioButton(QStringLiteral("按月生成工资"), monthBox);
    m_rb1->setObjectName(QStringLiteral("rb1"));
    m_rb1->setChecked(true);
    m_spinEdit1 = new QSpinBox(monthBox);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The year spinner accepts 1998 to 2050. FormShow later sets it to the current year, which is
    // clamped to that range.
    m_spinEdit1->setRange(1998, 2050);
    m_spinEdit1->setFixedWidth(80);
    m_spinEdit2 = new QSpinBox(monthBox);
    m_spinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    m_spinEdit2->setRange(1, 12);
    m_spinEdit2->setFixedWidth(60);
    m_edit1 = new QLineEdit(monthBox);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(110);
    monthRow->addWidget(m_rb1);
    monthRow->addSpacing(10);
    monthRow->addWidget(newLabel("Label1", "输出数据年份", monthBox));
    monthRow->addWidget(m_spinEdit1);
    monthRow->addSpacing(6);
    monthRow->addWidget(newLabel("Label2", "输出数据月份", monthBox));
    monthRow->addWidget(m_spinEdit2);
    monthRow->addSpacing(6);
    monthRow->addWidget(newLabel("Label3", "员工姓名", monthBox));
    monthRow->addWidget(m_edit1);
    monthRow->addStretch(1);

    // Date-range mode.
    auto *rangeBox = new QGroupBox(box);
    rangeBox->setObjectName(QStringLiteral("GroupBox3"));
    auto *rangeRow = new QHBoxLayout(rangeBox);
    rangeRow->setContentsMargins(8, 4, 8, 4);
    m_rb2 = new QRadioButton(QStringLiteral("按日期段生成工资"), rangeBox);
    m_rb2->setObjectName(QStringLiteral("rb2"));
    m_edit2 = new QLineEdit(rangeBox);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setFixedWidth(110);
    m_edit3 = new QLineEdit(rangeBox);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    m_edit3->setFixedWidth(100);
    m_edit4 = new QLineEdit(rangeBox);
    m_edit4->setObjectName(QStringLiteral("Edit4"));
    m_edit4->setFixedWidth(100);
    auto *bitBtn1 = new QPushButton(QStringLiteral(">>>"), rangeBox);
    bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *bitBtn2 = new QPushButton(QStringLiteral(">>>"), rangeBox);
    bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {bitBtn1, bitBtn2}) {
        // The edits keep their places while the buttons come and go.
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        // Each >>> button is as wide as its text plus 16 pixels and as tall as the date edit
        // beside it, so the row lines up.
        b->setFixedSize(b->fontMetrics().horizontalAdvance(b->text()) + 16,
                        m_edit3->sizeHint().height());
        b->setAutoDefault(false);
        GateButton(b);
    }
    QLabel *nameLabel = newLabel("Label4", "员工姓名", rangeBox);
    QLabel *fromLabel = newLabel("Label5", "日期从", rangeBox);
    QLabel *toLabel = newLabel("Label6", "到", rangeBox);
    rangeRow->addWidget(m_rb2);
    rangeRow->addSpacing(10);
    rangeRow->addWidget(nameLabel);
    rangeRow->addWidget(m_edit2);
    rangeRow->addSpacing(6);
    rangeRow->addWidget(fromLabel);
    rangeRow->addWidget(m_edit3);
    rangeRow->addWidget(bitBtn1);
    rangeRow->addWidget(toLabel);
    rangeRow->addWidget(m_edit4);
    rangeRow->addWidget(bitBtn2);
    rangeRow->addStretch(1);
    // The widgets that belong to date-range mode only; setDateRangeInputsVisible walks this list.
    m_dateRangeInputs = {nameLabel, m_edit2, fromLabel, m_edit3, toLabel, m_edit4};

    // One mode above the other: side by side they are wider than a small screen.
    boxLayout->addWidget(monthBox);
    boxLayout->addWidget(rangeBox);

    // The radio buttons sit in different boxes; the group makes them exclude each other.
    auto *modeGroup = new QButtonGroup(this);
    modeGroup->addButton(m_rb1);
    modeGroup->addButton(m_rb2);

    auto *buttons = new QHBoxLayout;
    AddButtonRow(buttons, this,
                 {{"spSkinButton2", "生成工资单", &TFormgzsc::spSkinButton2Click},
                  {"spSkinButton1", "导出Excel", &TFormgzsc::spSkinButton1Click},
                  {"spSkinButton3", "打印工资单", &TFormgzsc::spSkinButton3Click},
                  {"BitBtn3", "计件工资明细", &TFormgzsc::BitBtn3Click},
                  {"spSkinButton7", "工资单报表设计", &TFormgzsc::spSkinButton7Click},
                  {"BitBtn4", "工资明细报表设计", &TFormgzsc::BitBtn4Click},
                  {"spSkinButton5", "清空工资", &TFormgzsc::spSkinButton5Click},
                  {"spSkinButton4", "返回", &TFormgzsc::spSkinButton4Click}},
                 0, box);
    // The commission list: kept, but offered to nobody on screen.
    QPushButton *commission = AddButtonRow(
        buttons, this, {{"spSkinButton6", "有提成员工设置", &TFormgzsc::spSkinButton6Click}}, 0,
        box).first();
    commission->setVisible(false);
    m_pg1 = new QProgressBar(box);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    // The bar starts at 0 to 100, but the progress callback in spSkinButton2Click resets its range
    // to each report's maximum.
    m_pg1->setRange(0, 100);
    m_pg1->setValue(0);
    m_pg1->setTextVisible(false);
    m_pg1->setMinimumWidth(160);
    buttons->addSpacing(10);
    buttons->addWidget(m_pg1, 1);
    boxLayout->addLayout(buttons);
    layout->addWidget(box);

    m_dbGrid1 = new TDbGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    const struct
    {
        const char *field;
        const char *title;
        int width;
    } columns[] = {
        {"nf", "年份", 62},         {"yf", "月份", 62},         {"ygbh", "员工编号", 90},
        {"ygxm", "员工姓名", 90},   {"bmmc", "部门名称", 110},  {"je", "计件金额", 100},
        {"jsje", "计时金额", 90},   {"jbje", "加班金额", 90},   {"qqje", "全勤奖", 80},
        {"tcgz", "超产金额", 80},   {"kkje", "扣费金额", 90},   {"sfje", "实发金额", 110},
    };
    auto *emphasis = new EmphasisDelegate(m_dbGrid1);
    const QStringList money = {"je", "jsje", "jbje", "qqje", "tcgz", "kkje", "sfje"};
    // The index i doubles as the grid column position, because the columns are added to a fresh
    // grid in array order. setItemDelegateForColumn relies on that.
    for (int i = 0; i < int(std::size(columns)); ++i) {
        const QString field = QString::fromLatin1(columns[i].field);
        GridColumn &c = m_dbGrid1->addColumn(field, QString::fromUtf8(columns[i].title),
                                             columns[i].width);
        // Money reads to the cent; the sheet and its export keep every digit.
        if (money.contains(field))
            c.displayFormat = CentFormat;
        // 计件金额 also gets the palette's tooltip background as its cell colour.
        if (field == QLatin1String("je"))
            c.color = palette().color(QPalette::ToolTipBase);
        // Four money columns get the larger blue font: piece-rate amount, overtime, deductions and
        // net pay.
        if (field == QLatin1String("je") || field == QLatin1String("jbje")
            || field == QLatin1String("kkje") || field == QLatin1String("sfje"))
            m_dbGrid1->setItemDelegateForColumn(i, emphasis);
    }
    m_dbGrid1->setQuery(&sheetQuery());
    layout->addWidget(m_dbGrid1, 1);

    m_sb1 = new StatusPanels(4, 130, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    m_sb1->setPanelText(0, QStringLiteral("总记录数："));
    m_sb1->setPanelText(2, QStringLiteral("总实发金额："));
    layout->addWidget(m_sb1);
    FollowListTotals(m_sb1, m_dbGrid1, QStringLiteral("sfje"));

    // Picking a start date moves focus to the end-date edit, so a range is entered in one pass.
    connect(AttachDatePicker(m_edit3, bitBtn1), &TDatePickerLink::picked, this,
            [this] { FocusField(m_edit4); });
    AttachDatePicker(m_edit4, bitBtn2);
    // toggled also fires for the button being unchecked. Only the newly checked one runs its
    // handler.
    connect(m_rb1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rb1Click();
    });
    connect(m_rb2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            rb2Click();
    });
}

void TFormgzsc::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // showEvent runs on every show. The flag limits FormShow to the first one, so later shows keep
    // whatever the user entered.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormgzsc::FormShow()
{
    placeAtChildPosition();
    const QDate today = Today();
    // Both modes start on today: the month spinners on this year and month, and both range ends on
    // today's date.
    m_spinEdit1->setValue(today.year());
    m_spinEdit2->setValue(today.month());
    m_edit3->setText(DateToStr(today));
    m_edit4->setText(DateToStr(today));
}

void TFormgzsc::setDateRangeInputsVisible(bool visible)
{
    for (QWidget *w : std::as_const(m_dateRangeInputs))
        w->setVisible(visible);
}

void TFormgzsc::rb1Click()
{
    // Month mode hides the range inputs and brings back 年份 and 月份 at the same width the
    // constructor gave them.
    Guard([this] {
        setDateRangeInputsVisible(false);
        for (const char *field : {"nf", "yf"}) {
            GridColumn *c = m_dbGrid1->column(QString::fromLatin1(field));
            c->visible = true;
            c->width = 62;
        }
        m_dbGrid1->refresh();
    });
}

void TFormgzsc::rb2Click()
{
    // A date-range sheet stores 0 for year and month, so those two columns are hidden in this
    // mode.
    Guard([this] {
        setDateRangeInputsVisible(true);
        for (const char *field : {"nf", "yf"})
            m_dbGrid1->column(QString::fromLatin1(field))->visible = false;
        m_dbGrid1->refresh();
    });
}

void TFormgzsc::showSheet()
{
    SharedQuery &q = sheetQuery();
    // The query is closed and its SQL replaced each time, so reopening reads the table's current
    // rows.
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from hfsck  order by ygbh "));
    try {
        q.open();
    } catch (...) {
        m_dbGrid1->refresh();
        throw;
    }
    m_dbGrid1->refresh();
}

void TFormgzsc::spSkinButton2Click()
{
    Guard([this] {
        // The dates are read before anything is touched: a bad one changes nothing.
        const WagePeriod period = m_rb1->isChecked()
            ? WagePeriod::wageMonth(m_spinEdit1->value(), m_spinEdit2->value(), m_edit1->text())
            : WagePeriod::dateRange(m_edit2->text(), m_edit3->text(), m_edit4->text());
        // Without a global instance, the over-production bonus is treated as off.
        const TGlobal *global = TGlobal::instance();
        const bool bonus = global && global->overProductionBonus();

        // The grid lets go of the sheet before generation rewrites the table underneath it.
        sheetQuery().close();
        m_dbGrid1->refresh();
        const auto progress = [this](int position, int maximum) {
            m_pg1->setRange(0, maximum);
            m_pg1->setValue(position);
            // repaint is used rather than update because generation runs without returning to the
            // event loop until it ends.
            m_pg1->repaint();
        };
        // The wait cursor lasts to the end of the lambda, so it covers both generation and the
        // reload.
        const WaitCursor wait;
        try {
            GenerateWageSheet(period, bonus, progress);
        } catch (...) {
            // The transaction has rolled back: the grid shows the previous sheet again.
            m_pg1->setValue(0);
            try {
                showSheet();
            } catch (...) {
                // The error that stopped the generation is the one to report.
            }
            // Rethrowing inside a new try sorts the caught exception. A DbError comes back
            // carrying the note that the old sheet is unchanged; anything else passes on as it
            // was.
            try {
                throw;
            } catch (const DbError &e) {
                throw DbError(QStringLiteral("生成工资单失败，原工资单未作改动：")
                              + QString::fromUtf8(e.what()));
            }
        }
        m_pg1->setValue(0);
        // The caption is stored only after a successful run, so a failed generation leaves the
        // last generated period for printing.
        m_sheetPeriod = periodCaption(period);
        showSheet();
    });
}

void TFormgzsc::spSkinButton1Click()
{
    Guard([this] {
        SharedQuery &q = sheetQuery();
        // Abort is called when the sheet is not open or has no rows, before the export.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(m_dbGrid1);
    });
}

void TFormgzsc::spSkinButton5Click()
{
    Guard([this] {
        // QPointer becomes null if the dialog is destroyed while exec runs, and deleting a null
        // pointer does nothing.
        QPointer<TFormqkgz> dialog = new TFormqkgz(this);
        dialog->exec();
        delete dialog.data();
        // The sheet is reread afterwards because the clearing dialog may have emptied the table
        // this grid shows.
        showSheet();
    });
}

void TFormgzsc::spSkinButton4Click()
{
    Guard([this] { closeWindow(); });
}

void TFormgzsc::spSkinButton3Click()
{
    // The sheet names the period it was made for, whatever the inputs show now.
    Guard([this] { PrintWageSheet(this, m_sheetPeriod); });
}

void TFormgzsc::BitBtn3Click()
{
    Guard([this] {
        // The detail uses the inputs as they stand now, not m_sheetPeriod. The employee comes from
        // the sheet's current row inside the staging step, which is why the name edit is not
        // passed.
        PrintPieceWorkDetail(this, m_rb1->isChecked()
                                       ? PieceWorkDetailPeriod::forMonth(m_spinEdit1->value(),
                                                                         m_spinEdit2->value())
                                       : PieceWorkDetailPeriod::forDates(m_edit3->text(),
                                                                         m_edit4->text()));
    });
}

void TFormgzsc::spSkinButton6Click()
{
    Guard([this] {
        QPointer<TFormtcygsz> dialog = new TFormtcygsz(this);
        dialog->exec();
        delete dialog.data();
    });
}

void TFormgzsc::spSkinButton7Click()
{
    Guard([this] { EditReportTemplate(this, WageSheetTemplatePath(), WageSheetReportData()); });
}

void TFormgzsc::BitBtn4Click()
{
    Guard([this] {
        EditReportTemplate(this, PieceWorkDetailTemplatePath(), PieceWorkDetailReportData());
    });
}
