// riridivu - piece-rate and hourly wage program
#include "finddialog.h"

#include "clickgate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查找"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("findColumn"));
    // Data -1 stands for every column, the value TDbGrid::find takes for any visible column.
    m_column->addItem(QStringLiteral("所有列"), -1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));

    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    m_next = buttons->addButton(QStringLiteral("查找下一个"), QDialogButtonBox::ActionRole);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_previous = buttons->addButton(QStringLiteral("查找上一个"), QDialogButtonBox::ActionRole);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("findClose"));
    for (QAbstractButton *b : buttons->buttons())
        GateButton(b);
    // Enter in the text finds the next match.
    m_next->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容："), m_text);
    form->addRow(QStringLiteral("查找范围："), m_column);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // Both buttons go through request, so an empty text never starts a search.
    connect(m_next, &QPushButton::clicked, this, [this] { request(true); });
    connect(m_previous, &QPushButton::clicked, this, [this] { request(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The old result's status goes as soon as the text changes, so it never describes a text that
    // is no longer there.
    connect(m_text, &QLineEdit::textChanged, this, [this] { m_status->clear(); });
}

// The choice is kept by column number: if 3 was chosen and the new list has an item with data 3,
// that item is chosen again; otherwise the choice falls back to all columns.
void FindDialog::setColumns(const QList<QPair<int, QString>> &columns)
{
    const int chosen = column();
    m_column->clear();
    m_column->addItem(QStringLiteral("所有列"), -1);
    for (const auto &c : columns)
        m_column->addItem(c.second, c.first);
    const int at = m_column->findData(chosen);
    m_column->setCurrentIndex(at < 0 ? 0 : at);
}

QString FindDialog::text() const
{
    return m_text->text();
}

int FindDialog::column() const
{
    // With no item chosen the answer is -1, all columns.
    return m_column->currentIndex() < 0 ? -1 : m_column->currentData().toInt();
}

void FindDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}

void FindDialog::request(bool forward)
{
    // The status is cleared before each search, so only a new result shows; an empty text clears
    // it and asks for nothing.
    m_status->clear();
    if (!m_text->text().isEmpty())
        emit findRequested(m_text->text(), column(), forward);
}
