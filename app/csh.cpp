// riridivu - piece-rate and hourly wage program
#include "csh.h"

#include <common/buttonrow.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/initialise.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// The window shows a fixed warning in a larger, bold font. The progress bar is the only widget
// kept in a member, because the initialise click updates it while the work runs.
TFormcsh::TFormcsh(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formcsh"), QStringLiteral("系统初始化"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *warning = new QLabel(QStringLiteral("注意："), this);
    QFont big = warning->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    warning->setFont(big);
    warning->setStyleSheet(QStringLiteral("color: #c00000"));
    layout->addWidget(warning);
    for (const char *line : {"系统如果被初始化，则原有的", "数据将被清空，且不可恢复！"}) {
        auto *label = new QLabel(QString::fromUtf8(line), this);
        label->setFont(big);
        layout->addWidget(label);
    }
    m_pg1 = new QProgressBar(this);
    m_pg1->setObjectName(QStringLiteral("pg1"));
    m_pg1->setRange(0, 100);
    m_pg1->setValue(0);
    layout->addWidget(m_pg1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    AddButtonRow<TFormcsh>(row, this,
                           {{"BitBtn1", "初始化", &TFormcsh::BitBtn1Click},
                            {"BitBtn2", "返回", &TFormcsh::BitBtn2Click}},
                           90);
    layout->addLayout(row);
    layout->addStretch(1);
}

// Positioning runs on the first show only. m_shown stops a later re-show from moving the window
// back to its child position.
void TFormcsh::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    placeAtChildPosition();
}

void TFormcsh::BitBtn1Click()
{
    Guard([this] {
        // The question defaults to the decline answer, so only an explicit yes goes on to the
        // emptying.
        if (MessageBox(QStringLiteral("您确定要初始化吗？"), QStringLiteral("提示"),
                       MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            return;
        // The range is set again before every run, so each percent that InitialiseDatabase reports
        // lands directly on the 0..100 scale. For example, 40 fills the bar to 40.
        m_pg1->setRange(0, 100);
        try {
            InitialiseDatabase([this](int percent) { m_pg1->setValue(percent); });
        } catch (...) {
            // Nothing was emptied: the bar starts again.
            m_pg1->setValue(0);
            // Rethrown after the bar is reset, so the failure leaves the lambda and reaches Guard.
            // The success message is not shown.
            throw;
        }
        MessageBox(QStringLiteral("系统初始化完毕!"), QStringLiteral("系统提示"), MsgButtons::Ok,
                   MsgIcon::Information);
        // The bar goes back to zero after the confirmation is dismissed, so a second run starts
        // from empty.
        m_pg1->setValue(0);
    });
}

void TFormcsh::BitBtn2Click()
{
    closeWindow();
}
