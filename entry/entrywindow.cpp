// riridivu - piece-rate and hourly wage program
#include "entrywindow.h"

#include "sgcxtab.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dchh.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/querymodel.h>
#include <common/statuspanels.h>
#include <common/enterkeys.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Builds the icon of the lookup button in cell editors: filled dots near the bottom of a
// transparent 16 by 16 pixmap, painted in the application palette's text colour so they show on
// the current palette.
QIcon ellipsisIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QApplication::palette().color(QPalette::Text));
    // The dots start at x 3, 7 and 11 and are 2.4 wide, leaving 1.6 between neighbours; all three
    // sit at y 10.
    for (int x : {3, 7, 11})
        p.drawEllipse(QRectF(x, 10, 2.4, 2.4));
    return QIcon(pixmap);
}

/// The editor of a lookup cell carries an ellipsis button that stores the text and runs the
/// cell's lookup, as Enter does.
class LookupCellDelegate : public QStyledItemDelegate
{
public:
    // onButton runs each time a button of an editor made by this delegate is pressed; the delegate
    // lives as long as its parent.
    LookupCellDelegate(std::function<void()> onButton, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_onButton(std::move(onButton))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line edits get the button; an editor of any other kind is returned as the base
        // class made it.
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            QAction *button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("EditButton"));
            button->setToolTip(QStringLiteral("查询"));
            // createEditor is const, yet emitting commitData and closeEditor and serving as the
            // connection's context need a non-const delegate.
            auto *self = const_cast<LookupCellDelegate *>(this);
            connect(button, &QAction::triggered, self, [self, edit] {
                // The typed text is committed before the editor closes, so the lookup reads it
                // from the row; NoHint keeps the current cell where it is.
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

// Right alignment keeps each label next to its field, which sits in the grid column to its right.
QLabel *headerLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Lays out the entry tab (header box, button row, grid, totals bar) and the saved-record tab, then
// wires F2, grid focus tracking and tab switching. mode is handed only to the saved-record tab.
TEntryWindow::TEntryWindow(const QString &objectName, const QString &caption, int mode,
                           QWidget *parent)
    : TWorkWindow(objectName, caption, parent)
{
    setOwnedQueries({QStringLiteral("qsg"), QStringLiteral("qsgcx")});
    resize(1000, 680);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    m_entryLayout = new QVBoxLayout(TabSheet1);
    m_entryLayout->setContentsMargins(4, 4, 4, 0);
    m_entryLayout->setSpacing(4);

    // --- Header: the fields every mode has; each window places them with its own.
    GroupBox1 = new QGroupBox(QStringLiteral("数据录入"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    Edit3 = headerEdit("Edit3", 110, GroupBox1);
    Edit4 = headerEdit("Edit4", 100, GroupBox1);
    // BitBtn1 becomes the date picker button of Edit4 through AttachDatePicker further down.
    BitBtn1 = lookupButton("BitBtn1", GroupBox1);
    Edit5 = headerEdit("Edit5", 60, GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable with NoInsert: a typed month is read through currentText by header() but never
    // added to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(20);
    // Items run "01" to "12", so index m - 1 holds month m; FormShow relies on this when it
    // selects today's month.
    for (int m = 1; m <= 12; ++m)
        ComboBox1->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ComboBox1->setMinimumWidth(60);
    m_entryLayout->addWidget(GroupBox1);

    // --- Buttons.
    auto *buttons = new QHBoxLayout;
    const QList<QPushButton *> row =
        AddButtonRow(buttons, this,
                     {{"spSkinButton1", "新增", &TEntryWindow::spSkinButton1Click},
                      {"spSkinButton3", "保存F2", &TEntryWindow::spSkinButton3Click},
                      {"spSkinButton4", "删除一条", &TEntryWindow::spSkinButton4Click},
                      {"spSkinButton5", "作废", &TEntryWindow::spSkinButton5Click},
                      {"spSkinButton2", "返回", &TEntryWindow::spSkinButton2Click}},
                     80, TabSheet1);
    // The buttons are taken by their position in the list given to AddButtonRow.
    spSkinButton1 = row.at(0);
    spSkinButton3 = row.at(1);
    spSkinButton4 = row.at(2);
    spSkinButton5 = row.at(3);
    spSkinButton2 = row.at(4);
    buttons->addStretch(1);
    m_entryLayout->addLayout(buttons);

    // --- The sheet.
    DBGrid1 = new TDbGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowNumbers | GridOption::WheelAsArrows);
    // The grid shows the query returned by sheet(), the same one the buffer and every grid step of
    // this window move and edit.
    DBGrid1->setQuery(&sheet());
    // Enter in a cell passes only the column; the row is the query's current row.
    DBGrid1->setEnterHandler([this](const QModelIndex &cell) { DBGrid1KeyPress(cell.column()); });
    m_entryLayout->addWidget(DBGrid1, 1);

    sb2 = new StatusPanels(4, 130, TabSheet1);
    sb2->setObjectName(QStringLiteral("sb2"));
    sb2->setPanelText(0, QStringLiteral("合计数量"));
    sb2->setPanelText(2, QStringLiteral("合计金额"));
    m_entryLayout->addWidget(sb2);

    PageControl1->addTab(TabSheet1, QStringLiteral("计件工资录入"));
    TabSheet2 = new TSavedRecordTab(mode, PageControl1);
    PageControl1->addTab(TabSheet2, QStringLiteral("计件工资查询"));

    // --- The popup menu: F2 saves wherever the focus is in the window.
    popsave = new QMenu(this);
    popsave->setObjectName(QStringLiteral("popsave"));
    // The action is added to the window as well as to the menu, and with
    // WidgetWithChildrenShortcut F2 fires while the focus is on any child, even when the menu is
    // closed.
    N1 = new QAction(QStringLiteral("保存"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_F2));
    N1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    popsave->addAction(N1);
    addAction(N1);
    // CustomContextMenu makes the window emit customContextMenuRequested, whose position is mapped
    // to the screen for the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popsave->popup(mapToGlobal(pos)); });

    // --- Connections.
    connect(AttachDatePicker(Edit4, BitBtn1), &TDatePickerLink::picked, this,
            [this] { FocusField(Edit5); });
    // The save button triggers N1, so the button, F2 and the menu item all save through N1Click.
    connect(N1, &QAction::triggered, this, &TEntryWindow::N1Click);
    // A click on a cell stamps the row that is current after the click.
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TEntryWindow::DBGrid1CellClick);
    // A refused value: its cell gets the focus back with the refused text, once the message
    // has gone (the editor that held the focus is gone with it).
    connect(DBGrid1, &TDbGrid::valueRefused, this,
            [this](const QModelIndex &cell, const QString &text) {
                // A persistent index follows its row if the model changes before the queued call
                // runs, and turns invalid if the row is gone.
                const QPersistentModelIndex at(cell);
                // While this flag is set, leaveGrid neither commits nor stamps, so the refused
                // value is not handled a second time.
                m_refusalPending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this, at, text] {
                        m_refusalPending = false;
                        // If an editor is already open again by the time this runs, that editor is
                        // left alone.
                        if (!at.isValid() || DBGrid1->isEditing())
                            return;
                        DBGrid1->setFocus();
                        DBGrid1->setCurrentIndex(at);
                        DBGrid1->edit(at);
                        // edit() has just opened the cell's editor; the refused text is put back
                        // and selected so typing replaces it.
                        if (auto *edit = qobject_cast<QLineEdit *>(DBGrid1->indexWidget(at))) {
                            edit->setText(text);
                            edit->selectAll();
                        }
                    },
                    Qt::QueuedConnection);
            });
    // Leaving the grid for another field of this window, from the grid or its cell editor.
    // A picker, a message box or a menu taking the keyboard is no exit.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *old, QWidget *now) {
                               // A null side means the focus came from or went to no widget; a new
                               // focus inside the grid is a move between cell and editor; a widget
                               // outside this window's children covers the separate windows.
                               if (!old || !now || now == DBGrid1 || DBGrid1->isAncestorOf(now)
                                   || !isAncestorOf(now))
                                   return;
                               // Only moves whose old focus is the grid or one of its editors
                               // count as leaving it.
                               if (old == DBGrid1 || DBGrid1->isAncestorOf(old))
                                   leaveGrid();
                           });
    // The list runs again whenever its tab is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The tab is compared by widget, so the check holds whatever the tab order.
        if (PageControl1->widget(index) == TabSheet2)
            TabSheet2->BitBtn4Click();
    });
}

TEntryWindow::~TEntryWindow()
{
    // The children going away move the focus; this window no longer answers to it.
    disconnect(m_focusWatch);
}

QGridLayout *TEntryWindow::headerLayout() const
{
    // The constructor gave GroupBox1 a QGridLayout, so the cast holds; addHints, addHeaderField
    // and firstField all build on it.
    return static_cast<QGridLayout *>(GroupBox1->layout());
}

// Each hint gets a row of its own, from row downwards, spanning columns grid columns from column
// 0; their object names run Label20, Label21 and on.
void TEntryWindow::addHints(int row, int columns, std::initializer_list<const char *> hints)
{
    int i = 0;
    for (const char *text : hints) {
        auto *hint = new QLabel(QString::fromUtf8(text), GroupBox1);
        hint->setObjectName(QStringLiteral("Label%1").arg(20 + i));
        hint->setStyleSheet(QStringLiteral("color: #d00000;"));
        hint->setWordWrap(true);
        headerLayout()->addWidget(hint, row + i, 0, 1, columns);
        ++i;
    }
}

// Visible and editable map to the grid column's own flags; an uneditable column is read only.
void TEntryWindow::addColumns(std::initializer_list<ColumnDef> columns)
{
    for (const ColumnDef &c : columns) {
        GridColumn &col = DBGrid1->addColumn(QString::fromLatin1(c.field),
                                             QString::fromUtf8(c.title), c.width);
        col.visible = c.visible;
        col.readOnly = !c.editable;
        // Amounts a clerk reads are shown to the cent.
        if (qstrcmp(c.field, "je") == 0 || qstrcmp(c.field, "je2") == 0)
            col.displayFormat = CentFormat;
    }
}

// One delegate, parented to the grid, serves every listed column; its button runs
// DBGrid1EditButtonClick, which handles the current cell as Enter does, marked as coming from the
// button.
void TEntryWindow::setLookupColumns(std::initializer_list<int> columns)
{
    auto *lookupCells = new LookupCellDelegate([this] { DBGrid1EditButtonClick(); }, DBGrid1);
    for (int c : columns)
        DBGrid1->setItemDelegateForColumn(c, lookupCells);
}

// The item follows a separator in the F2 menu; the rows are inserted only once the open editor's
// text is accepted.
QAction *TEntryWindow::addInsertRowsItem(const char *name)
{
    auto *item = new QAction(QStringLiteral("插入50行空行"), this);
    item->setObjectName(QString::fromLatin1(name));
    popsave->addSeparator();
    popsave->addAction(item);
    connect(item, &QAction::triggered, this, [this] {
        Guard([this] {
            if (!DBGrid1->commitEdit())
                return;
            m_buffer->insertFiftyRows();
        });
    });
    return item;
}

// FormShow, FormClose, the buttons and the grid steps all call through m_buffer, so a window sets
// it before it is shown.
void TEntryWindow::setBuffer(std::unique_ptr<EntryBuffer> buffer)
{
    m_buffer = std::move(buffer);
}

QLineEdit *TEntryWindow::headerEdit(const char *name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Only a minimum: the layout may widen the field.
    edit->setMinimumWidth(width);
    return edit;
}

QPushButton *TEntryWindow::lookupButton(const char *name, QWidget *parent)
{
    return MakeLookupButton(parent, QString::fromLatin1(name));
}

// The edit takes the spare width (stretch 1); the button keeps its own size, two pixels away.
QHBoxLayout *TEntryWindow::withButton(QLineEdit *edit, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return row;
}

// The label goes in column and the field in column + 1, so each field takes two grid columns.
void TEntryWindow::addHeaderField(int row, int column, const QString &label, QWidget *field)
{
    headerLayout()->addWidget(headerLabel(label, GroupBox1), row, column);
    headerLayout()->addWidget(field, row, column + 1);
}

void TEntryWindow::addHeaderField(int row, int column, const QString &label, QHBoxLayout *field)
{
    headerLayout()->addWidget(headerLabel(label, GroupBox1), row, column);
    headerLayout()->addLayout(field, row, column + 1);
}

// The first field is the one at row 0, column 1 of the header; for a row built by withButton it is
// the widget at the row's first position, else TWorkWindow decides.
QWidget *TEntryWindow::firstField() const
{
    if (QLayoutItem *item = headerLayout()->itemAtPosition(0, 1)) {
        if (item->widget())
            return item->widget();
        if (QLayout *row = item->layout(); row && row->count() > 0 && row->itemAt(0)->widget())
            return row->itemAt(0)->widget();
    }
    return TWorkWindow::firstField();
}

// --- Shared steps ------------------------------------------------------------------------------

EntryHeader TEntryWindow::header() const
{
    // The header is read as typed; no value is converted here.
    EntryHeader h;
    h.date = Edit4->text();
    h.year = Edit5->text();
    h.month = ComboBox1->currentText();
    h.djh = Edit3->text();
    // Without a style field the style stays empty.
    if (m_styleField)
        h.style = KeyText(m_styleField);
    return h;
}

void TEntryWindow::focusField(EntryField field)
{
    switch (field) {
    case EntryField::Djh: FocusField(Edit3); break;
    case EntryField::Date: FocusField(Edit4); break;
    case EntryField::Year: FocusField(Edit5); break;
    case EntryField::Month: FocusField(ComboBox1); break;
    case EntryField::Style:
        // A window with no style field ignores the request.
        if (m_styleField)
            FocusField(m_styleField);
        break;
    default: break;
    }
}

// Returns without moving the focus when the sheet is closed or the seek fails; a field matching no
// column, compared without case, leaves the query on the row but the focus unchanged.
void TEntryWindow::focusRow(int row, const QString &field)
{
    SharedQuery &q = sheet();
    if (!q.isOpen() || !q.seek(row))
        return;
    // The model is brought up to the rows the seek fetched, so the row index exists in the grid.
    DBGrid1->queryModel()->syncFetched();
    const QList<GridColumn> &columns = DBGrid1->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0) {
            backToCell(c);
            return;
        }
    }
}

void TEntryWindow::onEnter(QWidget *field, std::function<void()> action)
{
    field->installEventFilter(this);
    // The same field can be registered again, but eventFilter runs only the first action listed
    // for it.
    m_enterActions.append({field, std::move(action)});
}

bool TEntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (const auto &[field, action] : std::as_const(m_enterActions)) {
                if (field == watched) {
                    // The key is consumed, so the field itself never sees Enter or Return.
                    RunEnterAction(action);
                    return true;
                }
            }
        }
    }
    return TWorkWindow::eventFilter(watched, event);
}

// required holds pairs of field text and message; the first text that is blank after trimming
// shows its message and nothing else happens.
void TEntryWindow::startEntering(const QList<QPair<QString, QString>> &required, int column)
{
    Guard([&] {
        for (const auto &r : required) {
            if (Trim(r.first).isEmpty()) {
                ShowMessage(r.second);
                return;
            }
        }
        // The reopening would drop what the current row holds unposted.
        if (!DBGrid1->commitEdit())
            return;
        EntryBuffer::postPending();
        m_buffer->reopen();
        focusCell(column);
    });
}

bool TEntryWindow::quantityGiven(int column)
{
    SharedQuery &q = sheet();
    // A null or zero value fails: an empty cell or 0 is refused, 0.5 passes.
    if (!q.isNull(QStringLiteral("sl")) && q.asFloat(QStringLiteral("sl")) != 0)
        return true;
    ShowMessage(QStringLiteral("数量不能为零或为空！"));
    backToCell(column);
    return false;
}

QString TEntryWindow::gridStyleLookup(int column)
{
    SharedQuery &q = sheet();
    SharedQuery &styles = shared("qdchh");
    // The guard closes the lookup query on every way out, including a cancelled pick and an error.
    const auto closeLookup = qScopeGuard([&styles] { styles.close(); });
    const QString typed = KeyText(q.asString(QStringLiteral("hh")));
    // The typed style matches anywhere: "12" becomes "%12%" and finds every style containing 12.
    openStyleLookup(QLatin1Char('%') + typed + QLatin1Char('%'), false);
    if (!PickStyle(this, QStringLiteral("没有您需要查询的数据(请先录入好产品名称/型号的工序记录)!"))) {
        backToCell(column);
        // An empty string tells the caller no style was picked; the cell is open for typing again.
        return QString();
    }
    const QString style = styles.asString(QStringLiteral("hh"));
    // The row is left in edit, not posted: the caller decides when it is posted.
    q.edit();
    q.setFieldText(QStringLiteral("hh"), style);
    return style;
}

void TEntryWindow::headerStyleLookup(QLineEdit *field, const QString &pattern, QWidget *next)
{
    Guard([&] {
        SharedQuery &styles = shared("qdchh");
        const auto closeLookup = qScopeGuard([&styles] { styles.close(); });
        openStyleLookup(pattern, true);
        // With no match the message shows and the focus stays in the field.
        if (styles.isEmpty()) {
            MessageBox(NoDataMessage, QStringLiteral("软件提示"), MsgButtons::Ok,
                       MsgIcon::Information);
            return;
        }
        // A cancelled pick keeps the typed text, and the focus still moves on to next.
        if (PickStyle(this))
            field->setText(styles.asString(QStringLiteral("hh")));
        if (next)
            FocusField(next);
    });
}

SharedQuery &TEntryWindow::sheet()
{
    return EntryBuffer::query();
}

SharedQuery &TEntryWindow::shared(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

// Binding runs between setting the SQL and opening, so bind fills the parameters of the new
// statement; any earlier result of q is closed first.
void TEntryWindow::openOn(SharedQuery &q, const QString &sql,
                          const std::function<void(SharedQuery &)> &bind)
{
    q.close();
    q.clearSql();
    q.addSql(sql);
    bind(q);
    q.open();
}

// Sets sfxz to false on every sgkgx row of the style, the flag fillTickedSteps reads.
void TEntryWindow::clearTicks(const QString &style)
{
    SharedQuery &up = shared("qup");
    up.close();
    up.clearSql();
    up.addSql(QStringLiteral("update sgkgx set sfxz= :t0 where hh= :hh "));
    up.setBool(QStringLiteral("t0"), false);
    up.setText(QStringLiteral("hh"), style);
    up.exec();
}

void TEntryWindow::openEmployeeLookup(const QString &text)
{
    // Blanks typed around the text are no part of it, in every lookup of the entry windows.
    const QString pattern = QLatin1Char('%') + KeyText(text) + QLatin1Char('%');
    // Number, name and initials each match the text anywhere, and the rows come in iid order.
    openOn(shared("qdcry"),
           QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm or "
                          "pyzjh like :pyzjh order by iid "),
           [&](SharedQuery &p) {
               p.setText(QStringLiteral("ygbh"), pattern);
               p.setText(QStringLiteral("ygxm"), pattern);
               p.setText(QStringLiteral("pyzjh"), pattern);
           });
}

void TEntryWindow::openStyleLookup(const QString &pattern, bool ordered)
{
    // Header lookups list styles in PINYIN collation order; grid lookups take them unordered.
    openOn(shared("qdchh"),
           ordered ? QStringLiteral("select distinct hh from sgkgx where hh like :hh "
                                    "order by hh collate PINYIN  ")
                   : QStringLiteral("select distinct hh from sgkgx  where hh like :hh  "),
           [&](SharedQuery &p) { p.setText(QStringLiteral("hh"), pattern); });
}

void TEntryWindow::openStepLookup(const QString &text, const QString &style,
                                  const QString &order)
{
    // order goes into the statement as text, not as a bound value, so it must be a valid order-by
    // list.
    const QString pattern = QLatin1Char('%') + KeyText(text) + QLatin1Char('%');
    // The typed text matches anywhere in the number, the name or the initials, among the steps
    // of one style only.
    openOn(shared("qdcgx"),
           QStringLiteral("select * from sgkgx where (gxbh like :gxbh or gxmc like :gxmc or "
                          "pyzjh like :pyzjh ) and hh= :hh    order by %1 ")
               .arg(order),
           [&](SharedQuery &p) {
               p.setText(QStringLiteral("gxbh"), pattern);
               p.setText(QStringLiteral("gxmc"), pattern);
               p.setText(QStringLiteral("pyzjh"), pattern);
               p.setText(QStringLiteral("hh"), style);
           });
}

void TEntryWindow::focusCell(int column)
{
    SharedQuery &q = sheet();
    DBGrid1->setFocus();
    // The cell is selected only when the query's row exists in the model; otherwise the grid just
    // takes the focus.
    if (q.isOpen() && q.row() >= 0 && q.row() < DBGrid1->queryModel()->rowCount())
        DBGrid1->setCurrentIndex(DBGrid1->queryModel()->index(q.row(), column));
    DBGrid1->viewport()->update();
}

void TEntryWindow::backToCell(int column)
{
    focusCell(column);
    const QModelIndex cell = DBGrid1->currentIndex();
    // The editor opens only on the requested column, when no editor is open and the cell is
    // editable; its text is selected so typing replaces it.
    if (!cell.isValid() || cell.column() != column || DBGrid1->isEditing()
        || !(cell.flags() & Qt::ItemIsEditable))
        return;
    DBGrid1->edit(cell);
    if (auto *edit = qobject_cast<QLineEdit *>(DBGrid1->indexWidget(cell)))
        edit->selectAll();
}

void TEntryWindow::fillTickedSteps(
    SharedQuery &steps, const std::function<void(SharedQuery &row, SharedQuery &step)> &fill)
{
    // Positions are collected first because filling moves the steps query.
    QList<int> ticked;
    for (steps.first(); !steps.eof(); steps.next()) {
        if (steps.asBoolean(QStringLiteral("sfxz")))
            ticked.append(steps.row());
    }
    SharedQuery &q = sheet();
    const int start = q.row();
    q.fetchAll();
    int rows = q.fetchedCount();
    // With the cursor on row 8 of 10 fetched rows and 4 steps ticked, needed is 12: two blank rows
    // are added, and rows 8 to 11 are filled.
    const int needed = start + int(ticked.size());
    if (needed > rows) {
        // Rows past the end are appended, so that no ticked step overwrites another.
        EntryBuffer::postPending();
        EntryBuffer::InsertBlankRows(needed - rows, false);
        m_buffer->reopen();
        q.fetchAll();
        rows = q.fetchedCount();
        // The reopened sheet is put back on the starting row before the filling.
        q.seek(start);
    }
    for (int i = 0; i < ticked.size(); ++i) {
        if (q.row() != start + i)
            q.seek(start + i);
        steps.seek(ticked.at(i));
        q.edit();
        fill(q, steps);
        q.post();
    }
    // The cursor goes on to the row after the filled ones, or stays on the last row.
    q.seek(std::min(start + int(ticked.size()), rows - 1));
    DBGrid1->refresh();
}

void TEntryWindow::postAndMoveOn(int next)
{
    SharedQuery &q = sheet();
    q.post();
    // The next row is taken after the post, from the row the cursor is on.
    const int row = q.row() + 1;
    QueryModel *model = DBGrid1->queryModel();
    // If the next row exists the grid moves to it at column next; otherwise it stays on the posted
    // row at that column.
    if (q.fetchTo(row)) {
        model->syncFetched();
        DBGrid1->setFocus();
        DBGrid1->setCurrentIndex(model->index(row, next));
    } else {
        focusCell(next);
    }
}

void TEntryWindow::stampCurrentRow()
{
    SharedQuery &q = sheet();
    // Nothing is stamped on a closed or empty sheet, with no current row, or when the buffer does
    // not post on leaving.
    if (!q.isOpen() || q.isEmpty() || q.row() < 0 || !postsOnLeave())
        return;
    Guard([&] {
        // The row is stamped again at the next Enter or save: a half-typed header waits.
        passOverConversion([&] {
            q.edit();
            q.post();
        });
    });
    DBGrid1->viewport()->update();
}

// --- Show and close ----------------------------------------------------------------------------

void TEntryWindow::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // FormShow runs on the first show only; a later show keeps what was typed.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TEntryWindow::FormShow()
{
    Guard([this] {
        placeAtChildPosition();
        // The buffer is installed before the header is reset and the sheet is made fresh, both of
        // which can use it.
        m_buffer->install();
        const QDate today = Today();
        Edit3->clear();
        Edit4->setText(DateToStr(today));
        Edit5->setText(QString::number(today.year()));
        // Both the index and the edit text are set, since the combo box is editable and header()
        // reads its current text.
        ComboBox1->setCurrentIndex(today.month() - 1);
        ComboBox1->setEditText(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')));
        resetHeader();
        TabSheet2->FormShow();
        m_buffer->freshSheet();
        // Switching to the entry tab does not run the saved-record list; only showing TabSheet2
        // does.
        PageControl1->setCurrentWidget(TabSheet1);
    });
}

bool TEntryWindow::FormCloseQuery()
{
    // An open cell editor counts as work still to save.
    return m_buffer->closeQuery(DBGrid1->isEditing());
}

void TEntryWindow::FormClose()
{
    // Undoes the install made in FormShow.
    m_buffer->uninstall();
}

// --- Buttons -----------------------------------------------------------------------------------

void TEntryWindow::spSkinButton2Click()
{
    closeWindow();
}

void TEntryWindow::spSkinButton3Click()
{
    N1->trigger();
}

void TEntryWindow::spSkinButton4Click()
{
    Guard([this] {
        // Unlike saving, the row is deleted even when the open editor's text is refused.
        DBGrid1->commitEdit();
        m_buffer->deleteCurrentRow();
    });
}

void TEntryWindow::spSkinButton5Click()
{
    Guard([this] {
        // The sheet is voided even when the open editor's text is refused.
        DBGrid1->commitEdit();
        m_buffer->voidSheet();
    });
}

void TEntryWindow::N1Click()
{
    Guard([this] {
        // What is typed into an open cell belongs to the sheet being saved.
        if (!DBGrid1->commitEdit())
            return;
        m_buffer->save();
    });
}

// --- The grid ----------------------------------------------------------------------------------

void TEntryWindow::DBGrid1KeyPress(int column)
{
    // The flag is read and cleared in one step, so only the Enter started by the button sees it;
    // the next Enter key comes in as typed.
    const bool fromButton = std::exchange(m_fromButton, false);
    const bool done = Guard([&] { gridEnter(column, fromButton); });
    // An error raised by the handling (a header value that does not convert) has been shown:
    // the cell is current again for the keyboard.
    if (!done)
        backToCell(column);
}

void TEntryWindow::setCellActions(std::initializer_list<QPair<int, CellAction>> actions)
{
    // The new list replaces every action set before.
    m_cellActions.clear();
    for (const auto &a : actions)
        m_cellActions.insert(a.first, a.second);
}

void TEntryWindow::gridEnter(int column, bool fromButton)
{
    // headerReady may stop the handling, before the sheet is even looked at.
    if (!headerReady(column, fromButton))
        return;
    SharedQuery &q = sheet();
    if (!q.isOpen() || q.row() < 0)
        return;
    // A column with no action does nothing.
    switch (m_cellActions.value(column, CellAction::None)) {
    case CellAction::None:
        break;
    case CellAction::NextColumn:
        focusCell(column + 1);
        break;
    case CellAction::StyleLookup:
        styleLookup();
        break;
    case CellAction::StepLookup:
        stepLookup();
        break;
    case CellAction::EmployeeLookup:
        employeeLookup(fromButton);
        break;
    case CellAction::Quantity:
        // quantityEntered runs only for a quantity that is neither empty nor zero.
        if (quantityGiven(column))
            quantityEntered();
        break;
    }
}

void TEntryWindow::DBGrid1EditButtonClick()
{
    const QModelIndex cell = DBGrid1->currentIndex();
    // With no current cell the button does nothing.
    if (!cell.isValid())
        return;
    m_fromButton = true;
    DBGrid1KeyPress(cell.column());
}

void TEntryWindow::DBGrid1CellClick()
{
    // Each click stamps the current row, as leaving the grid does.
    stampCurrentRow();
}

void TEntryWindow::DBGrid1Exit()
{
    stampCurrentRow();
}

void TEntryWindow::leaveGrid()
{
    // The open editor's text first; a refused value keeps the operator in its cell.
    if (m_refusalPending || (DBGrid1->isEditing() && !DBGrid1->commitEdit()))
        return;
    // Stamps the row the grid was on when the focus left it.
    DBGrid1Exit();
}
