// riridivu - piece-rate and hourly wage program
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;
class QMenu;
class QPushButton;
class QTimer;
class QFrame;
class QWidget;
class StatusPanels;

/// How a menu item or navigation button opens what it opens.
enum class OpenKind { Window, Dialog };

/// A work window or dialog the main window can open, with the code that creates it. An entry
/// without a factory is not built yet: its menu item and buttons stay disabled.
struct WorkWindowEntry
{
    QString className;
    OpenKind kind = OpenKind::Window;
    bool closeOthers = true;
    std::function<QWidget *(QWidget *parent)> create;
};

/// The main window: menu, navigation panel, status bar, the MDI area of the work windows, the
/// login start and the automatic database copy at exit.
class TFormmain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormmain(QWidget *parent = nullptr);
    ~TFormmain() override;

    static TFormmain *instance();

    QMdiArea *mdiArea() const { return m_mdi; }
    StatusPanels *statusPanels() const { return m_sb1; }
    QAction *menuItem(const QString &objectName) const;
    QList<QAction *> topLevelItems() const;
    QPushButton *navButton(const QString &objectName) const;

    /// The registry of work windows by class name; later windows register their factories.
    static QHash<QString, WorkWindowEntry> &workWindows();
    static void registerWorkWindow(const WorkWindowEntry &entry);
    /// The open instance of a work window class, or nullptr.
    QWidget *openInstance(const QString &className) const;

    /// Opens by the opening rule: rights test of testedItem (when given), closing the other
    /// windows, then the window. Returns false when refused or when another window refused to
    /// close.
    bool openWorkWindow(const QString &className, const QString &testedItem = QString());

    /// Rights before any login: every item of the first six menus off.
    void lockMenus();
    /// Grants exactly these item names (all of them for the administrator) from the locked
    /// state; windows not built yet stay disabled.
    void applyGrants(const QStringList &items, bool everything);
    bool loggedIn() const { return m_loggedIn; }

    /// The copy made at exit, also used by the benchmark: folder + yyyyMMddHH + file name, a
    /// relative folder taken under the program folder. Keeps the KeptAutoBackups newest copies
    /// of that name pattern in the folder.
    static bool AutoBackup(const QString &databasePath, const QString &folder);
    static constexpr int KeptAutoBackups = 30;
    /// Removes all but the KeptAutoBackups newest exit copies of databaseName from folder;
    /// other files stay.
    static void PruneAutoBackups(const QString &folder, const QString &databaseName);
    bool databaseFailed() const { return m_dataError; }

    QTimer *loginTimer() const { return m_timer1; }

public slots:
    void Timer1Timer();
    void N9Click();
    /// "员工考勤录入": the attendance parameters, then the attendance window.
    void N14Click();
    void ExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createMenus();
    void createNavigation();
    void FormShow();
    void FormClose();
    void updateAvailability();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QString &className, const QString &testedItem = QString());

    QMdiArea *m_mdi = nullptr;
    StatusPanels *m_sb1 = nullptr;
    QFrame *m_exPanel = nullptr;
    QWidget *m_pcssz = nullptr;
    QTimer *m_timer1 = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QString> m_itemWindow;   // item name -> class name
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, QString> m_buttonWindow;  // button name -> class name
    QHash<QString, QString> m_buttonItem;    // button name -> tested item (may be empty)
    QHash<QString, QPointer<QWidget>> m_open;
    QList<QMenu *> m_menus;
    QStringList m_granted;
    bool m_grantAll = false;
    bool m_loggedIn = false;
    bool m_shown = false;
    bool m_dataError = false;
    bool m_backedUp = false;
};
