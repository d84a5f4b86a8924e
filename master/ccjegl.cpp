// riridivu - piece-rate and hourly wage program
#include "ccjegl.h"

#include "xzccsz.h"

#include <common/buttonrow.h>
#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/gridexport.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

// Every list action of the window goes through this one shared query, so the row the grid shows as
// current is the row that delete, edit and export act on.
SharedQuery &bands()
{
    return dbhouse().query(QStringLiteral("qccsz"));
}

/// Writes the settings file; its error is shown and ends the action.
void saveSettings(TGlobal &global)
{
    // It is called after the setting has already been changed in memory, so a failed write leaves
    // the new value in memory for this run while the file keeps the old one.
    try {
        global.Save();
    } catch (const SettingsError &e) {
        ShowMessage(QString::fromStdString(e.what()));
        Abort();
    }
}

} // namespace

void SaveTaxRate(const QString &text)
{
    // The check runs on the trimmed text, so blanks alone get this message rather than the number
    // message below, while the untrimmed text is what gets stored.
    if (Trim(text).isEmpty()) {
        ShowMessage(QStringLiteral("发票税率不能为空！"));
        Abort();
    }
    // The salesperson wages divide by it: only a number above 0 is a rate.
    bool valid = false;
    // StrToFloat raises ConversionError for text it cannot read; that case and a value of 0 or
    // below, for example "abc" or "0", both reach the same refusal.
    try {
        valid = StrToFloat(text) > 0;
    } catch (const ConversionError &) {
        valid = false;
    }
    if (!valid) {
        ShowMessage(QStringLiteral("发票税率必须是大于0的数字！"));
        Abort();
    }
    // Without a settings instance the action ends with no message and nothing is stored.
    TGlobal *global = TGlobal::instance();
    if (!global)
        Abort();
    global->ss_slz = text;
    // The rate is set in memory first and then written to the settings file.
    saveSettings(*global);
}

TFormccjegl::TFormccjegl(QWidget *parent)
    : TWorkWindow(QStringLiteral("Formccjegl"), QStringLiteral("超产金额设置"), parent)
{
    setOwnedQueries({QStringLiteral("qccsz")});
    resize(900, 600);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QVBoxLayout;
    auto *note = new QLabel(QStringLiteral("提示：要添加记录请先点击“新增”按钮！"), this);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    note->setWordWrap(true);
    top->addWidget(note);

    auto *buttons = new QHBoxLayout;
    // Each entry names the button object, its caption and the member its click calls.
    AddButtonRow(buttons, this,
                 {{"BitBtn1", "返回", &TFormccjegl::BitBtn1Click},
                  {"BitBtn2", "新增", &TFormccjegl::BitBtn2Click},
                  {"BitBtn3", "删除", &TFormccjegl::BitBtn3Click},
                  {"BitBtn4", "导出Excel", &TFormccjegl::BitBtn4Click},
                  {"BitBtn5", "修改", &TFormccjegl::BitBtn5Click}},
                 76);
    buttons->addStretch(1);
    top->addLayout(buttons);

    auto *settingsRow = new QHBoxLayout;
    auto *bonusGroup = new QGroupBox(QStringLiteral("是否启用超产有超产金额"), this);
    bonusGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto *bonusLayout = new QHBoxLayout(bonusGroup);
    cb1 = new QCheckBox(QStringLiteral("启用超产有超产金额"), bonusGroup);
    cb1->setObjectName(QStringLiteral("cb1"));
    bonusLayout->addWidget(cb1);
    settingsRow->addWidget(bonusGroup);

    auto *taxGroup = new QGroupBox(QStringLiteral("发票税率设置"), this);
    taxGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto *taxLayout = new QHBoxLayout(taxGroup);
    taxLayout->addWidget(new QLabel(QStringLiteral("发票税率"), taxGroup));
    Edit1 = new QLineEdit(taxGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(100);
    InstallNumericKeyFilter(Edit1);
    taxLayout->addWidget(Edit1);
    AddButtonRow(taxLayout, this, {{"BitBtn6", "保存", &TFormccjegl::BitBtn6Click}}, 70, taxGroup);
    settingsRow->addWidget(taxGroup);
    settingsRow->addStretch(1);
    top->addLayout(settingsRow);
    layout->addLayout(top);

    DBGrid1 = new TDbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    // Money reads to the cent; the bands keep every digit.
    for (const auto &[field, title, width] :
         {std::tuple{"je", "超产奖", 120}, {"fw1", "开始金额", 140}, {"fw2", "结束金额", 140}})
        DBGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(title), width)
            .displayFormat = CentFormat;
    // The grid shows the same query that reloadList fills, so reopening that query is what
    // refreshes the grid.
    DBGrid1->setQuery(&bands());
    layout->addWidget(DBGrid1, 1);

    // Only the user's click writes the switch; filling it on opening writes nothing.
    connect(cb1, &QCheckBox::clicked, this, &TFormccjegl::cb1Click);
}

void TFormccjegl::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // Later shows keep the list as it stands and whatever the user typed in the rate field; only
    // the first show loads them.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void TFormccjegl::FormShow()
{
    reloadList();
    const TGlobal *global = TGlobal::instance();
    // Only the exact stored text 是 checks the box; any other value, an empty one or a missing
    // settings instance leaves it clear.
    cb1->setChecked(global && global->s_sfcc == QStringLiteral("是"));
    Edit1->setText(global ? global->ss_slz : QString());
}

void TFormccjegl::reloadList()
{
    SharedQuery &q = bands();
    q.close();
    q.clearSql();
    // Bands are listed by bonus amount, lowest first; the grid then reopens the query with this
    // SQL.
    q.addSql(QStringLiteral("select * from x_ccje order by je "));
    DBGrid1->openQuery();
}

void TFormccjegl::cb1Click()
{
    Guard([this] {
        TGlobal *global = TGlobal::instance();
        if (!global)
            Abort();
        // The switch is stored as the text 是 or 否, the values FormShow compares against.
        global->s_sfcc = cb1->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
        saveSettings(*global);
    });
}

void TFormccjegl::BitBtn1Click()
{
    Guard([this] { closeWindow(); });
}

void TFormccjegl::BitBtn2Click()
{
    Guard([this] {
        // The QPointer becomes null if the dialog is deleted while exec runs, and deleting null
        // does nothing, so the explicit delete cannot free it twice.
        QPointer<TFormxzccsz> dialog = new TFormxzccsz(this);
        dialog->iniClick();
        dialog->exec();
        delete dialog.data();
        // The list is reloaded however the dialog closed, so a band it saved shows at once.
        reloadList();
    });
}

void TFormccjegl::BitBtn3Click()
{
    Guard([this] {
        SharedQuery &q = bands();
        // A closed or empty list has no row to delete, so the action ends here.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        // The row is taken before the question, so the record deleted is the one selected when the
        // button was pressed.
        const ListedRow row = q.listedRow();
        // With MsgDefault::Decline as the default answer, pressing Enter keeps the record.
        if (!AskYesNo(QStringLiteral("您确定要删除你选择的这条记录吗？"), QStringLiteral("询问"),
                      MsgDefault::Decline))
            Abort();
        SharedQuery &qup = dbhouse().query(QStringLiteral("qup"));
        qup.close();
        qup.clearSql();
        // The :iid parameter is left for execOnRow, which runs the statement on the row taken
        // above; reloadList is the second action handed to RereadOnRowChanged.
        qup.addSql(QStringLiteral("delete from x_ccje where iid= :iid "));
        RereadOnRowChanged([&] { qup.execOnRow(row, true); }, [this] { reloadList(); });
        reloadList();
    });
}

void TFormccjegl::BitBtn4Click()
{
    Guard([this] {
        SharedQuery &q = bands();
        // Export runs only when the list has rows.
        if (!q.isOpen() || q.isEmpty())
            Abort();
        ExportGridToXlsAll(DBGrid1);
    });
}

void TFormccjegl::BitBtn5Click()
{
    Guard([this] {
        SharedQuery &q = bands();
        if (!q.isOpen() || q.isEmpty())
            Abort();
        QPointer<TFormxzccsz> dialog = new TFormxzccsz(this);
        dialog->iniClick();
        // The dialog gets the listed row plus the band's amount, start and end as text, converted
        // from the stored numbers with FloatToStr.
        dialog->setBand(q.listedRow(),
                        FloatToStr(q.asFloat(QStringLiteral("je"))),
                        FloatToStr(q.asFloat(QStringLiteral("fw1"))),
                        FloatToStr(q.asFloat(QStringLiteral("fw2"))));
        dialog->exec();
        delete dialog.data();
        reloadList();
    });
}

void TFormccjegl::BitBtn6Click()
{
    Guard([this] {
        // RequireKey refuses an empty field with the same message SaveTaxRate uses; the success
        // message is reached only when neither ends the action.
        RequireKey(Edit1, QStringLiteral("发票税率不能为空！"));
        SaveTaxRate(Edit1->text());
        ShowMessage(QStringLiteral("保存成功！"));
    });
}
