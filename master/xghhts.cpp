// riridivu - piece-rate and hourly wage program
#include "xghhts.h"

#include <common/convert.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QPushButton>

TFormxghhts::TFormxghhts(QWidget *parent)
    : TStylePairDialog(QStringLiteral("Formxghhts"), QStringLiteral("修改型号/名称"),
                       QStringLiteral("修改后的新增型号名称为"), parent)
{
    // Added in order, so "确定" sits to the left of "返回" in the centred row.
    BitBtn2 = addButton("BitBtn2", QStringLiteral("确定"));
    BitBtn3 = addButton("BitBtn3", QStringLiteral("返回"));
    // Results 6 and 7 match the values callers test after exec().
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(7); });
}

bool RenameStyleSteps(const QString &oldText, const QString &newText)
{
    // Both names pass through KeyText first; the emptiness checks and the queries use its results.
    const QString oldStyle = KeyText(oldText);
    const QString newStyle = KeyText(newText);
    if (oldStyle.isEmpty()) {
        ShowMessage(QStringLiteral("原型号/名称不能为空！"));
        return false;
    }
    if (newStyle.isEmpty()) {
        ShowMessage(QStringLiteral("修改后的型号/名称不能为空！"));
        return false;
    }
    // t is committed only after the update. The early return on a shared number leaves before
    // commit.
    Transaction t;
    // A process number the new style already has would be held twice after the move. Rows
    // of the old style itself do not count (a change of letter case only).
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    // Example: old style A has steps 01 and 02 and new style B has 02. One row of B matches, the
    // count is 1 and the rename is refused.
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
    // Moves every step of the old style. If there are none, nothing changes and the call still
    // returns true.
    qup.addSql(QStringLiteral("update sgkgx set hh= :t0 where hh= :t1 "));
    qup.setText(QStringLiteral("t0"), newStyle);
    qup.setText(QStringLiteral("t1"), oldStyle);
    qup.exec();
    t.commit();
    return true;
}
