// riridivu - piece-rate and hourly wage program
#include "xzsgkgx.h"

#include "dchhxx.h"
#include "dcjzgx.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/pinyin.h>
#include <common/enterkeys.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// qsgkgx is the shared query that the step grids display.
SharedQuery &stepList()
{
    return dbhouse().query(QStringLiteral("qsgkgx"));
}

// Only grids bound to that very query object are refreshed; the test compares pointers. A null
// window refreshes nothing.
void refreshStepGrids(QWidget *window)
{
    if (!window)
        return;
    SharedQuery *list = &stepList();
    for (TDbGrid *grid : window->findChildren<TDbGrid *>()) {
        if (grid->query() == list)
            grid->refresh();
    }
}

QLabel *hintLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(p);
    return label;
}

} // namespace

// A list that has never been given SQL is left alone. Otherwise the list is reopened with its
// current SQL, so any filter it had is kept, and the matching grids are redrawn.
void ReopenStepList(QWidget *window)
{
    SharedQuery &q = stepList();
    if (q.sql().trimmed().isEmpty())
        return;
    q.close();
    q.open();
    refreshStepGrids(window);
}

TFormxzsgkgx::TFormxzsgkgx(QWidget *parent)
    : TStepForm(QStringLiteral("Formxzsgkgx"), QStringLiteral("新增"), parent)
{
    // Enter moves the focus from edit to edit; see eventFilter.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->installEventFilter(this);
    InstallNumericKeyFilter(Edit4);

    cb1 = new QCheckBox(QStringLiteral("启用自动生成"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    // BitBtn1 sits next to the number and picks a catalogue step. BitBtn2 sits next to the style
    // and picks a style. Both are captioned 选择.
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("选择"));
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("选择"));
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("生成编号"));
    spSkinButton1 = makeButton("spSkinButton1", QStringLiteral("返回"));
    spSkinButton2 = makeButton("spSkinButton2", QStringLiteral("保存"));
    spSkinButton3 = makeButton("spSkinButton3", QStringLiteral("复制上一条记录"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    auto addLabel = [&](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
    };
    addLabel(QStringLiteral("型号/名称"));
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(BitBtn2, row, 2);
    ++row;
    grid->addWidget(hintLabel(QStringLiteral("(没有名称/型号可以直接输入)"), this), row, 1, 1, 3);
    ++row;
    addLabel(QStringLiteral("工序编号"));
    grid->addWidget(Edit2, row, 1);
    grid->addWidget(BitBtn1, row, 2);
    grid->addWidget(BitBtn3, row, 3);
    ++row;
    grid->addWidget(cb1, row, 1, 1, 3);
    ++row;
    auto *numberHint = hintLabel(
        QStringLiteral("(手工输入工序编号，建议长度设置成一致比如：0001,0002,0003等)"), this);
    grid->addWidget(numberHint, row, 1, 1, 3);
    ++row;
    addLabel(QStringLiteral("工序名称"));
    grid->addWidget(Edit3, row, 1);
    ++row;
    addLabel(QStringLiteral("工序单位"));
    grid->addWidget(Edit6, row, 1);
    ++row;
    addLabel(QStringLiteral("工序单价"));
    grid->addWidget(Edit4, row, 1);
    ++row;
    addLabel(QStringLiteral("工序拼音助记符"));
    grid->addWidget(Edit5, row, 1);
    grid->setColumnStretch(1, 1);

    auto *tip = new QLabel(
        QStringLiteral("提示：工序编号，工序名称，单位，单价可以不选择，直接输入好后，点保存按钮！"),
        this);
    QPalette red = tip->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    tip->setPalette(red);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSkinButton2);
    buttons->addWidget(spSkinButton3);
    buttons->addWidget(spSkinButton1);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(grid);
    layout->addWidget(tip);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab follows the order a clerk fills the form in: the unit comes last.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, spSkinButton2);
    setTabOrder(spSkinButton2, spSkinButton1);
    setTabOrder(spSkinButton1, Edit6);

    // toggled, not clicked: a tick set by the openers stores the setting as well.
    connect(cb1, &QCheckBox::toggled, this, &TFormxzsgkgx::cb1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzsgkgx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzsgkgx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzsgkgx::BitBtn3Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxzsgkgx::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormxzsgkgx::spSkinButton3Click);
}

// Edit6 is not cleared here, but iniClick clears it, so all six edits end up empty. The box is
// ticked before iniClick, so the stored setting decides whether a number is filled in. Ticking
// also fires toggled and writes the setting back.
void TFormxzsgkgx::prepareNew()
{
    Guard([this] {
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
            e->clear();
        const TGlobal *global = TGlobal::instance();
        cb1->setChecked(global && global->autoNumbering());
        iniClick();
    });
}

// Copies the style, name, unit and price, but not the number. The initials are computed again from
// the name rather than read from the row. A null price shows as an empty field, not 0.
void TFormxzsgkgx::fillFromStep(const SharedQuery &step)
{
    Edit1->setText(step.asString(QStringLiteral("hh")));
    Edit3->setText(step.asString(QStringLiteral("gxmc")));
    Edit6->setText(step.asString(QStringLiteral("dw")));
    Edit4->setText(step.isNull(QStringLiteral("gxdj"))
                       ? QString()
                       : FloatToStr(step.asFloat(QStringLiteral("gxdj"))));
    Edit5->setText(PinyinInitials(step.asString(QStringLiteral("gxmc"))));
}

// Edit1 is kept, so several steps of the same style can be entered one after another.
void TFormxzsgkgx::iniClick()
{
    Guard([this] {
        for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6})
            e->clear();
        if (cb1->isChecked())
            Edit2->setText(NextProcessNumber());
    });
}

void TFormxzsgkgx::cb1Click()
{
    Guard([this] {
        TGlobal *global = TGlobal::instance();
        if (!global)
            return;
        // The current state of the box is read, so the stored value matches the box whatever
        // changed it.
        global->strautobh = cb1->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        global->Save();
    });
}

// Ticking the box turns automatic numbering on for later saves too; through toggled, cb1Click
// stores Y if the box was unticked. The number is then generated at once.
void TFormxzsgkgx::BitBtn3Click()
{
    Guard([this] {
        cb1->setChecked(true);
        Edit2->setText(NextProcessNumber());
    });
}

// Runs only when the focus leaves the name, through eventFilter. An empty name leaves the initials
// already typed untouched.
void TFormxzsgkgx::Edit3Exit()
{
    if (!Edit3->text().isEmpty())
        Edit5->setText(PinyinInitials(Edit3->text()));
}

// Lists the styles whose name contains the typed text. For example, "A1" becomes "%A1%" and
// matches "XA12". An empty field gives "%%", which lists every style.
void TFormxzsgkgx::BitBtn2Click()
{
    Guard([this] {
        SharedQuery &q = dbhouse().query(QStringLiteral("qdchh"));
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from x_hhb where hh like :hh order by hh collate PINYIN "));
        q.setText(QStringLiteral("hh"), QLatin1Char('%') + Edit1->text() + QLatin1Char('%'));
        q.open();
        // No match means nothing to choose: the typed style stays and the focus moves on to the
        // number.
        if (q.isEmpty()) {
            q.close();
            FocusField(Edit2);
            return;
        }
        // The destructor closes qdchh on every way out of the lambda, including an exception from
        // the chooser.
        struct Closer
        {
            SharedQuery &q;
            ~Closer() { q.close(); }
        } closer{q};
        TFormdchhxx chooser(this);
        // The chooser's own search may have emptied the list before "选择".
        if (chooser.exec() == 6 && q.isOpen() && !q.eof()) {
            Edit1->setText(q.asString(QStringLiteral("hh")));
            FocusField(Edit2);
        }
    });
}

void TFormxzsgkgx::BitBtn1Click()
{
    Guard([this] {
        SharedQuery &q = dbhouse().query(QStringLiteral("qdcjz"));
        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from x_jzgxb order by gxbh,gxmc "));
        q.open();
        // With an empty catalogue there is nothing to pick, so the focus goes to the name for
        // manual entry.
        if (q.isEmpty()) {
            FocusField(Edit3);
            return;
        }
        if (!PickBaseStep(this))
            return;
        // The fields are filled from the row that qdcjz stands on after the pick.
        Edit2->setText(q.asString(QStringLiteral("gxbh")));
        // setText does not move the focus, so the initials are not updated here. The focus goes to
        // the name, and leaving it updates them.
        Edit3->setText(q.asString(QStringLiteral("gxmc")));
        Edit6->setText(q.asString(QStringLiteral("dw")));
        Edit4->setText(q.isNull(QStringLiteral("gxdj"))
                           ? QString()
                           : FloatToStr(q.asFloat(QStringLiteral("gxdj"))));
        FocusField(Edit3);
    });
}

void TFormxzsgkgx::spSkinButton3Click()
{
    Guard([this] {
        SharedQuery &list = stepList();
        // Copying needs at least one step already listed.
        if (!list.isOpen() || list.isEmpty())
            return;
        // prepareNew runs first, so the copied fields arrive on a cleared form. The number stays
        // as prepareNew left it: generated when automatic numbering is ticked, empty otherwise.
        prepareNew();
        list.close();
        list.clearSql();
        // The list is queried again on every step, ordered by iid. Its last row is the step with
        // the highest iid, and that is the one copied. Any filter the list had before is replaced.
        list.addSql(QStringLiteral("select * from sgkgx  order by iid "));
        list.open();
        if (!list.isEmpty())
            list.last();
        refreshStepGrids(parentWidget());
        if (!list.isEmpty())
            fillFromStep(list);
    });
}

void TFormxzsgkgx::spSkinButton2Click()
{
    Guard([this] {
        checkRequired();
        // Converted before anything is written: a bad price writes nothing.
        const double price = StrToFloat(Edit4->text());
        const QString hh = KeyText(Edit1);
        const QString gxbh = KeyText(Edit2);

        // The step, the style list and the catalogue are written together. Nothing is committed
        // unless every statement runs.
        Transaction t;
        if (stepExists(hh, gxbh)) {
            // The unit of the existing step stays.
            SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
            qup.close();
            qup.clearSql();
            qup.addSql(QStringLiteral("update sgkgx set gxmc= :gxmc ,gxdj= :gxdj,pyzjh= :pyzjh "
                                      "where hh= :hh and gxbh= :gxbh "));
            qup.setText(QStringLiteral("gxmc"), Edit3->text());
            qup.setDouble(QStringLiteral("gxdj"), price);
            qup.setText(QStringLiteral("pyzjh"), Edit5->text());
            qup.setText(QStringLiteral("hh"), hh);
            qup.setText(QStringLiteral("gxbh"), gxbh);
            qup.exec();
        } else {
            SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
            qin.close();
            qin.clearSql();
            qin.addSql(QStringLiteral("insert into sgkgx(hh,gxbh,gxmc,gxdj,pyzjh,dw)"));
            qin.addSql(QStringLiteral(" values(:hh,:gxbh,:gxmc,:gxdj,:pyzjh,:dw)"));
            qin.setText(QStringLiteral("hh"), hh);
            qin.setText(QStringLiteral("gxbh"), gxbh);
            qin.setText(QStringLiteral("gxmc"), Edit3->text());
            qin.setDouble(QStringLiteral("gxdj"), price);
            qin.setText(QStringLiteral("pyzjh"), Edit5->text());
            qin.setText(QStringLiteral("dw"), Edit6->text());
            qin.exec();
        }

        // The style is listed exactly once.
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral("delete from x_hhb where hh= :hh "));
        qup.setText(QStringLiteral("hh"), hh);
        qup.exec();
        SharedQuery &qins = dbhouse().query(QStringLiteral("qins"));
        qins.close();
        qins.clearSql();
        qins.addSql(QStringLiteral("insert into x_hhb(hh) values(:hh)"));
        qins.setText(QStringLiteral("hh"), hh);
        qins.exec();

        // A new number joins the base catalogue; an existing catalogue row is never changed.
        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select count(*) as expr1001 from x_jzgxb where gxbh= :gxbh  "));
        qcx.setText(QStringLiteral("gxbh"), gxbh);
        qcx.open();
        const bool catalogued = qcx.asInteger(QStringLiteral("expr1001")) != 0;
        qcx.close();
        if (!catalogued) {
            SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
            qin.close();
            qin.clearSql();
            qin.addSql(QStringLiteral("insert into x_jzgxb(gxbh,gxmc,dw,gxdj,pyzjh)"));
            qin.addSql(QStringLiteral(" values(:gxbh,:gxmc,:dw,:gxdj,:pyzjh)"));
            qin.setText(QStringLiteral("gxbh"), gxbh);
            qin.setText(QStringLiteral("gxmc"), Edit3->text());
            qin.setText(QStringLiteral("dw"), Edit6->text());
            qin.setDouble(QStringLiteral("gxdj"), price);
            qin.setText(QStringLiteral("pyzjh"), Edit5->text());
            qin.exec();
        }
        t.commit();

        // Edit1 keeps the style, ready for the next step. iniClick clears the same edits again and
        // fills in the next number when automatic numbering is on.
        for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6})
            e->clear();
        iniClick();
        // The list is reopened only after the commit, so it includes the saved step.
        ReopenStepList(parentWidget());
        FocusField(Edit2);
    });
}

bool TFormxzsgkgx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves through the edits in the order 1, 2, 3, 6, 4, 5. Enter in Edit5 is not taken
        // here and goes on to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QLineEdit *next = nullptr;
            if (watched == Edit1)
                next = Edit2;
            else if (watched == Edit2)
                next = Edit3;
            else if (watched == Edit3)
                next = Edit6;
            else if (watched == Edit6)
                next = Edit4;
            else if (watched == Edit4)
                next = Edit5;
            if (next) {
                FocusField(next);
                // Returning true keeps the edit itself from handling the Enter.
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == Edit3) {
        Edit3Exit();
    }
    return TStepForm::eventFilter(watched, event);
}
