// riridivu - piece-rate and hourly wage program
#include "workwindow.h"

#include "enterkeys.h"
#include "guard.h"
#include "keyboardwatch.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

TWorkWindow::TWorkWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

void TWorkWindow::watchInput(QWidget *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
        m_openingField = nullptr;
    if (type == QEvent::FocusIn) {
        QWidget *now = watched;
        // The frame around the window passes the focus about as it becomes active; the field
        // the window opens on keeps its text selected until the clerk types or clicks.
        if (now == m_openingField)
            SelectWholeText(now);
        // A button clicked with the mouse takes the focus on the way, and has it again when
        // the window is active again after the box or dialog the click showed; the keyboard
        // was still in the field before it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool button = qobject_cast<QAbstractButton *>(now) && !IsField(now);
        const bool clicked = button
            && (reason == Qt::MouseFocusReason
                || (reason == Qt::ActiveWindowFocusReason && now == m_clickedButton));
        m_clickedButton = clicked ? now : nullptr;
        if (!clicked) {
            m_lastFocus = now;
            // A grid's cell editor is gone once the focus has left it: the grid stands for it.
            m_lastGrid = nullptr;
            for (QWidget *w = now->parentWidget(); w && w != this; w = w->parentWidget()) {
                if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
                    m_lastGrid = grid;
                    break;
                }
            }
        }
    }
}

bool TWorkWindow::turnPage(QWidget *from, int step)
{
    // The pages the keyboard is on, else the window's own page control.
    QTabWidget *tabs = nullptr;
    for (QWidget *w = from; w && w != this && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget *>(w);
    if (!tabs)
        tabs = findChild<QTabWidget *>();
    if (!tabs || !tabs->isVisible() || tabs->count() < 2)
        return false;
    const int count = tabs->count();
    for (int k = 1; k < count; ++k) {
        const int i = ((tabs->currentIndex() + step * k) % count + count) % count;
        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
            // A page may run its query as it is shown; its error is shown, not thrown here.
            Guard([&] { tabs->setCurrentIndex(i); });
            break;
        }
    }
    if (QWidget *page = tabs->currentWidget())
        FocusField(pageFirstField(page));
    return true;
}

QWidget *TWorkWindow::pageFirstField(QWidget *page) const
{
    QWidget *first = firstField();
    return first && page->isAncestorOf(first) ? first : FirstField(page);
}

QWidget *TWorkWindow::firstField() const
{
    return FirstField(this);
}

void TWorkWindow::focusFirstField()
{
    // The window's own opening may have placed the keyboard on a field; a button or the tab
    // strip that the focus chain would give it is no place to type.
    QWidget *current = focusWidget();
    if (!current || !isAncestorOf(current) || !IsField(current))
        current = firstField();
    m_openingField = current;
    FocusField(current);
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
    if (event->type() == QEvent::Show && !m_opened) {
        // The window's own show fills its fields first.
        const bool handled = QWidget::event(event);
        m_opened = true;
        PutKeyboardWatchFirst();
        focusFirstField();
        return handled;
    }
    if (event->type() == QEvent::Polish) {
        // Tab walks the fields and never stops on a tab strip; the page keys turn the page.
        const QList<QTabWidget *> pages = findChildren<QTabWidget *>();
        for (QTabWidget *tabs : pages) {
            tabs->setFocusPolicy(Qt::NoFocus);
            tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
        }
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
