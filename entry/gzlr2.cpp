// riridivu - piece-rate and hourly wage program
#include "gzlr2.h"

#include "sgcxtab.h"

#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dbgrid.h>
#include <common/dcgx.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString NoStyleMessage =
    QStringLiteral("没有您需要查询的数据(请先录入好产品名称/型号的工序记录)!");
const QString NoStepMessage = QStringLiteral("没有您需要查询的数据(请先添加好型号/名称的工序)!");

/// Runs a step whose failure the window passes over without a word.
template <class F>
void ignoreErrors(F &&body)
{
    try {
        body();
    } catch (...) {
    }
}

QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QApplication::palette().color(QPalette::Text));
    for (int x : {3, 7, 11})
        p.drawEllipse(QRectF(x, 10, 2.4, 2.4));
    return QIcon(pixmap);
}

/// The editor of a lookup cell carries an ellipsis button that stores the text and runs the
/// cell's lookup, as Enter does.
class LookupCellDelegate : public QStyledItemDelegate
{
public:
    LookupCellDelegate(std::function<void()> onButton, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_onButton(std::move(onButton))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            QAction *button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("EditButton"));
            button->setToolTip(QStringLiteral("查询"));
            auto *self = const_cast<LookupCellDelegate *>(this);
            connect(button, &QAction::triggered, self, [self, edit] {
                emit self->commitData(edit);
                emit self->closeEditor(edit, QAbstractItemDelegate::NoHint);
                // The lookup may open a picker: it runs once the editor is gone.
                QMetaObject::invokeMethod(self, self->m_onButton, Qt::QueuedConnection);
            });
        }
        return editor;
    }

private:
    std::function<void()> m_onButton;
};

QLabel *headerLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *headerEdit(const char *name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(width);
    return edit;
}

/// A ">>>" button that keeps its place in the layout while hidden.
QPushButton *lookupButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral(">>>"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    button->setFixedWidth(36);
    button->hide();
    return button;
}

QHBoxLayout *withButton(QLineEdit *edit, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

SharedQuery &shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

void openOn(SharedQuery &q, const QString &sql, const std::function<void(SharedQuery &)> &bind)
{
    q.close();
    q.clearSql();
    q.addSql(sql);
    bind(q);
    q.open();
}

} // namespace

TFormgzlr2::TFormgzlr2(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formgzlr2"), QStringLiteral("计件工资录入方式1"), parent)
{
    setOwnedQueries({QStringLiteral("qsg"), QStringLiteral("qsgcx")});
    resize(1180, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *entry = new QVBoxLayout(TabSheet1);
    entry->setContentsMargins(4, 4, 4, 0);
    entry->setSpacing(4);

    // --- Header.
    GroupBox1 = new QGroupBox(QStringLiteral("数据录入"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    Edit1 = headerEdit("Edit1", 110, GroupBox1);
    BitBtn5 = lookupButton("BitBtn5", GroupBox1);
    Edit10 = headerEdit("Edit10", 100, GroupBox1);
    Edit11 = headerEdit("Edit11", 100, GroupBox1);
    Edit3 = headerEdit("Edit3", 130, GroupBox1);
    Edit4 = headerEdit("Edit4", 110, GroupBox1);
    BitBtn1 = lookupButton("BitBtn1", GroupBox1);
    Edit5 = headerEdit("Edit5", 70, GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(20);
    for (int m = 1; m <= 12; ++m)
        ComboBox1->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ComboBox1->setMinimumWidth(70);
    ehh = new QLineEdit(GroupBox1);
    ehh->setObjectName(QStringLiteral("ehh"));
    ehh->hide();

    auto *numberLabel = new QLabel(QStringLiteral("员工号\n或姓名"), GroupBox1);
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(numberLabel, 0, 0);
    grid->addLayout(withButton(Edit1, BitBtn5), 0, 1);
    grid->addWidget(headerLabel(QStringLiteral("姓名"), GroupBox1), 0, 2);
    grid->addWidget(Edit10, 0, 3);
    grid->addWidget(headerLabel(QStringLiteral("车间"), GroupBox1), 0, 4);
    grid->addWidget(Edit11, 0, 5);
    grid->addWidget(headerLabel(QStringLiteral("单号/订单号"), GroupBox1), 0, 6);
    grid->addWidget(Edit3, 0, 7);
    grid->addWidget(headerLabel(QStringLiteral("填单日期"), GroupBox1), 1, 0);
    grid->addLayout(withButton(Edit4, BitBtn1), 1, 1);
    grid->addWidget(headerLabel(QStringLiteral("工资所属年份"), GroupBox1), 1, 2);
    grid->addWidget(Edit5, 1, 3);
    grid->addWidget(headerLabel(QStringLiteral("工资所属月份"), GroupBox1), 1, 4);
    grid->addWidget(ComboBox1, 1, 5);
    grid->setColumnStretch(8, 1);

    const QStringList hints = {
        QStringLiteral("提示：输入好型号和单据号后，点新增，在下面列表中把光标"),
        QStringLiteral("放到货号/型号栏直接回车，光标自动往后移动到工序编号处，"
                       "在工序编号处可以直接回车，比如你工序编号有1001,1002,2001等，"
                       "可以输入1直接回车，也可以输入工序名称拼音助记符"),
        QStringLiteral("回车，软件会自动带出所有为1打头的工序编号(支持模糊查询功能),"
                       "光标移动到数量栏后，在数量处输入好数量！"),
    };
    for (int i = 0; i < hints.size(); ++i) {
        auto *hint = new QLabel(hints.at(i), GroupBox1);
        hint->setObjectName(QStringLiteral("Label%1").arg(20 + i));
        hint->setStyleSheet(QStringLiteral("color: #d00000;"));
        hint->setWordWrap(true);
        grid->addWidget(hint, 2 + i, 0, 1, 9);
    }
    entry->addWidget(GroupBox1);

    // --- Buttons.
    auto *buttons = new QHBoxLayout;
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), TabSheet1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    };
    spSkinButton1 = button("spSkinButton1", "新增");
    spSkinButton3 = button("spSkinButton3", "保存F2");
    spSkinButton4 = button("spSkinButton4", "删除一条");
    spSkinButton5 = button("spSkinButton5", "作废");
    spSkinButton2 = button("spSkinButton2", "返回");
    for (QPushButton *b : {spSkinButton1, spSkinButton3, spSkinButton4, spSkinButton5,
                           spSkinButton2})
        buttons->addWidget(b);
    buttons->addStretch(1);
    entry->addLayout(buttons);

    // --- The sheet.
    DBGrid1 = new TDbGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowNumbers | GridOption::WheelAsArrows);
    const QColor aqua(0, 255, 255);
    const struct
    {
        const char *field;
        const char *title;
        int width;
        bool visible;
        bool editable;
    } columns[] = {
        {"ygbh", "员工编(工)号", 90, false, true},
        {"ygxm", "员工姓名", 90, false, true},
        {"bmmc", "车间", 90, false, true},
        {"hh", "型号/产品名称", 150, true, true},
        {"gxbh", "工序编号", 110, true, true},
        {"gxmc", "工序名称", 200, true, true},
        {"dw", "单位", 60, true, true},
        {"gxdj", "工序单价", 90, true, true},
        {"sl", "数量", 80, true, true},
        {"je2", "金额", 100, false, false},
        {"je", "金额", 100, true, false},
        {"bzsm", "备注", 200, true, true},
    };
    for (const auto &c : columns) {
        GridColumn &col = DBGrid1->addColumn(QString::fromLatin1(c.field),
                                             QString::fromUtf8(c.title), c.width);
        col.visible = c.visible;
        col.readOnly = !c.editable;
    }
    DBGrid1->column(QStringLiteral("hh"))->color = aqua;
    DBGrid1->column(QStringLiteral("gxbh"))->color = aqua;
    auto *lookupCells = new LookupCellDelegate([this] { DBGrid1EditButtonClick(); }, DBGrid1);
    for (int c : {int(ColEmployee), int(ColName), int(ColStyle), int(ColStep)})
        DBGrid1->setItemDelegateForColumn(c, lookupCells);
    DBGrid1->setQuery(&sheet());
    DBGrid1->setEnterHandler([this](const QModelIndex &cell) { DBGrid1KeyPress(cell.column()); });
    DBGrid1->installEventFilter(this);
    entry->addWidget(DBGrid1, 1);

    sb2 = new StatusPanels(4, 130, TabSheet1);
    sb2->setObjectName(QStringLiteral("sb2"));
    sb2->setPanelText(0, QStringLiteral("合计数量"));
    sb2->setPanelText(2, QStringLiteral("合计金额"));
    entry->addWidget(sb2);

    PageControl1->addTab(TabSheet1, QStringLiteral("计件工资录入"));
    TabSheet2 = new TSavedRecordTab(1, PageControl1);
    PageControl1->addTab(TabSheet2, QStringLiteral("计件工资查询"));

    // --- The popup menu: F2 saves wherever the focus is in the window.
    popsave = new QMenu(this);
    popsave->setObjectName(QStringLiteral("popsave"));
    N1 = new QAction(QStringLiteral("保存"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_F2));
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    N101 = new QAction(QStringLiteral("插入50行空行"), this);
    N101->setObjectName(QStringLiteral("N101"));
    popsave->addAction(N1);
    popsave->addSeparator();
    popsave->addAction(N101);
    addAction(N1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popsave->popup(mapToGlobal(pos)); });

    m_buffer = std::make_unique<EntryBuffer>(1, this, DBGrid1, sb2);

    // --- Connections.
    for (QLineEdit *e : {Edit1, Edit10, Edit11, Edit3, Edit4})
        e->installEventFilter(this);
    AttachFocusButton(Edit1, BitBtn5);
    connect(AttachDatePicker(Edit4, BitBtn1), &TDatePickerLink::picked, this,
            [this] { Edit5->setFocus(); });
    connect(BitBtn5, &QPushButton::clicked, this, &TFormgzlr2::BitBtn5Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormgzlr2::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormgzlr2::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormgzlr2::spSkinButton3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormgzlr2::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormgzlr2::spSkinButton5Click);
    connect(N1, &QAction::triggered, this, &TFormgzlr2::N1Click);
    connect(N101, &QAction::triggered, this, &TFormgzlr2::N101Click);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormgzlr2::DBGrid1CellClick);
    // The list runs again whenever its tab is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet2)
            TabSheet2->BitBtn4Click();
    });
}

TFormgzlr2::~TFormgzlr2() = default;

SharedQuery &TFormgzlr2::sheet() const
{
    return EntryBuffer::query();
}

EntryHeader TFormgzlr2::header() const
{
    EntryHeader h;
    h.date = Edit4->text();
    h.year = Edit5->text();
    h.month = ComboBox1->currentText();
    h.djh = Edit3->text();
    h.ygbh = Edit1->text();
    h.ygxm = Edit10->text();
    h.bmmc = Edit11->text();
    return h;
}

void TFormgzlr2::focusField(EntryField field)
{
    switch (field) {
    case EntryField::Ygbh: Edit1->setFocus(); break;
    case EntryField::Ygxm: Edit10->setFocus(); break;
    case EntryField::Bmmc: Edit11->setFocus(); break;
    case EntryField::Djh: Edit3->setFocus(); break;
    case EntryField::Date: Edit4->setFocus(); break;
    case EntryField::Year: Edit5->setFocus(); break;
    case EntryField::Month: ComboBox1->setFocus(); break;
    case EntryField::Style: break;
    }
}

void TFormgzlr2::sheetSaved()
{
    Edit1->clear();
    Edit10->clear();
    Edit11->clear();
    Edit3->clear();
}

// --- Show and close ----------------------------------------------------------------------------

void TFormgzlr2::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormgzlr2::FormShow()
{
    Guard([this] {
        placeAtChildPosition();
        m_buffer->install();
        const QDate today = Today();
        Edit1->clear();
        Edit3->clear();
        Edit4->setText(DateToStr(today));
        Edit5->setText(QString::number(today.year()));
        ComboBox1->setCurrentIndex(today.month() - 1);
        ComboBox1->setEditText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        TabSheet2->FormShow();
        m_buffer->freshSheet();
        Edit10->clear();
        Edit11->clear();
        ehh->clear();
        PageControl1->setCurrentWidget(TabSheet1);
    });
}

bool TFormgzlr2::FormCloseQuery()
{
    return m_buffer->closeQuery(DBGrid1->isEditing());
}

void TFormgzlr2::FormClose()
{
    m_buffer->uninstall();
}

// --- Header ------------------------------------------------------------------------------------

bool TFormgzlr2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1) {
                BitBtn5Click();
                return true;
            }
            const QList<QPair<QLineEdit *, QLineEdit *>> chain = {
                {Edit10, Edit11}, {Edit11, Edit3}, {Edit3, Edit4}};
            for (const auto &link : chain) {
                if (watched == link.first) {
                    link.second->setFocus();
                    return true;
                }
            }
            if (watched == Edit4) {
                spSkinButton1Click();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == DBGrid1) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *now = QApplication::focusWidget();
        // A picker or menu taking the keyboard, or the grid's own cell editor, is no exit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && now
            && now != DBGrid1 && !DBGrid1->isAncestorOf(now))
            DBGrid1Exit();
    }
    return TWorkWindow::eventFilter(watched, event);
}

void TFormgzlr2::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = shared("qdcry");
        const auto closeLookup = qScopeGuard([&q] { q.close(); });
        const QString pattern = QLatin1Char('%') + Edit1->text() + QLatin1Char('%');
        openOn(q,
               QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm or "
                              "pyzjh like :pyzjh order by iid "),
               [&](SharedQuery &p) {
                   p.setText(QStringLiteral("ygbh"), pattern);
                   p.setText(QStringLiteral("ygxm"), pattern);
                   p.setText(QStringLiteral("pyzjh"), pattern);
               });
        if (q.isEmpty()) {
            MessageBox(NoDataMessage, QStringLiteral("软件提示"), MsgButtons::Ok,
                       MsgIcon::Information);
            Edit3->setFocus();
            return;
        }
        if (!PickEmployee(this))
            return;
        Edit1->setText(q.asString(QStringLiteral("ygbh")));
        Edit10->setText(q.asString(QStringLiteral("ygxm")));
        Edit11->setText(q.asString(QStringLiteral("bmmc")));
        Edit3->setFocus();
    });
}

void TFormgzlr2::spSkinButton1Click()
{
    Guard([this] {
        const QList<QPair<QString, QString>> required = {
            {Edit4->text(), QStringLiteral("日期不能为空！")},
            {Edit1->text(), QStringLiteral("员工号不能为空！")},
            {Edit5->text(), QStringLiteral("年份不能为空！")},
            {ComboBox1->currentText(), QStringLiteral("月份不能为空！")},
        };
        for (const auto &r : required) {
            if (r.first.isEmpty()) {
                ShowMessage(r.second);
                return;
            }
        }
        // The reopening would drop what the current row holds unposted.
        if (!DBGrid1->commitEdit())
            return;
        EntryBuffer::postPending();
        m_buffer->reopen();
        focusCell(ColStyle);
    });
}

void TFormgzlr2::spSkinButton2Click()
{
    closeWindow();
}

void TFormgzlr2::spSkinButton3Click()
{
    N1->trigger();
}

void TFormgzlr2::spSkinButton4Click()
{
    Guard([this] {
        DBGrid1->commitEdit();
        m_buffer->deleteCurrentRow();
    });
}

void TFormgzlr2::spSkinButton5Click()
{
    Guard([this] {
        DBGrid1->commitEdit();
        m_buffer->voidSheet();
    });
}

void TFormgzlr2::N1Click()
{
    Guard([this] {
        // What is typed into an open cell belongs to the sheet being saved.
        if (!DBGrid1->commitEdit())
            return;
        if (m_buffer->save())
            Edit1->setFocus();
    });
}

void TFormgzlr2::N101Click()
{
    Guard([this] {
        if (!DBGrid1->commitEdit())
            return;
        m_buffer->insertFiftyRows();
    });
}

// --- The grid ----------------------------------------------------------------------------------

void TFormgzlr2::focusCell(int column)
{
    SharedQuery &q = sheet();
    DBGrid1->setFocus();
    if (q.isOpen() && q.row() >= 0 && q.row() < DBGrid1->queryModel()->rowCount())
        DBGrid1->setCurrentIndex(DBGrid1->queryModel()->index(q.row(), column));
    DBGrid1->viewport()->update();
}

void TFormgzlr2::DBGrid1KeyPress(int column)
{
    Guard([this, column] {
        if (Edit1->text().isEmpty()) {
            ShowMessage(QStringLiteral("员工号不能为空！"));
            Edit1->setFocus();
            return;
        }
        if (Edit10->text().isEmpty()) {
            ShowMessage(QStringLiteral("员工姓名不能为空！"));
            Edit10->setFocus();
            return;
        }
        SharedQuery &q = sheet();
        if (!q.isOpen() || q.row() < 0)
            return;
        switch (column) {
        case ColStyle:
            styleLookup();
            break;
        case ColStep:
            stepLookup();
            break;
        case ColStepName:
        case ColUnit:
        case ColPrice:
            focusCell(column + 1);
            break;
        case ColQuantity:
            quantityEntry();
            break;
        default:
            break;
        }
    });
}

void TFormgzlr2::DBGrid1EditButtonClick()
{
    const QModelIndex cell = DBGrid1->currentIndex();
    if (cell.isValid())
        DBGrid1KeyPress(cell.column());
}

void TFormgzlr2::styleLookup()
{
    SharedQuery &q = sheet();
    SharedQuery &styles = shared("qdchh");
    const auto closeLookup = qScopeGuard([&styles] { styles.close(); });
    const QString typed = q.asString(QStringLiteral("hh"));
    openOn(styles, QStringLiteral("select distinct hh from sgkgx  where hh like :hh  "),
           [&](SharedQuery &p) {
               p.setText(QStringLiteral("hh"), QLatin1Char('%') + typed + QLatin1Char('%'));
           });
    if (!PickStyle(this, NoStyleMessage)) {
        focusCell(ColStyle);
        return;
    }
    const QString style = styles.asString(QStringLiteral("hh"));
    q.setFieldText(QStringLiteral("hh"), style);
    ehh->setText(style);
    focusCell(ColStep);
}

void TFormgzlr2::clearTicks(const QString &style)
{
    SharedQuery &up = shared("qup");
    up.close();
    up.clearSql();
    up.addSql(QStringLiteral("update sgkgx set sfxz= :t0 where hh= :hh "));
    up.setBool(QStringLiteral("t0"), false);
    up.setText(QStringLiteral("hh"), style);
    up.exec();
}

void TFormgzlr2::stepLookup()
{
    SharedQuery &q = sheet();
    clearTicks(ehh->text());
    const QString style = q.asString(QStringLiteral("hh"));
    const QString pattern =
        QLatin1Char('%') + q.asString(QStringLiteral("gxbh")) + QLatin1Char('%');
    SharedQuery &steps = shared("qdcgx");
    const auto closeLookup = qScopeGuard([&steps] { steps.close(); });
    // The typed text matches anywhere in the number, the name or the initials, among the steps
    // of the row's style only.
    openOn(steps,
           QStringLiteral("select * from sgkgx where (gxbh like :gxbh or gxmc like :gxmc or "
                          "pyzjh like :pyzjh ) and hh= :hh    order by hh,gxbh "),
           [&](SharedQuery &p) {
               p.setText(QStringLiteral("gxbh"), pattern);
               p.setText(QStringLiteral("gxmc"), pattern);
               p.setText(QStringLiteral("pyzjh"), pattern);
               p.setText(QStringLiteral("hh"), style);
           });
    const bool picker = steps.fetchTo(1);
    // The picker keeps to the row's style, so every ticked step belongs to it.
    if (!PickStep(this, style, NoStepMessage)) {
        focusCell(ColStep);
        return;
    }
    if (!picker) {
        fillOneStep(steps);
        focusCell(ColQuantity);
        return;
    }
    ignoreErrors([&] { steps.post(); });
    if (CountTickedSteps() >= 2) {
        fillTickedSteps(steps, style);
    } else {
        fillOneStep(steps);
    }
    clearTicks(style);
    if (!ehh->text().isEmpty() && ehh->text() != style)
        clearTicks(ehh->text());
    ehh->clear();
    focusCell(ColQuantity);
}

void TFormgzlr2::fillOneStep(SharedQuery &steps)
{
    SharedQuery &q = sheet();
    ignoreErrors([&] {
        q.edit();
        q.setFieldText(QStringLiteral("gxbh"), steps.asString(QStringLiteral("gxbh")));
        q.setFieldText(QStringLiteral("gxmc"), steps.asString(QStringLiteral("gxmc")));
        q.setFieldText(QStringLiteral("dw"), steps.asString(QStringLiteral("dw")));
        q.setFieldText(QStringLiteral("hh"), steps.asString(QStringLiteral("hh")));
        q.setFieldDouble(QStringLiteral("gxdj"), steps.asFloat(QStringLiteral("gxdj")));
        const EntryHeader h = header();
        m_buffer->stampRow(q, h, EntryBuffer::convertHeader(h));
    });
    DBGrid1->viewport()->update();
}

void TFormgzlr2::fillTickedSteps(SharedQuery &steps, const QString &style)
{
    struct Step
    {
        QString gxbh, gxmc, dw;
        double gxdj;
    };
    QList<Step> ticked;
    for (steps.first(); !steps.eof(); steps.next()) {
        if (steps.asBoolean(QStringLiteral("sfxz")))
            ticked.append({steps.asString(QStringLiteral("gxbh")),
                           steps.asString(QStringLiteral("gxmc")),
                           steps.asString(QStringLiteral("dw")),
                           steps.asFloat(QStringLiteral("gxdj"))});
    }
    const EntryHeader h = header();
    const EntryStamp stamp = EntryBuffer::convertHeader(h);
    SharedQuery &q = sheet();
    const int start = q.row();
    q.fetchAll();
    int rows = q.fetchedCount();
    const int needed = start + int(ticked.size());
    if (needed > rows) {
        // Rows past the end are appended, so that no ticked step overwrites another.
        EntryBuffer::postPending();
        EntryBuffer::InsertBlankRows(needed - rows, false);
        m_buffer->reopen();
        q.fetchAll();
        rows = q.fetchedCount();
        q.seek(start);
    }
    for (int i = 0; i < ticked.size(); ++i) {
        if (q.row() != start + i)
            q.seek(start + i);
        const Step &s = ticked.at(i);
        q.edit();
        q.setFieldText(QStringLiteral("gxbh"), s.gxbh);
        q.setFieldText(QStringLiteral("gxmc"), s.gxmc);
        q.setFieldText(QStringLiteral("dw"), s.dw);
        q.setFieldText(QStringLiteral("hh"), style);
        q.setFieldDouble(QStringLiteral("gxdj"), s.gxdj);
        m_buffer->stampRow(q, h, stamp);
        q.post();
    }
    // The cursor goes on to the row after the filled ones, or stays on the last row.
    q.seek(std::min(start + int(ticked.size()), rows - 1));
    DBGrid1->refresh();
}

void TFormgzlr2::quantityEntry()
{
    SharedQuery &q = sheet();
    if (q.isNull(QStringLiteral("sl")) || q.asFloat(QStringLiteral("sl")) == 0) {
        ShowMessage(QStringLiteral("数量不能为零或为空！"));
        focusCell(ColQuantity);
        return;
    }
    // A header that does not convert is reported; the row keeps what was typed.
    const EntryHeader h = header();
    const EntryStamp stamp = EntryBuffer::convertHeader(h);
    m_buffer->stampRow(q, h, stamp);
    q.post();
    const int next = q.row() + 1;
    QueryModel *model = DBGrid1->queryModel();
    if (q.fetchTo(next)) {
        model->syncFetched();
        DBGrid1->setFocus();
        DBGrid1->setCurrentIndex(model->index(next, ColStyle));
    } else {
        focusCell(ColStyle);
    }
}

void TFormgzlr2::stampCurrentRow()
{
    SharedQuery &q = sheet();
    if (!q.isOpen() || q.isEmpty() || q.row() < 0 || Edit1->text().isEmpty())
        return;
    ignoreErrors([&] {
        q.edit();
        q.post();
    });
    DBGrid1->viewport()->update();
}

void TFormgzlr2::DBGrid1CellClick()
{
    stampCurrentRow();
}

void TFormgzlr2::DBGrid1Exit()
{
    stampCurrentRow();
}
