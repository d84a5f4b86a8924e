// riridivu - piece-rate and hourly wage program
#include "sgcxtab.h"

#include "mthzcx.h"
#include "qczd.h"
#include "sgxg.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dchh.h>
#include <common/enterkeys.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <common/waitcursor.h>
#include <common/workwindow.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Every member reaches the list through the one named query "qsgcx", so the grid, the totals and
// each handler work on the same cursor.
SharedQuery &listQuery()
{
    return dbhouse().query(QStringLiteral("qsgcx"));
}

// A closed query counts as having no records, so handlers can Abort before reading any field.
bool hasRecords(const SharedQuery &q)
{
    return q.isOpen() && !q.isEmpty();
}

QLabel *newLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The object name is passed in, so fields whose names depend on the mode still get the right one.
QLineEdit *newEdit(const QString &name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

/// Both sides of the field and the button beside it, as one layout cell.
QHBoxLayout *withButton(QLineEdit *edit, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(edit);
    row->addWidget(button);
    row->addStretch(1);
    return row;
}

} // namespace

// Restores the snapshot-on-write setting that the constructor turned off for qsgcx. The reset is
// only done when Tdbhouse::instance() returns a house.
TSavedRecordTab::~TSavedRecordTab()
{
    if (Tdbhouse *house = Tdbhouse::instance())
        house->query(QStringLiteral("qsgcx")).setSnapshotOnWrite(true);
}

// buildFilters must come first: buildButtons takes GroupBox2's grid and adds rows 3 and 4 to it,
// and buildGrid creates DBGrid2 and sb1, which are added below.
TSavedRecordTab::TSavedRecordTab(int mode, QWidget *parent)
    : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TabSheet2"));
    // The list is only shown: a save beside a month of records must not read it all first.
    dbhouse().query(QStringLiteral("qsgcx")).setSnapshotOnWrite(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    buildFilters();
    buildButtons();
    buildGrid();
    layout->addWidget(GroupBox2);
    // Stretch factor 1 gives the grid all the extra height.
    layout->addWidget(DBGrid2, 1);
    layout->addWidget(sb1);
}

void TSavedRecordTab::buildFilters()
{
    GroupBox2 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *grid = new QGridLayout(GroupBox2);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    // The style and date fields carry other object names in modes 2 and 3.
    const QString styleName = m_mode == 2 ? QStringLiteral("Edit12")
        : m_mode == 3                     ? QStringLiteral("Edit11")
                                          : QStringLiteral("Edit14");
    // The member pointers keep the same names in every mode. In mode 2 the style field is named
    // Edit12, its button BitBtn6 and the dates Edit10 and Edit11. In mode 3 the style field is
    // named Edit11, with the dates Edit12 and Edit13. Any other mode uses Edit14 with BitBtn8, and
    // Edit12 and Edit13.
    const QString styleButtonName = m_mode == 2 ? QStringLiteral("BitBtn6")
                                                : QStringLiteral("BitBtn8");
    const QString fromName = m_mode == 2 ? QStringLiteral("Edit10") : QStringLiteral("Edit12");
    const QString toName = m_mode == 2 ? QStringLiteral("Edit11") : QStringLiteral("Edit13");

    Edit6 = newEdit(QStringLiteral("Edit6"), 140, GroupBox2);
    Edit7 = newEdit(QStringLiteral("Edit7"), 70, GroupBox2);
    ComboBox3 = new QComboBox(GroupBox2);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->setCompleter(nullptr);
    // Items are zero-padded to two digits, so m = 3 gives "03".
    for (int m = 1; m <= 12; ++m)
        ComboBox3->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    // With no index chosen the month text stays empty until FormShow sets it.
    ComboBox3->setCurrentIndex(-1);
    ComboBox3->setFixedWidth(64);
    // Enter in the month list does nothing: no item is chosen or added by it.
    ComboBox3->installEventFilter(this);
    // The filter goes on both the combo and its line edit because either of them may receive the
    // key.
    ComboBox3->lineEdit()->installEventFilter(this);
    Edit9 = newEdit(QStringLiteral("Edit9"), 140, GroupBox2);
    Edit14 = newEdit(styleName, 110, GroupBox2);
    BitBtn8 = MakeLookupButton(GroupBox2, styleButtonName);
    ComboBox2 = new QComboBox(GroupBox2);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // A department filters as typed or chosen: no completion, nothing added to the list.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setCompleter(nullptr);
    ComboBox2->setMaxVisibleItems(30);
    ComboBox2->setFixedWidth(130);
    Edit2 = newEdit(QStringLiteral("Edit2"), 140, GroupBox2);
    Edit12 = newEdit(fromName, 100, GroupBox2);
    BitBtn2 = MakeLookupButton(GroupBox2, QStringLiteral("BitBtn2"));
    Edit13 = newEdit(toName, 100, GroupBox2);
    BitBtn3 = MakeLookupButton(GroupBox2, QStringLiteral("BitBtn3"));

    auto *monthHint = new QLabel(QStringLiteral("(月份为空，则查询所有月份数据)"), GroupBox2);
    monthHint->setObjectName(QStringLiteral("Label9"));
    monthHint->setStyleSheet(QStringLiteral("color: #c00000;"));
    // The hint is shown in every mode except 3.
    monthHint->setVisible(hasMonthHint());

    auto *month = new QHBoxLayout;
    month->setSpacing(6);
    month->addWidget(ComboBox3);
    month->addWidget(monthHint);
    month->addStretch(1);

    auto *dates = new QHBoxLayout;
    dates->setSpacing(6);
    dates->addWidget(Edit12);
    dates->addWidget(BitBtn2);
    dates->addWidget(new QLabel(QStringLiteral("到"), GroupBox2));
    dates->addWidget(Edit13);
    dates->addWidget(BitBtn3);
    dates->addStretch(1);

    grid->addWidget(newLabel(QStringLiteral("员工姓名或拼音助记符"), GroupBox2), 0, 0);
    grid->addWidget(Edit6, 0, 1);
    grid->addWidget(newLabel(QStringLiteral("工资所属年份"), GroupBox2), 0, 2);
    grid->addWidget(Edit7, 0, 3, Qt::AlignLeft);
    grid->addWidget(newLabel(QStringLiteral("工资所属月份"), GroupBox2), 0, 4);
    grid->addLayout(month, 0, 5, 1, 2);

    grid->addWidget(newLabel(QStringLiteral("工序编号"), GroupBox2), 1, 0);
    grid->addWidget(Edit9, 1, 1);
    grid->addWidget(newLabel(styleCaption(), GroupBox2), 1, 2);
    grid->addLayout(withButton(Edit14, BitBtn8), 1, 3);
    grid->addWidget(newLabel(QStringLiteral("所属部门"), GroupBox2), 1, 4);
    grid->addWidget(ComboBox2, 1, 5, Qt::AlignLeft);

    grid->addWidget(newLabel(documentCaption(), GroupBox2), 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(newLabel(QStringLiteral("填单日期从"), GroupBox2), 2, 2);
    grid->addLayout(dates, 2, 3, 1, 4);
    // Only column 6 stretches, so the fields keep their widths at the left.
    grid->setColumnStretch(6, 1);

    AttachFocusButton(Edit14, BitBtn8);
    connect(BitBtn8, &QPushButton::clicked, this, &TSavedRecordTab::BitBtn8Click);
    // Picking a "from" date moves focus to the "to" date field.
    connect(AttachDatePicker(Edit12, BitBtn2), &TDatePickerLink::picked, this,
            [this] { FocusField(Edit13); });
    AttachDatePicker(Edit13, BitBtn3);
}

void TSavedRecordTab::buildButtons()
{
    // This is the QGridLayout that buildFilters created on GroupBox2, so buildButtons has to run
    // after it.
    auto *grid = static_cast<QGridLayout *>(GroupBox2->layout());

    auto *sorts = new QHBoxLayout;
    sorts->setSpacing(12);
    // Each entry points at the member to fill, so the loop creates the radio button and stores it
    // in place.
    const struct
    {
        QRadioButton **member;
        const char *name;
        const char *caption;
    } options[] = {
        {&rbb1, "rbb1", "按姓名排序"},
        {&rbb2, "rbb2", "按型号排序"},
        {&rbb3, "rbb3", "按日期排序"},
        {&rbb4, "rbb4", "按输入顺序"},
    };
    for (const auto &o : options) {
        *o.member = new QRadioButton(QString::fromUtf8(o.caption), GroupBox2);
        (*o.member)->setObjectName(QString::fromLatin1(o.name));
        sorts->addWidget(*o.member);
    }
    // Name order is the default, and it is also runQuery's final else branch.
    rbb1->setChecked(true);
    sorts->addStretch(1);
    grid->addLayout(sorts, 3, 0, 1, 7);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const QList<QPushButton *> row = AddButtonRow(
        buttons, this,
        {{"spSkinButton6", "查询", &TSavedRecordTab::spSkinButton6Click},
         {"spSkinButton7", "删除", &TSavedRecordTab::spSkinButton7Click},
         {"spSkinButton10", "修改", &TSavedRecordTab::spSkinButton10Click},
         {"spSkinButton8", "导出Excel", &TSavedRecordTab::spSkinButton8Click},
         {"spSkinButton11", "工资核对", &TSavedRecordTab::spSkinButton11Click},
         {"spSkinButton12", "清除工资", &TSavedRecordTab::spSkinButton12Click},
         {"spSkinButton9", "返回", &TSavedRecordTab::spSkinButton9Click}},
        80, GroupBox2);
    // row keeps the order of the list given above, so index 5 is the 清除工资 button.
    spSkinButton6 = row.at(0);
    spSkinButton7 = row.at(1);
    spSkinButton10 = row.at(2);
    spSkinButton8 = row.at(3);
    spSkinButton11 = row.at(4);
    spSkinButton12 = row.at(5);
    spSkinButton9 = row.at(6);
    // Only the tab of the one-style entry clears a month of wages.
    if (!hasMonthClearing()) {
        // The button is taken out of the layout before it is deleted. The pointer is then nulled;
        // hasMonthClearing is false only in mode 2.
        buttons->removeWidget(spSkinButton12);
        delete spSkinButton12;
        spSkinButton12 = nullptr;
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 7);
}

void TSavedRecordTab::buildGrid()
{
    DBGrid2 = new TDbGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The unit price shows five decimals, while the amount uses CentFormat.
    const QString money = QStringLiteral("0.00000");
    // A column with no field name carries the 序号 title.
    DBGrid2->addColumn(QString(), QStringLiteral("序号"), 50);
    DBGrid2->addColumn(QStringLiteral("hh"), styleColumnTitle(), 100);
    // Mode 3 renames only the filter's label, not the column.
    DBGrid2->addColumn(QStringLiteral("djh"),
                       m_mode == 2 ? QStringLiteral("单据号/订单号") : QStringLiteral("单号/订单号"),
                       90);
    DBGrid2->addColumn(QStringLiteral("ygbh"), QStringLiteral("员工编号"), 70);
    DBGrid2->addColumn(QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 70);
    DBGrid2->addColumn(QStringLiteral("bmmc"), QStringLiteral("部门"), 70);
    DBGrid2->addColumn(QStringLiteral("gxbh"), QStringLiteral("工序编号"), 70);
    DBGrid2->addColumn(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 120);
    DBGrid2->addColumn(QStringLiteral("dw"), QStringLiteral("单位"), 40);
    DBGrid2->addColumn(QStringLiteral("gxdj"), QStringLiteral("工序单价"), 80).displayFormat =
        money;
    DBGrid2->addColumn(QStringLiteral("sl"), QStringLiteral("数量"), 60);
    DBGrid2->addColumn(QStringLiteral("je2"), QStringLiteral("金额"), 90).displayFormat =
        CentFormat;
    DBGrid2->addColumn(QStringLiteral("rq"), QStringLiteral("日期"), 120);
    // Mode 2 shows the remark last, under another title.
    if (m_mode != 2)
        DBGrid2->addColumn(QStringLiteral("bzsm"), QStringLiteral("备注"), 100);
    DBGrid2->addColumn(QStringLiteral("czy"), QStringLiteral("操作员"), 60);
    DBGrid2->addColumn(QStringLiteral("nf"), QStringLiteral("工资年份"), 60);
    DBGrid2->addColumn(QStringLiteral("yf"), QStringLiteral("月份"), 40);
    // bmmc is shown twice, as 部门 and again as 所属部门.
    DBGrid2->addColumn(QStringLiteral("bmmc"), QStringLiteral("所属部门"), 80);
    if (m_mode == 2)
        DBGrid2->addColumn(QStringLiteral("bzsm"), QStringLiteral("备注说明"), 100);
    // The grid reads the shared qsgcx query directly, so every refresh shows whatever state that
    // query is in.
    DBGrid2->setQuery(&listQuery());
    connect(DBGrid2, &TDbGrid::clicked, this, &TSavedRecordTab::DBGrid2CellClick);

    // There are four panels of width 110: panels 0 and 2 hold the captions, and showTotals writes
    // the count and the amount into panels 1 and 3.
    sb1 = new StatusPanels(4, 110, this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanelText(0, QStringLiteral("总记录数："));
    sb1->setPanelText(2, QStringLiteral("合计金额："));
}

// Resets the filters to the current year and month, clears the others and refills the department
// list from ryk.
void TSavedRecordTab::FormShow()
{
    const QDate today = Today();
    Edit6->clear();
    Edit7->setText(QString::number(today.year()));
    // The month is padded to match the list items, so July gives "07".
    ComboBox3->setEditText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
    Edit9->clear();
    Edit14->clear();
    Edit2->clear();
    Edit12->clear();
    Edit13->clear();

    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    // Distinct departments, ordered by the PINYIN collation.
    qcx.addSql(QStringLiteral("select distinct bmmc from ryk order by bmmc collate PINYIN "));
    qcx.open();
    ComboBox2->clear();
    for (qcx.first(); !qcx.eof(); qcx.next())
        ComboBox2->addItem(qcx.asString(QStringLiteral("bmmc")));
    // With no department chosen and the text cleared, runQuery leaves out the bmmc condition.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->clearEditText();
    qcx.close();
}

// Return and Enter on the month combo are consumed. ShortcutOverride is also caught, so no
// shortcut claims the key first. Every other event goes to the base class.
bool TSavedRecordTab::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ComboBox3 || watched == ComboBox3->lineEdit())
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- The query --------------------------------------------------------------------------------

void TSavedRecordTab::runQuery()
{
    // A year of records with its count and total.
    const WaitCursor wait;
    // The shared list is closed and emptied before the statement is rebuilt. Conditions are
    // appended only for filled fields, each with its own parameter.
    SharedQuery &q = listQuery();
    q.close();
    q.clearSql();
    try {
        q.addSql(QStringLiteral(
            "select * from jjgzbak where (ygxm like :ygxm or pyzjh like :pyzjh )"));
        // Mode 2 gives "%text%" and the other modes give "text%". An empty Edit6 yields "%" or
        // "%%".
        const QString name = namePattern(Edit6->text());
        q.setText(QStringLiteral("ygxm"), name);
        q.setText(QStringLiteral("pyzjh"), name);

        // Every value is converted before the statement runs; a bad one stops the query.
        if (!Edit7->text().isEmpty()) {
            q.addSql(QStringLiteral(" and nf= :rq0 "));
            q.setInt(QStringLiteral("rq0"), StrToInt(Edit7->text()));
        }
        if (!ComboBox3->currentText().isEmpty()) {
            q.addSql(QStringLiteral(" and yf= :rq1 "));
            // The padded month text is converted, so "07" becomes 7.
            q.setInt(QStringLiteral("rq1"), StrToInt(ComboBox3->currentText()));
        }
        if (!Edit9->text().isEmpty()) {
            // Modes 2 and 3 match the step number as a prefix: "A1" becomes like "A1%". Other
            // modes compare with "=".
            if (stepNumberPrefix()) {
                q.addSql(QStringLiteral(" and gxbh like :gxbh "));
                q.setText(QStringLiteral("gxbh"), Edit9->text() + QLatin1Char('%'));
            } else {
                q.addSql(QStringLiteral(" and gxbh= :gxbh "));
                q.setText(QStringLiteral("gxbh"), Edit9->text());
            }
        }
        if (!ComboBox2->currentText().isEmpty()) {
            q.addSql(QStringLiteral(" and bmmc= :bmmc "));
            q.setText(QStringLiteral("bmmc"), ComboBox2->currentText());
        }
        if (!Edit2->text().isEmpty()) {
            q.addSql(QStringLiteral(" and djh= :djh "));
            q.setText(QStringLiteral("djh"), Edit2->text());
        }
        if (!Edit12->text().isEmpty()) {
            q.addSql(QStringLiteral(" and rq>= :rq5 "));
            // Both date bounds are inclusive.
            q.setDateTime(QStringLiteral("rq5"), StrToDateTime(Edit12->text()));
        }
        if (!Edit13->text().isEmpty()) {
            q.addSql(QStringLiteral(" and rq<= :rq6 "));
            q.setDateTime(QStringLiteral("rq6"), StrToDateTime(Edit13->text()));
        }
        if (!Edit14->text().isEmpty()) {
            if (stylePrefix()) {
                q.addSql(QStringLiteral(" and hh like :hh "));
                q.setText(QStringLiteral("hh"), Edit14->text() + QLatin1Char('%'));
            } else {
                q.addSql(QStringLiteral(" and hh= :hh "));
                q.setText(QStringLiteral("hh"), Edit14->text());
            }
        }

        // Names and styles sort by pinyin through their stored sort keys. A year (or a month)
        // of records is read in order through the indexes on the year and each order, so the
        // first screen comes at once. Any other filter picks out few records: they are found
        // through that filter's index and sorted, rather than looked for along the whole
        // year's order ("+" keeps the order's index out).
        const bool narrowed = !Edit6->text().isEmpty() || !Edit9->text().isEmpty()
            || !ComboBox2->currentText().isEmpty() || !Edit2->text().isEmpty()
            || !Edit12->text().isEmpty() || !Edit13->text().isEmpty()
            || !Edit14->text().isEmpty();
        // Year and month do not count toward narrowed. With only those two filled the default
        // order reads " order by ygxmpx,iid "; adding a name gives " order by +ygxmpx,iid ".
        const QString first = narrowed ? QStringLiteral("+") : QString();
        if (rbb2->isChecked())
            q.addSql(styleSortLine().arg(first));
        else if (rbb3->isChecked())
            q.addSql(QStringLiteral(" order by %1rq,iid ").arg(first));
        else if (rbb4->isChecked())
            q.addSql(QStringLiteral(" order by %1iid ").arg(first));
        else
            q.addSql(QStringLiteral(" order by %1ygxmpx,iid ").arg(first));

        q.open();
    } catch (...) {
        // A filter that does not convert shows an empty list, not the last query's figures.
        q.close();
        // The grid is redrawn on the closed query, and the error is then rethrown to the caller.
        DBGrid2->refresh();
        clearTotals();
        throw;
    }
    // On success the grid is redrawn first, and the count and total follow.
    DBGrid2->refresh();
    showTotals();
}

void TSavedRecordTab::showTotals()
{
    SharedQuery &q = listQuery();
    // A closed list shows blank panels.
    if (!q.isOpen()) {
        clearTotals();
        return;
    }
    // Over the list's own statement and parameters, so count and total always describe the
    // rows shown. The shared qsum also serves the entry tab's totals and cannot be trusted to
    // still hold this filter when the list is reopened after an edit.
    // One pass gives both: the count comes with the sum.
    m_total = q.sumOver(QStringLiteral("gxdj*sl"));
    // m_total is kept so that spSkinButton10Click can adjust it without summing again.
    sb1->setPanelText(1, IntToStr(q.recordCount()));
    sb1->setPanelText(3, CentText(m_total));
}

void TSavedRecordTab::releaseList()
{
    // Only acts when the query holds a live cursor. The delete and the clearing call this before
    // changing jjgzbak, and both rebuild the list afterwards through runQuery.
    SharedQuery &q = listQuery();
    if (!q.hasLiveCursor())
        return;
    q.close();
    DBGrid2->refresh();
    clearTotals();
}

void TSavedRecordTab::clearTotals()
{
    sb1->setPanelText(1, QString());
    sb1->setPanelText(3, QString());
}

void TSavedRecordTab::BitBtn4Click()
{
    // Both the 查询 button and the clearing call this handler, so a query error takes the same path
    // from either.
    Guard([this] { runQuery(); });
}

void TSavedRecordTab::spSkinButton6Click()
{
    BitBtn4Click();
}

void TSavedRecordTab::DBGrid2CellClick()
{
    // Stores the current row's iid in SelectedRecordId. A closed or empty list, or a cursor past
    // the end, aborts and leaves the stored value as it was.
    Guard([] {
        SharedQuery &q = listQuery();
        if (!hasRecords(q) || q.eof())
            Abort();
        SelectedRecordId = q.asInteger(QStringLiteral("iid"));
    });
}

// --- Delete, edit, export ---------------------------------------------------------------------

void TSavedRecordTab::spSkinButton7Click()
{
    // Deletes the current row after a yes/no question. The default button is Decline, so Enter
    // answers no.
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!hasRecords(q))
            Abort();
        // The row is captured before releaseList closes the list, so the delete still knows which
        // record to remove.
        const ListedRow row = q.listedRow();
        const QString question = QStringLiteral("您确定要删除工序编号为：")
            + q.asString(QStringLiteral("gxbh")) + QStringLiteral("的记录吗？");
        if (MessageBox(question, QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            Abort();
        releaseList();
        SharedQuery &qc = dbhouse().query(QStringLiteral("qc"));
        qc.close();
        qc.clearSql();
        qc.addSql(QStringLiteral("delete from jjgzbak  where iid= :iid "));
        RereadOnRowChanged([&] { qc.execOnRow(row, true); }, [this] { runQuery(); });
        qc.close();
        // The list is rebuilt afterwards, so the count and total are summed anew.
        runQuery();
    });
}

QVariantList TSavedRecordTab::sortPlace(const SharedQuery &q)
{
    // Every column an order of the list sorts by, whichever order is chosen.
    QVariantList place;
    // The values are appended in a fixed order, so two lists compare equal only when every sort
    // column of the row is unchanged.
    for (const char *field : {"ygxmpx", "hhpx", "gxbh", "rq"})
        place.append(q.value(QString::fromLatin1(field)));
    return place;
}

void TSavedRecordTab::spSkinButton10Click()
{
    // Edits the current row in TFormsgxg, then brings the list and totals up to date with as
    // little rereading as possible.
    Guard([this] {
        SharedQuery &q = listQuery();
        if (!hasRecords(q))
            Abort();
        // The dialog edits the current row, and only that row.
        const qint64 edited = q.asInteger(QStringLiteral("iid"));
        // The old amount is remembered. For a price of 0.5 and 120 pieces it is 60; if the price
        // is edited to 0.6, m_total moves by −60 and then +72.
        const double before = q.asFloat(QStringLiteral("gxdj")) * q.asFloat(QStringLiteral("sl"));
        const QVariantList placeBefore = sortPlace(q);
        {
            // The QPointer becomes null if the dialog is destroyed during exec(), and deleting
            // null does nothing. The scope guard also deletes it when fillFrom or exec throws.
            QPointer<TFormsgxg> dialog = new TFormsgxg(this);
            const auto freeDialog = qScopeGuard([&] { delete dialog.data(); });
            dialog->fillFrom(q);
            dialog->exec();
        }
        // The list as stored now, in its order, on the edited row; a record edited out of the
        // list leaves the cursor on the row that took its place. An edit that keeps the row's
        // place in the order (its quantity, price, step name...) reads the edited row again in
        // its place and the count and total follow it: the list keeps the rows it has read and
        // reads on through its own statement, so a record near the end of a year is found
        // again at once. An edit that moves the row (another name, style, step number or
        // date) reads the list anew and goes to the row where it now stands.
        try {
            // A closed query is treated as NotFetched and takes the full reread.
            SharedQuery::Refresh done =
                q.isOpen() ? q.refreshRow(edited) : SharedQuery::Refresh::NotFetched;
            // Even a refreshed row is reread in full when any sort column has changed, because its
            // place in the order has moved.
            if (done == SharedQuery::Refresh::Refreshed && sortPlace(q) != placeBefore)
                done = SharedQuery::Refresh::NotFetched;
            if (done == SharedQuery::Refresh::NotFetched) {
                q.close();
                q.reopen();
                // If the edited record no longer passes the filters, the cursor goes to the first
                // row.
                if (!q.locate(QStringLiteral("iid"), edited))
                    q.first();
                DBGrid2->refresh();
                showTotals();
                return;
            }
            // Any result that is not NotFetched removes the old amount, but only Refreshed adds
            // back the new one.
            m_total -= before;
            if (done == SharedQuery::Refresh::Refreshed)
                m_total += q.asFloat(QStringLiteral("gxdj")) * q.asFloat(QStringLiteral("sl"));
        } catch (...) {
            // m_total may no longer match the list at this point, so the panels are blanked.
            DBGrid2->refresh();
            clearTotals();
            throw;
        }
        DBGrid2->refresh();
        // The count comes from the query and the total from the adjusted m_total, without a new
        // sum.
        sb1->setPanelText(1, IntToStr(q.recordCount()));
        sb1->setPanelText(3, CentText(m_total));
    });
}

void TSavedRecordTab::spSkinButton8Click()
{
    Guard([this] {
        // The export is only done when the list has records.
        if (!hasRecords(listQuery()))
            Abort();
        ExportGridToXls(DBGrid2);
    });
}

// --- Clearing an employee's month -------------------------------------------------------------

void TSavedRecordTab::spSkinButton11Click()
{
    Guard([this] {
        // The dialog is parented to the top-level window and deleted after exec() through the
        // QPointer.
        QPointer<TFormmthzcx> dialog = new TFormmthzcx(window());
        dialog->exec();
        delete dialog.data();
    });
}

void TSavedRecordTab::spSkinButton12Click()
{
    Guard([this] {
        // Clears one employee's records for a year and month. The dialog starts on today's
        // four-digit year and two-digit month, so March gives "03".
        QPointer<TFormqczd> dialog = new TFormqczd(this);
        const auto freeDialog = qScopeGuard([&] { delete dialog.data(); });
        const QDate today = Today();
        dialog->Edit1->clear();
        dialog->Edit2->clear();
        dialog->Edit3->setText(QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
        dialog->Edit4->setText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        // Anything other than Confirmed aborts, and so does a dialog destroyed during exec().
        if (dialog->exec() != TFormqczd::Confirmed || !dialog)
            Abort();
        const QString number = KeyText(dialog->Edit1);
        if (number.isEmpty()) {
            ShowMessage(QStringLiteral("员工编号不能为空"));
            Abort();
        }
        // The digit-only text is converted, so "03" gives 3.
        const int year = StrToInt(dialog->Edit3->text());
        const int month = StrToInt(dialog->Edit4->text());
        releaseList();
        {
            // commit() is reached only after exec() returns without throwing.
            Transaction transaction;
            SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
            qup.close();
            qup.clearSql();
            qup.addSql(QStringLiteral(
                "delete from jjgzbak where nf= :nf and yf= :yf and ygbh= :ygbh "));
            qup.setInt(QStringLiteral("nf"), year);
            qup.setInt(QStringLiteral("yf"), month);
            qup.setText(QStringLiteral("ygbh"), number);
            qup.exec();
            transaction.commit();
        }
        // The records are gone whatever the list's filters say; a bad filter shows its own
        // error and the clearing still reports its success.
        BitBtn4Click();
        ShowMessage(QStringLiteral("数据清除成功！"));
    });
}

void TSavedRecordTab::spSkinButton9Click()
{
    Guard([this] {
        // Walks up the parents to the first TWorkWindow and closes it. If there is none,
        // closeRequested is emitted.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *window = qobject_cast<TWorkWindow *>(w)) {
                window->closeWindow();
                return;
            }
        }
        emit closeRequested();
    });
}

// --- Style search -----------------------------------------------------------------------------

void TSavedRecordTab::BitBtn8Click()
{
    // Lists the distinct styles in sgkgx that start with Edit14's text, in PINYIN order. Edit14
    // changes only when PickStyle returns true.
    Guard([this] {
        SharedQuery &qdchh = dbhouse().query(QStringLiteral("qdchh"));
        qdchh.close();
        qdchh.clearSql();
        qdchh.addSql(QStringLiteral("select distinct hh from sgkgx where hh like :hh  "));
        qdchh.addSql(QStringLiteral(" order by hh collate PINYIN "));
        qdchh.setText(QStringLiteral("hh"), Edit14->text() + QLatin1Char('%'));
        qdchh.open();
        if (PickStyle(this))
            Edit14->setText(qdchh.asString(QStringLiteral("hh")));
        qdchh.close();
    });
}

// --- Mode switch points -----------------------------------------------------------------------

QString TSavedRecordTab::namePattern(const QString &text) const
{
    // In mode 2 "wang" gives "%wang%"; in every other mode it gives "wang%".
    if (m_mode == 2)
        return QLatin1Char('%') + text + QLatin1Char('%');
    return text + QLatin1Char('%');
}

bool TSavedRecordTab::stepNumberPrefix() const
{
    return m_mode == 2 || m_mode == 3;
}

bool TSavedRecordTab::stylePrefix() const
{
    return m_mode == 2 || m_mode == 3;
}

// The result keeps its %1 placeholder, which runQuery fills with "+" or with nothing.
QString TSavedRecordTab::styleSortLine() const
{
    if (m_mode == 2 || m_mode == 3)
        return QStringLiteral(" order by %1hhpx,iid ");
    return QStringLiteral(" order by %1hhpx,gxbh,iid ");
}

QString TSavedRecordTab::documentCaption() const
{
    if (m_mode == 2)
        return QStringLiteral("单据号/订单号");
    if (m_mode == 3)
        return QStringLiteral("单据号");
    return QStringLiteral("单号/订单号");
}

QString TSavedRecordTab::styleCaption() const
{
    return m_mode == 3 ? QStringLiteral("型号/货号") : QStringLiteral("型号/名称");
}

QString TSavedRecordTab::styleColumnTitle() const
{
    return m_mode == 3 ? QStringLiteral("型号/款式") : QStringLiteral("型号/名称");
}

bool TSavedRecordTab::hasMonthHint() const
{
    return m_mode != 3;
}

// Only mode 2 has no 清除工资 button.
bool TSavedRecordTab::hasMonthClearing() const
{
    return m_mode != 2;
}
