// riridivu - piece-rate and hourly wage program
#include "stylepairdialog.h"

#include <common/buttonrow.h>
#include <common/dchh.h>
#include <common/guard.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passes the owner explicitly so lookupStyle and the class create buttons in the same way.
QPushButton *makeButton(QWidget *owner, const char *name, const QString &caption)
{
    return MakeButton(owner, name, caption);
}

/// The ">>>" lookup: every style that has steps, whatever the field holds.
void lookupStyle(QWidget *owner, QLineEdit *field)
{
    // The shared query "qdchh" is closed and given new SQL on every lookup, so the SQL and rows it
    // held before are dropped. It lists each style in sgkgx once, sorted by pinyin.
    SharedQuery &q = dbhouse().query(QStringLiteral("qdchh"));
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select distinct hh from sgkgx order by hh collate PINYIN   "));
    q.open();
    // Only when PickStyle returns true is hh read from the query's current row into the field.
    // Otherwise the field keeps its text.
    if (PickStyle(owner))
        field->setText(q.asString(QStringLiteral("hh")));
}

} // namespace

TStylePairDialog::TStylePairDialog(const QString &objectName, const QString &caption,
                                   const QString &targetLabel, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // With only the title hint customised, the title bar has no close button, so the dialog closes
    // through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(240);
        return e;
    };
    // Both edits are created before the lookup buttons, so by creation order the keyboard reaches
    // the two fields first.
    Edit1 = makeEdit("Edit1");
    Edit3 = makeEdit("Edit3");
    BitBtn5 = makeButton(this, "BitBtn5", QStringLiteral(">>>"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral(">>>"));
    BitBtn5->setFixedWidth(44);
    BitBtn1->setFixedWidth(44);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("原型号/名称")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn5, 0, 2);
    grid->addWidget(label(targetLabel), 1, 0);
    grid->addWidget(Edit3, 1, 1);
    grid->addWidget(BitBtn1, 1, 2);
    // Sits under both fields and spans the edit and lookup columns.
    auto *hint = new QLabel(QStringLiteral("(没有可以型号名称可直接输入)"), this);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    hint->setPalette(p);
    grid->addWidget(hint, 2, 1, 1, 2);
    // The edit column takes all the extra width; the label and lookup columns keep their natural
    // size.
    grid->setColumnStretch(1, 1);

    // Two stretches with nothing between them. addButton inserts each button before the last
    // stretch, so the buttons stay centred and keep the order in which they were added.
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 14, 16, 12);
    m_layout->setSpacing(12);
    m_layout->addLayout(grid);
    m_layout->addLayout(m_buttons);
    // The form keeps its size hint, so adding buttons resizes it and the user cannot.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn5, &QPushButton::clicked, this, &TStylePairDialog::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TStylePairDialog::BitBtn1Click);
}

QPushButton *TStylePairDialog::addButton(const char *name, const QString &caption)
{
    QPushButton *b = makeButton(this, name, caption);
    // Before the closing stretch, so the row stays centred.
    m_buttons->insertWidget(m_buttons->count() - 1, b);
    return b;
}

// Both lookups run lookupStyle and differ only in the field they fill: BitBtn5 fills the source
// Edit1 and BitBtn1 fills the target Edit3.
void TStylePairDialog::BitBtn5Click()
{
    Guard([this] { lookupStyle(this, Edit1); });
}

void TStylePairDialog::BitBtn1Click()
{
    Guard([this] { lookupStyle(this, Edit3); });
}
