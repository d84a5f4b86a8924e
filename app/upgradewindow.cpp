// riridivu - piece-rate and hourly wage program
#include "upgradewindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFormupgrade::TFormupgrade(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Formupgrade"));
    setWindowTitle(QStringLiteral("数据库升级"));
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("正在升级数据库，请稍候…"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    setMinimumWidth(360);
}

TFormupgrade::~TFormupgrade()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void TFormupgrade::progress(qint64 done, qint64 total)
{
    if (!isVisible()) {
        show();
        raise();
        if (!m_cursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_cursor = true;
        }
    }
    if (total > 0)
        m_bar->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    // The upgrade runs on this thread: the window is painted between its steps, and nothing
    // typed or clicked meanwhile is taken.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
