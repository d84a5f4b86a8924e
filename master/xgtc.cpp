// riridivu - piece-rate and hourly wage program
#include "xgtc.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/enterkeys.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds a fixed-size dialog in which only the rate can be typed. The employee number and name are
// shown but are read-only.
TFormxgtc::TFormxgtc(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxgtc"));
    setWindowTitle(QStringLiteral("修改提成"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // The helper creates each edit as a child of the dialog, gives it its object name and sets a
    // common minimum width. The caller chooses whether the edit is read-only.
    const auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMinimumWidth(160);
        return e;
    };
    Edit1 = edit("Edit1", true);
    Edit2 = edit("Edit2", true);
    Edit4 = edit("Edit4", false);
    grid->addWidget(new QLabel(QStringLiteral("员工工号"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("提成率"), this), 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), 2, 2);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    AddButtonRow(row, this,
                 {{"BitBtn1", "确定", &TFormxgtc::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormxgtc::BitBtn2Click}},
                 80);
    row->addStretch(1);
    grid->addLayout(row, 3, 0, 1, 3);
    // Enter in the rate goes to 确定, where Enter confirms.
    EnterMovesTo(Edit4, findChild<QPushButton *>(QStringLiteral("BitBtn1")));
    // The grid was created with the dialog as its parent, so layout() returns it. SetFixedSize
    // makes the dialog take the size that the grid's contents ask for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FocusField(Edit4);
}

// Nothing is converted here. The rate is shown exactly as the caller formatted it, and it is
// checked only when 确定 is pressed.
void TFormxgtc::setEmployee(const QString &ygbh, const QString &ygxm, const QString &rate)
{
    Edit1->setText(ygbh);
    Edit2->setText(ygxm);
    Edit4->setText(rate);
}

QString TFormxgtc::rateText() const
{
    return Edit4->text();
}

void TFormxgtc::BitBtn1Click()
{
    Guard([this] {
        // A rate that is not a number is told here, with the dialog and its text still open.
        StrToFloat(Edit4->text());
        // exec() returns the code passed to done(), so the opener sees 6 after 确定 and 7 after 返回.
        done(6);
    });
}

void TFormxgtc::BitBtn2Click()
{
    done(7);
}
