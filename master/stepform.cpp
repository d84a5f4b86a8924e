// riridivu - piece-rate and hourly wage program
#include "stepform.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QLineEdit>
#include <QPushButton>

// Builds the six edits that the step dialogs lay out. CustomizeWindowHint with only
// WindowTitleHint keeps the title bar but shows no close button.
TStepForm::TStepForm(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(260);
        return e;
    };
    Edit1 = makeEdit("Edit1");
    Edit2 = makeEdit("Edit2");
    Edit3 = makeEdit("Edit3");
    Edit4 = makeEdit("Edit4");
    Edit5 = makeEdit("Edit5");
    Edit6 = makeEdit("Edit6");

    // Every change of the process name in Edit3 rewrites the pinyin mnemonic in Edit5, so the two
    // fields stay matched.
    connect(Edit3, &QLineEdit::textChanged, this, &TStepForm::Edit3Change);
}

QPushButton *TStepForm::makeButton(const char *name, const QString &caption)
{
    return MakeButton(this, name, caption);
}

void TStepForm::Edit3Change()
{
    // An empty name clears Edit5 instead of asking PinyinInitials for the initials of an empty
    // text.
    if (Edit3->text().isEmpty())
        Edit5->clear();
    else
        Edit5->setText(PinyinInitials(Edit3->text()));
}

void TStepForm::checkRequired() const
{
    // Style, process number, name and unit price are checked in that order, each with its own
    // message.
    const struct
    {
        QLineEdit *edit;
        const char *message;
    } required[] = {{Edit1, "货号不能为空！"},
                    {Edit2, "工序编号不能为空！"},
                    {Edit3, "工序名称不能为空！"},
                    {Edit4, "工序单价不能为空！"}};
    for (const auto &r : required)
        RequireKey(r.edit, QString::fromUtf8(r.message));
}

// Counts the steps that share this style and process number. Any count other than zero means the
// pair is taken, for example hh "A1" with gxbh "01". qcx is closed again after the count is read.
bool TStepForm::stepExists(const QString &hh, const QString &gxbh)
{
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(
        QStringLiteral("select count(*) as expr1001 from sgkgx where hh= :hh and gxbh= :gxbh "));
    qcx.setText(QStringLiteral("hh"), hh);
    qcx.setText(QStringLiteral("gxbh"), gxbh);
    qcx.open();
    const bool exists = qcx.asInteger(QStringLiteral("expr1001")) != 0;
    qcx.close();
    return exists;
}
