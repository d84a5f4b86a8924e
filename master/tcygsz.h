// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
struct ListedRow;
class QPushButton;
class QShowEvent;
class TDbGrid;

/// Adds an employee to the commission list ygtcb with rate 0. Refused with
/// "存在相同的员工编号，不能保存！" (through the message module, then a silent abort) when the
/// number is already listed.
void AddCommissionEmployee(const QString &ygbh, const QString &ygxm, const QString &bmmc);

/// Sets the commission rate (percent) of the list row as the list read it; the text is
/// converted first, so a rate that is not a number raises the conversion error and writes
/// nothing, and a row changed or removed elsewhere meanwhile raises RowChangedError.
void SetCommissionRate(const ListedRow &row, const QString &rateText);

/// The commission list "提成员工设置": employees looked up and added with rate 0, their rate
/// set in "修改提成", deleted and exported. Modal; opened from the wage window.
class TFormtcygsz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormtcygsz(QWidget *owner);
    ~TFormtcygsz() override;

    TDbGrid *grid() const { return DBGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormtcygsz)

    /// ">>>": the employee lookup on number, name or initials.
    void lookupClick();
    /// "重填"
    void BitBtn1Click();
    /// "保存"
    void BitBtn2Click();
    /// "修改"
    void BitBtn3Click();
    /// "导出Excel"
    void BitBtn4Click();
    /// "删除"
    void BitBtn5Click();
    /// "返回"
    void BitBtn6Click();
    void refill();

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *m_lookup = nullptr;
    TDbGrid *DBGrid1 = nullptr;
    bool m_shown = false;
};
