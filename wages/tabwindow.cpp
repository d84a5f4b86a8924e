// riridivu - piece-rate and hourly wage program
#include "tabwindow.h"

#include <common/convert.h>
#include <common/dbgrid.h>
#include <common/dcryxx.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/sharedquery.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

QTabWidget *AddPageControl(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QTabWidget(window);
    tabs->setObjectName(QStringLiteral("pg1"));
    layout->addWidget(tabs);
    return tabs;
}

TabPage AddTabPage(QTabWidget *tabs, const char *name, const QString &caption)
{
    TabPage p;
    p.page = new QWidget;
    p.page->setObjectName(QString::fromLatin1(name));
    p.layout = new QVBoxLayout(p.page);
    p.layout->setContentsMargins(4, 4, 4, 0);
    p.layout->setSpacing(4);
    tabs->addTab(p.page, caption);
    return p;
}

QVBoxLayout *AddGroup(const TabPage &page, const char *name, const QString &title,
                      QGroupBox **box)
{
    auto *group = new QGroupBox(title, page.page);
    group->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    page.layout->addWidget(group);
    if (box)
        *box = group;
    return layout;
}

QLabel *AddHint(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &text)
{
    auto *hint = new QLabel(text, parent);
    hint->setObjectName(QString::fromLatin1(name));
    hint->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(hint);
    return hint;
}

TDbGrid *AddListGrid(const TabPage &page, const char *name, SharedQuery *query)
{
    auto *grid = new TDbGrid(page.page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setOptions(GridOption::RowSelect | GridOption::WheelAsArrows | GridOption::RowNumbers);
    grid->setQuery(query);
    page.layout->addWidget(grid, 1);
    return grid;
}

StatusPanels *AddListStatus(const TabPage &page, const char *name, const QString &countCaption,
                            const QString &sumCaption)
{
    auto *sb = new StatusPanels(4, 120, page.page);
    sb->setObjectName(QString::fromLatin1(name));
    sb->setSizeGripEnabled(false);
    sb->setPanelText(0, countCaption);
    sb->setPanelText(2, sumCaption);
    page.layout->addWidget(sb);
    return sb;
}

QString CentText(double value)
{
    return FormatFloat(QStringLiteral("0.00"), value);
}

QString CentSum(SharedQuery &qsum)
{
    qsum.open();
    const double sum = qsum.asFloat(QStringLiteral("expr1001"));
    qsum.close();
    return CentText(sum);
}

bool ConfirmDeleteRow(SharedQuery &list, qint64 *iid)
{
    if (!list.isOpen() || list.isEmpty())
        return false;
    if (!AskYesNo(QStringLiteral("您确定要删除此条记录吗？")))
        return false;
    *iid = list.asInteger(QStringLiteral("iid"));
    return true;
}

QLineEdit *NewEdit(QWidget *parent, const char *name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QLabel *NewLabel(QWidget *parent, const char *text)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

QVBoxLayout *SetUpEditDialog(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

bool LookUpEmployee(QWidget *owner, const QString &typed, const char *orderBy)
{
    SharedQuery &qdcry = dbhouse().query(QStringLiteral("qdcry"));
    qdcry.close();
    qdcry.clearSql();
    qdcry.addSql(QStringLiteral("select * from ryk  where ygbh like :ygbh or ygxm like :ygxm or "
                                "pyzjh like :pyzjh  order by %1 ")
                     .arg(QString::fromLatin1(orderBy)));
    const QString pattern = typed + QLatin1Char('%');
    qdcry.setText(QStringLiteral("ygbh"), pattern);
    qdcry.setText(QStringLiteral("ygxm"), pattern);
    qdcry.setText(QStringLiteral("pyzjh"), pattern);
    qdcry.open();
    if (qdcry.isEmpty()) {
        qdcry.close();
        ShowMessage(QStringLiteral("没有找到员工信息！"));
        return false;
    }
    return PickEmployee(owner, QString());
}
