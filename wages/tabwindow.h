// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>

class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class SharedQuery;
class StatusPanels;
class TDbGrid;

// The pieces of the wage windows with an entry tab and a query tab: the tab control, each page
// with a group of fields and buttons over a list and its status bar of count and total.

/// One page: the widget and its column layout.
struct TabPage
{
    QWidget *page = nullptr;
    QVBoxLayout *layout = nullptr;
};

/// The tab control "pg1" filling window.
QTabWidget *AddPageControl(QWidget *window);
/// A page of that objectName and caption.
TabPage AddTabPage(QTabWidget *tabs, const char *name, const QString &caption);
/// A group box on the page (title may be empty) and its column layout.
QVBoxLayout *AddGroup(const TabPage &page, const char *name, const QString &title,
                      QGroupBox **box = nullptr);
/// A hint in red.
QLabel *AddHint(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &text);
/// The page's list: a read-only grid of whole rows on query, filling the page; the caller adds
/// the columns.
TDbGrid *AddListGrid(const TabPage &page, const char *name, SharedQuery *query);
/// The status bar under the list: count caption, count, total caption, total.
StatusPanels *AddListStatus(const TabPage &page, const char *name, const QString &countCaption,
                            const QString &sumCaption);

/// Money as the lists and status bars show it: to the cent.
QString CentText(double value);
/// Opens qsum's statement, reads expr1001 (0 for none) and closes it; the sum to the cent.
QString CentSum(SharedQuery &qsum);

/// The row of list a delete button removes: false when the list is closed or empty or the user
/// answers No to "您确定要删除此条记录吗？"; else its iid.
bool ConfirmDeleteRow(SharedQuery &list, qint64 *iid);

/// An edit of that objectName; a width above 0 fixes its width.
QLineEdit *NewEdit(QWidget *parent, const char *name, int width);
/// A label of a UTF-8 text.
QLabel *NewLabel(QWidget *parent, const char *text);

/// Sets up an edit dialog of the wage windows: name, caption, a fixed border with a close box,
/// and its column layout, which keeps the dialog at the size of its contents.
QVBoxLayout *SetUpEditDialog(QDialog *dialog, const char *name, const QString &caption);

/// The employee lookup of the wage windows: qdcry on the employees whose number, name or
/// initials begin with typed, in that order ("bmmc" or "iid"); "没有找到员工信息！" when there
/// is none, the picker when there are several. True with qdcry on the employee chosen.
bool LookUpEmployee(QWidget *owner, const QString &typed, const char *orderBy);
