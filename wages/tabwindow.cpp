// riridivu - piece-rate and hourly wage program
#include "tabwindow.h"

#include <common/dbgrid.h>
#include <data/sharedquery.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// Helpers that build the shared pieces of the wage windows: a margin-free column holding the tab
// control, pages with their own column layout, group boxes stacked on a page, red hint labels, a
// list grid taking the page's spare height, and edit dialog setup. Each helper gives its widgets a
// parent or adds them to a layout. It then returns the piece the caller fills next.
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
    // The page is created without a parent. addTab below reparents it into the tab control, which
    // then owns it.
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
    // box is optional. Passing null only skips handing the group back.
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
    // Stretch 1 lets the grid take the height left over after the groups above it.
    page.layout->addWidget(grid, 1);
    return grid;
}

QVBoxLayout *SetUpEditDialog(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(14, 14, 14, 10);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it. It
    // follows its contents when fields are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}


QLineEdit *NewFixedEdit(const char *name, QWidget *parent, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A width of 0 or below leaves the edit's width to the layout.
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}
