// riridivu - piece-rate and hourly wage program
#include "xgjzgx.h"

#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

// The number edit is read-only, so a save writes back the number it was given.
TFormxgjzgx::TFormxgjzgx(QWidget *owner)
    : TBaseStepForm(QStringLiteral("Formxgjzgx"), QStringLiteral("修改"), owner)
{
    m_edit2->setReadOnly(true);
    // The stretch before the two buttons aligns them to the right.
    buttonRow()->addStretch(1);
    connect(addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存")), &QPushButton::clicked,
            this, &TFormxgjzgx::BitBtn1Click);
    connect(addButton(QStringLiteral("BitBtn2"), QStringLiteral("返回")), &QPushButton::clicked,
            this, &QDialog::reject);
    // The dialog keeps its size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormxgjzgx::setStep(const QString &gxbh, const QString &gxmc, double gxdj,
                          const QString &pyzjh, const QString &dw)
{
    // In this order: the name proposes its initials, then the stored initials replace them.
    m_edit2->setText(gxbh);
    m_edit3->setText(gxmc);
    m_price = gxdj;
    // The exact text shown for the price; BitBtn1Click compares the edit with it to decide whether
    // to reuse m_price.
    m_priceText = FloatToStr(gxdj);
    m_edit4->setText(m_priceText);
    m_edit5->setText(pyzjh);
    m_edit6->setText(dw);
    // Editing starts at the name.
    FocusField(m_edit3);
}

void TFormxgjzgx::BitBtn1Click()
{
    Guard([this] {
        requireNumberAndName();
        const QString priceText = m_edit4->text();
        double price = 0;
        // Unchanged, non-empty text saves the stored m_price without parsing it again. An empty
        // price saves 0. Any other text is parsed.
        if (priceText == m_priceText && !m_priceText.isEmpty()) {
            price = m_price;
        } else {
            try {
                price = StrToFloat(priceText.isEmpty() ? QStringLiteral("0") : priceText);
            } catch (const ConversionError &) {
                // A bad price moves the focus to the price field and is rethrown, so nothing is
                // written.
                FocusField(m_edit4);
                throw;
            }
        }

        SharedQuery &qjzgx = dbhouse().query(QStringLiteral("qjzgx"));
        // No current row in the catalogue list: the save ends silently.
        if (!qjzgx.isOpen() || qjzgx.eof())
            Abort();
        // The row is taken before the update, so execOnRow targets the row the list shows as
        // current.
        const ListedRow row = qjzgx.listedRow();

        SharedQuery &qin = dbhouse().query(QStringLiteral("qin"));
        qin.close();
        qin.clearSql();
        qin.addSql(QStringLiteral("update x_jzgxb set gxbh= :gxbh,gxmc= :gxmc,dw= :dw,"
                                  "gxdj= :gxdj,pyzjh= :pyzjh where iid= :iid "));
        qin.setText(QStringLiteral("gxbh"), m_edit2->text());
        qin.setText(QStringLiteral("gxmc"), m_edit3->text());
        qin.setText(QStringLiteral("dw"), m_edit6->text());
        qin.setDouble(QStringLiteral("gxdj"), price);
        qin.setText(QStringLiteral("pyzjh"), m_edit5->text());
        // A step changed or removed elsewhere meanwhile: the list shows what is stored now,
        // and the dialog closes after the message.
        RereadOnRowChanged([&] { qin.execOnRow(row); }, [&] {
            qjzgx.close();
            qjzgx.reopen();
            emit saved();
            reject();
        });

        // After a successful update the list is reopened and saved tells the grid to refresh. The
        // message shows, then the dialog closes as accepted.
        qjzgx.close();
        qjzgx.reopen();
        emit saved();
        ShowMessage(QStringLiteral("修改成功！"));
        accept();
    });
}
