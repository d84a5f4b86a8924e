// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class SharedQuery;
class TDbGrid;
struct ReportLayout;

/// What the check summary is asked for: a wage month or a range of work dates, with the
/// optional name prefix, department, style and document number.
struct CheckFilter
{
    bool dateRange = false;
    int year = 0;
    int month = 0;
    QString name;
    QString department;
    QString style;
    QString documentNo;
    /// Date-range mode: the two date fields as typed; an empty one is no bound.
    QString fromText;
    QString toText;
};

/// Sets the summary statement of the filter's mode on query (qmthzcx for a month, qmthzcx2
/// for a date range) with its parameters, without opening it. Dates are converted first: a
/// bad one raises the conversion error and leaves query as it was.
void BuildCheckSummary(SharedQuery &query, const CheckFilter &filter);
/// The per-day list of a month on query (qmthzcx3): one row per employee, work day (the
/// date part of rq) and step.
void BuildDailyList(SharedQuery &query, const CheckFilter &filter);

/// The printouts: the month check list, the date-range check list and the per-day list.
/// Each is A4 portrait, one group per employee with its "合计栏：" and the report's "总计栏".
/// The label "qrsjd" holds the period.
ReportLayout MonthCheckListLayout();
ReportLayout DateRangeCheckListLayout();
ReportLayout DailyListLayout();

/// "汇总明细": sums the saved piece-work records per employee and step for a wage month or a
/// date range, exports and prints them as check lists, and lists a month per work day.
class TFormmthzcx : public QDialog
{
    Q_OBJECT

public:
    explicit TFormmthzcx(QWidget *owner);
    ~TFormmthzcx() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormmthzcx)

    void FormShow();
    /// "查询"
    void spSkinButton9Click();
    /// "导出Excel"
    void spSkinButton1Click();
    /// "打印工资核对表"
    void spSkinButton3Click();
    /// "员工每天工资明细表"
    void spSkinButton4Click();
    /// "导出每天工资明细"
    void spSkinButton5Click();
    /// "返回"
    void spSkinButton2Click();
    /// ">>>" beside 款式
    void BitBtn6Click();
    void rb1Click();
    void rb2Click();
    CheckFilter filter() const;
    void showGrid(TDbGrid *grid);
    void setDateRangeMode(bool dateRange);

    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit11 = nullptr;
    QWidget *m_dates = nullptr;
    QRadioButton *rb1 = nullptr;
    QRadioButton *rb2 = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *spSkinButton4 = nullptr;
    QPushButton *spSkinButton5 = nullptr;
    TDbGrid *DBGrid1 = nullptr;
    TDbGrid *DBGrid2 = nullptr;
    TDbGrid *DBGrid3 = nullptr;
    /// The period of the result "查询" last opened, for the check list's label; empty when the
    /// shown result was not made by "查询" in the current mode.
    QString m_period;
    bool m_shown = false;
};
