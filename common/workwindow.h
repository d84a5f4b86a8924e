// riridivu - piece-rate and hourly wage program
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

/// Base of the MDI work windows: their caption, the close check that may refuse, and the
/// shared queries the window closes when it closes.
///
/// Work windows must fit a 1024×768 screen: before the window is first shown, push buttons
/// that set no minimum width of their own may shrink down to their caption, so a crowded
/// row narrows its buttons instead of widening the window.
///
/// A window opens with the keyboard in its first field (firstField()), with its text selected,
/// unless its own opening put the focus on a field.
///
/// A window with tab pages turns them by Ctrl+Tab and Ctrl+PgDn (forward), Ctrl+Shift+Tab and
/// Ctrl+PgUp (back), the new page's first field then taking the focus (through the keyboard
/// watch, keyboardwatch.h); its tab strips take no focus, so Tab walks only fields.
class TWorkWindow : public QWidget
{
    Q_OBJECT
public:
    TWorkWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    /// Shared queries (by name) that the window leaves open for its grids and closes at the end.
    void setOwnedQueries(const QStringList &names) { m_ownedQueries = names; }
    /// Closes the window: its MDI frame when it has one (the frame closes with it inside).
    void closeWindow();
    /// Outside an MDI frame the window places itself at ChildFormLeft/ChildFormTop; inside
    /// one, the frame is placed instead.
    void placeAtChildPosition();

    /// The program's keyboard watch (InstallKeyboardWatch) hands this window the keys, clicks
    /// and focus changes within it: where the keyboard was, so that a refused close gives it
    /// back there and not to the button or menu that asked for the close.
    void watchInput(QWidget *watched, QEvent *event);
    /// Turns the pages that from is on (else the window's first page control) by step, with
    /// the focus into the new page's first field; false when there are no pages to turn. The
    /// keyboard watch calls it for the page keys.
    bool turnPage(QWidget *from, int step);

protected:
    /// The close check; false (or a silent abort) keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    /// Runs once the close is allowed, before the owned queries are closed.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    /// The field a window opens on when its own opening put the focus on none: the first
    /// widget of its Tab chain on the shown page that takes typing or a choice from a list
    /// (an edit, a list, a grid), never a button or a tab strip.
    virtual QWidget *firstField() const;
    /// The field a page opens on when a page key turns to it: firstField() when the page holds
    /// it, else the page's first field in the same sense.
    virtual QWidget *pageFirstField(QWidget *page) const;

private:
    /// Gives the focus back to where it last was in this window (after a refused close).
    void restoreFocus();
    /// At the first show: the focus into firstField() unless the window put it on a field;
    /// either way with its text selected.
    void focusFirstField();

    QStringList m_ownedQueries;
    QPointer<QWidget> m_lastFocus;
    QPointer<QWidget> m_lastGrid;
    QPointer<QWidget> m_clickedButton;
    bool m_opened = false;
    QPointer<QWidget> m_openingField;
};
