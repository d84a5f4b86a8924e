// riridivu - piece-rate and hourly wage program
#include "sgxg.h"

#include <common/buttonrow.h>
#include <common/clickgate.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/dcgx.h>
#include <common/dchh.h>
#include <common/dcryxx.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/pinyin.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

// Builds fourteen labelled fields in a two-column grid at a fixed size, with 保存 and 取消 below.
// fillFrom must run before 保存 can write anything.
TFormsgxg::TFormsgxg(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Formsgxg"));
    setWindowTitle(QStringLiteral("修改信息"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    // Each line edit gets its object name and a minimum width of 170, as the combo box does below.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(170);
        return e;
    };
    Edit1 = edit("Edit1");
    BitBtn5 = MakeLookupButton(this, QStringLiteral("BitBtn5"));
    Edit2 = edit("Edit2");
    BitBtn1 = MakeLookupButton(this, QStringLiteral("BitBtn1"));
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    BitBtn2 = MakeLookupButton(this, QStringLiteral("BitBtn2"));
    Edit7 = edit("Edit7");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The combo is editable with no insert policy and no completer, so typed text is neither added
    // to the list nor completed; it acts as a plain text field.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setMinimumWidth(170);
    Edit8 = edit("Edit8");
    Edit9 = edit("Edit9");
    Edit10 = edit("Edit10");
    Edit11 = edit("Edit11");
    edjh = edit("edjh");
    ebzsm = edit("ebzsm");

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    const struct
    {
        const char *label;
        QWidget *field;
        QPushButton *button;
    } rows[] = {
        // The work on the left, the worker and the period on the right.
        {"型号/名称", Edit1, BitBtn5},      {"工序编号", Edit2, BitBtn1},
        {"工序名称", Edit3, nullptr},       {"工序单位", Edit11, nullptr},
        {"工序单价", Edit5, nullptr},       {"数量", Edit4, nullptr},
        {"单号/订单号", edjh, nullptr},     {"员工编号", Edit6, BitBtn2},
        {"员工姓名", Edit7, nullptr},       {"部门名称", ComboBox1, nullptr},
        {"填单日期", Edit8, nullptr},       {"所属工资年份", Edit9, nullptr},
        {"所属工资月份", Edit10, nullptr},  {"备注说明", ebzsm, nullptr},
    };
    // Two columns of label, field and lookup button.
    const int perColumn = int(std::size(rows) + 1) / 2;
    // With 14 rows, perColumn is (14 + 1) / 2 = 7, so rows 0 to 6 fill columns 0 to 2 and rows 7
    // to 13 fill columns 4 to 6. For example, index 9 (部门名称) gives r = 9 % 7 = 2 and c = 4,
    // putting its label in column 4 and its field in column 5.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const int r = i % perColumn;
        const int c = (i / perColumn) * 4;
        auto *label = new QLabel(QString::fromUtf8(rows[i].label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, r, c);
        grid->addWidget(rows[i].field, r, c + 1);
        if (rows[i].button)
            grid->addWidget(rows[i].button, r, c + 2);
    }
    // Columns 2 and 6 hold the lookup buttons and keep their width on rows without one; column 3
    // is an empty gap between the two halves.
    grid->setColumnMinimumWidth(2, 36);
    grid->setColumnMinimumWidth(3, 16);
    grid->setColumnMinimumWidth(6, 36);

    spSkinButton2 = new QPushButton(QStringLiteral("保存"), this);
    spSkinButton2->setObjectName(QStringLiteral("spSkinButton2"));
    spSkinButton1 = new QPushButton(QStringLiteral("取消"), this);
    spSkinButton1->setObjectName(QStringLiteral("spSkinButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {spSkinButton2, spSkinButton1}) {
        // With autoDefault off, Enter in a field does not press 保存 or 取消 through the dialog's
        // default-button handling.
        b->setAutoDefault(false);
        GateButton(b);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog is fixed to the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    AttachFocusButton(Edit1, BitBtn5);
    AttachFocusButton(Edit2, BitBtn1);
    AttachFocusButton(Edit6, BitBtn2);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormsgxg::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormsgxg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormsgxg::BitBtn2Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormsgxg::spSkinButton2Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormsgxg::spSkinButton1Click);
}

void TFormsgxg::fillFrom(const SharedQuery &list)
{
    // The listed row is what 保存 later writes to through execOnRow; without m_hasRecord, 保存 does
    // not proceed.
    m_row = list.listedRow();
    m_hasRecord = true;
    Edit1->setText(list.asString(QStringLiteral("hh")));
    Edit2->setText(list.asString(QStringLiteral("gxbh")));
    Edit3->setText(list.asString(QStringLiteral("gxmc")));
    Edit4->setText(FloatToStr(list.asFloat(QStringLiteral("sl"))));
    const double price = list.asFloat(QStringLiteral("gxdj"));
    // The price is shown with five decimals while the exact value is kept. A stored 1.234567 shows
    // as "1.23457" and, if left untouched, is written back as 1.234567.
    setPrice(price, FormatFloat(QStringLiteral("0.00000"), price));
    // The loaded number is kept so 保存 can tell whether the employee number was changed.
    m_loadedNumber = list.asString(QStringLiteral("ygbh"));
    Edit6->setText(m_loadedNumber);
    Edit7->setText(list.asString(QStringLiteral("ygxm")));
    ComboBox1->setEditText(list.asString(QStringLiteral("bmmc")));
    // A null date gives an empty field, which 保存 then refuses as a required value.
    Edit8->setText(list.isNull(QStringLiteral("rq"))
                       ? QString()
                       : DateTimeToStr(list.asDateTime(QStringLiteral("rq"))));
    Edit9->setText(IntToStr(list.asInteger(QStringLiteral("nf"))));
    Edit10->setText(IntToStr(list.asInteger(QStringLiteral("yf"))));
    Edit11->setText(list.asString(QStringLiteral("dw")));
    edjh->setText(list.asString(QStringLiteral("djh")));
    ebzsm->setText(list.asString(QStringLiteral("bzsm")));
}

void TFormsgxg::setPrice(double price, const QString &text)
{
    // Price, text and flag are set together; 保存 reuses m_price only while Edit5 still shows
    // exactly m_priceText.
    Edit5->setText(text);
    m_price = price;
    m_priceText = text;
    m_hasPrice = true;
}

// --- Lookups ----------------------------------------------------------------------------------

void TFormsgxg::BitBtn5Click()
{
    Guard([this] {
        // The shared qdchh is closed and its SQL rebuilt before this use, and closed again after
        // it.
        SharedQuery &qdchh = dbhouse().query(QStringLiteral("qdchh"));
        qdchh.close();
        qdchh.clearSql();
        // Lists the distinct styles of sgkgx in PINYIN collation order. A pick sets only the style
        // and leaves the step fields as they were.
        qdchh.addSql(QStringLiteral("select distinct hh from sgkgx  order by hh collate PINYIN "));
        qdchh.open();
        if (PickStyle(this))
            Edit1->setText(qdchh.asString(QStringLiteral("hh")));
        qdchh.close();
    });
}

void TFormsgxg::BitBtn1Click()
{
    Guard([this] {
        SharedQuery &qdcgx = dbhouse().query(QStringLiteral("qdcgx"));
        qdcgx.close();
        qdcgx.clearSql();
        qdcgx.addSql(
            QStringLiteral("select * from sgkgx where  hh= :hh order by hh,gxbh,gxmc  "));
        // Only the steps of the style now in Edit1 are listed.
        qdcgx.setText(QStringLiteral("hh"), Edit1->text());
        qdcgx.open();
        // The picker's own search stays within the record's style.
        if (PickStep(this, Edit1->text())) {
            Edit2->setText(qdcgx.asString(QStringLiteral("gxbh")));
            Edit3->setText(qdcgx.asString(QStringLiteral("gxmc")));
            Edit11->setText(qdcgx.asString(QStringLiteral("dw")));
            const double price = qdcgx.asFloat(QStringLiteral("gxdj"));
            // The picked price goes through setPrice with FloatToStr's text, so that exact value
            // is written if the field is not changed afterwards.
            setPrice(price, FloatToStr(price));
        }
        qdcgx.close();
    });
}

void TFormsgxg::BitBtn2Click()
{
    Guard([this] {
        SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
        qdcry.close();
        qdcry.clearSql();
        qdcry.addSql(QStringLiteral("select * from ryk where ygbh like :ygbh or ygxm like :ygxm "
                                    "or pyzjh like :pyzjh order by iid "));
        // One prefix serves number, name and initials, so typed "Z" matches a row where any of the
        // three starts with Z.
        const QString pattern = Edit6->text() + QLatin1Char('%');
        qdcry.setText(QStringLiteral("ygbh"), pattern);
        qdcry.setText(QStringLiteral("ygxm"), pattern);
        qdcry.setText(QStringLiteral("pyzjh"), pattern);
        qdcry.open();
        // A pick fills number, name and department. The initials are not kept here, since 保存
        // derives them from the name.
        if (PickEmployee(this)) {
            Edit6->setText(qdcry.asString(QStringLiteral("ygbh")));
            Edit7->setText(qdcry.asString(QStringLiteral("ygxm")));
            ComboBox1->setEditText(qdcry.asString(QStringLiteral("bmmc")));
        }
        qdcry.close();
    });
}

// --- Save -------------------------------------------------------------------------------------

void TFormsgxg::spSkinButton2Click()
{
    // Any exception inside, including a failed conversion, ends the save before the update runs,
    // so the record stays as it was.
    Guard([this] {
        const struct
        {
            QLineEdit *field;
            const char *message;
        } required[] = {
            {Edit1, "货号不能为空！"},     {Edit2, "工序编号不能为空！"},
            {Edit3, "工序名称不能为空！"}, {Edit4, "数量不能为空！"},
            {Edit5, "工序单价不能为空！"}, {Edit6, "员工编号不能为空！"},
            {Edit7, "员工姓名不能为空！"}, {Edit8, "日期不能为空！"},
            {Edit9, "年份不能为空！"},     {Edit10, "月份不能为空！"},
        };
        // Fields are checked in table order. The unit, department, document number and remark are
        // not among them.
        for (const auto &r : required)
            RequireKey(r.field, QString::fromUtf8(r.message));
        QDateTime date;
        try {
            // A date that does not convert gets its own message and the focus, unlike the other
            // conversions below.
            date = StrToDateTime(Edit8->text());
        } catch (const ConversionError &) {
            ShowMessage(QStringLiteral("填单日期格式不对！"));
            FocusField(Edit8);
            Abort();
        }
        // Every number is converted before anything is written.
        const double quantity = StrToFloat(Edit4->text());
        // The price shown has five decimals; an untouched text keeps the stored digits.
        const double price = m_hasPrice && Edit5->text() == m_priceText
            ? m_price
            : StrToFloat(Edit5->text());
        const int year = StrToInt(Edit9->text());
        const int month = StrToInt(Edit10->text());

        // Without a prior fillFrom there is no row to write, and the save ends here.
        if (!m_hasRecord)
            Abort();
        // Another number must name an employee of the list: the record then takes his name,
        // department and initials as the list holds them. The record's own employee may have
        // left the list since.
        // The initials always follow the name, so a search by initials finds the new name.
        ListedEmployee employee{.ygbh = KeyText(Edit6),
                                .ygxm = Edit7->text(),
                                .bmmc = ComboBox1->currentText(),
                                .pyzjh = PinyinInitials(Edit7->text())};
        // Both sides go through KeyText, so the comparison uses the same form of the number. When
        // the number is unchanged, the typed name and department and the derived initials are
        // written as they stand.
        if (employee.ygbh != KeyText(m_loadedNumber))
            employee = RequireListedEmployee(Edit6);
        // A list still reading jjgzbak would be read to its end before the table changes; the
        // caller reads it again anyway once the dialog has closed.
        SharedQuery &list = dbhouse().query(QStringLiteral("qsgcx"));
        if (list.hasLiveCursor())
            list.close();

        // The shared qup is rebuilt for this one update, keyed by the record's iid.
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        qup.addSql(QStringLiteral(
            "update jjgzbak set hh= :hh,gxbh= :gxbh,gxmc= :gxmc,sl= :sl,gxdj= :gxdj,"
            "ygbh= :ygbh,ygxm= :ygxm,pyzjh= :pyzjh,bmmc= :bmmc,rq= :rq,nf= :nf,yf= :yf,"
            "dw= :dw,djh= :djh,bzsm= :bzsm where iid= :iid "));
        // Style and step number go through KeyText; the other texts are written as typed.
        qup.setText(QStringLiteral("hh"), KeyText(Edit1));
        qup.setText(QStringLiteral("gxbh"), KeyText(Edit2));
        qup.setText(QStringLiteral("gxmc"), Edit3->text());
        qup.setDouble(QStringLiteral("sl"), quantity);
        qup.setDouble(QStringLiteral("gxdj"), price);
        qup.setText(QStringLiteral("ygbh"), employee.ygbh);
        qup.setText(QStringLiteral("ygxm"), employee.ygxm);
        qup.setText(QStringLiteral("pyzjh"), employee.pyzjh);
        qup.setText(QStringLiteral("bmmc"), employee.bmmc);
        qup.setDateTime(QStringLiteral("rq"), date);
        qup.setInt(QStringLiteral("nf"), year);
        qup.setInt(QStringLiteral("yf"), month);
        qup.setText(QStringLiteral("dw"), Edit11->text());
        qup.setText(QStringLiteral("djh"), edjh->text());
        qup.setText(QStringLiteral("bzsm"), ebzsm->text());
        // A record changed or removed elsewhere meanwhile: nothing is written, and the dialog
        // closes after the message for the caller to read the list anew.
        RereadOnRowChanged([&] { qup.execOnRow(m_row); }, [this] { reject(); });
        qup.close();

        ShowMessage(QStringLiteral("修成保存成功！"));
        // The caller reopens the list once the dialog has closed.
        accept();
    });
}

void TFormsgxg::spSkinButton1Click()
{
    // Cancelling writes nothing and leaves the list as it was.
    reject();
}
