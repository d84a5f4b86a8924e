// riridivu - piece-rate and hourly wage program
#include "qczd.h"

#include <common/clickgate.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Builds the fields, buttons and layout; exec() returns Confirmed or Cancelled from the two
// buttons through done(), and the caller reads Edit1, Edit3 and Edit4 afterwards.
TFormqczd::TFormqczd(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formqczd"));
    setWindowTitle(QStringLiteral("清除指定员工年月计件工资"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Each edit is parented to the dialog, so Qt deletes it together with the dialog.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(140);
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    // The name is only filled by BitBtn3Click from the employee chosen there, so it cannot be
    // typed.
    Edit2->setReadOnly(true);
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    // Year and month take digits only, typed or pasted.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // The validator is parented to its edit. "[0-9]*" also accepts an empty field, so a cleared
    // year or month is allowed: "123" is accepted, while "1a" is refused at the "a".
    Edit3->setValidator(new QRegularExpressionValidator(digits, Edit3));
    Edit4->setValidator(new QRegularExpressionValidator(digits, Edit4));

    BitBtn3 = new QPushButton(QStringLiteral("选择"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With autoDefault off, focusing a button does not make it the dialog's default, so Enter in a
    // field does not trigger it.
    for (QPushButton *b : {BitBtn3, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        GateButton(b);
    }

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    auto label = [this](const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // Row 0 holds the number with the 选择 button in column 2; the name, year and month rows below
    // leave that column empty.
    grid->addWidget(label("员工编号"), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn3, 0, 2);
    grid->addWidget(label("姓名"), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(label("工资年份"), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(label("工资月份"), 3, 0);
    grid->addWidget(Edit4, 3, 1);

    auto *hint = new QLabel(
        QStringLiteral("提示：清除之前请先备份数据，数据清除后如果没有备份无法恢复！"), this);
    hint->setObjectName(QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn3, &QPushButton::clicked, this, &TFormqczd::BitBtn3Click);
    // done() with the enum value makes exec() return 6 or 7 rather than QDialog::Accepted, which
    // is why callers compare against TFormqczd::Confirmed.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(Confirmed); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(Cancelled); });
}

void TFormqczd::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        // The named query is shared, so its old statement and parameters are cleared before the
        // new SQL is built.
        qdcry.close();
        qdcry.clearSql();
        qdcry.addSql(QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm "
                                    "or pyzjh like :pyzjh order by iid "));
        // One pattern serves all three columns. Edit1 "10" gives "10%", which matches any number,
        // name or pinyin key starting with "10"; an empty Edit1 gives "%".
        const QString pattern = Edit1->text() + QLatin1Char('%');
        qdcry.setText(QStringLiteral("ygbh"), pattern);
        qdcry.setText(QStringLiteral("ygxm"), pattern);
        qdcry.setText(QStringLiteral("pyzjh"), pattern);
        qdcry.open();
        // When the pick succeeds, the number and name come from qdcry's current row; otherwise
        // both fields keep their text.
        if (PickEmployee(this)) {
            Edit1->setText(qdcry.asString(QStringLiteral("ygbh")));
            Edit2->setText(qdcry.asString(QStringLiteral("ygxm")));
        }
        // The query is closed after either outcome, and focus moves on to the year.
        qdcry.close();
        FocusField(Edit3);
    });
}
