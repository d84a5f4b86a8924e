// riridivu - piece-rate and hourly wage program
#include "pickerbase.h"
#include "buttonrow.h"

#include "dbgrid.h"
#include "guard.h"
#include "messages.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_query refers to the shared query that dbhouse gives for queryName; the constructor builds the
// condition panel, with a fields row that the subclass fills through addSearchEdit and
// addSearchList, the hint label, three buttons and a grid over that query.
TPickerDialog::TPickerDialog(const QString &objectName, const QString &queryName,
                             const QString &gridName, QWidget *owner)
    : QDialog(owner)
    , m_query(&dbhouse().query(queryName))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("信息查询"));
    resize(720, 460);

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_fields = new QHBoxLayout;
    groupLayout->addLayout(m_fields);
    auto *buttons = new QHBoxLayout;
    m_hint = new QLabel(group);
    m_hint->setObjectName(QStringLiteral("Label3"));
    buttons->addWidget(m_hint, 1);
    const struct
    {
        const char *name;
        const char *caption;
        void (TPickerDialog::*slot)();
    } defs[] = {{"BitBtn1", "查询", &TPickerDialog::search},
                {"BitBtn2", "选择", &TPickerDialog::choose},
                {"BitBtn3", "取消", nullptr}};
    // "查询" and "选择" connect to search and choose; the third button has no slot and ends the dialog
    // with PickRefused (7), kept apart from the PickClosed (2) that Escape and the close box give
    // through reject.
    for (const auto &d : defs) {
        QPushButton *b = MakeButton(group, d.name, QString::fromUtf8(d.caption));
        buttons->addWidget(b);
        if (d.slot)
            connect(b, &QPushButton::clicked, this, d.slot);
        else
            connect(b, &QPushButton::clicked, this, [this] { done(PickRefused); });
    }
    groupLayout->addLayout(buttons);
    layout->addWidget(group);

    m_grid = new TDbGrid(this);
    m_grid->setObjectName(gridName);
    m_grid->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows);
    m_grid->setToolTip(QStringLiteral("双击或回车就可以选择记录"));
    m_grid->setQuery(m_query);
    layout->addWidget(m_grid, 1);
    // A double-click or Enter on a row goes through choose, so its empty-query check applies there
    // too.
    connect(m_grid, &TDbGrid::rowActivated, this, [this](int) { choose(); });
}

QLineEdit *TPickerDialog::addSearchEdit(const QString &editName, const QString &label)
{
    m_fields->addWidget(new QLabel(label, this));
    auto *edit = new QLineEdit(this);
    edit->setObjectName(editName);
    // The dialog filters the keys of each search edit, so Enter in an edit runs the search instead
    // of reaching the dialog's buttons.
    edit->installEventFilter(this);
    m_fields->addWidget(edit, 1);
    return edit;
}

QComboBox *TPickerDialog::addSearchList(const QString &listName, const QString &label)
{
    m_fields->addWidget(new QLabel(label, this));
    auto *list = new QComboBox(this);
    list->setObjectName(listName);
    list->setMaxVisibleItems(30);
    list->setMinimumWidth(140);
    m_fields->addWidget(list);
    return list;
}

void TPickerDialog::setHint(const QString &hint)
{
    m_hint->setText(hint);
}

void TPickerDialog::search()
{
    // Guard runs the subclass's runSearch and then the grid refresh; what happens when either
    // fails is left to Guard.
    Guard([this] {
        runSearch();
        m_grid->refresh();
    });
}

void TPickerDialog::choose()
{
    // Choosing from an empty list is abandoned: the dialog stays.
    if (!m_query->isOpen() || m_query->isEmpty())
        return;
    done(PickChosen);
}

void TPickerDialog::reject()
{
    // Escape and the close box arrive here and give PickClosed.
    done(PickClosed);
}

void TPickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing refreshes the grid from the query and puts the keyboard in it, so Enter can
    // choose a row at once.
    m_grid->refresh();
    m_grid->setFocus();
}

bool TPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Return and keypad Enter are taken; any other key goes on to the edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool LookupPick(QWidget *owner, SharedQuery &query,
                const std::function<int(QWidget *owner)> &runPicker, const QString &emptyMessage)
{
    if (!query.isOpen() || query.isEmpty()) {
        if (!emptyMessage.isEmpty())
            MessageBox(emptyMessage, QStringLiteral("软件提示"), MsgButtons::Ok,
                       MsgIcon::Information);
        return false;
    }
    // A false fetchTo(1) is read as the query holding just one row, which is then made current and
    // chosen without opening the picker.
    if (!query.fetchTo(1)) {
        query.first();
        return true;
    }
    // True only when the picker returned PickChosen and the query is still open with a current
    // row.
    return runPicker(owner) == PickChosen && query.isOpen() && !query.eof();
}
