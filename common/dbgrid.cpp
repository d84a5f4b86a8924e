// riridivu - piece-rate and hourly wage program
#include "dbgrid.h"

#include "convert.h"
#include "finddialog.h"
#include "guard.h"
#include "querymodel.h"
#include "waitcursor.h"

#include <data/sharedquery.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

/// The footer row under the grid's columns, scrolled with them.
class TDbGridFooter : public QWidget
{
public:
    explicit TDbGridFooter(TDbGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TDbGrid *m_grid;
};

namespace {

/// Draws a tick column's box in the middle of its cell.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt,
                                                widget);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionViewItem mark = option;
        mark.rect = QRect(option.rect.center() - QPoint(box.width() / 2, box.height() / 2),
                          box.size());
        mark.state &= ~QStyle::State_HasFocus;
        mark.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &mark, painter, widget);
    }
};

bool isTextKind(FieldKind kind)
{
    return kind == FieldKind::Text || kind == FieldKind::Unknown;
}

/// The codes a clerk reads and types: employee, step, style, document and operator. A grid
/// shows them whole, never shortened to "…".
bool isKeyField(const QString &field)
{
    static const QStringList keys{QStringLiteral("ygbh"), QStringLiteral("gxbh"),
                                  QStringLiteral("hh"), QStringLiteral("djh"),
                                  QStringLiteral("dm")};
    return keys.contains(field, Qt::CaseInsensitive);
}

/// Room a cell takes beside its text: the style's text margin on both sides, a pixel for the
/// text's fractional width and one for the grid line drawn inside the cell.
int cellPadding(const QWidget *grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
}

/// The footer's text sits 3 pixels in from either side of its cell, before the cell's line;
/// a pixel more for the text's fractional width.
constexpr int FooterPadding = 8;

QString quotedName(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

void TDbGridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const QColor line = palette().mid().color();
    p.setPen(line);
    p.drawLine(0, 0, width(), 0);
    const QHeaderView *header = m_grid->horizontalHeader();
    const QueryModel *model = m_grid->queryModel();
    // Cells start where the viewport starts; the part under the row numbers stays empty.
    const int origin = m_grid->viewport()->geometry().left() - x();
    p.setClipRect(QRect(origin, 0, width() - origin, height()));
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QRect cell(origin + header->sectionViewportPosition(i), 0, header->sectionSize(i),
                         height());
        if (cell.right() < origin || cell.left() > width())
            continue;
        p.setPen(line);
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m_grid->footerText(i);
        if (text.isEmpty())
            continue;
        const QVariant align = model->data(model->index(0, i), Qt::TextAlignmentRole);
        const int flags = model->rowCount() > 0 && align.isValid()
            ? align.toInt()
            : int(Qt::AlignVCenter | Qt::AlignLeft);
        p.setPen(palette().buttonText().color());
        p.drawText(cell.adjusted(3, 0, -3, 0), flags, text);
    }
}

TDbGrid::TDbGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new QueryModel(this))
    , m_footer(new TDbGridFooter(this))
{
    m_footer->setObjectName(QStringLiteral("gridFooter"));
    m_footer->hide();
    setModel(m_model);
    connect(m_model, &QueryModel::queryReread, this, &TDbGrid::refresh, Qt::QueuedConnection);
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);

    QHeaderView *rows = verticalHeader();
    // Compact fixed rows: a section per row stays cheap on long results.
    rows->setMinimumSectionSize(fontMetrics().height() + 2);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setHidden(true);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->viewport()->installEventFilter(this);
    connect(titles, &QHeaderView::sectionClicked, this, &TDbGrid::titleClicked);
    connect(titles, &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        // A width the user drags is kept, so the next refresh does not undo it; from then on
        // the columns keep the widths the user sees instead of following the grid's width.
        if (!m_fitting && size > 0 && i < m_model->columns().size()) {
            if (!m_userWidths) {
                m_userWidths = true;
                QHeaderView *h = horizontalHeader();
                for (int c = 0; c < m_model->columns().size(); ++c) {
                    if (!h->isSectionHidden(c) && h->sectionSize(c) > 0)
                        m_model->columnAt(c).width = h->sectionSize(c);
                }
            }
            m_model->columnAt(i).width = size;
        }
        m_footer->update();
    });
    connect(titles, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    // The widths the texts need: measured anew for every result, widened by the rows that come
    // on screen and by every changed row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_textWidths.clear();
        forgetMeasuredRows();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (measureRows(topLeft.row(), bottomRight.row()))
                    fitColumns();
            });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (measureShownRows())
            fitColumns();
    });
}

TDbGrid::~TDbGrid() = default;

void TDbGrid::setOptions(GridOptions options)
{
    m_options = options;
    verticalHeader()->setVisible(options.testFlag(GridOption::RowNumbers));
    setSelectionBehavior(options.testFlag(GridOption::RowSelect) ? QAbstractItemView::SelectRows
                                                                 : QAbstractItemView::SelectItems);
}

void TDbGrid::setOption(GridOption option, bool on)
{
    GridOptions o = m_options;
    o.setFlag(option, on);
    setOptions(o);
}

void TDbGrid::setQuery(SharedQuery *query)
{
    m_sort.clear();
    m_sortApplied.clear();
    m_model->setQuery(query);
    applyColumns();
    showQueryRow(-1);
    refreshFooter();
}

SharedQuery *TDbGrid::query() const
{
    return m_model->query();
}

GridColumn &TDbGrid::addColumn(const QString &field, const QString &title, int width)
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    scheduleApply();
    return m_model->appendColumn(c);
}

GridColumn *TDbGrid::column(const QString &field)
{
    const int i = m_model->columnOf(field);
    if (i < 0)
        return nullptr;
    scheduleApply();
    return &m_model->columnAt(i);
}

const QList<GridColumn> &TDbGrid::columns() const
{
    return m_model->columns();
}

void TDbGrid::scheduleApply()
{
    if (m_applyQueued)
        return;
    m_applyQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_applyQueued)
                applyColumns();
        },
        Qt::QueuedConnection);
}

void TDbGrid::applyColumns()
{
    m_applyQueued = false;
    const QList<GridColumn> &cols = m_model->columns();
    bool footer = false;
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        setColumnHidden(i, !c.visible);
        footer = footer || c.footer != FooterKind::None;
    }
    // A column shown now was not measured while it was hidden.
    forgetMeasuredRows();
    measureShownRows();
    fitColumns();
    if (footer != m_footer->isVisibleTo(this)) {
        m_footer->setVisible(footer);
        if (footer)
            refreshFooter();
    }
    m_model->setSortMarks(m_sort);
    updateGeometries();
    viewport()->update();
    m_footer->update();
}

void TDbGrid::refresh()
{
    SharedQuery *q = query();
    // A query given new SQL has dropped the order this grid set; so does the grid.
    if (!m_sort.isEmpty() && (!q || q->sortOrder().isEmpty() || q->sortOrder() != m_sortApplied)) {
        m_sort.clear();
        m_sortApplied.clear();
    }
    const int keepColumn = currentIndex().column();
    m_model->reload();
    applyColumns();
    showQueryRow(keepColumn);
    refreshFooter();
}

void TDbGrid::showQueryRow(int preferredColumn)
{
    SharedQuery *q = query();
    if (!q || !q->isOpen() || q->row() < 0)
        return;
    m_model->syncFetched();
    int col = preferredColumn;
    if (col < 0 || col >= m_model->columnCount() || isColumnHidden(col))
        col = firstVisibleColumn();
    if (col < 0 || q->row() >= m_model->rowCount())
        return;
    m_syncing = true;
    setCurrentIndex(m_model->index(q->row(), col));
    m_syncing = false;
    scrollTo(currentIndex());
}

int TDbGrid::firstVisibleColumn() const
{
    const QHeaderView *titles = horizontalHeader();
    for (int v = 0; v < titles->count(); ++v) {
        const int logical = titles->logicalIndex(v);
        if (!titles->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// --- Footer ---------------------------------------------------------------------------------

void TDbGrid::refreshFooter()
{
    const QList<GridColumn> &cols = m_model->columns();
    m_footerTexts = QStringList(cols.size());
    SharedQuery *q = query();
    QStringList sumFields;
    QList<int> sumColumns;
    bool count = false;
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn &c = cols.at(i);
        if (c.footer == FooterKind::None)
            continue;
        m_footerTexts[i] = c.footerText;
        const int field = m_model->fieldIndex(i);
        if (c.footer == FooterKind::Sum && field >= 0 && !q->fields().at(field).calculated) {
            sumFields.append(q->fields().at(field).name);
            sumColumns.append(i);
        }
        count = count || c.footer == FooterKind::Count;
    }
    if (q && q->isOpen() && (count || !sumFields.isEmpty())) {
        Guard([&] {
            const QList<double> sums = q->sums(sumFields);
            for (int k = 0; k < sumColumns.size(); ++k) {
                const int i = sumColumns.at(k);
                QString format = cols.at(i).displayFormat;
                if (format.isEmpty())
                    format = q->fields().at(m_model->fieldIndex(i)).displayFormat;
                // A sum without a picture of its own reads as a quantity sum: without the
                // noise a long binary sum carries.
                m_footerTexts[i] += format.isEmpty() ? QuantityText(sums.at(k))
                                                     : FormatFloat(format, sums.at(k));
            }
            if (count) {
                const QString records = IntToStr(q->recordCount());
                for (int i = 0; i < cols.size(); ++i) {
                    if (cols.at(i).footer == FooterKind::Count)
                        m_footerTexts[i] += records;
                }
            }
        });
    }
    // A sum is read whole: its column makes room for it.
    fitColumns();
    m_footer->update();
}

QString TDbGrid::footerText(int column) const
{
    return m_footerTexts.value(column);
}

bool TDbGrid::keepsWhole(int column) const
{
    const GridColumn &c = m_model->columns().at(column);
    if (c.field.isEmpty() || isKeyField(c.field))
        return true;
    const int field = m_model->fieldIndex(column);
    if (field < 0)
        return false;
    const FieldKind kind = query()->fields().at(field).kind;
    return kind == FieldKind::Date || (IsNumericKind(kind) && kind != FieldKind::Boolean);
}

bool TDbGrid::measureRows(int first, int last)
{
    const QList<GridColumn> &cols = m_model->columns();
    fitWidthsToColumns();
    last = qMin(last, m_model->rowCount() - 1);
    if (first < 0 || last < first)
        return false;
    if (m_widthsFont != font()) {
        m_widthsFont = font();
        m_widthOf.clear();
    }
    const QFontMetrics metrics(m_widthsFont);
    // The texts of a sheet repeat from row to row (its style, its steps, its employee): each
    // is laid out once.
    const auto widthOf = [&](const QString &text) {
        if (text.isEmpty())
            return 0;
        if (const auto known = m_widthOf.constFind(text); known != m_widthOf.cend())
            return *known;
        if (m_widthOf.size() >= 4096)
            m_widthOf.clear();
        const int width = metrics.horizontalAdvance(text);
        m_widthOf.insert(text, width);
        return width;
    };
    bool grew = false;
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols.at(c).visible || cols.at(c).tick)
            continue;
        int widest = m_textWidths.at(c);
        for (int r = first; r <= last; ++r)
            widest = qMax(widest, widthOf(m_model->displayText(r, c)));
        if (widest > m_textWidths.at(c)) {
            m_textWidths[c] = widest;
            grew = true;
        }
    }
    return grew;
}

bool TDbGrid::measureShownRows()
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return false;
    // Before the grid is laid out, the first screenful it will show.
    constexpr int Screenful = 100;
    const int top = qMax(0, rowAt(0));
    int bottom = rowAt(viewport()->height() - 1);
    if (bottom < 0)
        bottom = rows - 1;
    bottom = qMin(bottom, top + Screenful);
    // A row once measured is measured again only when it changes (dataChanged, or left after a
    // post): a scroll by one row, as Enter down a long sheet makes, measures one row.
    fitWidthsToColumns();
    if (m_measuredFirst > m_measuredLast || bottom < m_measuredFirst - 1
        || top > m_measuredLast + 1) {
        // The first rows shown, or a jump past what was measured.
        m_measuredFirst = top;
        m_measuredLast = bottom;
        return measureRows(top, bottom);
    }
    bool grew = false;
    if (top < m_measuredFirst) {
        grew = measureRows(top, m_measuredFirst - 1);
        m_measuredFirst = top;
    }
    if (bottom > m_measuredLast) {
        grew = measureRows(m_measuredLast + 1, bottom) || grew;
        m_measuredLast = bottom;
    }
    return grew;
}

void TDbGrid::forgetMeasuredRows()
{
    m_measuredFirst = 0;
    m_measuredLast = -1;
}

void TDbGrid::fitWidthsToColumns()
{
    const qsizetype columns = m_model->columns().size();
    if (m_textWidths.size() == columns)
        return;
    m_textWidths = QList<int>(columns, 0);
    forgetMeasuredRows();
}

int TDbGrid::neededWidth(int column) const
{
    int need = qMax(horizontalHeader()->sectionSizeHint(column),
                    m_textWidths.value(column) + cellPadding(this));
    const QString footer = footerText(column);
    if (m_footer->isVisibleTo(this) && !footer.isEmpty())
        need = qMax(need, m_footer->fontMetrics().horizontalAdvance(footer) + FooterPadding);
    return need;
}

void TDbGrid::fitColumns()
{
    if (m_fitting)
        return;
    QHeaderView *titles = horizontalHeader();
    const QList<GridColumn> &cols = m_model->columns();
    // size: what the column gets; need: narrowed to this it still shows every text measured;
    // least: the narrowest it may become.
    struct Fit
    {
        int column;
        int size;
        int need;
        int least;
    };
    QList<Fit> fits;
    int total = 0;
    for (int i = 0; i < cols.size() && i < titles->count(); ++i) {
        const GridColumn &c = cols.at(i);
        if (!c.visible)
            continue;
        Fit f{i, c.width, c.width, c.width};
        if (!m_userWidths && !c.tick) {
            const int need = neededWidth(i);
            if (keepsWhole(i)) {
                f.size = qMax(c.width, need);
                f.need = f.least = need;
            } else {
                f.need = qMin(c.width, need);
                const int title = titles->sectionSizeHint(i);
                f.least = qMin(f.need, qMax(title, (c.width * 3 + 4) / 5));
            }
        }
        total += f.size;
        fits << f;
    }
    const int room = viewport()->width();
    // Every column that is wider than its target gives up its share of the excess.
    auto shrinkTowards = [&](int Fit::*target) {
        int slack = 0;
        for (const Fit &f : std::as_const(fits))
            slack += f.size - f.*target;
        const int take = qMin(total - room, slack);
        if (take <= 0)
            return;
        int given = 0;
        for (Fit &f : fits) {
            const int give = int(qint64(f.size - f.*target) * take / slack);
            f.size -= give;
            given += give;
        }
        for (Fit &f : fits) {
            if (given < take && f.size > f.*target) {
                --f.size;
                ++given;
            }
        }
        total -= given;
    };
    if (!m_userWidths && room > 0 && total > room) {
        // Too wide for the grid: first every column down to what its texts need, which hides
        // nothing. When that is not enough, the free texts (names, remarks) give up part of
        // the rest, keeping their titles and three fifths of their widths, but only where that
        // spares the scrolling: a grid that scrolls anyway keeps every text whole. Numbers,
        // dates and keys are never cut.
        shrinkTowards(&Fit::need);
        int least = 0;
        for (const Fit &f : std::as_const(fits))
            least += f.least;
        if (total > room && least <= room)
            shrinkTowards(&Fit::least);
    }
    m_fitting = true;
    for (const Fit &f : std::as_const(fits)) {
        if (titles->sectionSize(f.column) != f.size)
            titles->resizeSection(f.column, f.size);
    }
    m_fitting = false;
}

void TDbGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    measureShownRows();
    fitColumns();
}

void TDbGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // A scroll bar that comes or goes changes the room the columns have.
    fitColumns();
    // The table's own layout leaves no room below the rows; the footer takes a row's height
    // there, between the rows and the horizontal scroll bar.
    const int bottom = m_footer->isVisibleTo(this) ? verticalHeader()->defaultSectionSize() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != bottom)
        setViewportMargins(m.left(), m.top(), m.right(), bottom);
    placeFooter();
}

void TDbGrid::placeFooter()
{
    if (!m_footer->isVisibleTo(this))
        return;
    const QRect vg = viewport()->geometry();
    const int left = vg.left() - viewportMargins().left();
    m_footer->setGeometry(left, vg.bottom() + 1, vg.right() + 1 - left,
                          viewportMargins().bottom());
    m_footer->update();
}

// --- Sorting --------------------------------------------------------------------------------

void TDbGrid::titleClicked(int column)
{
    SharedQuery *q = query();
    if (!m_options.testFlag(GridOption::TitleSort) || !q || !q->isOpen())
        return;
    const int field = m_model->fieldIndex(column);
    if (field < 0 || q->fields().at(field).calculated)
        return;
    int at = -1;
    for (int i = 0; i < m_sort.size(); ++i) {
        if (m_sort.at(i).first == column)
            at = i;
    }
    auto flip = [](Qt::SortOrder o) {
        return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    if (m_titleModifiers.testFlag(Qt::ControlModifier)) {
        if (at >= 0)
            m_sort[at].second = flip(m_sort.at(at).second);
        else
            m_sort.append({column, Qt::AscendingOrder});
    } else if (m_sort.size() == 1 && at == 0) {
        m_sort[0].second = flip(m_sort.at(0).second);
    } else {
        m_sort = {{column, Qt::AscendingOrder}};
    }
    applySort();
}

void TDbGrid::sortBy(const QString &field, Qt::SortOrder order, bool add)
{
    const int column = m_model->columnOf(field);
    SharedQuery *q = query();
    if (column < 0 || !q || !q->isOpen() || m_model->fieldIndex(column) < 0)
        return;
    if (!add)
        m_sort.clear();
    for (int i = 0; i < m_sort.size(); ++i) {
        if (m_sort.at(i).first == column)
            m_sort.removeAt(i);
    }
    m_sort.append({column, order});
    applySort();
}

QList<QPair<QString, Qt::SortOrder>> TDbGrid::sortColumns() const
{
    QList<QPair<QString, Qt::SortOrder>> result;
    for (const auto &s : m_sort)
        result.append({m_model->columns().at(s.first).field, s.second});
    return result;
}

void TDbGrid::applySort()
{
    SharedQuery *q = query();
    if (!q || !q->isOpen())
        return;
    // Text sorts by pinyin; numbers and dates by value (dates are stored in sortable text).
    // Equal keys keep entry order through iid, which also lets an index on the first key
    // serve the whole order.
    QStringList terms;
    bool hasIid = false;
    for (const auto &s : std::as_const(m_sort)) {
        const int field = m_model->fieldIndex(s.first);
        if (field < 0)
            continue;
        const FieldInfo &info = q->fields().at(field);
        QString term = quotedName(info.name);
        if (isTextKind(info.kind))
            term += QStringLiteral(" COLLATE PINYIN");
        if (s.second == Qt::DescendingOrder)
            term += QStringLiteral(" DESC");
        terms.append(term);
        hasIid = hasIid || info.name.compare(QLatin1String("iid"), Qt::CaseInsensitive) == 0;
    }
    const int iid = q->fieldIndex(QStringLiteral("iid"));
    if (!terms.isEmpty() && !hasIid && iid >= 0 && !q->fields().at(iid).calculated) {
        terms.append(quotedName(q->fields().at(iid).name)
                     + (m_sort.first().second == Qt::DescendingOrder ? QStringLiteral(" DESC")
                                                                     : QString()));
    }
    const int keepColumn = currentIndex().column();
    const bool ok = Guard([&] {
        q->setSortOrder(terms.join(QStringLiteral(", ")));
        q->reopen();
    });
    if (!ok) {
        m_sort.clear();
        Guard([&] {
            q->setSortOrder(QString());
            q->reopen();
        });
    }
    m_sortApplied = q->sortOrder();
    m_model->reload();
    applyColumns();
    showQueryRow(keepColumn);
}

// --- Find -----------------------------------------------------------------------------------

bool TDbGrid::find(const QString &text, int column, bool forward)
{
    SharedQuery *q = query();
    if (!q || !q->isOpen() || text.isEmpty())
        return false;
    QList<int> cols;
    if (column >= 0) {
        cols.append(column);
    } else {
        const QHeaderView *titles = horizontalHeader();
        for (int v = 0; v < titles->count(); ++v) {
            const int logical = titles->logicalIndex(v);
            if (!titles->isSectionHidden(logical) && m_model->fieldIndex(logical) >= 0
                && !m_model->columns().at(logical).tick)
                cols.append(logical);
        }
    }
    const int start = currentIndex().isValid() ? currentIndex().row() : (forward ? -1 : 0);
    int foundRow = -1;
    int foundColumn = -1;
    Guard([&] {
        for (int r = forward ? start + 1 : start - 1; r >= 0 && foundRow < 0;
             r += forward ? 1 : -1) {
            if (!q->fetchTo(r))
                break;
            for (int c : std::as_const(cols)) {
                if (m_model->displayText(r, c).contains(text, Qt::CaseInsensitive)) {
                    foundRow = r;
                    foundColumn = c;
                    break;
                }
            }
        }
    });
    m_model->syncFetched();
    if (foundRow < 0)
        return false;
    setCurrentIndex(m_model->index(foundRow, foundColumn));
    scrollTo(currentIndex());
    return true;
}

FindDialog *TDbGrid::findDialog() const
{
    return m_find;
}

void TDbGrid::showFind()
{
    if (!m_find) {
        m_find = new FindDialog(this);
        connect(m_find, &FindDialog::findRequested, this,
                [this](const QString &text, int column, bool forward) {
                    if (!find(text, column, forward))
                        m_find->setStatus(QStringLiteral("没有找到“%1”").arg(text));
                });
    }
    QList<QPair<int, QString>> offered;
    const QList<GridColumn> &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i).visible && !cols.at(i).field.isEmpty() && !cols.at(i).tick)
            offered.append({i, cols.at(i).title});
    }
    m_find->setColumns(offered);
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

// --- Keys and mouse -------------------------------------------------------------------------

void TDbGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find) && m_options.testFlag(GridOption::Find)) {
        showFind();
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Taken here in every case, so a dialog's default button never sees it.
        if (state() != QAbstractItemView::EditingState) {
            if (m_enterHandler) {
                if (currentIndex().isValid())
                    m_enterHandler(currentIndex());
            } else if (m_options.testFlag(GridOption::EnterToNextCell)) {
                moveToNextCell();
            } else {
                SharedQuery *q = query();
                emit rowActivated(q && q->isOpen() && !q->isEmpty() ? q->row() : -1);
            }
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && state() != QAbstractItemView::EditingState && toggleCurrentTick()) {
        event->accept();
        return;
    }
    if ((event->matches(QKeySequence::MoveToEndOfDocument)
         || event->matches(QKeySequence::SelectEndOfDocument))
        && m_model->canFetchMore(QModelIndex())) {
        // Ctrl+End goes to the last row of the result, not the last one read so far.
        WaitCursor wait;
        m_model->fetchAll();
    }
    QTableView::keyPressEvent(event);
}

bool TDbGrid::toggleCurrentTick()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const QList<GridColumn> &cols = m_model->columns();
    int col = cols.at(current.column()).tick ? current.column() : -1;
    for (int i = 0; col < 0 && selectionBehavior() == SelectRows && i < cols.size(); ++i) {
        if (cols.at(i).tick && cols.at(i).visible)
            col = i;
    }
    if (col < 0)
        return false;
    m_model->toggleTick(current.row(), col);
    return true;
}

void TDbGrid::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *titles = horizontalHeader();
    for (int v = titles->visualIndex(current.column()) + 1; v < titles->count(); ++v) {
        const int logical = titles->logicalIndex(v);
        if (!titles->isSectionHidden(logical)) {
            setCurrentIndex(m_model->index(current.row(), logical));
            return;
        }
    }
    const int next = current.row() + 1;
    if (next >= m_model->rowCount() && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    const int first = firstVisibleColumn();
    if (next < m_model->rowCount() && first >= 0) {
        setCurrentIndex(m_model->index(next, first));
        scrollTo(currentIndex());
    }
}

void TDbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // SubmitModelCache is the editor's Enter, unless the current cell moved away.
    if (hint != QAbstractItemDelegate::SubmitModelCache || m_movingCurrent)
        return;
    if (m_enterHandler) {
        if (!m_commitRefused && currentIndex().isValid())
            m_enterHandler(currentIndex());
    } else if (m_options.testFlag(GridOption::EnterToNextCell)) {
        moveToNextCell();
    }
}

void TDbGrid::commitData(QWidget *editor)
{
    const int refusedBefore = m_model->writeFailures();
    const QModelIndex cell = currentIndex();
    // Read before the store: the editor may be gone once an error box has run.
    const QMetaProperty property = editor->metaObject()->userProperty();
    const QString text = property.isValid() ? property.read(editor).toString() : QString();
    QTableView::commitData(editor);
    m_commitRefused = m_model->writeFailures() != refusedBefore;
    if (m_commitRefused)
        emit valueRefused(cell, text);
}

void TDbGrid::setEnterHandler(std::function<void(const QModelIndex &)> handler)
{
    m_enterHandler = std::move(handler);
}

bool TDbGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    const bool stored = !m_commitRefused;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return stored;
}

void TDbGrid::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (!m_options.testFlag(GridOption::WheelAsArrows) || dy == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // One key per wheel event, whatever its size; the wheel itself scrolls nothing.
    const Qt::Key key = dy < 0 ? Qt::Key_Down : Qt::Key_Up;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
    event->accept();
}

void TDbGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid()
        && m_model->columns().at(index.column()).tick)
        m_model->toggleTick(index.row(), index.column());
}

void TDbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || state() == QAbstractItemView::EditingState)
        return;
    SharedQuery *q = query();
    emit rowActivated(q && q->isOpen() && !q->isEmpty() ? q->row() : -1);
}

void TDbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // An editor closed by the move is stored, but that is no Enter on the new cell.
    m_movingCurrent = true;
    QTableView::currentChanged(current, previous);
    m_movingCurrent = false;
    // The row left may have changed with no word to the model (posted by the move or before
    // it, filled by a lookup): its texts are measured again.
    const auto measureLeft = qScopeGuard([this, left = previous.row(), now = current.row()] {
        if (left >= 0 && left != now && measureRows(left, left))
            fitColumns();
    });
    SharedQuery *q = query();
    if (m_syncing || !q || !q->isOpen() || !current.isValid() || current.row() == q->row())
        return;
    // Leaving a row posts what was typed into it, as a data grid does; a refused post keeps
    // the query on its row, and the grid goes back to it.
    const quint64 opened = q->openCount();
    const bool moved = Guard([&] {
        q->post();
        if (!q->seek(current.row()))
            Abort();
    });
    if (q->openCount() != opened) {
        // The row was changed or removed elsewhere and the list read anew.
        QMetaObject::invokeMethod(this, &TDbGrid::refresh, Qt::QueuedConnection);
        return;
    }
    if (!moved && q->row() >= 0 && q->row() < m_model->rowCount()) {
        const int column = current.column();
        QMetaObject::invokeMethod(
            this,
            [this, column] {
                SharedQuery *q = query();
                if (!q || !q->isOpen() || q->row() < 0 || q->row() >= m_model->rowCount())
                    return;
                m_syncing = true;
                setCurrentIndex(m_model->index(q->row(), column));
                m_syncing = false;
            },
            Qt::QueuedConnection);
    }
}

void TDbGrid::showEvent(QShowEvent *event)
{
    if (m_applyQueued)
        applyColumns();
    QTableView::showEvent(event);
}

bool TDbGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease))
        m_titleModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    return QTableView::eventFilter(watched, event);
}

namespace {

template <class Run>
void runAndShow(TDbGrid *grid, Run run)
{
    // A year's list or a summary may take a while to open.
    const WaitCursor wait;
    try {
        run();
    } catch (...) {
        grid->refresh();
        throw;
    }
    grid->refresh();
}

} // namespace

void TDbGrid::openQuery()
{
    if (SharedQuery *q = query())
        runAndShow(this, [q] { q->open(); });
}

void TDbGrid::reopenQuery()
{
    if (SharedQuery *q = query())
        runAndShow(this, [q] { q->reopen(); });
}
