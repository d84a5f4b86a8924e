// riridivu - piece-rate and hourly wage program
#pragma once

#include <QStringList>
#include <QWidget>

/// Base of the MDI work windows: their caption, the close check that may refuse, and the
/// shared queries the window closes when it closes.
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

private:
    QStringList m_ownedQueries;
};
