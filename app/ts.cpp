// riridivu - piece-rate and hourly wage program
#include "ts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Shows a wait box with a blue label and a busy bar while a backup or restore runs on the GUI
// thread. The most recently constructed Ttsfm is kept in a file-level pointer that instance
// returns, and only that object's own destructor clears it. WaitBox shows the box for a scope and
// hides it on close or destruction. When no box exists, WaitBox does nothing.
Ttsfm *g_box = nullptr;
}

Ttsfm::Ttsfm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("tsfm"));
    setWindowTitle(QStringLiteral("信息提示框"));
    auto *layout = new QVBoxLayout(this);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setStyleSheet(QStringLiteral("color: #0000ff"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_animate1 = new QProgressBar(this);
    m_animate1->setObjectName(QStringLiteral("Animate1"));
    m_animate1->setTextVisible(false);
    m_animate1->setRange(0, 1);
    layout->addWidget(m_label1);
    layout->addWidget(m_animate1);
    setMinimumWidth(320);
    g_box = this;
}

Ttsfm::~Ttsfm()
{
    if (g_box == this)
        g_box = nullptr;
}

Ttsfm *Ttsfm::instance()
{
    return g_box;
}

void Ttsfm::showText(const QString &text)
{
    m_label1->setText(text);
    // A range of 0 to 0 turns the bar into an endless busy animation.
    m_animate1->setRange(0, 0); // a busy bar: the copy gives no progress of its own
    show();
    raise();
    // The copy runs on this thread: paint the box before it starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Ttsfm::closeBox()
{
    // Setting the range back to 0 to 1 stops the animation and leaves an empty bar, the state the
    // next showText starts from.
    m_animate1->setRange(0, 1);
    hide();
}

void Ttsfm::keyPressEvent(QKeyEvent *event)
{
    // Enter goes through closeBox, so it stops the animation as well as hiding the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        closeBox();
        return;
    }
    QDialog::keyPressEvent(event);
}

WaitBox::WaitBox(const QString &text)
{
    if (Ttsfm *box = Ttsfm::instance()) {
        box->showText(text);
        m_open = true;
    }
}

WaitBox::~WaitBox()
{
    close();
}

void WaitBox::close()
{
    // m_open keeps a WaitBox that found no box, or was already closed, from hiding a box shown by
    // another caller.
    if (m_open && Ttsfm::instance())
        Ttsfm::instance()->closeBox();
    m_open = false;
}
