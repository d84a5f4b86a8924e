// riridivu - piece-rate and hourly wage program
#include "statuspanels.h"

#include "convert.h"
#include "dbgrid.h"
#include "guard.h"
#include "querymodel.h"

#include <data/sharedquery.h>

#include <QLabel>

StatusPanels::StatusPanels(int count, int width, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    // Panels are named panel0, panel1 and so on and added left to right, so index i is the i-th
    // label in m_panels.
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        addWidget(label);
        m_panels.append(label);
    }
}

QString StatusPanels::panelText(int index) const
{
    // QList::value gives nullptr for an index out of range, so such an index reads as empty text;
    // the setters below ignore it the same way.
    return m_panels.value(index) ? m_panels.at(index)->text() : QString();
}

void StatusPanels::setPanelText(int index, const QString &text)
{
    if (QLabel *l = m_panels.value(index))
        l->setText(text);
}

void StatusPanels::setPanelAlignment(int index, Qt::Alignment alignment)
{
    if (QLabel *l = m_panels.value(index))
        l->setAlignment(alignment);
}

QLabel *StatusPanels::panel(int index) const
{
    return m_panels.value(index);
}

void StatusPanels::followList(TDbGrid *grid, std::function<void(SharedQuery &)> fill)
{
    // A later call replaces the grid and the fill that refreshFigures uses.
    m_grid = grid;
    m_fill = std::move(fill);
    // Every open, reopen, refresh and close of the grid's list resets its model.
    connect(grid->queryModel(), &QAbstractItemModel::modelReset, this,
            &StatusPanels::refreshFigures);
    refreshFigures();
}

void StatusPanels::followCount(TDbGrid *grid)
{
    followList(grid, [this](SharedQuery &list) { setPanelText(1, IntToStr(list.recordCount())); });
}

void StatusPanels::refreshFigures()
{
    // m_grid is a QPointer, so a destroyed grid reads as null here and nothing is done.
    if (!m_grid || !m_fill)
        return;
    SharedQuery *list = m_grid->query();
    if (!list || !list->isOpen()) {
        clearFigures();
        return;
    }
    // A fill that fails under Guard leaves no partial figures: every figure panel is emptied.
    if (!Guard([&] { m_fill(*list); }))
        clearFigures();
}

void StatusPanels::clearFigures()
{
    // Odd indices only: with five panels, 1 and 3 are cleared and the captions at 0, 2 and 4 stay.
    for (int i = 1; i < m_panels.size(); i += 2)
        m_panels.at(i)->clear();
}
