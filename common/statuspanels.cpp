// riridivu - piece-rate and hourly wage program
#include "statuspanels.h"

#include <QLabel>

StatusPanels::StatusPanels(int count, int width, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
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
