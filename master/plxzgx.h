// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDbGrid;

/// Adds or updates the steps of a style from ticked rows of the base catalogue.
class TFormplxzgx : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormplxzgx)
public:
    explicit TFormplxzgx(QWidget *parent = nullptr);

    QLineEdit *Edit1; // style
    QCheckBox *cbb1;  // "全选"
    QPushButton *BitBtn1; // "保存选择好的工序"
    QPushButton *BitBtn2; // style "选择"
    QPushButton *BitBtn3; // "返回"
    QPushButton *BitBtn4; // "添加基础工序"
    QPushButton *BitBtn5; // "删除一条记录"
    TDbGrid *dbgrid1;

    /// Opening: clears every tick of the catalogue and lists it (also run by showEvent once).
    void FormShow();
    void cbb1Click();
    void dbgrid1CellClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shown = false;
};
