// riridivu - piece-rate and hourly wage program
#include "workwindow.h"

#include "guard.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPushButton>

TWorkWindow::TWorkWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Where the keyboard was in this window, so that a refused close gives it back there and
    // not to the button or menu that asked for the close. A grid's cell editor is gone once
    // the focus has left it: the grid stands for it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !isAncestorOf(now))
            return;
        m_lastFocus = now;
        m_lastGrid = nullptr;
        for (QWidget *w = now->parentWidget(); w && w != this; w = w->parentWidget()) {
            if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
                m_lastGrid = grid;
                break;
            }
        }
    });
}

void TWorkWindow::restoreFocus()
{
    QWidget *target = m_lastFocus;
    if (!target || !target->isVisible())
        target = m_lastGrid;
    if (target && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

void TWorkWindow::closeEvent(QCloseEvent *event)
{
    bool allowed = false;
    Guard([&] { allowed = FormCloseQuery(); });
    if (!allowed) {
        event->ignore();
        restoreFocus();
        return;
    }
    Guard([&] { FormClose(); });
    if (Tdbhouse *house = Tdbhouse::instance()) {
        for (const QString &name : std::as_const(m_ownedQueries))
            house->query(name).close();
    }
    event->accept();
}

bool TWorkWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // The style gives a captioned button at least 80 pixels; a row of short captions
        // ("查询", "返回") may go narrower where the screen is small.
        const QList<QPushButton *> buttons = findChildren<QPushButton *>();
        for (QPushButton *b : buttons) {
            if (b->text().isEmpty() || b->minimumWidth() > 0 || !b->icon().isNull())
                continue;
            const QFontMetrics metrics(b->font());
            b->setMinimumWidth(metrics.horizontalAdvance(b->text()) + metrics.height());
        }
    }
    return QWidget::event(event);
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
