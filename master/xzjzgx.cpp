// riridivu - piece-rate and hourly wage program
#include "xzjzgx.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// --- TBaseStepForm ----------------------------------------------------------------------------

TBaseStepForm::TBaseStepForm(const QString &objectName, const QString &caption,
                             QWidget *owner)
    : QDialog(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    // Each entry ties an object name and a label to the member pointer that receives the edit. The
    // loop therefore sets m_edit2 to m_edit6 in table order, on grid rows 0 to 4.
    const struct
    {
        const char *name;
        const char *label;
        QLineEdit **edit;
    } defs[] = {{"Edit2", "工序编号", &m_edit2},
                {"Edit3", "工序名称", &m_edit3},
                {"Edit4", "工序单价", &m_edit4},
                {"Edit5", "工序拼音助记符", &m_edit5},
                {"Edit6", "工序单位", &m_edit6}};
    int row = 0;
    for (const auto &d : defs) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(d.name));
        edit->setMinimumWidth(220);
        auto *label = new QLabel(QString::fromUtf8(d.label), this);
        label->setBuddy(edit);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(edit, row, 1);
        *d.edit = edit;
        ++row;
    }
    layout->addLayout(fields);

    // The row is left empty here. Subclasses fill it through buttonRow() and addButton().
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    layout->addLayout(m_buttons);

    // textChanged also fires for setText() and clear(). Emptying the name therefore empties the
    // proposed initials as well, which happens in clearEdits.
    connect(m_edit3, &QLineEdit::textChanged, this, &TBaseStepForm::Edit3Change);
}

QPushButton *TBaseStepForm::addButton(const QString &name, const QString &caption)
{
    // Enter in an edit must not save behind the user's back: MakeButton's buttons are never
    // the default.
    QPushButton *button = MakeButton(this, name.toLatin1().constData(), caption, 80);
    m_buttons->addWidget(button);
    return button;
}

void TBaseStepForm::clearEdits()
{
    for (QLineEdit *edit : {m_edit2, m_edit3, m_edit4, m_edit5, m_edit6})
        edit->clear();
}

// RequireKey is called on the number first, so a form with both fields blank reports the number.
void TBaseStepForm::requireNumberAndName()
{
    // A number or name of blanks alone is as good as none.
    RequireKey(m_edit2, QStringLiteral("工序编号不能为空！"));
    RequireKey(m_edit3, QStringLiteral("工序名称不能为空！"));
}

// Empty text clears the initials without calling PinyinInitials.
void TBaseStepForm::Edit3Change(const QString &text)
{
    // The initials are only proposed; the user may change them before saving.
    m_edit5->setText(text.isEmpty() ? QString() : PinyinInitials(text));
}

// --- TFormxzjzgx ------------------------------------------------------------------------------

TFormxzjzgx::TFormxzjzgx(QWidget *owner)
    : TBaseStepForm(QStringLiteral("Formxzjzgx"), QStringLiteral("新增"), owner)
{
    // The check box sits at the left of the button row. The stretch added after it pushes the
    // buttons to the right.
    m_cb1 = new QCheckBox(QStringLiteral("启用自动生成"), this);
    m_cb1->setObjectName(QStringLiteral("cb1"));
    buttonRow()->addWidget(m_cb1);
    buttonRow()->addStretch(1);
    connect(addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存")), &QPushButton::clicked,
            this, &TFormxzjzgx::BitBtn1Click);
    connect(addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回")), &QPushButton::clicked,
            this, &QDialog::reject);
    connect(addButton(QStringLiteral("BitBtn3"), QStringLiteral("重填")), &QPushButton::clicked,
            this, &TFormxzjzgx::BitBtn3Click);
    // Also when the opener ticks the box: the setting is written back and saved at once.
    connect(m_cb1, &QCheckBox::toggled, this, &TFormxzjzgx::cb1Click);
}

// The clearing and the number generation run under Guard, while the focus step runs after it
// either way. The focus lands on the number when it is still empty (manual numbering, or no number
// produced), and otherwise on the name.
void TFormxzjzgx::ini()
{
    Guard([this] {
        clearEdits();
        if (m_cb1->isChecked())
            m_edit2->setText(NextProcessNumber());
    });
    FocusField(m_edit2->text().isEmpty() ? m_edit2 : m_edit3);
}

void TFormxzjzgx::BitBtn3Click()
{
    ini();
}

// toggled is emitted only when the state actually changes, so setting the same state again stores
// nothing. Without a global settings object nothing is stored.
void TFormxzjzgx::cb1Click(bool checked)
{
    Guard([checked] {
        TGlobal *global = TGlobal::instance();
        if (!global)
            return;
        global->strautobh = checked ? QStringLiteral("Y") : QStringLiteral("N");
        global->Save();
    });
}

void TFormxzjzgx::BitBtn1Click()
{
    Guard([this] {
        requireNumberAndName();
        const QString number = KeyText(m_edit2);
        // An empty price is saved as 0. Text made only of blanks is not empty, so it still goes to
        // StrToFloat.
        double price = 0;
        // The focus is moved to the price and the error is rethrown, so Guard still reports it and
        // nothing is inserted.
        try {
            price = StrToFloat(m_edit4->text().isEmpty() ? QStringLiteral("0")
                                                         : m_edit4->text());
        } catch (const ConversionError &) {
            FocusField(m_edit4);
            throw;
        }

        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select count(*) as expr1001 from x_jzgxb where gxbh= :gxbh  "));
        qcx.setText(QStringLiteral("gxbh"), number);
        qcx.open();
        const qint64 count = qcx.asInteger(QStringLiteral("expr1001"));
        qcx.close();
        // Numbers must be unique in the catalogue. A duplicate shows the message, puts the focus
        // back on the number and ends the save before the insert.
        if (count != 0) {
            ShowMessage(QStringLiteral("存在相同的编号不能保存！"));
            FocusField(m_edit2);
            Abort();
        }

        SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
        qin.close();
        qin.clearSql();
        // This is a single insert, so no transaction is opened.
        qin.addSql(QStringLiteral("insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh)"));
        qin.addSql(QStringLiteral(" values(:gxbh,:gxmc,:dw,:gxdj,:pyzjh)"));
        qin.setText(QStringLiteral("gxbh"), number);
        qin.setText(QStringLiteral("gxmc"), m_edit3->text());
        qin.setText(QStringLiteral("dw"), m_edit6->text());
        qin.setDouble(QStringLiteral("gxdj"), price);
        qin.setText(QStringLiteral("pyzjh"), m_edit5->text());
        qin.exec();

        // Both lists show the whole catalogue afterwards, whatever they showed before.
        const struct
        {
            const char *name;
            const char *sql;
        } lists[] = {{"qxzgx", "select * from x_jzgxb order by gxbh,gxmc "},
                     {"qjzgx", "select * from x_jzgxb  order by gxbh,gxmc  "}};
        for (const auto &l : lists) {
            SharedQuery &q = dbhouse().query(QString::fromLatin1(l.name));
            q.close();
            q.clearSql();
            q.addSql(QString::fromUtf8(l.sql));
            q.open();
        }
        // saved is emitted after both lists have been reopened, so handlers refreshing grids see
        // the new row.
        emit saved();

        // ini() clears the edits again and, with automatic numbering on, proposes the number
        // following the one just saved.
        clearEdits();
        ini();
    });
}

void OpenBaseStepAdd(QWidget *owner, const std::function<void()> &afterSave)
{
    // The QPointer becomes null if the dialog is destroyed while exec() runs, for example together
    // with its owner. The final delete is then a no-op.
    QPointer<TFormxzjzgx> dialog = new TFormxzjzgx(owner);
    // The dialog is the connection's context object, so the callback is disconnected when the
    // dialog is destroyed.
    if (afterSave)
        QObject::connect(dialog, &TFormxzjzgx::saved, dialog, afterSave);
    dialog->edit2()->clear();
    dialog->edit3()->clear();
    dialog->edit4()->clear();
    dialog->edit5()->clear();
    dialog->edit6()->clear();
    const TGlobal *global = TGlobal::instance();
    // This fires toggled only when the box goes from unticked to ticked, and cb1Click then stores
    // the setting again. It comes before ini() so that ini() sees the tick.
    dialog->cb1()->setChecked(global && global->strautobh == QLatin1String("Y"));
    dialog->ini();
    dialog->exec();
    delete dialog.data();
}
