// riridivu - piece-rate and hourly wage program
#include "employeeform.h"

#include <common/clickgate.h>
#include <common/convert.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Creates a label owned by owner, its text read as UTF-8 so the callers' Chinese captions keep
// their characters, and its object name as Latin-1.
QLabel *newLabel(QWidget *owner, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), owner);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Reuses the shared query qcx, closing and clearing it before and after, so no caller may rely on
// what qcx held before. Departments come in pinyin collation order; index -1 and the emptied edit
// text leave no department chosen.
void FillDepartmentList(QComboBox *list)
{
    SharedQuery &qcx = dbhouse().query(QStringLiteral("qcx"));
    qcx.close();
    qcx.clearSql();
    qcx.addSql(QStringLiteral("select distinct bmmc from ryk order by bmmc collate PINYIN "));
    qcx.open();
    list->clear();
    list->clearEditText();
    for (qcx.first(); !qcx.eof(); qcx.next())
        list->addItem(qcx.asString(QStringLiteral("bmmc")));
    list->setCurrentIndex(-1);
    list->clearEditText();
    qcx.close();
}

// Four labelled fields fill rows 0 to 3 in columns 0 and 1, column 2 is left for addHint, and the
// buttons take row 4. Saving is left to the subclass's BitBtn1Click.
TEmployeeForm::TEmployeeForm(QWidget *owner, const QString &name, const QString &caption)
    : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(16, 16, 16, 12);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(10);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // A department is typed as it stands: no inline completion, no item added on Enter.
    m_comboBox1->setEditable(true);
    m_comboBox1->setCompleter(nullptr);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert);
    m_comboBox1->setMaxVisibleItems(30);
    m_edit3 = new QLineEdit(this);
    m_edit3->setObjectName(QStringLiteral("Edit3"));
    // The same fixed width for all four fields keeps column 1 aligned whatever each widget's own
    // size hint is.
    for (QWidget *w : {static_cast<QWidget *>(m_edit1), static_cast<QWidget *>(m_edit2),
                       static_cast<QWidget *>(m_comboBox1), static_cast<QWidget *>(m_edit3)})
        w->setFixedWidth(180);

    m_grid->addWidget(newLabel(this, "Label1", "员工编号"), 0, 0);
    m_grid->addWidget(m_edit1, 0, 1);
    m_grid->addWidget(newLabel(this, "Label2", "员工姓名"), 1, 0);
    m_grid->addWidget(m_edit2, 1, 1);
    m_grid->addWidget(newLabel(this, "Label3", "所属部门"), 2, 0);
    m_grid->addWidget(m_comboBox1, 2, 1);
    m_grid->addWidget(newLabel(this, "Label4", "计时单价"), 3, 0);
    m_grid->addWidget(m_edit3, 3, 1);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {save, back}) {
        // Enter belongs to the fields, never to a default button.
        b->setAutoDefault(false);
        GateButton(b);
        b->setDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    // A span of -1 reaches the last column at layout time, hint column included.
    m_grid->addLayout(row, 4, 0, 1, -1);
    // SetFixedSize holds the dialog at its layout's size hint, so it widens by itself when addHint
    // fills column 2.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &TEmployeeForm::BitBtn1Click);
    connect(back, &QPushButton::clicked, this, &TEmployeeForm::BitBtn2Click);
}

// The hint goes into column 2 of the given row; rows 0 to 3 put it beside a field.
void TEmployeeForm::addHint(int row, const char *name, const char *text)
{
    m_grid->addWidget(newLabel(this, name, text), row, 2);
}

void TEmployeeForm::checkRequired()
{
    // A number or name of blanks could never be found or deleted on its own: it is empty.
    RequireKey(m_edit1, QStringLiteral("员工编号不能为空！"));
    RequireKey(m_edit2, QStringLiteral("员工姓名不能为空！"));
}

// Writing "0" back into the field shows the user the rate that will be saved; any other text that
// is no number makes StrToFloat throw before the save goes on.
double TEmployeeForm::takeRate()
{
    if (m_edit3->text().isEmpty())
        m_edit3->setText(QStringLiteral("0"));
    return StrToFloat(m_edit3->text());
}

// An empty SQL means qyg was never set up, and it is left closed. listChanged is emitted once on
// each path, on failure before the exception is passed on.
void TEmployeeForm::reopenList()
{
    SharedQuery &qyg = dbhouse().query(QStringLiteral("qyg"));
    if (qyg.sql().isEmpty())
        return;
    // The grid behind follows the query even when the reopening fails.
    try {
        qyg.close();
        qyg.reopen();
    } catch (...) {
        emit listChanged();
        throw;
    }
    emit listChanged();
}

void TEmployeeForm::BitBtn2Click()
{
    close();
}
