// riridivu - piece-rate and hourly wage program
#include "dchhxx.h"

#include <common/buttonrow.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

SharedQuery &chooserQuery()
{
    return dbhouse().query(QStringLiteral("qdchh"));
}

// Fills the chooser's query with the styles whose hh contains the text anywhere, ordered with the
// PINYIN collation; an empty text binds "%%" and lists every style.
void openStyles(const QString &text)
{
    SharedQuery &q = chooserQuery();
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from x_hhb where hh like :hh order by hh collate PINYIN "));
    q.setText(QStringLiteral("hh"), QLatin1Char('%') + text + QLatin1Char('%'));
    q.open();
}

} // namespace

TFormdchhxx::TFormdchhxx(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdchhxx"));
    setWindowTitle(QStringLiteral("型号/名称查询"));
    // The window gets only a title bar and a close box, with no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("型号/名称"), group));
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The dialog watches the edit's keys in eventFilter, so Enter there searches instead of
    // reaching a default button.
    Edit1->installEventFilter(this);
    row->addWidget(Edit1, 1);
    const auto makeButton = [group, row](const char *name, const char *caption) {
        QPushButton *b = MakeButton(group, name, QString::fromUtf8(caption));
        row->addWidget(b);
        return b;
    };
    BitBtn1 = makeButton("BitBtn1", "查询");
    BitBtn2 = makeButton("BitBtn2", "选择");
    BitBtn3 = makeButton("BitBtn3", "取消");
    layout->addWidget(group);

    DBGrid1 = new TDbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    DBGrid1->setToolTip(QStringLiteral("双击或回车就可以选择记录"));
    DBGrid1->addColumn(QStringLiteral("hh"), QStringLiteral("型号/产品名称"), 300);
    DBGrid1->setQuery(&chooserQuery());
    layout->addWidget(DBGrid1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormdchhxx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormdchhxx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(ChooserRefused); });
    // Double-click and Enter choose, an empty list included: the caller sees the empty row.
    connect(DBGrid1, &TDbGrid::rowActivated, this, [this](int) { BitBtn2Click(); });

    setFixedSize(460, 420);
}

void TFormdchhxx::BitBtn1Click()
{
    Guard([this] {
        // Reopens the shared query with the typed text, then redraws the grid on the new rows; the
        // current row afterwards is the one ChooseStyleFromList reads.
        openStyles(Edit1->text());
        DBGrid1->refresh();
    });
}

void TFormdchhxx::BitBtn2Click()
{
    done(ChooserChosen);
}

void TFormdchhxx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the grid so that arrow keys and Enter act on the list straight away.
    DBGrid1->refresh();
    DBGrid1->setFocus();
}

bool TFormdchhxx::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search text searches, as "查询" does, and never closes the dialog.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn1Click();
            // Returning true swallows the key, so the dialog never takes it as an accept.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

StyleChoice ChooseStyleFromList(QWidget *owner, const QString &text, QString *chosen)
{
    SharedQuery &q = chooserQuery();
    // Closes qdchh on every way out of the function, including the early returns and any
    // exception.
    struct CloseAfter
    {
        SharedQuery &q;
        ~CloseAfter() { q.close(); }
    } closeAfter{q};
    openStyles(text);
    // The list is opened before any window shows, so when nothing matches the function returns
    // without a dialog.
    if (q.isEmpty())
        return StyleChoice::NoStyle;
    TFormdchhxx chooser(owner);
    // Both 取消 (7) and the close box (QDialog::Rejected) end here as Refused.
    if (chooser.exec() != TFormdchhxx::ChooserChosen)
        return StyleChoice::Refused;
    if (chosen)
        *chosen = q.isOpen() && q.row() >= 0 ? q.asString(QStringLiteral("hh")) : QString();
    return StyleChoice::Chosen;
}
