// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QCheckBox;
class QLineEdit;
class QShowEvent;
class TDbGrid;

/// Saves the invoice tax rate the salesperson wages divide by. Refused with a message (and a
/// silent abort) when empty ("发票税率不能为空！") or not a number above 0
/// ("发票税率必须是大于0的数字！"); the text is stored as typed.
void SaveTaxRate(const QString &text);

/// "超产金额设置": the over-production bonus bands, the switch that turns the bonus on for the
/// wage sheet, and the invoice tax rate.
class TFormccjegl : public TWorkWindow
{
    Q_OBJECT

public:
    explicit TFormccjegl(QWidget *parent = nullptr);

    TDbGrid *grid() const { return DBGrid1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormccjegl)

    void FormShow();
    void reloadList();
    /// "返回"
    void BitBtn1Click();
    /// "新增"
    void BitBtn2Click();
    /// "删除"
    void BitBtn3Click();
    /// "导出Excel"
    void BitBtn4Click();
    /// "修改"
    void BitBtn5Click();
    /// "保存" (tax rate)
    void BitBtn6Click();
    void cb1Click();

    QCheckBox *cb1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TDbGrid *DBGrid1 = nullptr;
    bool m_shown = false;
};
