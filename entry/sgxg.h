// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/sharedquery.h>

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class SharedQuery;

/// The dialog "修改信息": edits the saved piece-work record that is the current row of the
/// query tab's list (qsgcx) and writes it back on "保存".
class TFormsgxg : public QDialog
{
    Q_OBJECT

public:
    explicit TFormsgxg(QWidget *owner = nullptr);

    /// Fills the fields from the current row of list (qsgcx), the record "保存" writes to. The
    /// exact price is kept, so a price whose text is not changed is written back with all its
    /// digits.
    void fillFrom(const SharedQuery &list);

    QLineEdit *Edit1 = nullptr;       // 型号/名称 (hh)
    QPushButton *BitBtn5 = nullptr;   // style lookup ">>>"
    QLineEdit *Edit2 = nullptr;       // 工序编号 (gxbh)
    QPushButton *BitBtn1 = nullptr;   // step lookup ">>>"
    QLineEdit *Edit3 = nullptr;       // 工序名称 (gxmc)
    QLineEdit *Edit4 = nullptr;       // 数量 (sl)
    QLineEdit *Edit5 = nullptr;       // 工序单价 (gxdj)
    QLineEdit *Edit6 = nullptr;       // 员工编号 (ygbh)
    QPushButton *BitBtn2 = nullptr;   // employee lookup ">>>"
    QLineEdit *Edit7 = nullptr;       // 员工姓名 (ygxm)
    QComboBox *ComboBox1 = nullptr;   // 部门名称 (bmmc), a text field
    QLineEdit *Edit8 = nullptr;       // 填单日期 (rq)
    QLineEdit *Edit9 = nullptr;       // 所属工资年份 (nf)
    QLineEdit *Edit10 = nullptr;      // 所属工资月份 (yf)
    QLineEdit *Edit11 = nullptr;      // 工序单位 (dw)
    QLineEdit *edjh = nullptr;        // 单号/订单号 (djh)
    QLineEdit *ebzsm = nullptr;       // 备注说明 (bzsm)
    QPushButton *spSkinButton2 = nullptr;  // 保存
    QPushButton *spSkinButton1 = nullptr;  // 取消

    void BitBtn5Click();        // style lookup
    void BitBtn1Click();        // step lookup among the steps of the style in Edit1
    void BitBtn2Click();        // employee lookup
    void spSkinButton2Click();  // 保存
    void spSkinButton1Click();  // 取消

private:
    Q_DISABLE_COPY(TFormsgxg)

    /// Writes a price into Edit5 and remembers it with the text shown for it.
    void setPrice(double price, const QString &text);

    ListedRow m_row; // the record as the list read it
    bool m_hasRecord = false;
    QString m_loadedNumber; // the record's employee number as stored
    double m_price = 0;
    QString m_priceText;
    bool m_hasPrice = false;
};
