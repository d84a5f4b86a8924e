// riridivu - piece-rate and hourly wage program
#include "main.h"

#include "login.h"
#include "upgradewindow.h"
#include "workwindows.h"

#include <common/clickgate.h>
#include <common/clock.h>
#include <common/closeforms.h>
#include <common/desktop.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/backup.h>
#include <data/dbcopy.h>
#include <data/dbhouse.h>
#include <data/programfolder.h>
#include <data/stagedfiles.h>
#include <data/tglobal.h>
#include <wages/kqsz.h>

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The main window behind instance(). The constructor sets it, and the destructor clears it only if
// it still points at that window.
TFormmain *g_main = nullptr;

const QString NoRightMessage = QStringLiteral("您没有使用本功能的权限，请和管理员联系");
// The exit action's object name and its key in m_items. The item sits in the last menu, which
// rights do not govern, and has no window behind it, so it stays enabled before login.
const QString ExitItem = QStringLiteral("ifmessageboxhandlembiconquestionormbyesnoidyesthen1");

/// An MDI frame for one work window; tells the main window as soon as a close is accepted, so
/// the window's reference is free before the frame is actually deleted.
class WorkSubWindow : public QMdiSubWindow
{
public:
    // Set by openWorkWindow to remove the window's entry from m_open.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The base handler decides whether the close goes ahead. onClosed runs only for an
        // accepted close, so a work window that refuses to close keeps its entry in m_open.
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && onClosed)
            onClosed();
    }
};

} // namespace

TFormmain::TFormmain(QWidget *parent)
    : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(QStringLiteral("riridivu"));
    resize(1024, 720);

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    createNavigation();
    layout->addWidget(m_exPanel);

    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("Image1"));
    // In ObjectMode the gradient runs from the top-left (0,0) to the bottom-right (1,1) of the
    // area, whatever size the area has.
    QLinearGradient background(0, 0, 1, 1);
    background.setCoordinateMode(QGradient::ObjectMode);
    background.setColorAt(0, QColor(0x2c, 0x5d, 0x8a));
    background.setColorAt(1, QColor(0xb8, 0xd4, 0xea));
    m_mdi->setBackground(background);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    // Menus are created after the navigation panel. Both must exist before lockMenus runs
    // updateAvailability at the end of the constructor.
    createMenus();

    // Four panels, each 160 wide. Panels 0 and 2 hold captions; the login fills panel 1 with the
    // operator and panel 3 with the date.
    m_sb1 = new StatusPanels(4, 160, this);
    m_sb1->setObjectName(QStringLiteral("sb1"));
    m_sb1->setPanelText(0, QStringLiteral("当前操作员："));
    m_sb1->setPanelAlignment(0, Qt::AlignCenter);
    m_sb1->setPanelText(2, QStringLiteral("日期："));
    m_sb1->setPanelAlignment(2, Qt::AlignCenter);
    setStatusBar(m_sb1);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    // The login opens one second after FormShow starts the timer, once the window is on screen.
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TFormmain::Timer1Timer);

    // The help item is invisible; Qt fires no shortcut of an invisible action, so F1 gets its
    // own window-level shortcut.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TFormmain::N9Click);

    // Every ruled item starts disabled until a login applies grants.
    lockMenus();
}

TFormmain::~TFormmain()
{
    if (g_main == this)
        g_main = nullptr;
}

TFormmain *TFormmain::instance()
{
    return g_main;
}

// The registry is filled lazily on first use. registered is set before RegisterWorkWindows runs,
// so calls back into registerWorkWindow during registration return the registry without
// registering again.
QHash<QString, WorkWindowEntry> &TFormmain::workWindows()
{
    static QHash<QString, WorkWindowEntry> registry;
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterWorkWindows();
    }
    return registry;
}

void TFormmain::registerWorkWindow(const WorkWindowEntry &entry)
{
    // An entry with the same className replaces the earlier one.
    workWindows().insert(entry.className, entry);
    // When the main window exists, availability is recomputed, so the items of a newly registered
    // window become enabled.
    if (g_main)
        g_main->updateAvailability();
}

// --- Construction of the menu and the navigation panel ----------------------------------------

QAction *TFormmain::addItem(QMenu *menu, const QString &name, const QString &caption,
                            const QString &className, const QString &testedItem)
{
    // Each action is recorded in m_items by object name. menuItem and the rights check find it
    // there.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    menu->addAction(action);
    m_items.insert(name, action);
    // Items with an empty class name get no handler here; N14, N9 and the exit item are connected
    // by their callers.
    if (!className.isEmpty()) {
        m_itemWindow.insert(name, className);
        // When testedItem is set, openWorkWindow first checks that menu item's enabled state.
        connect(action, &QAction::triggered, this, [this, className, testedItem] {
            Guard([&] { openWorkWindow(className, testedItem); });
        });
    }
    return action;
}

void TFormmain::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The title action of each top menu gets the plain name, and the menu widget gets the name
    // plus "_menu". m_menus keeps their order, and updateAvailability relies on that order to
    // leave the last menu unruled.
    auto top = [&](const QString &name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name + QStringLiteral("_menu"));
        menu->menuAction()->setObjectName(name);
        m_items.insert(name, menu->menuAction());
        m_menus.append(menu);
        return menu;
    };
    auto separator = [&](QMenu *menu, const QString &name) {
        QAction *s = menu->addSeparator();
        s->setObjectName(name);
        // Unnamed separators are not recorded, so menuItem never finds them.
        if (!name.isEmpty())
            m_items.insert(name, s);
    };

    QMenu *m = top(QStringLiteral("m_jcsjgl"), QStringLiteral("基础数据管理"));
    addItem(m, QStringLiteral("s_zggx"), QStringLiteral("基础工序设置(可以不设置)"),
            QStringLiteral("TFormjzgxcx"));
    addItem(m, QStringLiteral("N2"), QStringLiteral("型号/名称/货号设置"), QStringLiteral("TFormhhgl"));
    addItem(m, QStringLiteral("s_sgkgx"), QStringLiteral("型号/名称工序设置"),
            QStringLiteral("TFormsgkgxcx"));
    addItem(m, QStringLiteral("s_rysz"), QStringLiteral("员工管理"), QStringLiteral("TFormygcx"));
    addItem(m, QStringLiteral("N15"), QStringLiteral("员工超产奖算法"), QStringLiteral("TFormccjegl"));
    addItem(m, QStringLiteral("s_dysj"), QStringLiteral("从Excel导入基础数据"),
            QStringLiteral("TFormdyzl"))
        ->setVisible(false);
    separator(m, QStringLiteral("N11"));
    addItem(m, QStringLiteral("N12"), QStringLiteral("导入计件工资数据"), QStringLiteral("TFormdrgz"));

    m = top(QStringLiteral("m_jjgzlr"), QStringLiteral("工资录入"));
    addItem(m, QStringLiteral("s_zgjjlr"), QStringLiteral("计件工资录入1(工序录入)"),
            QStringLiteral("TFormgzlr2"));
    addItem(m, QStringLiteral("N21"), QStringLiteral("计件工资录入2"), QStringLiteral("TFormsglr"));
    addItem(m, QStringLiteral("N5"), QStringLiteral("销售人员工资录入"), QStringLiteral("TFormxsgz"),
            QStringLiteral("N5"));
    addItem(m, QStringLiteral("N6"), QStringLiteral("行政人员工资录入"),
            QStringLiteral("TFormxzgzgl"), QStringLiteral("N6"));
    separator(m, QStringLiteral("N7"));
    addItem(m, QStringLiteral("N8"), QStringLiteral("计时工资录入"), QStringLiteral("TFormjsgzcx"));
    separator(m, QStringLiteral("N13"));
    // The attendance-parameter dialog first, then the attendance window.
    QAction *n14 = addItem(m, QStringLiteral("N14"), QStringLiteral("员工考勤录入"), QString());
    // N14 is mapped to its window by hand. updateAvailability can then still disable it when
    // TFormygkqcx is not built, although its click goes through N14Click.
    m_itemWindow.insert(n14->objectName(), QStringLiteral("TFormygkqcx"));
    connect(n14, &QAction::triggered, this, &TFormmain::N14Click);

    m = top(QStringLiteral("m_kkgl"), QStringLiteral("加班/扣款管理"));
    addItem(m, QStringLiteral("s_gzkk"), QStringLiteral("工资扣款录入"), QStringLiteral("TFormgzkk"));
    addItem(m, QStringLiteral("s_jblr"), QStringLiteral("加班工资录入"), QStringLiteral("TFormjbgzlr"));

    m = top(QStringLiteral("m_ggsz"), QStringLiteral("工资报表"));
    addItem(m, QStringLiteral("s_gzbb"), QStringLiteral("生成工资报表"), QStringLiteral("TFormgzsc"));

    m = top(QStringLiteral("m_czygl"), QStringLiteral("操作员管理"));
    addItem(m, QStringLiteral("s_czy"), QStringLiteral("编辑操作员"), QStringLiteral("Tuserfm"));
    addItem(m, QStringLiteral("s_czysqgl"), QStringLiteral("操作员授权管理"),
            QStringLiteral("Tyhsqglfm"));

    m = top(QStringLiteral("m_xtwh"), QStringLiteral("系统维护"));
    addItem(m, QStringLiteral("s_sjbf"), QStringLiteral("数据备份和恢复"), QStringLiteral("TFormxtbf"));
    separator(m, QStringLiteral("N3"));
    addItem(m, QStringLiteral("s_csh"), QStringLiteral("系统初始化"), QStringLiteral("TFormcsh"));

    m = top(QStringLiteral("About"), QStringLiteral("在线帮助"));
    QAction *help = addItem(m, QStringLiteral("N9"), QStringLiteral("软件操作帮助"), QString());
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setVisible(false);
    connect(help, &QAction::triggered, this, &TFormmain::N9Click);
    addItem(m, QStringLiteral("N4"), QStringLiteral("在线帮助"), QStringLiteral("TFormzxbz"));
    separator(m, QString());
    QAction *exit = addItem(m, ExitItem, QStringLiteral("退出"), QString());
    connect(exit, &QAction::triggered, this, &TFormmain::ExitClick);
}

void TFormmain::createNavigation()
{
    m_exPanel = new QFrame(this);
    m_exPanel->setObjectName(QStringLiteral("ExPanel1"));
    m_exPanel->setFrameShape(QFrame::StyledPanel);
    // 146 is the width of the unrolled panel; the roll button restores this same value.
    m_exPanel->setFixedWidth(146);
    auto *outer = new QVBoxLayout(m_exPanel);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto *header = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("导航向导"), m_exPanel);
    caption->setObjectName(QStringLiteral("ExPanel1Caption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto *roll = new QToolButton(m_exPanel);
    roll->setObjectName(QStringLiteral("ExPanel1Roll"));
    GateButton(roll);
    roll->setArrowType(Qt::LeftArrow);
    roll->setAutoRaise(true);
    header->addWidget(caption, 1);
    header->addWidget(roll);
    outer->addLayout(header);

    m_pcssz = new QWidget(m_exPanel);
    m_pcssz->setObjectName(QStringLiteral("Pcssz"));
    auto *buttons = new QVBoxLayout(m_pcssz);
    buttons->setContentsMargins(2, 4, 2, 4);
    buttons->setSpacing(4);
    outer->addWidget(m_pcssz, 1);

    // The panel rolls up sideways to leave the work windows the whole width.
    connect(roll, &QToolButton::clicked, this, [this, roll, caption] {
        // rolled is true when the buttons were visible. The click hides the buttons and the
        // caption, flips the arrow and shrinks the frame to the roll button's width plus 8. The
        // next click restores the 146.
        const bool rolled = m_pcssz->isVisible();
        m_pcssz->setVisible(!rolled);
        caption->setVisible(!rolled);
        roll->setArrowType(rolled ? Qt::RightArrow : Qt::LeftArrow);
        m_exPanel->setFixedWidth(rolled ? roll->sizeHint().width() + 8 : 146);
    });

    struct Nav
    {
        const char *name;
        const char *caption;
        const char *item;
        const char *window;
        bool visible;
    };
    // Each row holds an object name, a caption, the menu item whose rights govern the button
    // (empty for none), the window class and the initial visibility. Three rows share s_zgjjlr but
    // open different windows.
    static const Nav navs[] = {
        {"spSkinButton15", "型号/名称设置", "N2", "TFormhhgl", true},
        {"spSkinButton11", "型号工序设置", "s_sgkgx", "TFormsgkgxcx", true},
        {"spSkinButton13", "计件工资录入1", "s_zgjjlr", "TFormgzlr2", true},
        {"spSkinButton1", "加班工资录入", "s_jblr", "TFormjbgzlr", true},
        {"spSkinButton5", "扣款录入", "s_gzkk", "TFormgzkk", true},
        {"spSkinButton6", "生成计件工资", "s_gzbb", "TFormgzsc", true},
        {"spSkinButton4", "销售员工资录入", "N5", "TFormxsgz", true},
        {"spSkinButton7", "行政员工资录入", "N6", "TFormxzgzgl", true},
        {"spSkinButton8", "计时工资录入", "N8", "TFormjsgzcx", true},
        {"spSkinButton3", "员工所做工序汇总", "", "TFormygclhz", true},
        {"spSkinButton2", "车间产量汇总", "", "TFormcjclhz", true},
        {"spSkinButton10", "货号/名称产量", "", "TFormkhhzcx", true},
        {"spSkinButton9", "计件工资录入2", "N21", "TFormsglr", true},
        {"spSkinButton12", "计件工资录入3", "s_zgjjlr", "TFormgzlr3", true},
        {"spSkinButton14", "工资明细汇总查询", "s_zgjjlr", "TFormmthzcx", false},
    };
    for (const Nav &n : navs) {
        auto *b = new QPushButton(QString::fromUtf8(n.caption), m_pcssz);
        const QString name = QString::fromLatin1(n.name);
        const QString window = QString::fromLatin1(n.window);
        const QString item = QString::fromLatin1(n.item);
        b->setObjectName(name);
        b->setMinimumHeight(30);
        GateButton(b);
        b->setVisible(n.visible);
        buttons->addWidget(b);
        m_buttons.insert(name, b);
        m_buttonWindow.insert(name, window);
        // The governing item is passed as testedItem on click. updateAvailability also uses it to
        // require a login.
        m_buttonItem.insert(name, item);
        // A button with an empty item opens its window without a rights check.
        connect(b, &QPushButton::clicked, this, [this, window, item] {
            Guard([&] { openWorkWindow(window, item); });
        });
    }
    buttons->addStretch(1);
    for (const char *hint : {"提示:工资录入1和工资", "录入2用户选择一个适合", "自已录入方式就可以了！"}) {
        auto *label = new QLabel(QString::fromUtf8(hint), m_pcssz);
        label->setWordWrap(true);
        buttons->addWidget(label);
    }
}

QAction *TFormmain::menuItem(const QString &objectName) const
{
    // QHash::value returns null for an unknown name, so callers must test the result.
    return m_items.value(objectName);
}

QList<QAction *> TFormmain::topLevelItems() const
{
    QList<QAction *> items;
    for (QMenu *m : m_menus)
        items.append(m->menuAction());
    return items;
}

QPushButton *TFormmain::navButton(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

// --- Rights and availability ------------------------------------------------------------------

void TFormmain::lockMenus()
{
    m_loggedIn = false;
    m_grantAll = false;
    m_granted.clear();
    updateAvailability();
}

void TFormmain::applyGrants(const QStringList &items, bool everything)
{
    m_loggedIn = true;
    m_grantAll = everything;
    m_granted = items;
    updateAvailability();
}

void TFormmain::updateAvailability()
{
    const auto &registry = workWindows();
    // A window counts as built only when it is registered with a non-empty create function.
    auto built = [&](const QString &className) {
        const auto it = registry.constFind(className);
        return it != registry.constEnd() && bool(it->create);
    };
    // Rights cover the first six menus; the help menu is never subject to them.
    for (int i = 0; i < m_menus.size(); ++i) {
        QMenu *menu = m_menus.at(i);
        // Only the last menu in m_menus is unruled.
        const bool ruled = i < m_menus.size() - 1;
        for (QAction *a : menu->actions()) {
            const QString name = a->objectName();
            const QString window = m_itemWindow.value(name);
            bool enabled = true;
            // In a ruled menu, an item needs a login and either grantAll or its own name in
            // m_granted. An unnamed action can be enabled only through grantAll.
            if (ruled) {
                enabled = m_loggedIn
                    && (m_grantAll || (!name.isEmpty() && m_granted.contains(name)));
            }
            if (!a->isSeparator() && !m_itemWindow.contains(name) && ruled)
                enabled = false; // no window behind it yet
            // Applies to unruled items too. N4, for example, is disabled while TFormzxbz is not
            // built.
            if (!window.isEmpty() && !built(window))
                enabled = false;
            a->setEnabled(enabled);
        }
    }
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it) {
        const QString item = m_buttonItem.value(it.key());
        // A button needs its window to be built. A button tied to a menu item also needs a login;
        // that item's own grant is checked only at click time, by openWorkWindow.
        bool enabled = built(m_buttonWindow.value(it.key()));
        if (!item.isEmpty())
            enabled = enabled && m_loggedIn;
        it.value()->setEnabled(enabled);
    }
}

// --- Opening work windows ---------------------------------------------------------------------

QWidget *TFormmain::openInstance(const QString &className) const
{
    // QPointer reads null once the widget is destroyed, so a leftover entry counts as not open.
    return m_open.value(className).data();
}

bool TFormmain::openWorkWindow(const QString &className, const QString &testedItem)
{
    // The rights check reuses the menu item's enabled state. A missing or disabled item refuses
    // with the no-right message.
    if (!testedItem.isEmpty()) {
        QAction *item = menuItem(testedItem);
        if (!item || !item->isEnabled()) {
            ShowMessage(NoRightMessage);
            return false;
        }
    }
    const WorkWindowEntry entry = workWindows().value(className);
    // An unregistered class, or one without a create function, returns false without any message.
    if (!entry.create)
        return false;
    // A window marked closeOthers needs every other form closed first. If one of them refuses,
    // nothing opens.
    if (entry.closeOthers && !CloseOtherForms(this))
        return false;

    if (entry.kind == OpenKind::Dialog) {
        // While exec runs, the dialog is listed in m_open so openInstance can find it. The
        // QPointer reads null if the dialog was destroyed during exec, and deleting null does
        // nothing.
        QPointer<QWidget> dialog = entry.create(this);
        m_open.insert(className, dialog);
        if (auto *d = qobject_cast<QDialog *>(dialog.data()))
            d->exec();
        m_open.remove(className);
        delete dialog.data();
        return true;
    }

    // A non-dialog window that is already open is not opened a second time, and the call still
    // reports true.
    if (m_open.value(className))
        return true;
    // Created without a parent; setWidget places it in the frame.
    QWidget *w = entry.create(nullptr);
    auto *frame = new WorkSubWindow;
    frame->setWidget(w);
    // The frame deletes itself on close, together with its widget. onClosed has already removed
    // the m_open entry by then.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->onClosed = [this, className] { m_open.remove(className); };
    m_mdi->addSubWindow(frame);
    m_open.insert(className, w);
    frame->showMaximized();
    return true;
}

// --- Start, login and exit --------------------------------------------------------------------

void TFormmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs on the first show only, so the connection and the login happen once.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormmain::FormShow()
{
    QString error;
    Tdbhouse *house = Tdbhouse::instance();
    // A database made by an earlier version is upgraded on its first opening, which takes a
    // while on years of records: a window says so from its start.
    std::unique_ptr<TFormupgrade> upgrade;
    // The upgrade window is created on the first progress report, so a database that needs no
    // upgrade never shows it. reset() closes the window whether or not the connection succeeded.
    const auto progress = [&](qint64 done, qint64 total) {
        if (!upgrade)
            upgrade = std::make_unique<TFormupgrade>(this);
        upgrade->progress(done, total);
    };
    // A missing Tdbhouse instance counts as not connected.
    const bool connected = house && house->connectTo(DatabasePath(), &error, progress);
    upgrade.reset();
    if (!connected) {
        // m_dataError makes closeEvent skip the close-others check and FormClose skip the backup.
        // The login timer is never started.
        m_dataError = true;
        // The clerk reads the plain message; why the file could not be opened is for whoever
        // looks after the program.
        qWarning("riridivu: %s: %s", qUtf8Printable(DatabasePath()), qUtf8Printable(error));
        ShowMessage(QStringLiteral("data error"));
        return;
    }
    // A restore that was killed leaves its working file, the size of the database.
    RemoveStaleRestoreFiles();
    if (TGlobal *g = TGlobal::instance()) {
        // An empty automatic backup path defaults to the backup folder under the program folder
        // before the settings are saved.
        if (g->strautopath.isEmpty())
            g->strautopath = ProgramPath(QStringLiteral("backup"));
        // A settings file that cannot be written must not keep the operator from logging in.
        Guard([&] { g->Save(); });
    }
    // The login is deferred until the timer fires, after the main window has appeared.
    m_timer1->start();
}

void TFormmain::Timer1Timer()
{
    m_timer1->stop();
    bool ok = false;
    Guard([&] {
        // The QPointer makes ok false if the dialog was destroyed during exec.
        QPointer<Tloginfm> login = new Tloginfm(this);
        login->exec();
        ok = login && login->loggedIn();
        delete login.data();
    });
    // Unless the login dialog reports success, the main window closes.
    if (!ok)
        close();
}

void TFormmain::N14Click()
{
    Guard([this] {
        // The other work windows close first. If any refuses, the parameter dialog never appears.
        if (!CloseOtherForms(this))
            return;
        // Only a confirmed parameter dialog goes on to open the attendance window.
        if (ConfirmAttendanceParameters(this))
            openWorkWindow(QStringLiteral("TFormygkqcx"));
    });
}

void TFormmain::N9Click()
{
    // Both F1 and the hidden help item arrive here and open the manual folder under the program
    // folder.
    Guard([] { OpenFolder(ProgramPath(QStringLiteral("操作说明"))); });
}

void TFormmain::ExitClick()
{
    // close() returns false when closeEvent ignored the close. quit is then skipped and the
    // program keeps running.
    if (close())
        QCoreApplication::quit();
}

void TFormmain::closeEvent(QCloseEvent *event)
{
    // After a data error the other forms are not asked. Otherwise, a single form that refuses
    // cancels the whole exit.
    if (!m_dataError && !CloseOtherForms(this)) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFormmain::FormClose()
{
    // m_backedUp limits the exit copy to one run, even when close is reached a second time, for
    // example through ExitClick.
    if (m_dataError || m_backedUp)
        return;
    m_backedUp = true;
    // The copy fails silently: a full disk or a missing parent folder must not stop the exit.
    try {
        Tdbhouse *house = Tdbhouse::instance();
        // The path the connection actually opened is preferred; DatabasePath() is used only when
        // there is none.
        const QString db = house && !house->databasePath().isEmpty() ? house->databasePath()
                                                                      : DatabasePath();
        const TGlobal *g = TGlobal::instance();
        // An empty strautopath, or no TGlobal, falls back to the backup folder under the program
        // folder.
        const QString folder = g && !g->strautopath.isEmpty() ? g->strautopath
                                                               : ProgramPath(QStringLiteral("backup"));
        // The copy reads through the open connection, so the queries let go of their
        // results first; the connection closes after it.
        if (house)
            house->closeQueries();
        AutoBackup(db, folder);
        if (house)
            house->disconnect();
    } catch (...) {
    }
}

namespace {

/// The names of the exit copies of databaseName: a date and hour, then the file name.
QRegularExpression autoBackupNames(const QString &databaseName)
{
    // Exactly ten digits, then the database file name. The name is escaped, so for "wage.mdb" the
    // dot matches only a dot and "wagexmdb" is not taken.
    return QRegularExpression(QStringLiteral("^(\\d{10})")
                              + QRegularExpression::escape(databaseName) + QStringLiteral("$"));
}

} // namespace

bool TFormmain::AutoBackup(const QString &databasePath, const QString &typedFolder)
{
    // A relative folder is taken under the program folder, as the manual backup takes it.
    const QString folder = BackupFolderPath(typedFolder);
    namespace fs = std::filesystem;
    std::error_code ec;
    // encodeName turns the folder into the local file-name encoding that std::filesystem receives
    // here.
    const fs::path dir = fs::path(QFile::encodeName(folder).toStdString());
    if (!fs::is_directory(dir, ec))
        fs::create_directory(dir, ec); // one level only, as a parent that is missing stays so
    // If the folder is still not a directory, the backup returns false before anything is copied
    // or removed.
    if (!fs::is_directory(dir, ec))
        return false;
    // What killed exit copies left, of any hour, before the disk space is needed.
    RemoveStalePartFiles(folder, autoBackupNames(QFileInfo(databasePath).fileName()));
    // yyyyMMddHH gives the ten digits that autoBackupNames expects. Exits within the same hour
    // produce the same target name.
    const QString target = QDir(folder).filePath(Now().toString(QStringLiteral("yyyyMMddHH"))
                                                 + QFileInfo(databasePath).fileName());
    // Through the program's own connection while it is open on that file; the copy is one
    // consistent state even while another copy of the program writes to the file.
    const Tdbhouse *house = Tdbhouse::instance();
    // The copy goes through the connection only when the connection is open on the same file as
    // databasePath. Otherwise the file is copied directly.
    const bool copied = house && house->isConnected()
            && QFileInfo(house->databasePath()) == QFileInfo(databasePath)
        ? CopyDatabaseTo(target)
        : CopyDatabaseFileTo(databasePath, target);
    // Also after a failed copy: old copies may be what filled the disk.
    PruneAutoBackups(folder, QFileInfo(databasePath).fileName());
    return copied;
}

void TFormmain::PruneAutoBackups(const QString &folder, const QString &databaseName)
{
    // Only the exit copy's own names: a date and hour, then the database's file name. Their
    // names sort as their times do.
    const QRegularExpression ours = autoBackupNames(databaseName);
    QDir dir(folder);
    QStringList copies;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QRegularExpressionMatch m = ours.match(name);
        // The ten digits must also parse as a real date and hour. Ten nines, for example, give
        // month 99 and are not treated as a copy.
        if (m.hasMatch()
            && QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHH")).isValid())
            copies.append(name);
    }
    // The names are sorted oldest first, and removal starts at the front until KeptAutoBackups
    // remain. With two copies more than the limit, the two oldest go.
    for (qsizetype i = 0; i + KeptAutoBackups < copies.size(); ++i)
        dir.remove(copies.at(i));
}
