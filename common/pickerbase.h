// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class SharedQuery;
class TDbGrid;

/// Results of the record pickers: "选择" and "取消"; the close box gives Cancel.
enum PickerResult { PickChosen = 6, PickRefused = 7, PickClosed = 2 };

/// What the three record pickers share: the "查询条件" panel with "查询", "选择" and "取消",
/// the grid over the caller's shared query, and choosing by double-click or Enter.
class TPickerDialog : public QDialog
{
    Q_OBJECT
public:
    TDbGrid *grid() const { return m_grid; }
    SharedQuery &query() const { return *m_query; }

public slots:
    /// "查询": the picker's own search.
    void search();
    /// "选择" (and a double-click or Enter on a grid that has rows).
    void choose();

protected:
    TPickerDialog(const QString &objectName, const QString &queryName, const QString &gridName,
                  QWidget *owner);
    virtual void runSearch() = 0;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *addSearchEdit(const QString &editName, const QString &label);
    QComboBox *addSearchList(const QString &listName, const QString &label);
    void setHint(const QString &hint);

private:
    SharedQuery *m_query;
    TDbGrid *m_grid;
    QHBoxLayout *m_fields;
    QLabel *m_hint;
};

/// The lookup pattern of the windows, after the caller has opened the picker's shared query:
/// no row shows emptyMessage in a "软件提示" box and gives false (an empty emptyMessage stops
/// silently); one row gives true at once; several open the picker, and only "选择" gives true.
bool LookupPick(QWidget *owner, SharedQuery &query,
                const std::function<int(QWidget *owner)> &runPicker,
                const QString &emptyMessage);

inline const QString NoDataMessage = QStringLiteral("没有您需要查询的数据!");
