// riridivu - piece-rate and hourly wage program
#include "xzccsz.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Takes the shared query of that name, closes it, drops its old SQL and sets the new SQL. Two
// calls with the same name return the same object, so the first statement must run before the
// second call resets the query.
SharedQuery &statement(const char *name, const QString &sql)
{
    SharedQuery &q = dbhouse().query(QString::fromLatin1(name));
    q.close();
    q.clearSql();
    q.addSql(sql);
    return q;
}

// A blank bound, whitespace included, becomes 0; any other text goes through StrToFloat and may
// fail. For example, "  " gives 0.0 and "12.5" gives 12.5.
double boundOf(const QString &text)
{
    return Trim(text).isEmpty() ? 0.0 : StrToFloat(text);
}

} // namespace

void SaveBonusBand(const QString &amount, const QString &from, const QString &to,
                   const ListedRow &replaced)
{
    const double je = StrToFloat(amount);
    const double fw1 = boundOf(from);
    const double fw2 = boundOf(to);

    Transaction transaction;
    // With no row to replace, as when adding a new band, only the delete by amount runs.
    if (!replaced.isNull()) {
        SharedQuery &qc = statement("qup", QStringLiteral("delete from x_ccje where iid= :iid "));
        qc.execOnRow(replaced);
    }
    // A band that already has the new amount is removed as well. For example, suppose an edit
    // changes a band from 100 to 200 while a band for 200 already exists. The edited row is
    // deleted by its iid, the old 200 band is deleted by amount, and one 200 band is inserted.
    SharedQuery &qup = statement("qup", QStringLiteral("delete from x_ccje where je= :je "));
    qup.setDouble(QStringLiteral("je"), je);
    qup.exec();
    // The two addSql pieces make up one insert statement.
    SharedQuery &qin = statement("qin", QStringLiteral("insert into x_ccje(je,fw1,fw2)"));
    qin.addSql(QStringLiteral(" values(:je,:fw1,:fw2)"));
    qin.setDouble(QStringLiteral("je"), je);
    qin.setDouble(QStringLiteral("fw1"), fw1);
    qin.setDouble(QStringLiteral("fw2"), fw2);
    qin.exec();
    transaction.commit();
}

TFormxzccsz::TFormxzccsz(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxzccsz"));
    setWindowTitle(QStringLiteral("超产金额设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // The labels and the edit pointers are parallel arrays. Entry i becomes grid row i and the
    // object name Edit<i+1>.
    const char *const labels[] = {"超产奖金额", "开始金额", "结束金额"};
    QLineEdit **edits[] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        (*edits[i])->setMinimumWidth(180);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        grid->addWidget(*edits[i], i, 1);
    }
    auto *hint = new QLabel(QStringLiteral("提示：最后那行最大值设置大些比如：设置为：99999"), this);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    hint->setWordWrap(true);
    grid->addWidget(hint, 3, 0, 1, 2);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    AddButtonRow(row, this,
                 {{"BitBtn1", "保存", &TFormxzccsz::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormxzccsz::BitBtn2Click}},
                 80);
    // The button is hidden, so the user never sees it. Its handler is public and is also called
    // directly after each save.
    m_ini = MakeButton(this, "ini", QStringLiteral("ini"));
    m_ini->setVisible(false);
    connect(m_ini, &QPushButton::clicked, this, &TFormxzccsz::iniClick);
    row->addStretch(1);
    grid->addLayout(row, 4, 0, 1, 2);
    // Enter walks the three amounts to 保存, where Enter saves.
    EnterMovesTo(Edit1, Edit2);
    EnterMovesTo(Edit2, Edit3);
    EnterMovesTo(Edit3, findChild<QPushButton *>(QStringLiteral("BitBtn1")));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormxzccsz::setBand(const ListedRow &row, const QString &amount, const QString &from,
                          const QString &to)
{
    m_edited = row;
    Edit1->setText(amount);
    Edit2->setText(from);
    Edit3->setText(to);
}

void TFormxzccsz::iniClick()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}

void TFormxzccsz::BitBtn1Click()
{
    Guard([this] {
        RequireKey(Edit1, QStringLiteral("超产金额不能为空！"));
        // A blank bound is written back as "0", so the edit shows the value that will be stored.
        if (Trim(Edit2->text()).isEmpty())
            Edit2->setText(QStringLiteral("0"));
        if (Trim(Edit3->text()).isEmpty())
            Edit3->setText(QStringLiteral("0"));
        // A band changed or removed elsewhere meanwhile: nothing is written and the dialog
        // closes after the message; its list is read anew.
        RereadOnRowChanged(
            [this] { SaveBonusBand(Edit1->text(), Edit2->text(), Edit3->text(), m_edited); },
            [this] { reject(); });
        // The band edited is gone now: the next save adds a new one.
        m_edited = ListedRow();
        // qccsz is opened again on every band, ordered by amount, so the list shows the band just
        // saved in its place.
        SharedQuery &q = dbhouse().query(QStringLiteral("qccsz"));
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from x_ccje order by je "));
        q.open();
        // The edits are emptied and the focus goes back to the amount, ready for the next band.
        iniClick();
        FocusField(Edit1);
    });
}

void TFormxzccsz::BitBtn2Click()
{
    reject();
}
