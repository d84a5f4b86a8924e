// riridivu - piece-rate and hourly wage program
#include "plgz.h"

#include <common/buttonrow.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/messages.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormplgz::TFormplgz(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formplgz"));
    setWindowTitle(QStringLiteral("批量复制行政工资"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Every combo is editable, so a value can be typed even when it is not in the list. The month
    // combos get no items and hold only typed text. The year combos are 90 wide and the month
    // combos 60.
    auto combo = [this](const char *name, int lines, bool years) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setMaxVisibleItems(lines);
        c->setFixedWidth(years ? 90 : 60);
        if (years) {
            // Fills 21 years, from 2010 through 2030.
            for (int y = 2010; y <= 2030; ++y)
                c->addItem(IntToStr(y));
        }
        return c;
    };
    m_cbsnf = combo("cbsnf", 35, true);
    m_cbsyf = combo("cbsyf", 20, false);
    m_cbnf = combo("cbnf", 35, true);
    m_cbyf = combo("cbyf", 20, false);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setFixedWidth(110);
    // The date button is kept only in a local variable. It works through the picker attached at
    // the end of the constructor.
    QPushButton *bitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("日期"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 12);
    layout->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("上次工资年份"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(m_cbsnf, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("上次月份"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(m_cbsyf, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("本次工资年份"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(m_cbnf, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("月份"), this), 1, 2, Qt::AlignRight);
    grid->addWidget(m_cbyf, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("复制日期"), this), 2, 0, Qt::AlignRight);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_edit1);
    dateRow->addWidget(bitBtn3);
    grid->addLayout(dateRow, 2, 1, 1, 3);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "确定", &TFormplgz::BitBtn1Click},
                  {"BitBtn2", "返回", &TFormplgz::BitBtn2Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Unlike the attendance fields, nothing is connected to the picker's result here. Picking a
    // date only fills Edit1.
    AttachDatePicker(m_edit1, bitBtn3, ButtonMode::Always);
}

QString TFormplgz::sourceYearText() const
{
    return m_cbsnf->currentText();
}

QString TFormplgz::sourceMonthText() const
{
    return m_cbsyf->currentText();
}

QString TFormplgz::targetYearText() const
{
    return m_cbnf->currentText();
}

QString TFormplgz::targetMonthText() const
{
    return m_cbyf->currentText();
}

QString TFormplgz::copyDateText() const
{
    return m_edit1->text();
}

void TFormplgz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The defaults are set only on the first show, so a second show keeps the values already
    // chosen.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormplgz::FormShow()
{
    const QDate today = Today();
    // Only the year and month of this date are used. A January today therefore gives December of
    // the year before as the source, and addMonths clamping the day does not matter.
    const QDate previous = today.addMonths(-1);
    m_cbsnf->setCurrentText(IntToStr(previous.year()));
    // The month is set as a plain integer text, for example "3", with no leading zero.
    m_cbsyf->setCurrentText(IntToStr(previous.month()));
    m_cbnf->setCurrentText(IntToStr(today.year()));
    m_cbyf->setCurrentText(IntToStr(today.month()));
    // The copy date defaults to today's date, written by DateToStr.
    m_edit1->setText(DateToStr(today));
}

void TFormplgz::BitBtn1Click()
{
    // The dialog only closes with IdYes. The caller reads the five texts through the accessors
    // afterwards.
    done(IdYes);
}

void TFormplgz::BitBtn2Click()
{
    done(IdNo);
}
