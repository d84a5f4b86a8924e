// riridivu - piece-rate and hourly wage program
#include "reportdesigner.h"
#include "reportpreview.h"

#include <common/buttonrow.h>
#include <common/clickgate.h>
#include <common/messages.h>
#include <data/stagedfiles.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Once more than this many full layout copies are held, beginChange drops the oldest one, so undo
// reaches back at most 100 changes.
constexpr int UndoLimit = 100;
// Tree rows store their index into m_bands under this role; item rows store it too, so that both
// kinds of row resolve to a band.
constexpr int BandRole = Qt::UserRole;
// Under this role an item row stores its index in the band's item list, and a band row stores -1;
// currentItemIndex depends on that -1.
constexpr int ItemRole = Qt::UserRole + 1;

// Because the hook is a function-local static, it exists before its first use. When it is set,
// EditReportTemplate passes the built designer to it instead of running the dialog.
std::function<void(TReportDesigner &)> &designerHook()
{
    static std::function<void(TReportDesigner &)> hook;
    return hook;
}

// Sets the order of the paper combo. Each entry also carries int(paper) as item data, and
// loadPageEditors matches on that data, so reordering changes only the display.
const ReportPaper Papers[] = {ReportPaper::A4, ReportPaper::B5, ReportPaper::A5, ReportPaper::A3,
                              ReportPaper::Letter};

// Builds a millimetre spin box with a range of 0 to max, one decimal and a step of 0.5. Keyboard
// tracking is off, so valueChanged fires when the user commits a typed number, not on each
// keystroke.
QDoubleSpinBox *mmSpin(QWidget *parent, const char *name, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setDecimals(1);
    s->setRange(0, max);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" 毫米"));
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

/// The preview pane: one page of the designer's document, fitted to the pane's width.
class ReportDesignerPreview : public QWidget
{
public:
    explicit ReportDesignerPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("PreviewView"));
    }

    // The page index is clamped, so an out-of-range spin value still shows a real page. The scale
    // fills the given width minus both margins and is never below 1 dot per mm. For example, width
    // 600 on A4 (210 × 297 mm) gives (600 − 16) / 210 ≈ 2.78 dots/mm and a height of round(297 ×
    // 2.78) + 16 = 842.
    void showPage(const ReportDocument *document, int page, int width)
    {
        m_document = document;
        m_page = qBound(0, page, document->pageCount() - 1);
        const QSizeF mm = document->pageSize();
        m_dotsPerMm = qMax(1.0, (width - 2.0 * Margin) / mm.width());
        setFixedSize(width, qRound(mm.height() * m_dotsPerMm) + 2 * Margin);
        update();
    }

protected:
    // Until showPage is first called, only the grey background is drawn.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!m_document)
            return;
        const QRect page(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin);
        p.fillRect(page, Qt::white);
        // Translating to the page's corner lets PaintReportPage draw in page coordinates, scaled
        // by m_dotsPerMm.
        p.translate(page.topLeft());
        PaintReportPage(p, *m_document, m_page, m_dotsPerMm);
    }

private:
    // The width of the grey border on each side, in pixels. showPage subtracts it twice from the
    // width and adds it twice to the height.
    static constexpr int Margin = 8;
    const ReportDocument *m_document = nullptr;
    int m_page = 0;
    double m_dotsPerMm = 2;
};

// The dialog is built even when loading fails, so that the error can be shown. In that case the
// editors stay disabled and Save can never overwrite the template.
TReportDesigner::TReportDesigner(const QString &templatePath, const ReportData &data,
                                 QWidget *parent)
    : QDialog(parent)
    , m_path(templatePath)
    , m_data(data)
{
    setObjectName(QStringLiteral("TReportDesigner"));
    QString error;
    // If the loader gives no message, a generic one naming the path is used in its place.
    if (!LoadReportTemplate(templatePath, &m_layout, &error))
        m_loadError = error.isEmpty() ? QStringLiteral("报表模板无法读取：%1").arg(templatePath)
                                      : error;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(m_layout.name.isEmpty()
                                                         ? templatePath : m_layout.name));
    buildUi();
    // collectBands keeps pointers into m_layout, so it must run after loading has filled the
    // layout and before the tree is built from those pointers.
    collectBands();
    rebuildTree(0, -1);
    loadPageEditors();
    refreshPreview();
    // Disabling the entries of m_editing also disables every widget inside those group boxes,
    // because disabled parents disable their children.
    if (!loaded()) {
        m_btnSave->setEnabled(false);
        for (QWidget *w : m_editing)
            w->setEnabled(false);
        m_lblStatus->setText(m_loadError + QStringLiteral("\n模板不会被覆盖。"));
    }
    FitToScreen(this, QSize(1280, 800));
}

TReportDesigner::~TReportDesigner() = default;

QString TReportDesigner::backupPath(const QString &templatePath)
{
    // Each template has one backup, "<path>.bak", for example "pay.rpt" → "pay.rpt.bak". Each
    // successful save replaces it.
    return templatePath + QStringLiteral(".bak");
}

void TReportDesigner::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    root->addWidget(splitter, 1);

    // Left: the bands and their items.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(left);
    m_tree->setObjectName(QStringLiteral("treeBands"));
    m_tree->setHeaderLabels({QStringLiteral("报表区域与项目")});
    m_tree->setMinimumWidth(260);
    leftLayout->addWidget(m_tree, 1);
    auto *addRow = new QGridLayout;
    // Each row gives a button's objectName, caption and slot. The loop places the buttons two to a
    // row: n = 0 → (0,0), 1 → (0,1), 2 → (1,0), 3 → (1,1).
    const struct
    {
        const char *name;
        const char *caption;
        void (TReportDesigner::*slot)();
    } actions[] = {
        {"btnAddLabel", "添加文本", &TReportDesigner::addLabel},
        {"btnAddField", "添加字段", &TReportDesigner::addField},
        {"btnAddLine", "添加线条", &TReportDesigner::addLine},
        {"btnDelete", "删除项目", &TReportDesigner::deleteItem},
    };
    int n = 0;
    for (const auto &a : actions) {
        QPushButton *b = MakeButton(left, a.name, QString::fromUtf8(a.caption));
        connect(b, &QPushButton::clicked, this, a.slot);
        addRow->addWidget(b, n / 2, n % 2);
        m_editing << b;
        ++n;
    }
    leftLayout->addLayout(addRow);
    // rebuildTree sets m_loading while it clears and fills the tree. During that time
    // selectionChanged returns at once.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });

    // Middle: properties of the item, its band and the page.
    auto *middle = new QWidget(splitter);
    auto *midLayout = new QVBoxLayout(middle);
    midLayout->setContentsMargins(0, 0, 0, 0);

    m_itemBox = new QGroupBox(QStringLiteral("项目属性"), middle);
    auto *itemForm = new QFormLayout(m_itemBox);
    m_lblKind = new QLabel(m_itemBox);
    m_lblKind->setObjectName(QStringLiteral("lblKind"));
    itemForm->addRow(QStringLiteral("类型："), m_lblKind);
    m_edText = new QLineEdit(m_itemBox);
    m_edText->setObjectName(QStringLiteral("edText"));
    m_edText->setToolTip(QStringLiteral("[字段名]、[period]、[Page]、[Pages]、[Date] 在打印时替换"));
    itemForm->addRow(QStringLiteral("文本："), m_edText);
    m_cbField = new QComboBox(m_itemBox);
    m_cbField->setObjectName(QStringLiteral("cbField"));
    // Editable with NoInsert: the user can type a field name that is not listed, but typed names
    // are never added to the list.
    m_cbField->setEditable(true);
    m_cbField->setInsertPolicy(QComboBox::NoInsert);
    itemForm->addRow(QStringLiteral("字段："), m_cbField);
    m_cbFormat = new QComboBox(m_itemBox);
    m_cbFormat->setObjectName(QStringLiteral("cbFormat"));
    m_cbFormat->setEditable(true);
    m_cbFormat->setInsertPolicy(QComboBox::NoInsert);
    // The empty first entry stands for no display format.
    m_cbFormat->addItems({QString(), QStringLiteral("0"), QStringLiteral("0.00"),
                          QStringLiteral("0.00000"), QStringLiteral("#,##0.00"),
                          QStringLiteral("yyyy-MM-dd"), QStringLiteral("G")});
    itemForm->addRow(QStringLiteral("显示格式："), m_cbFormat);
    m_spX = mmSpin(m_itemBox, "spX", 1000);
    m_spY = mmSpin(m_itemBox, "spY", 1000);
    m_spW = mmSpin(m_itemBox, "spW", 1000);
    m_spH = mmSpin(m_itemBox, "spH", 1000);
    auto *pos = new QGridLayout;
    pos->addWidget(new QLabel(QStringLiteral("左"), m_itemBox), 0, 0);
    pos->addWidget(m_spX, 0, 1);
    pos->addWidget(new QLabel(QStringLiteral("上"), m_itemBox), 0, 2);
    pos->addWidget(m_spY, 0, 3);
    pos->addWidget(new QLabel(QStringLiteral("宽"), m_itemBox), 1, 0);
    pos->addWidget(m_spW, 1, 1);
    pos->addWidget(new QLabel(QStringLiteral("高"), m_itemBox), 1, 2);
    pos->addWidget(m_spH, 1, 3);
    itemForm->addRow(QStringLiteral("位置："), pos);
    m_spFontSize = new QDoubleSpinBox(m_itemBox);
    m_spFontSize->setObjectName(QStringLiteral("spFontSize"));
    m_spFontSize->setRange(0, 72);
    m_spFontSize->setDecimals(1);
    // A size of 0 is shown as "默认" through the special value text, so 0 means the layout's default
    // size.
    m_spFontSize->setSpecialValueText(QStringLiteral("默认"));
    m_spFontSize->setSuffix(QStringLiteral(" 磅"));
    m_spFontSize->setKeyboardTracking(false);
    m_chkBold = new QCheckBox(QStringLiteral("粗体"), m_itemBox);
    m_chkBold->setObjectName(QStringLiteral("chkBold"));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_spFontSize, 1);
    fontRow->addWidget(m_chkBold);
    // Empty: the layout's font. A family not installed here is kept as typed, for the
    // machine that prints.
    m_cbFontFamily = new QComboBox(m_itemBox);
    m_cbFontFamily->setObjectName(QStringLiteral("cbFontFamily"));
    m_cbFontFamily->setEditable(true);
    m_cbFontFamily->setInsertPolicy(QComboBox::NoInsert);
    m_cbFontFamily->addItem(QString());
    m_cbFontFamily->addItems(QFontDatabase::families());
    m_cbFontFamily->lineEdit()->setPlaceholderText(QStringLiteral("默认"));
    itemForm->addRow(QStringLiteral("字体："), m_cbFontFamily);
    itemForm->addRow(QStringLiteral("字号："), fontRow);
    m_cbAlign = new QComboBox(m_itemBox);
    m_cbAlign->setObjectName(QStringLiteral("cbAlign"));
    // The item data is the Qt horizontal alignment flag as an int. itemEdited reads it back and
    // ORs in AlignVCenter.
    m_cbAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_cbAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_cbAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    itemForm->addRow(QStringLiteral("对齐："), m_cbAlign);
    m_edBorders = new QLineEdit(m_itemBox);
    m_edBorders->setObjectName(QStringLiteral("edBorders"));
    m_edBorders->setPlaceholderText(QStringLiteral("L左 T上 R右 B下，如 LTRB"));
    itemForm->addRow(QStringLiteral("边框："), m_edBorders);
    midLayout->addWidget(m_itemBox);

    m_bandBox = new QGroupBox(QStringLiteral("区域属性"), middle);
    auto *bandForm = new QFormLayout(m_bandBox);
    m_spBandHeight = mmSpin(m_bandBox, "spBandHeight", 500);
    bandForm->addRow(QStringLiteral("高度："), m_spBandHeight);
    m_chkRepeat = new QCheckBox(QStringLiteral("每页重复打印"), m_bandBox);
    m_chkRepeat->setObjectName(QStringLiteral("chkRepeat"));
    bandForm->addRow(QString(), m_chkRepeat);
    m_cbGroupField = new QComboBox(m_bandBox);
    m_cbGroupField->setObjectName(QStringLiteral("cbGroupField"));
    m_cbGroupField->setEditable(true);
    m_cbGroupField->setInsertPolicy(QComboBox::NoInsert);
    auto *btnAddGroup = new QPushButton(QStringLiteral("添加分组"), m_bandBox);
    btnAddGroup->setObjectName(QStringLiteral("btnAddGroup"));
    auto *btnRemoveGroup = new QPushButton(QStringLiteral("删除分组"), m_bandBox);
    btnRemoveGroup->setObjectName(QStringLiteral("btnRemoveGroup"));
    // These two buttons are not added to m_editing; disabling m_bandBox disables them with it.
    for (QPushButton *b : {btnAddGroup, btnRemoveGroup}) {
        b->setAutoDefault(false);
        GateButton(b);
    }
    connect(btnAddGroup, &QPushButton::clicked, this, &TReportDesigner::addGroup);
    connect(btnRemoveGroup, &QPushButton::clicked, this, &TReportDesigner::removeGroup);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(m_cbGroupField, 1);
    groupRow->addWidget(btnAddGroup);
    groupRow->addWidget(btnRemoveGroup);
    bandForm->addRow(QStringLiteral("分组字段："), groupRow);
    midLayout->addWidget(m_bandBox);

    auto *pageBox = new QGroupBox(QStringLiteral("页面设置"), middle);
    auto *pageForm = new QFormLayout(pageBox);
    m_cbPaper = new QComboBox(pageBox);
    m_cbPaper->setObjectName(QStringLiteral("cbPaper"));
    for (ReportPaper p : Papers)
        m_cbPaper->addItem(ReportPaperCaption(p), int(p));
    m_chkLandscape = new QCheckBox(QStringLiteral("横向"), pageBox);
    m_chkLandscape->setObjectName(QStringLiteral("chkLandscape"));
    auto *paperRow = new QHBoxLayout;
    paperRow->addWidget(m_cbPaper, 1);
    paperRow->addWidget(m_chkLandscape);
    pageForm->addRow(QStringLiteral("纸张："), paperRow);
    const char *marginNames[] = {"spMarginLeft", "spMarginTop", "spMarginRight",
                                 "spMarginBottom"};
    const char *marginCaptions[] = {"左", "上", "右", "下"};
    auto *margins = new QGridLayout;
    // The i/2 row and (i%2)*2 column put left and top on row 0 and right and bottom on row 1. Each
    // label sits in the column just before its spin box.
    for (int i = 0; i < 4; ++i) {
        m_spMargins[i] = mmSpin(pageBox, marginNames[i], 100);
        margins->addWidget(new QLabel(QString::fromUtf8(marginCaptions[i]), pageBox), i / 2,
                           (i % 2) * 2);
        margins->addWidget(m_spMargins[i], i / 2, (i % 2) * 2 + 1);
    }
    pageForm->addRow(QStringLiteral("页边距："), margins);
    midLayout->addWidget(pageBox);
    midLayout->addStretch(1);

    m_editing << m_itemBox << m_bandBox << pageBox;

    // Right: the preview on the current data, and what the data lacks.
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("预览 第"), right));
    // The spin box counts pages from 1. fitPreview passes value − 1 to showPage.
    m_spPage = new QSpinBox(right);
    m_spPage->setObjectName(QStringLiteral("spPreviewPage"));
    m_spPage->setMinimum(1);
    pageRow->addWidget(m_spPage);
    m_lblPages = new QLabel(right);
    pageRow->addWidget(m_lblPages);
    pageRow->addStretch(1);
    rightLayout->addLayout(pageRow);
    auto *scroll = new QScrollArea(right);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("PreviewScroll"));
    // The preview keeps the fixed size that showPage sets, so a long page scrolls vertically
    // instead of being squeezed.
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_preview = new ReportDesignerPreview(scroll);
    scroll->setWidget(m_preview);
    rightLayout->addWidget(scroll, 1);
    m_lblWarnings = new QLabel(right);
    m_lblWarnings->setObjectName(QStringLiteral("lblWarnings"));
    m_lblWarnings->setWordWrap(true);
    m_lblWarnings->setStyleSheet(QStringLiteral("color: #b00000;"));
    rightLayout->addWidget(m_lblWarnings);
    // Each page change re-renders the whole report through refreshPreview.
    connect(m_spPage, &QSpinBox::valueChanged, this, [this] { refreshPreview(); });

    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 2);
    // With stretch 2:2:5, most extra width goes to the preview pane.
    splitter->setStretchFactor(2, 5);
    splitter->setSizes({280, 360, 640});

    // Bottom: status and the dialog's buttons.
    auto *bottom = new QHBoxLayout;
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    bottom->addWidget(m_lblStatus, 1);
    m_btnUndo = new QPushButton(QStringLiteral("撤销"), this);
    m_btnUndo->setObjectName(QStringLiteral("btnUndo"));
    m_btnUndo->setShortcut(QKeySequence::Undo);
    m_btnUndo->setEnabled(false);
    m_btnSave = new QPushButton(QStringLiteral("保存"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {m_btnUndo, m_btnSave, btnClose}) {
        b->setAutoDefault(false);
        GateButton(b);
        bottom->addWidget(b);
    }
    connect(m_btnUndo, &QPushButton::clicked, this, &TReportDesigner::undo);
    connect(m_btnSave, &QPushButton::clicked, this, [this] { save(); });
    // Close goes through the overridden reject, which offers to save unsaved changes.
    connect(btnClose, &QPushButton::clicked, this, &TReportDesigner::reject);
    root->addLayout(bottom);

    // Every editor writes through to the layout at once; the preview follows.
    connect(m_edText, &QLineEdit::textEdited, this,
            [this] { itemEdited(QStringLiteral("text")); });
    // The combo boxes emit currentTextChanged even when loadEditors fills them from code, so
    // itemEdited relies on m_loading to ignore those changes. The line edits use textEdited, which
    // fires only on user edits.
    connect(m_cbField, &QComboBox::currentTextChanged, this,
            [this] { itemEdited(QStringLiteral("field")); });
    connect(m_cbFormat, &QComboBox::currentTextChanged, this,
            [this] { itemEdited(QStringLiteral("format")); });
    connect(m_cbFontFamily, &QComboBox::currentTextChanged, this,
            [this] { itemEdited(QStringLiteral("fontFamily")); });
    connect(m_edBorders, &QLineEdit::textEdited, this,
            [this] { itemEdited(QStringLiteral("borders")); });
    // Each spin box passes its objectName as the key. "spFontSize" sets the font size; "spX",
    // "spY", "spW" and "spH" fall through to the branch that rebuilds the rect.
    for (QDoubleSpinBox *s : {m_spX, m_spY, m_spW, m_spH, m_spFontSize})
        connect(s, &QDoubleSpinBox::valueChanged, this,
                [this, s] { itemEdited(s->objectName()); });
    connect(m_chkBold, &QCheckBox::toggled, this, [this] { itemEdited(QStringLiteral("bold")); });
    connect(m_cbAlign, &QComboBox::currentIndexChanged, this,
            [this] { itemEdited(QStringLiteral("align")); });
    connect(m_spBandHeight, &QDoubleSpinBox::valueChanged, this, [this] { bandEdited(); });
    connect(m_chkRepeat, &QCheckBox::toggled, this, [this] { bandEdited(); });
    connect(m_cbPaper, &QComboBox::currentIndexChanged, this, [this] { pageEdited(); });
    connect(m_chkLandscape, &QCheckBox::toggled, this, [this] { pageEdited(); });
    for (QDoubleSpinBox *s : m_spMargins)
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { pageEdited(); });
}

// --- The tree -------------------------------------------------------------------------------

void TReportDesigner::collectLevel(ReportLevel &level, const QString &prefix)
{
    // Lists one data level's bands in print order: header, group headers from outer to inner,
    // column header, detail, each child level indented by two spaces, group footers from inner to
    // outer, then footer. With groups A and B the order is header, head A, head B, …, foot B, foot
    // A, footer. Group bands carry their group index; all others carry -1.
    const QString src = prefix + QStringLiteral("数据“%1”").arg(level.source);
    m_bands.append({src + QStringLiteral(" 表头"), &level.header, &level, -1});
    for (int g = 0; g < level.groups.size(); ++g)
        m_bands.append({src + QStringLiteral(" 分组头“%1”").arg(level.groups[g].field),
                        &level.groups[g].header, &level, g});
    m_bands.append({src + QStringLiteral(" 栏目标题"), &level.columnHeader, &level, -1});
    m_bands.append({src + QStringLiteral(" 明细"), &level.detail, &level, -1});
    for (ReportLevel &child : level.children)
        collectLevel(child, prefix + QStringLiteral("  "));
    for (int g = int(level.groups.size()) - 1; g >= 0; --g)
        m_bands.append({src + QStringLiteral(" 分组尾“%1”").arg(level.groups[g].field),
                        &level.groups[g].footer, &level, g});
    m_bands.append({src + QStringLiteral(" 表尾"), &level.footer, &level, -1});
}

// Flattens the layout into m_bands, which holds raw pointers into m_layout. It must run again
// whenever m_layout is replaced or a groups list changes, because those pointers would then
// dangle.
void TReportDesigner::collectBands()
{
    m_bands.clear();
    m_bands.append({QStringLiteral("页眉"), &m_layout.pageHeader, nullptr, -1});
    m_bands.append({QStringLiteral("报表标题"), &m_layout.title, nullptr, -1});
    for (ReportLevel &level : m_layout.levels)
        collectLevel(level, QString());
    m_bands.append({QStringLiteral("报表合计"), &m_layout.summary, nullptr, -1});
    m_bands.append({QStringLiteral("页脚"), &m_layout.pageFooter, nullptr, -1});
}

QString TReportDesigner::itemCaption(const ReportItem &item) const
{
    // A line whose height is 0 or less is captioned as horizontal, and any other line as vertical.
    // An aggregate that is not Sum is captioned as a count.
    switch (item.kind) {
    case ReportItemKind::Text:
        return QStringLiteral("文本：%1").arg(item.text.isEmpty() ? QStringLiteral("（空）")
                                                                 : item.text);
    case ReportItemKind::Field:
        return QStringLiteral("字段：%1").arg(item.field);
    case ReportItemKind::Aggregate:
        return (item.aggregate == ReportAggregate::Sum ? QStringLiteral("合计：%1")
                                                       : QStringLiteral("计数：%1"))
            .arg(item.field);
    case ReportItemKind::Line:
        return item.rect.height() <= 0 ? QStringLiteral("横线") : QStringLiteral("竖线");
    }
    return QString();
}

void TReportDesigner::rebuildTree(int band, int item)
{
    // m_loading keeps clear() and the inserts from reaching selectionChanged while the rows are
    // still half built.
    m_loading = true;
    m_tree->clear();
    QTreeWidgetItem *select = nullptr;
    for (int b = 0; b < m_bands.size(); ++b) {
        const ReportBand &rb = *m_bands[b].band;
        auto *top = new QTreeWidgetItem(m_tree);
        // A band row shows its caption and height, for example "页眉（12毫米）".
        top->setText(0, QStringLiteral("%1（%2毫米）").arg(m_bands[b].caption)
                            .arg(rb.height));
        top->setData(0, BandRole, b);
        top->setData(0, ItemRole, -1);
        QFont f = top->font(0);
        f.setBold(true);
        top->setFont(0, f);
        // Passing item −1 selects the band row itself.
        if (b == band && item < 0)
            select = top;
        for (int i = 0; i < rb.items.size(); ++i) {
            auto *child = new QTreeWidgetItem(top);
            child->setText(0, itemCaption(rb.items[i]));
            child->setData(0, BandRole, b);
            child->setData(0, ItemRole, i);
            if (b == band && i == item)
                select = child;
        }
    }
    m_tree->expandAll();
    m_loading = false;
    // If the requested band or item no longer exists, the first band is selected instead.
    if (!select && m_tree->topLevelItemCount() > 0)
        select = m_tree->topLevelItem(0);
    m_tree->setCurrentItem(select);
    // This direct call fills the editors even when setting the current item emits no change
    // signal.
    loadEditors();
}

int TReportDesigner::currentBand() const
{
    const QTreeWidgetItem *c = m_tree->currentItem();
    // Returns −1 when no row is current. Both band and item rows carry a band index.
    return c ? c->data(0, BandRole).toInt() : -1;
}

int TReportDesigner::currentItemIndex() const
{
    const QTreeWidgetItem *c = m_tree->currentItem();
    return c ? c->data(0, ItemRole).toInt() : -1;
}

ReportItem *TReportDesigner::currentItem()
{
    const int b = currentBand();
    const int i = currentItemIndex();
    // Both indices are checked against the current lists. The returned pointer stays valid only
    // until that band's item list changes.
    if (b < 0 || b >= m_bands.size() || i < 0 || i >= m_bands[b].band->items.size())
        return nullptr;
    return &m_bands[b].band->items[i];
}

void TReportDesigner::selectItem(int band, int item)
{
    rebuildTree(band, item);
}

void TReportDesigner::selectionChanged()
{
    // Skips the reload that rebuildTree triggers while it rebuilds, because rebuildTree calls
    // loadEditors itself.
    if (m_loading)
        return;
    // A new selection starts a new undo step, even if the same item is selected again.
    m_lastKey.clear();
    loadEditors();
}

QStringList TReportDesigner::fieldChoices(const BandEntry &entry) const
{
    // The band's own table contributes bare field names; every other table contributes qualified
    // names. For example, own field "hours" plus field "name" of table "staff" gives ["hours",
    // "staff.name"]. A band outside any level gets only qualified names.
    QStringList own;
    QStringList others;
    const ReportTable *mine = entry.level ? m_data.table(entry.level->source) : nullptr;
    if (mine)
        own = mine->fields();
    for (const QString &name : m_data.tableNames()) {
        const ReportTable *t = m_data.table(name);
        if (!t || t == mine)
            continue;
        for (const QString &f : t->fields())
            others << name + QLatin1Char('.') + f;
    }
    return own + others;
}

void TReportDesigner::loadEditors()
{
    // While m_loading is set, the setValue and setText calls below do not write back into the
    // layout or add undo steps.
    m_loading = true;
    const int b = currentBand();
    const ReportItem *item = currentItem();
    m_itemBox->setEnabled(item && loaded());
    m_bandBox->setEnabled(b >= 0 && loaded());
    if (b >= 0) {
        const BandEntry &entry = m_bands[b];
        m_spBandHeight->setValue(entry.band->height);
        m_chkRepeat->setChecked(entry.band->repeat);
        const QStringList choices = fieldChoices(entry);
        m_cbField->clear();
        m_cbField->addItems(choices);
        m_cbGroupField->clear();
        if (entry.level) {
            if (const ReportTable *t = m_data.table(entry.level->source))
                m_cbGroupField->addItems(t->fields());
            // For a group header or footer, the combo shows that group's field even if it is not
            // among the listed fields.
            if (entry.group >= 0)
                m_cbGroupField->setEditText(entry.level->groups[entry.group].field);
        }
    }
    if (item) {
        static const char *const kinds[] = {"文本", "字段", "合计", "线条"};
        m_lblKind->setText(QString::fromUtf8(kinds[int(item->kind)]));
        const bool text = item->kind == ReportItemKind::Text;
        const bool line = item->kind == ReportItemKind::Line;
        m_edText->setEnabled(text);
        m_edText->setText(item->text);
        m_cbField->setEnabled(!text && !line);
        m_cbField->setEditText(item->field);
        m_cbFormat->setEnabled(!line);
        m_cbFormat->setEditText(item->format);
        m_spX->setValue(item->rect.x());
        m_spY->setValue(item->rect.y());
        m_spW->setValue(item->rect.width());
        m_spH->setValue(item->rect.height());
        m_cbFontFamily->setEnabled(!line);
        m_cbFontFamily->setEditText(item->font.family);
        m_spFontSize->setValue(item->font.size);
        m_chkBold->setChecked(item->font.bold);
        // Only the horizontal part is mapped: right → index 2, centred → 1, anything else → 0
        // (left).
        const Qt::Alignment h = item->align & Qt::AlignHorizontal_Mask;
        m_cbAlign->setCurrentIndex(h & Qt::AlignRight ? 2 : (h & Qt::AlignHCenter ? 1 : 0));
        m_edBorders->setText(item->borders);
    } else {
        m_lblKind->clear();
        m_edText->clear();
        m_cbField->setEditText(QString());
        m_cbFormat->setEditText(QString());
        m_cbFontFamily->setEditText(QString());
    }
    m_loading = false;
}

void TReportDesigner::loadPageEditors()
{
    // m_loading keeps pageEdited from treating these assignments as user changes.
    m_loading = true;
    const ReportPageSetup &p = m_layout.page;
    // If no entry matches the layout's paper, the combo keeps its previous selection.
    for (int i = 0; i < m_cbPaper->count(); ++i) {
        if (m_cbPaper->itemData(i).toInt() == int(p.paper))
            m_cbPaper->setCurrentIndex(i);
    }
    m_chkLandscape->setChecked(p.landscape);
    m_spMargins[0]->setValue(p.leftMargin);
    m_spMargins[1]->setValue(p.topMargin);
    m_spMargins[2]->setValue(p.rightMargin);
    m_spMargins[3]->setValue(p.bottomMargin);
    m_loading = false;
}

// --- Changes --------------------------------------------------------------------------------

void TReportDesigner::beginChange(const QString &key)
{
    // Successive edits with the same non-empty key share one snapshot. Typing "abc" into the text
    // of item 2 in band 3 (key "3/2/text") gives a single undo step. An empty key always takes a
    // new snapshot. The snapshot is taken before the caller changes anything.
    if (!key.isEmpty() && key == m_lastKey)
        return;
    m_undo.push_back(m_layout);
    if (int(m_undo.size()) > UndoLimit)
        m_undo.erase(m_undo.begin());
    m_lastKey = key;
}

void TReportDesigner::endChange(bool structural)
{
    // The Undo button is enabled from the stack's state. A structural change clears the key, so
    // the next edit always takes a fresh snapshot.
    m_modified = true;
    m_btnUndo->setEnabled(!m_undo.empty());
    if (structural)
        m_lastKey.clear();
    m_lblStatus->setText(QStringLiteral("已修改，未保存"));
    refreshPreview();
}

void TReportDesigner::itemEdited(const QString &key)
{
    // Ignores signals raised while the editors are being filled, and any edits when the template
    // did not load.
    if (m_loading || !loaded())
        return;
    ReportItem *item = currentItem();
    if (!item)
        return;
    // The key joins band, item and field, for example "3/2/spX". Edits to a different item or
    // field therefore never merge into one undo step.
    const QString itemKey =
        QStringLiteral("%1/%2/%3").arg(currentBand()).arg(currentItemIndex()).arg(key);
    beginChange(itemKey);
    // The pointer is fetched again after the snapshot. The first pointer was taken before the
    // layout was copied into m_undo. Fetching it again through non-const access lets implicitly
    // shared containers detach, so the write cannot reach the snapshot.
    item = currentItem();
    // Borders are uppercased, and every character other than L, T, R and B is dropped: "l t,b" →
    // "LTB".
    if (key == QLatin1String("text"))
        item->text = m_edText->text();
    else if (key == QLatin1String("field"))
        item->field = m_cbField->currentText().trimmed();
    else if (key == QLatin1String("format"))
        item->format = m_cbFormat->currentText();
    else if (key == QLatin1String("borders"))
        item->borders = m_edBorders->text().toUpper().remove(QRegularExpression(
            QStringLiteral("[^LTRB]")));
    else if (key == QLatin1String("fontFamily"))
        item->font.family = m_cbFontFamily->currentText().trimmed();
    else if (key == QLatin1String("bold"))
        item->font.bold = m_chkBold->isChecked();
    else if (key == QLatin1String("spFontSize"))
        item->font.size = m_spFontSize->value();
    else if (key == QLatin1String("align"))
        item->align = Qt::Alignment(m_cbAlign->currentData().toInt()) | Qt::AlignVCenter;
    else
        item->rect = QRectF(m_spX->value(), m_spY->value(), m_spW->value(), m_spH->value());
    // If both sides become positive, an edit of spH makes the line vertical (width 0). Any other
    // edit makes it horizontal (height 0). For example, setting the height of a 50×0 line to 5
    // turns it into a 0×5 line.
    if (item->kind == ReportItemKind::Line) {
        // A line is either across or down.
        if (item->rect.height() > 0 && item->rect.width() > 0) {
            if (key == QLatin1String("spH"))
                item->rect.setWidth(0);
            else
                item->rect.setHeight(0);
        }
    }
    // The tree shows the item's text or field.
    if (QTreeWidgetItem *c = m_tree->currentItem())
        c->setText(0, itemCaption(*item));
    // The tree row is renamed in place instead of rebuilt, which keeps the selection and the undo
    // merge key.
    endChange(false);
}

void TReportDesigner::bandEdited()
{
    if (m_loading || !loaded())
        return;
    // With no current band there is nothing to write.
    const int b = currentBand();
    if (b < 0)
        return;
    // A band taller than its page would print nothing at all: it is refused here.
    const double height = m_spBandHeight->value();
    // Only growth past the room is refused, with 1e-6 of tolerance. A band already taller than its
    // room can still be shrunk. For example, with room 250 and height 20, typing 260 is refused
    // and the spin box is reset silently under m_loading.
    const double room = ReportBandRoom(m_layout, *m_bands[b].band);
    if (height > m_bands[b].band->height && height > room + 1e-6) {
        ShowMessage(ReportBandOverflowText({m_bands[b].caption.trimmed(), height, room})
                    + QStringLiteral("\n高度没有改变。"));
        m_loading = true;
        m_spBandHeight->setValue(m_bands[b].band->height);
        m_loading = false;
        return;
    }
    // Height and the repeat flag are both written, whichever of them changed. Edits to the same
    // band merge into one undo step.
    beginChange(QStringLiteral("band/%1").arg(b));
    m_bands[b].band->height = m_spBandHeight->value();
    m_bands[b].band->repeat = m_chkRepeat->isChecked();
    QTreeWidgetItem *c = m_tree->currentItem();
    // The caption is on the top-level band row, so the loop walks up from an item row if one is
    // selected.
    while (c && c->parent())
        c = c->parent();
    if (c)
        c->setText(0, QStringLiteral("%1（%2毫米）").arg(m_bands[b].caption)
                          .arg(m_bands[b].band->height));
    endChange(false);
}

void TReportDesigner::pageEdited()
{
    if (m_loading || !loaded())
        return;
    // The new setup is tried on a copy first, so a refused setup never touches m_layout.
    ReportLayout changed = m_layout;
    ReportPageSetup &p = changed.page;
    p.paper = ReportPaper(m_cbPaper->currentData().toInt());
    p.landscape = m_chkLandscape->isChecked();
    p.leftMargin = m_spMargins[0]->value();
    p.topMargin = m_spMargins[1]->value();
    p.rightMargin = m_spMargins[2]->value();
    p.bottomMargin = m_spMargins[3]->value();
    // A paper or margins on which a band no longer fits are refused as well.
    const QList<ReportBandOverflow> overflows = ReportBandOverflows(changed);
    // Refused only when the new setup causes an overflow that the current one lacks. If bands
    // already overflow, page changes are still accepted, so the user can move toward a layout that
    // fits.
    if (!overflows.isEmpty() && ReportBandOverflows(m_layout).isEmpty()) {
        ShowMessage(QStringLiteral("这样设置页面，%1\n页面设置没有改变。")
                        .arg(ReportBandOverflowText(overflows.first())));
        loadPageEditors();
        return;
    }
    // Successive page edits merge into one undo step.
    beginChange(QStringLiteral("page"));
    m_layout.page = p;
    endChange(false);
}

void TReportDesigner::addItem(const ReportItem &proto)
{
    if (!loaded())
        return;
    int b = currentBand();
    if (b < 0) {
        ShowMessage(QStringLiteral("请先选择要添加项目的报表区域。"));
        return;
    }
    // An empty key always takes a new snapshot.
    beginChange();
    ReportBand &band = *m_bands[b].band;
    ReportItem item = proto;
    // New items go below the band's last one, so they never hide what is there.
    double bottom = 0;
    for (const ReportItem &i : band.items)
        bottom = qMax(bottom, i.rect.bottom());
    // If the item fits below the lowest existing item, it moves there; otherwise it keeps its
    // prototype top. For example, in a 20 mm band whose items end at 6, a 6 mm label goes to 6–12.
    // In a 10 mm band it stays at 0–6.
    if (bottom + item.rect.height() <= band.height)
        item.rect.moveTop(bottom);
    // The band grows to contain the item; this growth is not checked against the page room.
    band.height = qMax(band.height, item.rect.bottom());
    band.items.append(item);
    const int index = int(band.items.size()) - 1;
    // The tree is rebuilt so that the new item is selected; endChange then refreshes the preview.
    rebuildTree(b, index);
    endChange(true);
}

void TReportDesigner::addLabel()
{
    // A 30 × 6 mm text label with placeholder text.
    addItem(ReportItem::label(QRectF(0, 0, 30, 6), QStringLiteral("文本")));
}

void TReportDesigner::addField()
{
    const int b = currentBand();
    QString field;
    if (b >= 0) {
        // The default is the first choice, which is the band's own first field when its table has
        // one. Otherwise it is the first qualified name, or empty when no table has fields.
        const QStringList choices = fieldChoices(m_bands[b]);
        if (!choices.isEmpty())
            field = choices.first();
    }
    addItem(ReportItem::dataField(QRectF(0, 0, 25, 6), field));
}

void TReportDesigner::addLine()
{
    addItem(ReportItem::hline(0, 0, 50));
}

void TReportDesigner::deleteItem()
{
    const int b = currentBand();
    const int i = currentItemIndex();
    if (!loaded() || b < 0 || i < 0) {
        ShowMessage(QStringLiteral("请先选择要删除的项目。"));
        return;
    }
    beginChange();
    m_bands[b].band->items.removeAt(i);
    // The same position is selected again, or the new last item. Deleting index 2 of 3 selects
    // index 1. Deleting the only item yields −1, so the band row is selected.
    rebuildTree(b, qMin(i, int(m_bands[b].band->items.size()) - 1));
    endChange(true);
}

void TReportDesigner::addGroup()
{
    const int b = currentBand();
    // Groups belong to data levels, so page, title and summary bands are refused.
    if (!loaded() || b < 0 || !m_bands[b].level) {
        ShowMessage(QStringLiteral("请先选择数据区域中的一个报表区域。"));
        return;
    }
    const QString field = m_cbGroupField->currentText().trimmed();
    if (field.isEmpty()) {
        ShowMessage(QStringLiteral("请选择分组字段。"));
        return;
    }
    beginChange();
    ReportLevel *level = m_bands[b].level;
    // The new group is appended last, making it the innermost grouping. Its header is 7 mm high
    // with a bold "[field]" label, and its footer starts at 0 mm.
    ReportGroup group;
    group.field = field;
    group.header.height = 7;
    group.header.items << ReportItem::label(QRectF(0, 0, 80, 7),
                                            QStringLiteral("[%1]").arg(field))
                              .withFont(0, true);
    group.footer.height = 0;
    level->groups.append(group);
    const int g = int(level->groups.size()) - 1;
    // Appending to groups adds two bands and can move the group storage, so the band list is
    // rebuilt before any entry is used.
    collectBands();
    int select = 0;
    // The first match is the new group's header, because headers are listed before footers.
    for (int i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].level == level && m_bands[i].group == g) {
            select = i;
            break;
        }
    }
    rebuildTree(select, -1);
    endChange(true);
}

void TReportDesigner::removeGroup()
{
    const int b = currentBand();
    // Only a group's header or footer band identifies the group to remove.
    if (!loaded() || b < 0 || m_bands[b].group < 0) {
        ShowMessage(QStringLiteral("请先选择要删除的分组的分组头或分组尾。"));
        return;
    }
    beginChange();
    // Removing the group also discards the items of its header and footer bands.
    m_bands[b].level->groups.removeAt(m_bands[b].group);
    collectBands();
    // The list is now two bands shorter, so the old index is clamped to the new last band.
    rebuildTree(qMin(b, int(m_bands.size()) - 1), -1);
    endChange(true);
}

void TReportDesigner::undo()
{
    if (m_undo.empty())
        return;
    // The band and item positions are read before the restore, so the same position is selected
    // again afterwards.
    const int b = currentBand();
    const int i = currentItemIndex();
    m_layout = std::move(m_undo.back());
    m_undo.pop_back();
    m_lastKey.clear();
    // The restored layout is a different object graph, so every pointer in m_bands must be
    // rebuilt.
    collectBands();
    rebuildTree(qMin(b, int(m_bands.size()) - 1), i);
    // The page editors are reloaded because the snapshot may hold a different page setup.
    loadPageEditors();
    m_btnUndo->setEnabled(!m_undo.empty());
    // The dialog stays marked as modified even if undo returns to the saved state.
    m_modified = true;
    m_lblStatus->setText(QStringLiteral("已撤销"));
    refreshPreview();
}

bool TReportDesigner::save()
{
    if (!loaded()) {
        ShowMessage(m_loadError + QStringLiteral("\n模板不会被覆盖。"));
        return false;
    }
    // The old file stays beside the new one, replacing an older backup only once it is
    // complete: a backup that fails keeps the older one.
    const QString backup = backupPath(m_path);
    // A missing template gets no backup, and the save proceeds directly.
    if (QFile::exists(m_path)) {
        QFile current(m_path);
        // Messages start with a line break. section(…, 1) keeps the text after the first break,
        // for example "\n无法读取报表模板文件" → "无法读取报表模板文件".
        QString why = QStringLiteral("\n无法读取报表模板文件");
        bool kept = false;
        if (current.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = current.readAll();
            StagedFiles staged;
            const int file = staged.add(backup, &why);
            if (file >= 0) {
                // A failed write is reported by the commit.
                staged.write(file, bytes);
                kept = staged.commit(&why);
            }
        }
        // If the backup fails, the save is abandoned and the template stays as it was.
        if (!kept) {
            ShowMessage(QStringLiteral("无法备份报表模板：%1\n%2")
                            .arg(backup, why.section(QLatin1Char('\n'), 1)));
            return false;
        }
    }
    QString error;
    if (!SaveReportTemplate(m_layout, m_path, &error)) {
        ShowMessage(error);
        return false;
    }
    // The modified flag is cleared only after SaveReportTemplate succeeds.
    m_modified = false;
    m_lblStatus->setText(QStringLiteral("已保存到 %1（原文件备份为 %2）").arg(m_path, backup));
    return true;
}

void TReportDesigner::reject()
{
    // Cancel keeps the dialog open. Yes saves, and the dialog stays open if the save fails. No
    // closes and discards the changes. QDialog also routes Escape through reject.
    if (m_modified && loaded()) {
        const int answer = MessageBox(QStringLiteral("报表模板已修改，是否保存？"),
                                      QStringLiteral("报表设计"), MsgButtons::YesNoCancel,
                                      MsgIcon::Question);
        if (answer == IdCancel)
            return;
        if (answer == IdYes && !save())
            return;
    }
    QDialog::reject();
}

// --- Preview --------------------------------------------------------------------------------

void TReportDesigner::refreshPreview()
{
    // The whole report is rendered again from the layout and data on each change.
    m_document = RenderReport(m_layout, m_data);
    const int pages = qMax(1, m_document.pageCount());
    {
        // The blocker stops a clamp from setMaximum from emitting valueChanged, which would call
        // refreshPreview again.
        const QSignalBlocker block(m_spPage);
        m_spPage->setMaximum(pages);
    }
    m_lblPages->setText(QStringLiteral("页，共 %1 页").arg(pages));
    fitPreview();
    // A render error replaces the list of empty items. Warnings are joined with "；".
    if (!m_document.error.isEmpty())
        m_lblWarnings->setText(m_document.error);
    else
        m_lblWarnings->setText(m_document.warnings.isEmpty()
                                   ? QString()
                                   : QStringLiteral("预览中为空的项目：")
                                         + m_document.warnings.join(QStringLiteral("；")));
}

void TReportDesigner::fitPreview()
{
    // The page takes the pane's width, so the layout reads without a zoom control.
    const int width = qMax(300, m_scroll->viewport()->width() - 4);
    // It runs on resize and show because the viewport's real width is known only once the dialog
    // is laid out. A 640-pixel viewport gives a 636-pixel page; the result is never below 300.
    m_preview->showPage(&m_document, m_spPage->value() - 1, width);
}

void TReportDesigner::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitPreview();
}

void TReportDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitPreview();
}

void EditReportTemplate(QWidget *parent, const QString &templatePath, const ReportData &data)
{
    // The dialog lives on the stack and is destroyed when this function returns.
    TReportDesigner designer(templatePath, data, parent);
    if (!designer.loaded()) {
        ShowMessage(designer.loadError());
        return;
    }
    // A test hook replaces exec, so the designer can be driven without a modal loop.
    if (designerHook()) {
        designerHook()(designer);
        return;
    }
    designer.setWindowState(designer.windowState() | Qt::WindowMaximized);
    designer.exec();
}

// Passing an empty function clears the hook, and dialogs run normally again.
void SetReportDesignerHookForTest(std::function<void(TReportDesigner &designer)> hook)
{
    designerHook() = std::move(hook);
}
