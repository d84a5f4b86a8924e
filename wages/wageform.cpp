// riridivu - piece-rate and hourly wage program
#include "wageform.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/dcryxx.h>
#include <common/gridexport.h>
#include <common/statuspanels.h>
#include "wageentries.h"
#include <common/clock.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

// A width of 0 or less leaves the edit's minimum width as Qt sets it.
QLineEdit *NewEdit(const char *name, QWidget *parent, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        e->setMinimumWidth(width);
    return e;
}

QLabel *NewLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

QComboBox *NewTextList(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // No completer and NoInsert: a typed department or remark is neither completed to an existing
    // entry nor added to the list, so the text stays exactly as typed.
    c->setEditable(true);
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(33);
    c->setMinimumWidth(120);
    return c;
}

void RequireFields(std::initializer_list<std::pair<QLineEdit *, const char *>> fields)
{
    for (const auto &f : fields)
        RequireKey(f.first, QString::fromUtf8(f.second));
}

void FillList(QComboBox *list, const QString &select)
{
    // qcx is shared with other code, so its old result and SQL are cleared before reuse, and it is
    // closed again afterwards so it holds no result.
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(select);
    qcx.open();
    list->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        list->addItem(qcx.valueAt(qcx.row(), 0).toString());
    qcx.close();
    // No entry is selected after filling, so the first row is never taken as a choice the user did
    // not make.
    list->setCurrentIndex(-1);
    list->clearEditText();
}

QString ThisYearText()
{
    return Today().toString(QStringLiteral("yyyy"));
}

QString ThisMonthText()
{
    // Two digits with a leading zero, e.g. March gives "03"; OpenMonthList reads it back through
    // StrToInt as 3.
    return Today().toString(QStringLiteral("MM"));
}

SharedQuery &RequireRow(SharedQuery &list)
{
    // Past the last row there is no current row either, so eof ends the handler like an empty list
    // does.
    if (!list.isOpen() || list.isEmpty() || list.eof())
        Abort();
    return list;
}

void ExportList(TDbGrid *grid, bool rowNumbers)
{
    SharedQuery *q = grid->query();
    if (!q || !q->isOpen() || q->isEmpty())
        return;
    if (rowNumbers)
        ExportGridToXls(grid);
    else
        ExportGridToXlsAll(grid);
}

void ExportOnClick(QAbstractButton *button, TDbGrid *grid, bool rowNumbers)
{
    // Guard keeps an export error or Abort inside the slot; with the grid as context, the
    // connection goes away when the grid is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, grid,
                     [grid, rowNumbers] { Guard([&] { ExportList(grid, rowNumbers); }); });
}

StatusPanels *NewTotalsBar(const char *name, const QString &countCaption,
                           const QString &totalCaption, QWidget *parent)
{
    // Four panels 110 wide: 0 count caption, 1 count, 2 total caption, 3 total.
    auto *bar = new StatusPanels(4, 110, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setPanelText(0, countCaption);
    bar->setPanelText(2, totalCaption);
    return bar;
}

void FollowListTotals(StatusPanels *bar, TDbGrid *grid, const QString &amountField)
{
    bar->followList(grid, [bar, amountField](SharedQuery &list) {
        // QList::value(0) gives 0.0 when sums returns no value, so the total panel then shows a
        // zero amount.
        const double total = list.sums({amountField}).value(0);
        bar->setPanelText(1, IntToStr(list.recordCount()));
        bar->setPanelText(3, CentText(total));
    });
}

void OpenMonthList(TDbGrid *grid, const QString &table, const QString &year,
                   const QString &month)
{
    SharedQuery &q = *grid->query();
    q.close();
    q.clearSql();
    // table is one of the program's own table names.
    q.addSql(QStringLiteral("select * from %1 where nf= :nf and yf= :yf order by iid ").arg(table));
    q.setInt(QStringLiteral("nf"), StrToInt(year));
    q.setInt(QStringLiteral("yf"), StrToInt(month));
    grid->openQuery();
}

void OpenPeriodQuery(TDbGrid *grid, const QString &table, const QString &year,
                     const QString &month, const QString &employee, const QString &orderBy)
{
    SharedQuery &q = *grid->query();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from %1 where (ygbh like :ygbh or ygxm like :ygxm) ")
                 .arg(table));
    // A prefix match: "张" finds "张三" by name, and an empty employee text gives "%", which matches
    // every row whose number or name is not null.
    const QString prefix = employee + QLatin1Char('%');
    q.setText(QStringLiteral("ygbh"), prefix);
    q.setText(QStringLiteral("ygxm"), prefix);
    // An empty year or month adds no condition, so the list then spans every year or month.
    if (!year.isEmpty()) {
        q.addSql(QStringLiteral(" and nf= :nf "));
        q.setInt(QStringLiteral("nf"), StrToInt(year));
    }
    if (!month.isEmpty()) {
        q.addSql(QStringLiteral(" and yf= :yf "));
        q.setInt(QStringLiteral("yf"), StrToInt(month));
    }
    // orderBy is appended as given after the filters, so it has to be a complete order-by clause
    // or empty.
    q.addSql(orderBy);
    grid->openQuery();
}

bool LookupEmployee(QWidget *owner, const QString &prefix)
{
    SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
    qdcry.close();
    qdcry.clearSql();
    qdcry.addSql(QStringLiteral("select * from ryk  where ygbh like :ygbh or ygxm like :ygxm "
                                "or pyzjh like :pyzjh  order by bmmc collate PINYIN  "));
    // Blanks typed around the number, name or initials are no part of what is looked for.
    const QString pattern = KeyText(prefix) + QLatin1Char('%');
    qdcry.setText(QStringLiteral("ygbh"), pattern);
    qdcry.setText(QStringLiteral("ygxm"), pattern);
    qdcry.setText(QStringLiteral("pyzjh"), pattern);
    qdcry.open();
    // qdcry is closed before the message so no empty result stays open when the handler ends.
    if (qdcry.isEmpty()) {
        qdcry.close();
        ShowMessage(QStringLiteral("没有找到员工信息！"));
        Abort();
    }
    return PickEmployee(owner, QString());
}

void SetAmount(QLineEdit *amount, const QLineEdit *hours, const QLineEdit *rate)
{
    const QString text = HoursTimesRate(hours->text(), rate->text());
    // An empty result means hours or rate was empty, so the amount typed by hand is kept.
    if (!text.isEmpty())
        amount->setText(text);
}

void ZeroEmpty(std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *e : fields) {
        // Only a truly empty text becomes "0"; a text of blanks is left as it is.
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
    }
}

PeriodQueryTab NewPeriodQueryTab(SharedQuery *list)
{
    PeriodQueryTab t;
    // The page is created without a parent; it gets one only when the caller puts it into its tab
    // widget.
    t.page = new QWidget;
    t.page->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(t.page);
    auto *box = new QGroupBox(QStringLiteral("查询条件"), t.page);
    box->setObjectName(QStringLiteral("GroupBox2"));
    t.boxLayout = new QVBoxLayout(box);
    t.row = new QHBoxLayout;
    t.Edit17 = NewEdit("Edit17", box, 50);
    t.Edit18 = NewEdit("Edit18", box, 40);
    t.Edit19 = NewEdit("Edit19", box, 90);
    t.row->addWidget(NewLabel(QStringLiteral("工资年份"), box));
    t.row->addWidget(t.Edit17, 1);
    t.row->addWidget(NewLabel(QStringLiteral("工资月份"), box));
    t.row->addWidget(t.Edit18, 1);
    t.row->addWidget(NewLabel(QStringLiteral("员工编号或姓名"), box));
    // The stretch factors 1, 1 and 2 give the employee filter twice the share of the year and
    // month filters when the row widens.
    t.row->addWidget(t.Edit19, 2);
    t.boxLayout->addLayout(t.row);
    layout->addWidget(box);
    t.DBGrid2 = new TDbGrid(t.page);
    t.DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    t.DBGrid2->setOptions(GridOption::RowSelect);
    t.DBGrid2->setQuery(list);
    layout->addWidget(t.DBGrid2, 1);
    t.sb2 = NewTotalsBar("sb2", QStringLiteral("总记录数："), QStringLiteral("总金额："), t.page);
    layout->addWidget(t.sb2);
    return t;
}

bool AskDelete(const QString &text)
{
    // MsgDefault::Decline makes 否 the default, so pressing Enter by mistake does not delete.
    return AskYesNo(text, QStringLiteral("询问"), MsgDefault::Decline);
}
