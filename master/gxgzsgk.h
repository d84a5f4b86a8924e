// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

/// Which piece-work records a re-pricing covers: one wage month, or the work dates from..to
/// (both inclusive).
struct RepricePeriod
{
    bool byDates = false;
    int year = 0;
    int month = 0;
    QDateTime from;
    QDateTime to;
};

/// Copies the current unit price of every step of a style (sgkgx, in iid order: a later step
/// of the same number wins) into jjgzbak.gxdj of that style's records of the step in the
/// period, in one transaction. Records of numbers the style no longer has keep their price,
/// and nothing else of a record changes. progress(done, total) follows the steps; the number
/// of steps is returned (0: nothing written).
int RepriceStepRecords(const QString &style, const RepricePeriod &period,
                       const std::function<void(int done, int total)> &progress = {});

/// The statement that re-prices `steps` steps at once (parameters :hh, :nf and :yf or :rq0
/// and :rq1, :b0.. numbers and :d0.. prices).
QString RepriceStatement(int steps, bool byDates);

/// The dialog that re-prices the saved piece-work records of one style after its step
/// prices changed, for a wage month or a range of work dates.
class TFormgxgzsgk : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormgxgzsgk)
public:
    explicit TFormgxgzsgk(QWidget *parent = nullptr);

    QLineEdit *Edit3; // the style, set by the opener
    QRadioButton *rb1; // "按年月重计算工资"
    QRadioButton *rb2; // "按日期段重计算工资"
    QLabel *Label2;    // "重新计算工资年份"
    QSpinBox *sp1;
    QLabel *Label3;    // "重新计算工资月份"
    QSpinBox *sp2;
    QLabel *Label4;    // "日期从"
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
    QLabel *Label5;    // "到"
    QLineEdit *Edit2;
    QPushButton *BitBtn2;
    QPushButton *spSkinButton4; // "确定"
    QPushButton *spSkinButton1; // "取消"
    QProgressBar *pg1;

    /// The opening values: this month, and the dates of the last 30 days.
    void FormShow();
    void rb1Click();
    void rb2Click();
    void spSkinButton4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
