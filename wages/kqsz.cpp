// riridivu - piece-rate and hourly wage program
#include "kqsz.h"

#include "attendance.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

TFormkqsz::TFormkqsz(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formkqsz"));
    // The window flags leave out the close box, so the dialog closes only through 确定, 取消 or Esc.
    setWindowTitle(QStringLiteral("全勤奖参数设置"));
    // A title without the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(90);
        return e;
    };
    m_edit1 = edit("Edit1");
    m_edit2 = edit("Edit2");
    m_edit3 = edit("Edit3");
    grid->addWidget(new QLabel(QStringLiteral("全勤天数"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(m_edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("全勤奖金额"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(m_edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("相差天数小于"), this), 2, 0, Qt::AlignRight);
    grid->addWidget(m_edit3, 2, 1);
    // This label follows the third field, so the row reads "相差天数小于", then the value, then "天有全勤奖".
    grid->addWidget(new QLabel(QStringLiteral("天有全勤奖"), this), 2, 2);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "确定", &TFormkqsz::BitBtn1Click},
                  {"BitBtn2", "取消", &TFormkqsz::BitBtn2Click}},
                 80);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFormkqsz::fullDaysText() const
{
    return m_edit1->text();
}

QString TFormkqsz::bonusText() const
{
    return m_edit2->text();
}

QString TFormkqsz::toleranceText() const
{
    return m_edit3->text();
}

void TFormkqsz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs every time the dialog is shown. Only the first time loads x_kqcs, so showing
    // it again does not overwrite what was typed.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFormkqsz::FormShow()
{
    // If the read fails, the error box appears and the fields stay empty, but the dialog still
    // opens.
    try {
        const AttendanceParameters p = ReadAttendanceParameters();
        m_edit1->setText(FloatToStr(p.qqts));
        m_edit2->setText(FloatToStr(p.je));
        m_edit3->setText(FloatToStr(p.hcts));
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
    // The days of a full month come first; what is typed replaces them.
    FocusField(m_edit1);
}

void TFormkqsz::keyPressEvent(QKeyEvent *event)
{
    // Esc is 取消. Enter in a field confirms nothing: only the focused button answers it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        BitBtn2Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormkqsz::BitBtn1Click()
{
    // The result code is what ConfirmAttendanceParameters tests. Only IdYes leads to a save.
    done(IdYes);
}

void TFormkqsz::BitBtn2Click()
{
    done(IdNo);
}

void SaveAttendanceParameters(const QString &fullDays, const QString &bonus,
                              const QString &tolerance)
{
    // All three texts are converted before the shared query qup is closed or cleared, so a
    // conversion failure leaves both qup and x_kqcs untouched.
    const double qqts = StrToFloat(fullDays);
    const double je = StrToFloat(bonus);
    const double hcts = StrToFloat(tolerance);
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    // The statement has no where clause, so it writes the same three values into every row of
    // x_kqcs.
    qup.addSql(QStringLiteral("update x_kqcs set qqts= :qqts,je= :je,hcts= :hcts "));
    qup.setDouble(QStringLiteral("qqts"), qqts);
    qup.setDouble(QStringLiteral("je"), je);
    qup.setDouble(QStringLiteral("hcts"), hcts);
    qup.exec();
}

bool ConfirmAttendanceParameters(QWidget *owner)
{
    // The unique_ptr deletes the dialog on every way out of this function, including an exception
    // from SaveAttendanceParameters. The texts are read after exec returns, while the dialog still
    // exists.
    const std::unique_ptr<TFormkqsz> dialog(new TFormkqsz(owner));
    if (dialog->exec() != IdYes)
        return false;
    SaveAttendanceParameters(dialog->fullDaysText(), dialog->bonusText(),
                             dialog->toleranceText());
    return true;
}
