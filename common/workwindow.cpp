// riridivu - piece-rate and hourly wage program
#include "workwindow.h"

#include "guard.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QCloseEvent>
#include <QMdiSubWindow>

TWorkWindow::TWorkWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void TWorkWindow::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    Guard([&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    Guard([&] { FormClose(); });
    if (Tdbhouse *house = Tdbhouse::instance()) {
        for (const QString &name : std::as_const(m_ownedQueries))
            house->query(name).close();
    }
    event->accept();
}

void TWorkWindow::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TWorkWindow::placeAtChildPosition()
{
    if (!qobject_cast<QMdiSubWindow *>(parentWidget()))
        move(ChildFormLeft, ChildFormTop);
}
