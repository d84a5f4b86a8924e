// riridivu - piece-rate and hourly wage program
#pragma once

#include <QStatusBar>

class QLabel;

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

private:
    QList<QLabel *> m_panels;
};
