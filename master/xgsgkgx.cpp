// riridivu - piece-rate and hourly wage program
#include "xgsgkgx.h"

#include "xzsgkgx.h"

#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString PriceFormat = QStringLiteral("0.00000");

} // namespace

TFormxgsgkgx::TFormxgsgkgx(QWidget *parent)
    : TStepForm(QStringLiteral("Formxgsgkgx"), QStringLiteral("修改信息"), parent)
{
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);

    // Save before return: without a set tab order, the order of creation is the keyboard's.
    spSkinButton2 = makeButton("spSkinButton2", QStringLiteral("保存"));
    spSkinButton1 = makeButton("spSkinButton1", QStringLiteral("返回"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const struct
    {
        const char *label;
        QLineEdit *edit;
    } rows[] = {{"型号/名称", Edit1},   {"工序编号", Edit2}, {"工序名称", Edit3},
                {"工序单价", Edit4},    {"工序拼音助记符", Edit5}, {"工序单位", Edit6}};
    int row = 0;
    for (const auto &r : rows) {
        auto *l = new QLabel(QString::fromUtf8(r.label), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(r.edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSkinButton2);
    buttons->addWidget(spSkinButton1);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxgsgkgx::spSkinButton2Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxgsgkgx::loadStep(const SharedQuery &step)
{
    m_row = step.listedRow();
    Edit1->setText(step.asString(QStringLiteral("hh")));
    Edit2->setText(step.asString(QStringLiteral("gxbh")));
    Edit3->setText(step.asString(QStringLiteral("gxmc")));
    m_price = step.asFloat(QStringLiteral("gxdj"));
    m_priceText = FormatFloat(PriceFormat, m_price);
    m_hasPrice = true;
    Edit4->setText(m_priceText);
    // After Edit3, which proposed its own initials: the stored ones are shown.
    Edit5->setText(step.asString(QStringLiteral("pyzjh")));
    Edit6->setText(step.asString(QStringLiteral("dw")));
}

void TFormxgsgkgx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_hasPrice)
        return;
    // Filled by hand rather than by loadStep: the step is the step list's current row, and the
    // stored price is remembered when the text shown is that price, so that an unchanged text
    // keeps all of its digits.
    Guard([this] {
        const SharedQuery &list = dbhouse().query(QStringLiteral("qsgkgx"));
        if (m_row.isNull() && list.isOpen() && !list.eof())
            m_row = list.listedRow();
        SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
        qcx.close();
        qcx.clearSql();
        qcx.addSql(QStringLiteral("select gxdj from sgkgx where hh= :hh and gxbh= :gxbh "));
        qcx.setText(QStringLiteral("hh"), Edit1->text());
        qcx.setText(QStringLiteral("gxbh"), Edit2->text());
        qcx.open();
        if (!qcx.isEmpty()) {
            const double stored = qcx.asFloat(QStringLiteral("gxdj"));
            if (FormatFloat(PriceFormat, stored) == Edit4->text()) {
                m_price = stored;
                m_priceText = Edit4->text();
                m_hasPrice = true;
            }
        }
        qcx.close();
    });
}

void TFormxgsgkgx::spSkinButton2Click()
{
    Guard([this] {
        checkRequired();
        // The five-decimal display must not round away digits on an unrelated edit.
        const double price = m_hasPrice && Edit4->text() == m_priceText
            ? m_price
            : StrToFloat(Edit4->text());
        if (m_row.isNull())
            Abort();
        // A step changed or removed elsewhere meanwhile: nothing is written, the list shows
        // what is stored now, and the dialog closes after the message.
        RereadOnRowChanged([&] { saveStep(price); }, [this] {
            ReopenStepList(parentWidget());
            reject();
        });

        for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5})
            e->clear();
        FocusField(Edit2);
        ReopenStepList(parentWidget());
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}

void TFormxgsgkgx::saveStep(double price)
{
    const QString hh = Edit1->text();
    const QString gxbh = Edit2->text();
    Transaction t;
    SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("update sgkgx set gxmc= :gxmc ,gxdj= :gxdj,pyzjh= :pyzjh,"
                              "dw= :dw where hh= :hh and gxbh= :gxbh and iid= :iid "));
    qup.setText(QStringLiteral("gxmc"), Edit3->text());
    qup.setDouble(QStringLiteral("gxdj"), price);
    qup.setText(QStringLiteral("pyzjh"), Edit5->text());
    qup.setText(QStringLiteral("dw"), Edit6->text());
    qup.setText(QStringLiteral("hh"), hh);
    qup.setText(QStringLiteral("gxbh"), gxbh);
    qup.execOnRow(m_row);
    // Saved piece-work records take the new name; their prices and amounts stay.
    qup.close();
    qup.clearSql();
    qup.addSql(QStringLiteral("update jjgzbak set gxmc= :t0 where hh= :hh and gxbh= :gxbh "));
    qup.setText(QStringLiteral("t0"), Edit3->text());
    qup.setText(QStringLiteral("hh"), hh);
    qup.setText(QStringLiteral("gxbh"), gxbh);
    qup.exec();
    t.commit();
}
