// riridivu - piece-rate and hourly wage program
#include "closeforms.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

bool CloseOtherForms(QMainWindow *mainWindow)
{
    if (mainWindow) {
        if (auto *area = qobject_cast<QMdiArea *>(mainWindow->centralWidget())
                             ? qobject_cast<QMdiArea *>(mainWindow->centralWidget())
                             : mainWindow->findChild<QMdiArea *>()) {
            // Take the list once: a closed window is freed only after the current event.
            const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
            for (QMdiSubWindow *w : windows) {
                QPointer<QMdiSubWindow> guard(w);
                if (guard && !guard->close())
                    return false;
            }
        }
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w == mainWindow || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
            || w->windowType() == Qt::Desktop)
            continue;
        if (w->isVisible() && w->isModal())
            continue; // a modal dialog is the caller's own, never another form
        if (!w->isVisible())
            continue;
        if (!w->close())
            return false;
    }
    return true;
}
