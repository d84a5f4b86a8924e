// riridivu - piece-rate and hourly wage program
#include "delrq.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/datefield.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormdelrq::TFormdelrq(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formdelrq"));
    setWindowTitle(QStringLiteral("删除导入日期选择"));
    // The hints leave out the minimize and maximize buttons, leaving only the title and close
    // button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("选择要删除的日期"), this), 0, 0);
    auto *note = new QLabel(QStringLiteral("(日期为导入计件工资的日期)"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(note, 0, 1);
    auto *field = new TDateField(QStringLiteral("Edit1"), QStringLiteral("BitBtn1"), this,
                                 ButtonMode::Always);
    field->setButtonCaption(QStringLiteral("日期"));
    // Edit1 is the date field's own line edit; dateText and the first show both work on it.
    Edit1 = field->edit();
    grid->addWidget(field, 1, 0, 1, 2);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton *ok = MakeButton(this, "BitBtn2", QStringLiteral("确定"), 80);
    QPushButton *cancel = MakeButton(this, "BitBtn3", QStringLiteral("取消"), 80);
    // Only "确定" yields 6. The title-bar close goes through reject, which closes with 0, so a
    // caller testing for 6 treats it like "取消".
    connect(ok, &QPushButton::clicked, this, [this] { done(6); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(7); });
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    grid->addLayout(row, 2, 0, 1, 2);
    // The fixed-size constraint keeps the dialog at the size its layout asks for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFormdelrq::dateText() const
{
    return Edit1->text();
}

void TFormdelrq::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Today's date is filled in on the first show only; a later show keeps whatever date the user
    // typed.
    if (m_shown)
        return;
    m_shown = true;
    Edit1->setText(Today().toString(QStringLiteral("yyyy-MM-dd")));
}
