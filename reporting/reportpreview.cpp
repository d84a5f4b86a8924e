// riridivu - piece-rate and hourly wage program
#include "reportpreview.h"

#include <common/clickgate.h>
#include <common/desktop.h>
#include <common/enterkeys.h>
#include <common/filedialogs.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/waitcursor.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace {

// When set, ShowReportPreview hands the finished preview to this function and returns instead of
// running the modal loop; SetReportPreviewHookForTest sets it, and an empty function tests false,
// so the loop comes back.
std::function<void(TReportPreview &)> s_previewHook;
// When set, its list replaces the system's printers in printerNames; printReport only opens the
// print dialog when that list is not empty.
std::function<QStringList()> s_printerNamesHook;

// Grey border around the page in the preview, in pixels.
constexpr int PageMargin = 16;
// Resolution of exported images.
constexpr double ImageDpi = 150;

QStringList printerNames()
{
    // An empty list here makes printReport stop with a message before any QPrinter is made.
    return s_printerNamesHook ? s_printerNamesHook() : QPrinterInfo::availablePrinterNames();
}

// Builds one text-only toolbar button with an object name; without its own tip, the button's text
// doubles as the tooltip.
QToolButton *toolButton(QWidget *parent, const char *objectName, const QString &text,
                        const QString &tip = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    GateButton(b);
    b->setText(text);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

/// A long output of the preview: the wait cursor at once, the window painted again where the
/// file or print dialog closed and while the work runs, and for many pages a progress dialog
/// with the count that can stop it.
class OutputProgress
{
public:
    /// what: "正在导出PDF文件"; unit: what the count counts ("页", "行"); without
    /// cancellable the dialog has no 取消.
    OutputProgress(QWidget *parent, const QString &what, const QString &unit,
                   bool cancellable = true)
        : m_dialog(parent)
        , m_what(what)
        , m_unit(unit)
    {
        // The object name, title and cancel button are set once; step alone later decides whether
        // the dialog is seen.
        m_dialog.setObjectName(QStringLiteral("ReportProgress"));
        m_dialog.setWindowTitle(QStringLiteral("请稍候"));
        if (cancellable)
            m_dialog.setCancelButtonText(QStringLiteral("取消"));
        else
            m_dialog.setCancelButton(nullptr);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // With autoClose and autoReset off, a value that reaches the range's end neither hides nor
        // resets the dialog, so it stays as step left it until the OutputProgress is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        // It shows when the hook decides, not on its own timer.
        m_dialog.setMinimumDuration(std::numeric_limits<int>::max());
        m_dialog.reset();
        // m_clock measures the whole job for ShowAfterMs; m_pumped measures the time since events
        // were last processed.
        m_clock.start();
        // Where the dialog that chose the file was, the window is drawn again before the work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_pumped.start();
    }

    // The returned function captures this, so it must not be called after the OutputProgress is
    // gone; each caller keeps both in one inner block around the write call.
    ReportProgress hook()
    {
        return [this](int done, int total) { return step(done, total); };
    }

    bool cancelled() const { return m_dialog.wasCanceled(); }

private:
    // Called with the count so far; false tells the writer to stop. For example, total 120 pages
    // reaches ManyPages and shows the dialog on the first call, while total 10 shows it only once
    // 500 ms have passed; a call with done equal to total never shows it.
    bool step(int done, int total)
    {
        // Many pages, or work that has already taken a while, show their progress.
        if (!m_dialog.isVisible() && done < total
            && (total >= ManyPages || m_clock.elapsed() >= ShowAfterMs)) {
            m_dialog.setRange(0, total);
            m_dialog.setLabelText(label(done, total));
            m_dialog.show();
            m_dialog.setValue(done);
            QCoreApplication::processEvents();
            m_pumped.restart();
        }
        // Events are processed at most every 50 ms, so the window keeps repainting without slowing
        // the work down with a pump on every page or row.
        if (m_pumped.elapsed() >= PumpEveryMs) {
            if (m_dialog.isVisible()) {
                m_dialog.setValue(done);
                m_dialog.setLabelText(label(done, total));
                // The dialog is modal: only its 取消 takes input.
                QCoreApplication::processEvents();
            } else {
                // With no dialog on the screen, user input is held back, so clicks cannot reach
                // the preview while its document is being written.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            m_pumped.restart();
        }
        // A press on 取消 is seen here on the step after the events that carried it were processed.
        return !m_dialog.wasCanceled();
    }

    QString label(int done, int total) const
    {
        // QString::arg fills the lowest-numbered placeholder each time, and the last call fills
        // both %4: what "正在导出PDF文件", done 3, total 120, unit "页" gives "正在导出PDF文件：第 3 页，共 120 页".
        return QStringLiteral("%1：第 %2 %4，共 %3 %4").arg(m_what).arg(done).arg(total).arg(m_unit);
    }

    static constexpr int ManyPages = 50;
    static constexpr qint64 ShowAfterMs = 500;
    static constexpr qint64 PumpEveryMs = 50;

    // Declared first, so it is built first and destroyed last: the wait cursor stays until the
    // progress dialog has gone.
    WaitCursor m_wait;
    QProgressDialog m_dialog;
    QString m_what;
    QString m_unit;
    QElapsedTimer m_clock;
    QElapsedTimer m_pumped;
};

} // namespace

// Sizes a window to wanted, within the available area of its parent's screen (or its own), and
// centres it with its frame. Example: wanted 1100×800, area 1366×728 at (0,0), frame 0×30: the
// size becomes 1100×698, the outer size 1100×728, and the window moves to (133, 0).
void FitToScreen(QWidget *window, const QSize &wanted)
{
    const QScreen *screen = window->parentWidget() ? window->parentWidget()->screen()
                                                   : window->screen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect area = screen->availableGeometry();
    // The window manager's frame takes its share of the area too, where the platform tells it
    // before the window shows.
    window->winId();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    // expandedTo keeps the size at least 1×1 even when the frame is larger than the area.
    window->resize(wanted.boundedTo(area.size() - frame).expandedTo(QSize(1, 1)));
    const QSize outer = window->size() + frame;
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

/// Draws one page of the preview on a grey ground, with the last find marked.
class ReportPageView : public QWidget
{
public:
    explicit ReportPageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("ReportPageView"));
        // paintEvent fills its whole rectangle first, so Qt need not clear the background before
        // each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The document is kept by pointer and must outlive the view; the preview passes its own
    // m_document. Example for the size: a 210 mm wide page at zoom 1 and 96 dpi is 210 × 96 / 25.4
    // ≈ 793.7, rounded to 794, plus 2 × 16 gives 826 pixels.
    void showPage(const ReportDocument *document, int page, double zoom, const QRectF &found)
    {
        m_document = document;
        m_page = page;
        m_zoom = zoom;
        m_found = found;
        const QSizeF mm = document->pageSize();
        setFixedSize(qRound(mm.width() * dotsPerMm()) + 2 * PageMargin,
                     qRound(mm.height() * dotsPerMm()) + 2 * PageMargin);
        update();
    }

    // Pixels per millimetre: the logical dpi divided by 25.4 millimetres per inch, times the zoom.
    double dotsPerMm() const { return m_zoom * logicalDpiX() / 25.4; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Order matters: grey ground, a shadow offset by 3 pixels, the white page, then the page
        // contents with the origin moved to the page's corner.
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!m_document)
            return;
        const QRect page(PageMargin, PageMargin, width() - 2 * PageMargin,
                         height() - 2 * PageMargin);
        p.fillRect(page.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(page, Qt::white);
        p.translate(page.topLeft());
        PaintReportPage(p, *m_document, m_page, dotsPerMm());
        // The found rectangle is in page millimetres, scaled by the same factor as the page, so
        // the mark lands on the drawn text.
        if (!m_found.isEmpty()) {
            const double d = dotsPerMm();
            const QRectF r(m_found.x() * d, m_found.y() * d, m_found.width() * d,
                           m_found.height() * d);
            p.fillRect(r, QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 1.5));
            p.drawRect(r);
        }
    }

private:
    const ReportDocument *m_document = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QRectF m_found;
};

// The layout and data are held as copies; the page setup changes m_layout and lays it out again,
// while the caller's layout stays as it was.
TReportPreview::TReportPreview(const ReportLayout &layout, const ReportData &data,
                               QWidget *parent)
    : QDialog(parent)
    , m_layout(layout)
    , m_data(data)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(layout.name.isEmpty() ? QStringLiteral("打印预览")
                                         : QStringLiteral("打印预览 - %1").arg(layout.name));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // The widgets are built before the document is rendered and shown, because updateView writes
    // to them.
    buildUi();
    m_document = RenderReport(m_layout, m_data);
    FitToScreen(this, QSize(1100, 800));
    updateView();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::buildUi()
{
    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);

    QToolButton *btnPrint = toolButton(this, "btnPrint", QStringLiteral("打印"),
                                       QStringLiteral("打印 (Ctrl+P)"));
    connect(btnPrint, &QToolButton::clicked, this, [this] { Guard([&] { printReport(); }); });
    bar->addWidget(btnPrint);

    QToolButton *btnExport = toolButton(this, "btnExport", QStringLiteral("导出"));
    btnExport->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnExport);
    // Each export menu action calls one member function through a pointer to it.
    auto addExport = [&](const char *name, const QString &text, void (TReportPreview::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, slot] { Guard([&] { (this->*slot)(); }); });
    };
    addExport("actExportPdf", QStringLiteral("PDF文件(*.pdf)..."), &TReportPreview::exportPdf);
    addExport("actExportJpeg", QStringLiteral("JPEG图片(*.jpg)，每页一个..."),
              &TReportPreview::exportJpeg);
    addExport("actExportBmp", QStringLiteral("BMP图片(*.bmp)，每页一个..."),
              &TReportPreview::exportBmp);
    addExport("actExportXls", QStringLiteral("Excel文件(*.xls)..."), &TReportPreview::exportXls);
    btnExport->setMenu(menu);
    bar->addWidget(btnExport);

    QToolButton *btnSetup = toolButton(this, "btnPageSetup", QStringLiteral("页面设置"));
    connect(btnSetup, &QToolButton::clicked, this, [this] { Guard([&] { pageSetup(); }); });
    bar->addWidget(btnSetup);
    bar->addSpacing(12);

    m_btnFirst = toolButton(this, "btnFirst", QStringLiteral("首页"));
    m_btnPrior = toolButton(this, "btnPrior", QStringLiteral("上一页"),
                            QStringLiteral("上一页 (PageUp)"));
    m_btnNext = toolButton(this, "btnNext", QStringLiteral("下一页"),
                           QStringLiteral("下一页 (PageDown)"));
    m_btnLast = toolButton(this, "btnLast", QStringLiteral("末页"));
    // The buttons pass page numbers without bounds checks; setCurrentPage clamps them to the
    // document.
    connect(m_btnFirst, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_btnPrior, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(m_btnNext, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(m_btnLast, &QToolButton::clicked, this,
            [this] { setCurrentPage(m_document.pageCount() - 1); });
    m_edPage = new QSpinBox(this);
    m_edPage->setObjectName(QStringLiteral("edPage"));
    m_edPage->setMinimum(1);
    // Without keyboard tracking, the value only changes on Enter or when focus leaves, so typing
    // "12" does not first jump to page 1.
    m_edPage->setKeyboardTracking(false);
    m_edPage->setAlignment(Qt::AlignRight);
    // The spin box counts pages from 1, m_page from 0.
    connect(m_edPage, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    m_pageCount = new QLabel(this);
    bar->addWidget(m_btnFirst);
    bar->addWidget(m_btnPrior);
    bar->addWidget(m_edPage);
    bar->addWidget(m_pageCount);
    bar->addWidget(m_btnNext);
    bar->addWidget(m_btnLast);
    bar->addSpacing(12);

    bar->addWidget(new QLabel(QStringLiteral("缩放"), this));
    m_cbZoom = new QComboBox(this);
    m_cbZoom->setObjectName(QStringLiteral("cbZoom"));
    // The item data encodes the choice that zoomChosen decodes: 0 fits the whole page, −1 fits the
    // width, and any positive value is a zoom factor.
    m_cbZoom->addItem(QStringLiteral("整页"), 0.0);
    m_cbZoom->addItem(QStringLiteral("页宽"), -1.0);
    for (int percent : {50, 75, 100, 125, 150, 200, 300})
        m_cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_cbZoom->setCurrentIndex(1);
    // activated fires only on the user's choice, not on setCurrentIndex, so the initial index
    // above triggers nothing.
    connect(m_cbZoom, &QComboBox::activated, this, &TReportPreview::zoomChosen);
    bar->addWidget(m_cbZoom);
    bar->addSpacing(12);

    m_edFind = new QLineEdit(this);
    m_edFind->setObjectName(QStringLiteral("edFind"));
    m_edFind->setPlaceholderText(QStringLiteral("查找内容"));
    m_edFind->setClearButtonEnabled(true);
    m_edFind->setMaximumWidth(180);
    QToolButton *btnFind = toolButton(this, "btnFind", QStringLiteral("查找"),
                                      QStringLiteral("查找下一个 (Ctrl+F, Enter)"));
    auto find = [this] { Guard([&] { findNext(m_edFind->text()); }); };
    connect(btnFind, &QToolButton::clicked, this, find);
    connect(m_edFind, &QLineEdit::returnPressed, this, find);
    bar->addWidget(m_edFind);
    bar->addWidget(btnFind);
    bar->addStretch();

    QToolButton *btnClose = toolButton(this, "btnClose", QStringLiteral("关闭"));
    connect(btnClose, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(btnClose);

    m_view = new ReportPageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Resizes of the viewport reach eventFilter, which fits the page again.
    m_scroll->viewport()->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    // A long list of warnings must not widen the window past the screen: the whole text is
    // in the tooltip.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addLayout(bar);
    main->addWidget(m_scroll, 1);
    main->addWidget(m_status);
}

// Renders again after the layout changed. The find position is dropped because its page and
// primitive index refer to the old pages, and the current page is clamped to the new count.
void TReportPreview::relayout()
{
    m_document = RenderReport(m_layout, m_data);
    m_findPage = m_findIndex = -1;
    m_found = QRectF();
    m_page = qBound(0, m_page, m_document.pageCount() - 1);
    applyFit();
    updateView();
}

// Brings every control in line with m_page and the document. With zero pages, the spin box keeps a
// maximum of 1 and shows 1, the label reads "/ 0", and all four page buttons are disabled.
void TReportPreview::updateView()
{
    const int pages = m_document.pageCount();
    m_page = qBound(0, m_page, qMax(0, pages - 1));
    {
        // The blocker keeps setValue from emitting valueChanged, which would call setCurrentPage
        // back from within this update.
        const QSignalBlocker block(m_edPage);
        m_edPage->setMaximum(qMax(1, pages));
        m_edPage->setValue(m_page + 1);
    }
    m_pageCount->setText(QStringLiteral("/ %1").arg(pages));
    m_btnFirst->setEnabled(m_page > 0);
    m_btnPrior->setEnabled(m_page > 0);
    m_btnNext->setEnabled(m_page + 1 < pages);
    m_btnLast->setEnabled(m_page + 1 < pages);
    QString status = QStringLiteral("第 %1 页，共 %2 页    %3")
                         .arg(m_page + 1)
                         .arg(pages)
                         .arg(ReportPaperCaption(m_document.page.paper)
                              + (m_document.page.landscape ? QStringLiteral(" 横向")
                                                           : QStringLiteral(" 纵向")));
    if (!m_document.warnings.isEmpty())
        status += QStringLiteral("    注意：") + m_document.warnings.join(QStringLiteral("；"));
    m_status->setText(status);
    m_status->setToolTip(status);
    // The find mark is passed only while its page is the one shown.
    m_view->showPage(&m_document, m_page, m_zoom, m_findPage == m_page ? m_found : QRectF());
}

// Example: on the last page, PageDown asks for one past the end, the bound gives the same page,
// and nothing is redrawn; a real change scrolls the new page to its top.
void TReportPreview::setCurrentPage(int page)
{
    const int bounded = qBound(0, page, qMax(0, m_document.pageCount() - 1));
    if (bounded == m_page && m_edPage->value() == bounded + 1)
        return;
    m_page = bounded;
    updateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::setZoom(double zoom)
{
    // An explicit zoom ends fitting, so later resizes of the window keep it; the factor stays
    // within 0.1 to 8.
    m_fit = Fit::None;
    m_zoom = qBound(0.1, zoom, 8.0);
    updateView();
}

void TReportPreview::setFit(Fit fit)
{
    m_fit = fit;
    applyFit();
    updateView();
}

// Example at 96 dpi, A4 (210×297 mm) and a 1000×700 viewport: the room is 968×668, and a 17-pixel
// scroll bar leaves 951; width fit is 951 / 793.7 ≈ 1.20, and page fit also takes 668 / 1122.5 ≈
// 0.60, the smaller of the two.
void TReportPreview::applyFit()
{
    if (m_fit == Fit::None)
        return;
    const QSizeF mm = m_document.pageSize();
    const double dpmm = logicalDpiX() / 25.4;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageMargin, 2 * PageMargin);
    // The vertical scroll bar takes width from a page fitted to the width.
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    double zoom = (room.width() - (m_fit == Fit::Width ? scrollBar : 0)) / (mm.width() * dpmm);
    if (m_fit == Fit::Page)
        zoom = std::min(zoom, room.height() / (mm.height() * dpmm));
    m_zoom = qBound(0.1, zoom, 8.0);
}

void TReportPreview::zoomChosen(int index)
{
    const double z = m_cbZoom->itemData(index).toDouble();
    if (z == 0.0)
        setFit(Fit::Page);
    else if (z < 0)
        setFit(Fit::Width);
    else
        setZoom(z);
}

bool TReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only viewport resizes while fitting matter; the view is redrawn only when the zoom actually
    // changed, and every event still goes on to QDialog.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && m_fit != Fit::None) {
        const double before = m_zoom;
        applyFit();
        if (!qFuzzyCompare(before, m_zoom))
            updateView();
    }
    return QDialog::eventFilter(watched, event);
}

void TReportPreview::keyPressEvent(QKeyEvent *event)
{
    // PageUp and PageDown turn pages without a modifier, while Home, End, F, P, plus and minus act
    // only with Ctrl; any key not handled here goes on to QDialog.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageDown:
        setCurrentPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setCurrentPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (ctrl) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            setCurrentPage(m_document.pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_F:
        if (ctrl) {
            FocusField(m_edFind);
            m_edFind->selectAll();
            return;
        }
        break;
    case Qt::Key_P:
        if (ctrl) {
            Guard([&] { printReport(); });
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        if (ctrl) {
            // Each press multiplies or divides by 1.25, from 1.0 to 1.25 and then 1.5625, within
            // setZoom's bounds.
            setZoom(m_zoom * 1.25);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            setZoom(m_zoom / 1.25);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter belongs to the find field; it must not close the preview.
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Finds the next text primitive containing text, ignoring case, after the last match. Example with
// 3 pages and a last match at page 1, index 4: it searches page 1 from index 5, then pages 2 and
// 0, then page 1 again from index 0, which is why the loop makes pages + 1 passes.
bool TReportPreview::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    // New text starts on the current page from its first primitive; after relayout cleared the
    // position, the same text also starts on the current page.
    if (text != m_findText) {
        m_findText = text;
        m_findPage = m_page;
        m_findIndex = -1;
    } else if (m_findPage < 0) {
        m_findPage = m_page;
    }
    const int pages = m_document.pageCount();
    // From the match after the last one to the end, then from the start round to it.
    int page = m_findPage;
    int index = m_findIndex + 1;
    for (int step = 0; step <= pages; ++step) {
        const QList<ReportPrimitive> &items = m_document.pages.at(page);
        for (; index < items.size(); ++index) {
            if (items.at(index).kind == ReportPrimitive::Kind::Text
                && items.at(index).text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findIndex = index;
                m_found = items.at(index).rect;
                m_page = page;
                updateView();
                // The match's centre is converted to pixels in the view, with the page margin
                // added, and scrolled into sight with 50 and 80 pixels of room around it.
                const double d = m_view->dotsPerMm();
                m_scroll->ensureVisible(qRound(m_found.center().x() * d) + PageMargin,
                                        qRound(m_found.center().y() * d) + PageMargin, 50, 80);
                return true;
            }
        }
        page = (page + 1) % pages;
        index = 0;
    }
    // No match anywhere clears the mark and the position, so the next search starts again on the
    // current page.
    m_found = QRectF();
    m_findIndex = -1;
    updateView();
    ShowMessage(QStringLiteral("没有找到“%1”。").arg(text));
    return false;
}

// The setup is tried on a copy of the layout; only when every band fits does it replace m_layout
// and lay the report out again, otherwise the first overflow is named.
void TReportPreview::applyPageSetup(const ReportPageSetup &setup)
{
    ReportLayout changed = m_layout;
    changed.page = setup;
    // A paper on which a band does not fit keeps the pages as they are.
    const QList<ReportBandOverflow> overflows = ReportBandOverflows(changed);
    if (!overflows.isEmpty()) {
        ShowMessage(QStringLiteral("这样设置页面，报表无法打印：%1\n页面设置没有改变。")
                        .arg(ReportBandOverflowText(overflows.first())));
        return;
    }
    m_layout = changed;
    relayout();
}

void TReportPreview::pageSetup()
{
    ReportPageSetup setup = m_layout.page;
    if (EditReportPageSetup(this, &setup))
        applyPageSetup(setup);
}

void TReportPreview::printReport()
{
    // A document that failed to render is not sent to a printer; its error is shown instead.
    if (!m_document.error.isEmpty()) {
        ShowMessage(m_document.error);
        return;
    }
    if (printerNames().isEmpty()) {
        ShowMessage(QStringLiteral("没有找到打印机。请先在系统中安装打印机，"
                                   "或者点“导出”把报表保存为PDF文件后再打印。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout(m_document));
    // With full page on, the printer's origin is the paper's corner, not its printable area.
    printer.setFullPage(true);
    printer.setDocName(m_document.title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The print dialog offers a page range from 1 to the document's page count.
    dialog.setMinMax(1, m_document.pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

// Turns a failed or stopped output into one message; true only when the writer succeeded.
bool TReportPreview::finishOutput(bool ok, const QString &error, const QString &stoppedText)
{
    if (ok)
        return true;
    // An empty reason: the user stopped it, and nothing of it was kept.
    ShowMessage(error.isEmpty() ? stoppedText : error);
    return false;
}

bool TReportPreview::printTo(QPrinter &printer)
{
    QString error;
    bool ok = false;
    {
        // A printer here takes the job from Qt only once every page is drawn, and Qt cannot
        // abort it: a stop would still print the pages drawn so far. So only a print to a
        // file offers 取消; the print queue cancels a job sent to a printer.
        OutputProgress progress(this, QStringLiteral("正在打印"), QStringLiteral("页"),
                                printer.outputFormat() == QPrinter::PdfFormat);
        // The progress object is destroyed at the end of this block, so its dialog and wait cursor
        // are gone before finishOutput shows a message.
        ok = PrintReportDocument(m_document, printer, &error, progress.hook());
    }
    return finishOutput(ok, error, QStringLiteral("打印已取消。"));
}

void TReportPreview::exportPdf()
{
    const QString path = ChooseSaveFile(this, QStringLiteral("PDF文件 (*.pdf)"),
                                        QStringLiteral("pdf"));
    // The success message shows only when a path was chosen and the writer succeeded; a failure
    // has already shown its own message.
    if (!path.isEmpty() && exportPdfTo(path))
        ShowMessage(QStringLiteral("导出完毕：%1").arg(QDir::toNativeSeparators(path)));
}

void TReportPreview::exportImages(const char *format, const QString &filter,
                                  const QString &suffix)
{
    const QString path = ChooseSaveFile(this, filter, suffix);
    if (path.isEmpty() || !exportImagesTo(path, format))
        return;
    // A one-page report names its single file; more pages give the count, the first file's full
    // path and only the last file's name.
    const QStringList names = ReportImageFileNames(path, m_document.pageCount());
    ShowMessage(names.size() == 1
                    ? QStringLiteral("导出完毕：%1").arg(QDir::toNativeSeparators(path))
                    : QStringLiteral("导出完毕：%1 页，每页一个图片文件，%2 到 %3")
                          .arg(names.size())
                          .arg(QDir::toNativeSeparators(names.first()),
                               QFileInfo(names.last()).fileName()));
}

void TReportPreview::exportJpeg()
{
    exportImages("JPEG", QStringLiteral("JPEG图片 (*.jpg)"), QStringLiteral("jpg"));
}

void TReportPreview::exportBmp()
{
    exportImages("BMP", QStringLiteral("BMP图片 (*.bmp)"), QStringLiteral("bmp"));
}

void TReportPreview::exportXls()
{
    const QString path = ChooseSaveFile(this, QStringLiteral("Excel文件 (*.xls)"),
                                        QStringLiteral("xls"));
    // The workbook opens once it is written, where the user goes on with it.
    if (!path.isEmpty() && exportXlsTo(path))
        OpenDocument(path);
}

namespace {
// Shared by the three exports as the message for a stop.
const QString ExportStopped = QStringLiteral("导出已取消，没有保存文件。");
}

bool TReportPreview::exportPdfTo(const QString &path)
{
    QString error;
    bool ok = false;
    {
        OutputProgress progress(this, QStringLiteral("正在导出PDF文件"), QStringLiteral("页"));
        ok = WriteReportPdf(m_document, path, &error, progress.hook());
    }
    return finishOutput(ok, error, ExportStopped);
}

bool TReportPreview::exportImagesTo(const QString &path, const char *format)
{
    QString error;
    bool ok = false;
    {
        OutputProgress progress(this, QStringLiteral("正在导出图片"), QStringLiteral("页"));
        // Images are written at ImageDpi, 150 dots per inch.
        ok = WriteReportImages(m_document, path, format, ImageDpi, nullptr, &error,
                               progress.hook());
    }
    return finishOutput(ok, error, ExportStopped);
}

bool TReportPreview::exportXlsTo(const QString &path)
{
    QString error;
    bool ok = false;
    {
        // For Excel, the progress counts rows, not pages.
        OutputProgress progress(this, QStringLiteral("正在导出Excel文件"), QStringLiteral("行"));
        ok = WriteReportXls(m_document, path, &error, progress.hook());
    }
    return finishOutput(ok, error, ExportStopped);
}

// The wait cursor is held in a unique_ptr so that each way out can end it at the right moment.
void ShowReportPreview(QWidget *parent, const ReportLayout &layout, const ReportData &data)
{
    // Laying out a year's pages takes seconds: the wait cursor shows until the preview is on
    // the screen.
    auto wait = std::make_unique<WaitCursor>();
    TReportPreview preview(layout, data, parent);
    // A template that cannot print says why instead of showing empty pages.
    if (!preview.document().error.isEmpty()) {
        wait.reset();
        ShowMessage(preview.document().error);
        return;
    }
    if (s_previewHook) {
        wait.reset();
        // The test hook receives the built preview in place of the modal loop; the cursor ends
        // first.
        s_previewHook(preview);
        return;
    }
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The first turn of the preview's own event loop comes after it has been shown and its
    // page painted.
    QTimer::singleShot(0, &preview, [&wait] { wait.reset(); });
    preview.exec();
}

bool EditReportPageSetup(QWidget *parent, ReportPageSetup *setup)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ReportPageSetup"));
    dialog.setWindowTitle(QStringLiteral("页面设置"));

    // Widgets are children of the dialog on the stack and are destroyed with it when this function
    // returns.
    auto *cbPaper = new QComboBox(&dialog);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    // A paper not among these five leaves the combo box on its first item, A4, which QComboBox
    // selects when the first item is added.
    for (ReportPaper p : {ReportPaper::A4, ReportPaper::B5, ReportPaper::A5, ReportPaper::A3,
                          ReportPaper::Letter}) {
        cbPaper->addItem(ReportPaperCaption(p), int(p));
        if (p == setup->paper)
            cbPaper->setCurrentIndex(cbPaper->count() - 1);
    }
    auto *cbOrientation = new QComboBox(&dialog);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    cbOrientation->setCurrentIndex(setup->landscape ? 1 : 0);
    auto margin = [&](const char *name, double value) {
        auto *e = new QDoubleSpinBox(&dialog);
        e->setObjectName(QString::fromLatin1(name));
        e->setRange(0, 80);
        e->setDecimals(1);
        e->setSuffix(QStringLiteral(" 毫米"));
        e->setValue(value);
        return e;
    };
    QDoubleSpinBox *edTop = margin("edTop", setup->topMargin);
    QDoubleSpinBox *edBottom = margin("edBottom", setup->bottomMargin);
    QDoubleSpinBox *edLeft = margin("edLeft", setup->leftMargin);
    QDoubleSpinBox *edRight = margin("edRight", setup->rightMargin);
    auto *cbColumns = new QComboBox(&dialog);
    cbColumns->setObjectName(QStringLiteral("cbColumns"));
    cbColumns->addItems({QStringLiteral("1 栏"), QStringLiteral("2 栏")});
    // Any column count other than 2 shows as 1 column; accepting stores the index plus 1.
    cbColumns->setCurrentIndex(setup->columns == 2 ? 1 : 0);
    QDoubleSpinBox *edGap = margin("edGap", setup->columnGap);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("纸张"), cbPaper);
    form->addRow(QStringLiteral("方向"), cbOrientation);
    form->addRow(QStringLiteral("上边距"), edTop);
    form->addRow(QStringLiteral("下边距"), edBottom);
    form->addRow(QStringLiteral("左边距"), edLeft);
    form->addRow(QStringLiteral("右边距"), edRight);
    form->addRow(QStringLiteral("分栏"), cbColumns);
    form->addRow(QStringLiteral("栏间距"), edGap);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    for (QAbstractButton *b : buttons->buttons())
        GateButton(b);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Changes go into a copy, and setup is written only after the dialog is accepted.
    ReportPageSetup chosen = *setup;
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        chosen.paper = ReportPaper(cbPaper->currentData().toInt());
        chosen.landscape = cbOrientation->currentIndex() == 1;
        chosen.topMargin = edTop->value();
        chosen.bottomMargin = edBottom->value();
        chosen.leftMargin = edLeft->value();
        chosen.rightMargin = edRight->value();
        chosen.columns = cbColumns->currentIndex() + 1;
        chosen.columnGap = edGap->value();
        // A page needs room for its text between the margins.
        const QSizeF size = chosen.pageSize();
        // Example: a page 148 mm high with margins of 80 and 50 leaves 18 mm, under 20, so the
        // message shows and the dialog stays open for new margins.
        if (chosen.columnWidth() < 20
            || size.height() - chosen.topMargin - chosen.bottomMargin < 20) {
            ShowMessage(QStringLiteral("页边距太大，纸张上没有地方打印了，请减小页边距。"));
            return;
        }
        dialog.accept();
    });
    // Cancel or closing leaves setup as it was and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *setup = chosen;
    return true;
}

// Install before opening a preview; an empty function restores the modal preview.
void SetReportPreviewHookForTest(std::function<void(TReportPreview &preview)> hook)
{
    s_previewHook = std::move(hook);
}

// An empty function goes back to the system's printer list.
void SetPrinterNamesHookForTest(std::function<QStringList()> hook)
{
    s_printerNamesHook = std::move(hook);
}
