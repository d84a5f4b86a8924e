// riridivu - piece-rate and hourly wage program
#include "qkgz.h"

#include "wagesheet.h"

#include <common/clickgate.h>
#include <common/clock.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QSpinBox>

// Builds a fixed-size dialog with a year spin box (1998 to 2050) and a month spin box, centred on
// the owner's screen, or on the primary screen when there is no owner. On its first show the two
// boxes are set to today's year and month. "确定" asks a yes/no question, then calls ClearWageMonth
// for the chosen year and month and reports success, and the dialog stays open for another month.
// "取消" closes it, and every handler runs inside Guard.
TFormqkgz::TFormqkgz(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formqkgz"));
    setWindowTitle(QStringLiteral("清空指定年月工资"));
    // A fixed dialog without the buttons of the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(20, 18, 20, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);
    m_sp1 = new QSpinBox(this);
    m_sp1->setObjectName(QStringLiteral("sp1"));
    m_sp1->setRange(1998, 2050);
    m_sp2 = new QSpinBox(this);
    m_sp2->setObjectName(QStringLiteral("sp2"));
    m_sp2->setRange(1, 12);
    for (QSpinBox *s : {m_sp1, m_sp2})
        s->setFixedWidth(110);
    auto *label1 = new QLabel(QStringLiteral("        工资年份"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(QStringLiteral("        工资月份"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_sp1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_sp2, 1, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("spSkinButton4"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("spSkinButton1"));
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        GateButton(b);
        row->addWidget(b);
    }
    row->addStretch(1);
    grid->addLayout(row, 2, 0, 1, 2);

    connect(ok, &QPushButton::clicked, this, &TFormqkgz::spSkinButton4Click);
    connect(cancel, &QPushButton::clicked, this, &TFormqkgz::spSkinButton1Click);

    // Placed before the first show, so QDialog does not centre it over its owner instead.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // adjustSize comes first so that width() and height() are those of the fixed-size layout;
        // without it the centring would use a default size.
        adjustSize();
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

void TFormqkgz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, so this flag makes sure the boxes are set to today only once;
    // reopening the dialog keeps the month the user last chose.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormqkgz::FormShow()
{
    const QDate today = Today();
    m_sp1->setValue(today.year());
    m_sp2->setValue(today.month());
}

void TFormqkgz::spSkinButton4Click()
{
    Guard([this] {
        // Only a yes answer avoids Abort. The decline button is the default, so pressing Enter
        // does not clear anything.
        if (MessageBox(QStringLiteral("您确定要清空您选定的年月的工资吗？"),
                       QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            Abort();
        try {
            ClearWageMonth(m_sp1->value(), m_sp2->value());
        } catch (const DbError &e) {
            // The database's own message is appended to one saying that nothing was deleted, so
            // the user sees both in one error.
            throw DbError(QStringLiteral("数据清除失败，没有删除任何数据：")
                          + QString::fromUtf8(e.what()));
        }
        // This is reached only when ClearWageMonth returned without throwing.
        ShowMessage(QStringLiteral("数据清除成功！"));
    });
}

void TFormqkgz::spSkinButton1Click()
{
    Guard([this] { close(); });
}
