// riridivu - piece-rate and hourly wage program
#include "zxbz.h"

#include <common/buttonrow.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString TFormzxbz::ProgramName()
{
    return QStringLiteral("riridivu 计件工资管理系统");
}

// Each string becomes one plain label under the program's name, in this order.
QStringList TFormzxbz::SupportLines()
{
    // Placeholders: the supplier who ships the program fills in its own contacts.
    return {QStringLiteral("技术支持：请联系向您提供本软件的供应商"),
            QStringLiteral("联系电话：（由供应商填写）"),
            QStringLiteral("电子邮箱：（由供应商填写）"),
            QStringLiteral("即时通讯：（由供应商填写）")};
}

QString TFormzxbz::ChangesNote()
{
    return QStringLiteral("如需对软件进行修改或增加功能，请与供应商联系。");
}

TFormzxbz::TFormzxbz(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formzxbz"), QStringLiteral("在线技术支持"), parent)
{
    // The window stacks a bordered panel and a button row, with a final stretch that keeps both at
    // the top when the window is taller than they need.
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *lines = new QVBoxLayout(panel);
    auto *name = new QLabel(ProgramName(), panel);
    name->setObjectName(QStringLiteral("Label1"));
    QFont big = name->font();
    // The name is bold and six points above the label's default size, so a 9-point default gives
    // 15 points.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    lines->addWidget(name);
    for (const QString &line : SupportLines())
        lines->addWidget(new QLabel(line, panel));
    auto *note = new QLabel(ChangesNote(), panel);
    note->setWordWrap(true);
    // The note wraps and is drawn in dark red below the support lines.
    note->setStyleSheet(QStringLiteral("color: #c00000"));
    lines->addWidget(note);
    layout->addWidget(panel);
    auto *row = new QHBoxLayout;
    // The stretch before the button pushes it to the right end of the row.
    row->addStretch(1);
    AddButtonRow<TFormzxbz>(row, this, {{"BitBtn1", "返回", &TFormzxbz::BitBtn1Click}}, 90);
    layout->addLayout(row);
    layout->addStretch(1);
}

void TFormzxbz::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // Only the first show positions the window; later shows leave it where it was.
    if (m_shown)
        return;
    m_shown = true;
    placeAtChildPosition();
}

void TFormzxbz::BitBtn1Click()
{
    closeWindow();
}
