// riridivu - piece-rate and hourly wage program
#pragma once

#include <QPointer>
#include <QStatusBar>

#include <functional>

class QLabel;
class SharedQuery;
class TDbGrid;

/// A status bar of fixed-width text panels, addressed by index (0 is the leftmost).
class StatusPanels : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusPanels(int count, int width, QWidget *parent = nullptr);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    void setPanelAlignment(int index, Qt::Alignment alignment);
    QLabel *panel(int index) const;

    /// Keeps the bar's figures with a grid's list: fill runs (guarded) whenever the grid shows
    /// its list anew (opened, run again after a save, an edit, a delete, a copy or an import,
    /// sorted), so the figures always describe the rows shown; a closed list empties the
    /// figure panels (the odd ones, each after its caption). Runs once at once.
    void followList(TDbGrid *grid, std::function<void(SharedQuery &list)> fill);
    /// followList() with the number of the list's records in panel 1.
    void followCount(TDbGrid *grid);
    /// The figures of the followed list anew.
    void refreshFigures();

private:
    void clearFigures();

    QList<QLabel *> m_panels;
    QPointer<TDbGrid> m_grid;
    std::function<void(SharedQuery &)> m_fill;
};
