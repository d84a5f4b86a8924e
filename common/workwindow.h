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

protected:
    /// The close check; false (or a silent abort) keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    /// Runs once the close is allowed, before the owned queries are closed.
    virtual void FormClose() {}
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    /// Gives the focus back to where it last was in this window (after a refused close).
    void restoreFocus();

    QStringList m_ownedQueries;
    QPointer<QWidget> m_lastFocus;
    QPointer<QWidget> m_lastGrid;
};
