// riridivu - piece-rate and hourly wage program
#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SharedQuery;
class StatusPanels;
class TDbGrid;

/// The second tab of the entry windows, "计件工资查询": saved records of jjgzbak under filters.
///
/// The tab lists through the shared query qsgcx (grid DBGrid2); count and total come from SQL
/// over the same filter. The mode (1, 2 or 3: the entry window that embeds the tab) decides the
/// small differences of filters, sort, captions and columns; every place that depends on it
/// asks one of the mode helpers at the end of the class. The members carry the names of mode 1;
/// in modes 2 and 3 the style and date fields carry their own object names (see the .cpp).
class TSavedRecordTab : public QWidget
{
    Q_OBJECT

public:
    explicit TSavedRecordTab(int mode, QWidget *parent = nullptr);
    ~TSavedRecordTab() override;

    int mode() const { return m_mode; }

    /// What the window's show does for this tab: the filter defaults (the current year and
    /// month, every other filter empty) and the department list of ryk.
    void FormShow();

    // Filters (group box "查询条件").
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *Edit6 = nullptr;      // employee name or pinyin initials
    QLineEdit *Edit7 = nullptr;      // wage year
    QComboBox *ComboBox3 = nullptr;  // wage month "01".."12", empty for the whole year
    QLineEdit *Edit9 = nullptr;      // process number
    QLineEdit *Edit14 = nullptr;     // style
    QPushButton *BitBtn8 = nullptr;  // style search ">>>"
    QComboBox *ComboBox2 = nullptr;  // department
    QLineEdit *Edit2 = nullptr;      // document number
    QLineEdit *Edit12 = nullptr;     // sheet date from
    QPushButton *BitBtn2 = nullptr;  // its date picker ">>>"
    QLineEdit *Edit13 = nullptr;     // sheet date to
    QPushButton *BitBtn3 = nullptr;  // its date picker ">>>"

    // Sort options.
    QRadioButton *rbb1 = nullptr;    // 按姓名排序 (the default)
    QRadioButton *rbb2 = nullptr;    // 按型号排序
    QRadioButton *rbb3 = nullptr;    // 按日期排序
    QRadioButton *rbb4 = nullptr;    // 按输入顺序

    // Buttons.
    QPushButton *spSkinButton6 = nullptr;   // 查询
    QPushButton *spSkinButton7 = nullptr;   // 删除
    QPushButton *spSkinButton10 = nullptr;  // 修改
    QPushButton *spSkinButton8 = nullptr;   // 导出Excel
    QPushButton *spSkinButton11 = nullptr;  // 工资核对 (TFormmthzcx)
    QPushButton *spSkinButton12 = nullptr;  // 清除工资 (nullptr in mode 2)
    QPushButton *spSkinButton9 = nullptr;   // 返回

    TDbGrid *DBGrid2 = nullptr;
    StatusPanels *sb1 = nullptr;            // "总记录数：", count, "合计金额：", total

    // Handlers; each runs guarded (an error ends in the standard error box).
    /// The query: filters, sort, count and total. The embedding window runs it when the tab
    /// becomes the active page.
    void BitBtn4Click();
    void spSkinButton6Click();   // 查询
    void spSkinButton7Click();   // 删除
    void spSkinButton10Click();  // 修改 (TFormsgxg)
    void spSkinButton8Click();   // 导出Excel
    void spSkinButton11Click();  // 工资核对 (TFormmthzcx)
    void spSkinButton12Click();  // 清除工资 (TFormqczd)
    /// 返回: closes the work window the tab sits in (its close check applies); a tab outside
    /// a work window emits closeRequested() instead.
    void spSkinButton9Click();
    void BitBtn8Click();         // style search
    void DBGrid2CellClick();     // SelectedRecordId := the current row's iid

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TSavedRecordTab)

    void buildFilters();
    void buildButtons();
    void buildGrid();
    /// Builds and opens the list; throws on a filter that does not convert, leaving the list
    /// closed and the status panels empty.
    void runQuery();
    /// Panels 1 and 3: count and total of the list's last statement, from SQL.
    void showTotals();
    void clearTotals();
    /// Closes a list still reading jjgzbak before the table is written: the data module would
    /// otherwise read it to its end first. The list is read again right after the write.
    void releaseList();
    /// The values of the current row that decide its place in any order of the list.
    static QVariantList sortPlace(const SharedQuery &q);

    // The mode switch points.
    QString namePattern(const QString &text) const; // mode 2: contains; else: starts with
    bool stepNumberPrefix() const;                   // "like text%" instead of "= text"
    bool stylePrefix() const;                        // "like text%" instead of "= text"
    QString styleSortLine() const;                   // " order by %1hhpx,gxbh,iid " or hhpx,iid
    QString documentCaption() const;                 // label of the document number filter
    QString styleCaption() const;                    // label of the style filter
    QString styleColumnTitle() const;                // title of grid column 1
    bool hasMonthHint() const;                       // "(月份为空，则查询所有月份数据)"
    bool hasMonthClearing() const;                   // "清除工资"

    int m_mode = 1;
    double m_total = 0; // the total panel 3 shows
};
