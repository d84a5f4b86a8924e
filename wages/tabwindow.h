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

/// Sets up an edit dialog of the wage windows: name, caption, a fixed border with a close box,
/// and its column layout, which keeps the dialog at the size of its contents.
QVBoxLayout *SetUpEditDialog(QDialog *dialog, const char *name, const QString &caption);

/// An edit of that objectName and, when width is above 0, of that fixed width, so a header of
/// fields keeps its shape however wide the window is.
QLineEdit *NewFixedEdit(const char *name, QWidget *parent, int width);
