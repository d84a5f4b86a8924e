// riridivu - piece-rate and hourly wage program
#include "xghhts.h"

#include <common/dchh.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

/// The ">>>" lookup: every style that has steps, whatever the field holds.
void lookupStyle(QWidget *owner, QLineEdit *field)
{
    SharedQuery &q = dbhouse().query(QStringLiteral("qdchh"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select distinct hh from sgkgx order by hh   "));
    q.open();
    if (PickStyle(owner))
        field->setText(q.asString(QStringLiteral("hh")));
}

} // namespace

TFormxghhts::TFormxghhts(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxghhts"));
    setWindowTitle(QStringLiteral("修改型号/名称"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(240);
        return e;
    };
    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Edit1 = makeEdit("Edit1");
    Edit3 = makeEdit("Edit3");
    BitBtn5 = makeButton("BitBtn5", QStringLiteral(">>>"));
    BitBtn1 = makeButton("BitBtn1", QStringLiteral(">>>"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("确定"));
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("返回"));
    BitBtn5->setFixedWidth(44);
    BitBtn1->setFixedWidth(44);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("原型号/名称")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn5, 0, 2);
    grid->addWidget(label(QStringLiteral("修改后的新增型号名称为")), 1, 0);
    grid->addWidget(Edit3, 1, 1);
    grid->addWidget(BitBtn1, 1, 2);
    auto *hint = new QLabel(QStringLiteral("(没有可以型号名称可直接输入)"), this);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    hint->setPalette(p);
    grid->addWidget(hint, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn5, &QPushButton::clicked, this, &TFormxghhts::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxghhts::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(7); });
}

void TFormxghhts::BitBtn5Click()
{
    Guard([this] { lookupStyle(this, Edit1); });
}

void TFormxghhts::BitBtn1Click()
{
    Guard([this] { lookupStyle(this, Edit3); });
}

bool RenameStyleSteps(const QString &oldStyle, const QString &newStyle)
{
    if (oldStyle.isEmpty()) {
        ShowMessage(QStringLiteral("原型号/名称不能为空！"));
        return false;
    }
    if (newStyle.isEmpty()) {
        ShowMessage(QStringLiteral("修改后的型号/名称不能为空！"));
        return false;
    }
    Transaction t;
    // A process number the new style already has would be held twice after the move. Rows
    // of the old style itself do not count (a change of letter case only).
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select count(*) as expr1001 from sgkgx a where a.hh= :t0 "
                              "and not (a.hh= :t2) and exists (select 1 from sgkgx b "
                              "where b.hh= :t1 and b.gxbh=a.gxbh)"));
    qcx.setText(QStringLiteral("t0"), newStyle);
    qcx.setText(QStringLiteral("t2"), oldStyle);
    qcx.setText(QStringLiteral("t1"), oldStyle);
    qcx.open();
    const qint64 shared = qcx.asInteger(QStringLiteral("expr1001"));
    qcx.close();
    if (shared != 0) {
        ShowMessage(QStringLiteral("修改后的型号/名称已有相同的工序编号，不能修改！"));
        return false;
    }
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("update sgkgx set hh= :t0 where hh= :t1 "));
    qup.setText(QStringLiteral("t0"), newStyle);
    qup.setText(QStringLiteral("t1"), oldStyle);
    qup.exec();
    t.commit();
    return true;
}
