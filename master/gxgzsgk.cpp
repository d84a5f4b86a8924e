// riridivu - piece-rate and hourly wage program
#include "gxgzsgk.h"

#include <common/clickgate.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Steps per statement: three parameters each stay far below SQLite's limit of variables.
constexpr int StepsPerStatement = 300;

// One step of the style, taken in iid order: its number and its price.
struct StepPrice
{
    QVariant number; // invalid for a step without a number: it matches no record
    double price = 0;
};

} // namespace

// For steps = 2 in month mode it builds "update jjgzbak set gxdj= case gxbh when :b1 then :d1 when
// :b0 then :d0 else gxdj end where hh= :hh and nf= :nf and yf= :yf and gxbh in (:b0,:b1)". Each
// :bN is used twice, in the CASE and in the IN list.
QString RepriceStatement(int steps, bool byDates)
{
    // CASE takes the first WHEN that matches, so the later steps come first: a number that a
    // style holds twice gets the price of the step saved last. The numbers compare as the
    // column does (without regard to case), also in the IN list, which the (hh, gxbh) index
    // serves.
    QStringList whens;
    QStringList numbers;
    for (int i = steps - 1; i >= 0; --i)
        whens.append(QStringLiteral("when :b%1 then :d%1").arg(i));
    for (int i = 0; i < steps; ++i)
        numbers.append(QStringLiteral(":b%1").arg(i));
    return QStringLiteral("update jjgzbak set gxdj= case gxbh %1 else gxdj end "
                          "where hh= :hh and %2 and gxbh in (%3)")
        .arg(whens.join(QLatin1Char(' ')),
             byDates ? QStringLiteral("rq>= :rq0 and rq<= :rq1")
                     : QStringLiteral("nf= :nf and yf= :yf"),
             numbers.join(QLatin1Char(',')));
}

// Returns the number of steps of the style, not the number of records changed; a style without
// steps returns 0 and writes nothing. All batches share one transaction and one commit.
int RepriceStepRecords(const QString &style, const RepricePeriod &period,
                       const std::function<void(int done, int total)> &progress)
{
    // The steps and their prices are read and converted first; only then is anything written.
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select * from sgkgx where hh= :hh order by iid "));
    qcx.setText(QStringLiteral("hh"), style);
    qcx.open();
    QList<StepPrice> steps;
    for (qcx.first(); !qcx.eof(); qcx.next()) {
        StepPrice s;
        // A null number stays an invalid QVariant and is bound as null; a comparison with null
        // matches no record, so that step changes nothing.
        if (!qcx.isNull(QStringLiteral("gxbh")))
            s.number = qcx.asString(QStringLiteral("gxbh"));
        s.price = qcx.asFloat(QStringLiteral("gxdj"));
        steps.append(s);
    }
    qcx.close();
    const int total = int(steps.size());
    if (total == 0)
        return 0;

    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    Transaction transaction;
    // 700 steps run as statements of 300, 300 and 100. A number repeated across batches gets the
    // price from the later batch, since that statement runs last, which keeps the rule that the
    // step saved last wins.
    for (int start = 0; start < total; start += StepsPerStatement) {
        const int count = qMin(StepsPerStatement, total - start);
        qup.close();
        qup.clearSql();
        // The statement is rebuilt for each batch because the last batch may hold fewer steps.
        qup.addSql(RepriceStatement(count, period.byDates));
        qup.setText(QStringLiteral("hh"), style);
        if (period.byDates) {
            qup.setDateTime(QStringLiteral("rq0"), period.from);
            qup.setDateTime(QStringLiteral("rq1"), period.to);
        } else {
            qup.setInt(QStringLiteral("nf"), period.year);
            qup.setInt(QStringLiteral("yf"), period.month);
        }
        for (int i = 0; i < count; ++i) {
            const StepPrice &s = steps.at(start + i);
            // Parameter names restart at b0 and d0 in every batch, matching RepriceStatement's
            // numbering.
            const QString b = QStringLiteral("b%1").arg(i);
            if (s.number.isValid())
                qup.setText(b, s.number.toString());
            else
                qup.setNull(b);
            qup.setDouble(QStringLiteral("d%1").arg(i), s.price);
        }
        qup.exec();
        // For 700 steps progress gets (300, 700), (600, 700) and (700, 700).
        if (progress)
            progress(start + count, total);
    }
    transaction.commit();
    return total;
}

// Opens in month mode with the date widgets hidden; the window flags give it no close button, so
// it is left through the buttons.
TFormgxgzsgk::TFormgxgzsgk(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formgxgzsgk"));
    setWindowTitle(QStringLiteral("重新计算工资"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *styleRow = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("产品名称/型号"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    styleRow->addWidget(label1);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Read-only: the user cannot type the style in this dialog.
    Edit3->setReadOnly(true);
    styleRow->addWidget(Edit3, 1);
    layout->addLayout(styleRow);

    auto *modeRow = new QHBoxLayout;
    rb1 = new QRadioButton(QStringLiteral("按年月重计算工资"), this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb1->setChecked(true);
    rb2 = new QRadioButton(QStringLiteral("按日期段重计算工资"), this);
    rb2->setObjectName(QStringLiteral("rb2"));
    modeRow->addWidget(rb1);
    modeRow->addWidget(rb2);
    modeRow->addStretch(1);
    layout->addLayout(modeRow);

    // Month and date fields share one row; only the chosen mode's are shown.
    auto *periodRow = new QHBoxLayout;
    // Each label is appended to periodRow as it is made, so the order of the calls below sets the
    // order on screen.
    const auto label = [this, periodRow](const char *name, const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        periodRow->addWidget(l);
        return l;
    };
    Label2 = label("Label2", "重新计算工资年份");
    sp1 = new QSpinBox(this);
    sp1->setObjectName(QStringLiteral("sp1"));
    sp1->setRange(1998, 2050);
    periodRow->addWidget(sp1);
    Label3 = label("Label3", "重新计算工资月份");
    sp2 = new QSpinBox(this);
    sp2->setObjectName(QStringLiteral("sp2"));
    sp2->setRange(1, 12);
    periodRow->addWidget(sp2);

    // Creates a 110-wide date field and its ">>>" button side by side in periodRow, hands the
    // button out through the pointer and returns the field.
    const auto dateEdit = [this, periodRow](const char *name, const char *buttonName,
                                            QPushButton **button) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(110);
        periodRow->addWidget(e);
        *button = new QPushButton(QStringLiteral(">>>"), this);
        (*button)->setObjectName(QString::fromLatin1(buttonName));
        (*button)->setAutoDefault(false);
        GateButton(*button);
        (*button)->setFixedWidth(40);
        periodRow->addWidget(*button);
        return e;
    };
    Label4 = label("Label4", "日期从");
    Edit1 = dateEdit("Edit1", "BitBtn1", &BitBtn1);
    Label5 = label("Label5", "到");
    Edit2 = dateEdit("Edit2", "BitBtn2", &BitBtn2);
    periodRow->addStretch(1);
    layout->addLayout(periodRow);
    AttachDatePicker(Edit1, BitBtn1, ButtonMode::Always);
    AttachDatePicker(Edit2, BitBtn2, ButtonMode::Always);

    auto *hint = new QLabel(QStringLiteral("请确定您已经把工序单价已经修改好了！"), this);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    spSkinButton4 = new QPushButton(QStringLiteral("确定"), this);
    spSkinButton4->setObjectName(QStringLiteral("spSkinButton4"));
    spSkinButton1 = new QPushButton(QStringLiteral("取消"), this);
    spSkinButton1->setObjectName(QStringLiteral("spSkinButton1"));
    for (QPushButton *b : {spSkinButton4, spSkinButton1}) {
        b->setAutoDefault(false);
        GateButton(b);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    pg1 = new QProgressBar(this);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    pg1->setValue(0);
    pg1->setTextVisible(false);
    pg1->setFixedHeight(14);
    layout->addWidget(pg1);

    connect(rb1, &QRadioButton::clicked, this, &TFormgxgzsgk::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &TFormgxgzsgk::rb2Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormgxgzsgk::spSkinButton4Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);

    // Hidden at the start to match rb1, which is checked.
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Edit1, BitBtn1, Label5, Edit2,
                                                       BitBtn2})
        w->hide();
    setFixedSize(600, 230);
}

// FormShow runs only at the first showing, so a period chosen before is kept when the dialog is
// shown again.
void TFormgxgzsgk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// Defaults: the current year and month, and dates from 30 days back up to today.
void TFormgxgzsgk::FormShow()
{
    const QDate today = Today();
    sp1->setValue(today.year());
    sp2->setValue(today.month());
    Edit1->setText(DateToStr(today.addDays(-30)));
    Edit2->setText(DateToStr(today));
}

void TFormgxgzsgk::rb1Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, sp1, Label3, sp2})
        w->show();
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Edit1, BitBtn1, Label5, Edit2,
                                                       BitBtn2})
        w->hide();
}

void TFormgxgzsgk::rb2Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Label2, sp1, Label3, sp2})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Edit1, BitBtn1, Label5, Edit2,
                                                       BitBtn2})
        w->show();
}

// Checks the style, asks with No as the default, builds the period from the chosen mode and then
// reprices; a throw anywhere inside ends in Guard.
void TFormgxgzsgk::spSkinButton4Click()
{
    Guard([this] {
        if (KeyText(Edit3).isEmpty()) {
            ShowMessage(QStringLiteral("产品名称/型号不能为空！"));
            return;
        }
        if (MessageBox(QStringLiteral("您确定要重新计算工资吗？"), QStringLiteral("询问"),
                       MsgButtons::YesNo, MsgIcon::Question, MsgDefault::Decline)
            != IdYes)
            return;
        RepricePeriod period;
        // byDates is the opposite of rb1, so the mode follows rb1 alone.
        period.byDates = !rb1->isChecked();
        if (period.byDates) {
            // A date that does not convert ends here, before anything is read or written.
            period.from = StrToDateTime(Edit1->text());
            period.to = StrToDateTime(Edit2->text());
        } else {
            period.year = sp1->value();
            period.month = sp2->value();
        }
        pg1->setValue(0);
        // The range is set again at every call, so for 700 steps it becomes 0 to 700 with the
        // values 300, 600 and 700.
        RepriceStepRecords(Edit3->text(), period, [this](int done, int total) {
            pg1->setRange(0, total);
            pg1->setValue(done);
        });
        ShowMessage(QStringLiteral("工资重新计算完成！"));
        // The bar is cleared only after the message has been shown.
        pg1->setValue(0);
    });
}
