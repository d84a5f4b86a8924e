// riridivu - piece-rate and hourly wage program
#include "salesfields.h"

#include "wageform.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/datefield.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Edit number, label and column, in the form's order.
const struct
{
    // edit is the number N in EditN and the index into m_edits; column is the row column that
    // loadRow reads.
    int edit;
    const char *label;
    const char *column;
} Fields[] = {
    {13, "工资年份", "nf"},      {14, "工资月份", "yf"},       {16, "登记日期", "drq"},
    {1, "员工编号", "ygbh"},     {2, "员工姓名", "ygxm"},      {3, "底薪", "dxje"},
    {4, "含税销售额", "hsxsje"}, {15, "不含税销售额", "bhsxsje"}, {5, "税费", "sfje"},
    {6, "销售纯利", "xsll"},     {7, "提成点数", "tcds"},      {8, "销售提成", "xstc"},
    {9, "奖金", "jjje"},         {10, "加班", "jbje"},         {11, "扣款", "kkje"},
    {12, "合计工资", "zgzje"},
};

} // namespace

TSalesWageFields::TSalesWageFields(bool basePayRecomputes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SalesWageFields"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    BitBtn7 = MakeButton(this, "BitBtn7", QStringLiteral("选择"));
    BitBtn6 = MakeButton(this, "BitBtn6", QStringLiteral("计算工资"));
    int i = 0;
    for (const auto &f : Fields) {
        const QByteArray name = QStringLiteral("Edit%1").arg(f.edit).toLatin1();
        QLineEdit *e = NewEdit(name.constData(), this, 70);
        m_edits[f.edit] = e;
        // Each row holds four fields, each taking three grid columns: label, edit and a button
        // slot. Example: Edit16, the third entry (i 2), sits at row 0, column 7, with 选择 at 8; the
        // fifth entry (i 4) starts row 1.
        const int row = i / 4;
        const int column = (i % 4) * 3;
        grid->addWidget(NewLabel(QString::fromUtf8(f.label), this), row, column);
        grid->addWidget(e, row, column + 1);
        if (f.edit == 16)
            grid->addWidget(BitBtn7, row, column + 2);
        if (f.edit == 12)
            grid->addWidget(BitBtn6, row, column + 2);
        // Only the edit columns stretch.
        grid->setColumnStretch(column + 1, 1);
        ++i;
    }
    connect(BitBtn6, &QPushButton::clicked, this, &TSalesWageFields::BitBtn6Click);
    connect(AttachDatePicker(edit(16), BitBtn7, ButtonMode::Always), &TDatePickerLink::picked,
            this, [this] { FocusField(edit(1)); });
    // These figures recompute on every non-empty change, so clearing a field never starts a
    // computation.
    QList<int> recomputing = {4, 6, 7, 9, 10, 11};
    if (basePayRecomputes)
        recomputing.append(3);
    for (int n : recomputing) {
        QLineEdit *e = edit(n);
        connect(e, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.isEmpty())
                BitBtn6Click();
        });
    }
}

QLineEdit *TSalesWageFields::edit(int number) const
{
    return m_edits[number];
}

void TSalesWageFields::BitBtn6Click()
{
    // Setting a field below runs its change handler; one pass computes everything.
    if (m_computing)
        return;
    m_computing = true;
    Guard([this] {
        SalesWageTexts t{edit(3)->text(), edit(4)->text(),  edit(15)->text(), edit(5)->text(),
                         edit(6)->text(), edit(7)->text(),  edit(8)->text(),  edit(9)->text(),
                         edit(10)->text(), edit(11)->text(), edit(12)->text()};
        TGlobal *global = TGlobal::instance();
        // An empty tax rate in the global settings is replaced by 1.13 and stored there; with no
        // global object, 1.13 is used directly.
        if (global && global->ss_slz.isEmpty())
            global->ss_slz = QStringLiteral("1.13");
        ComputeSalesWage(t, global ? global->ss_slz : QStringLiteral("1.13"));
        const std::pair<int, const QString *> back[] = {
            {3, &t.dxje},  {4, &t.hsxsje}, {15, &t.bhsxsje}, {5, &t.sfje},
            {6, &t.xsll},  {7, &t.tcds},   {8, &t.xstc},     {9, &t.jjje},
            {10, &t.jbje}, {11, &t.kkje},  {12, &t.zgzje}};
        for (const auto &b : back) {
            // Only changed texts are set, which limits the textChanged signals that come back
            // while m_computing is true.
            if (edit(b.first)->text() != *b.second)
                edit(b.first)->setText(*b.second);
        }
    });
    // The flag is reset after Guard, so the next change recomputes again.
    m_computing = false;
}

void TSalesWageFields::loadRow(const SharedQuery &q)
{
    for (const auto &f : Fields)
        edit(f.edit)->setText(q.asString(QString::fromLatin1(f.column)));
}

void TSalesWageFields::clearFigures()
{
    // Edit16 lies outside this loop, which is how the date survives. Clearing emits textChanged
    // with empty text, which the recompute handlers ignore.
    for (int n = 1; n <= 15; ++n) {
        if (n != 13 && n != 14)
            edit(n)->clear();
    }
}

SalesWage TSalesWageFields::record() const
{
    SalesWage r;
    r.nf = StrToInt(edit(13)->text());
    r.yf = WageMonthOfText(edit(14)->text());
    r.drq = StrToDateTime(edit(16)->text());
    r.ygbh = KeyText(edit(1));
    r.ygxm = edit(2)->text();
    const std::pair<int, double *> amounts[] = {
        {3, &r.dxje}, {4, &r.hsxsje}, {15, &r.bhsxsje}, {5, &r.sfje},  {6, &r.xsll},
        {7, &r.tcds}, {8, &r.xstc},   {9, &r.jjje},     {10, &r.jbje}, {11, &r.kkje},
        {12, &r.zgzje}};
    for (const auto &a : amounts)
        *a.second = StrToFloat(edit(a.first)->text());
    return r;
}
