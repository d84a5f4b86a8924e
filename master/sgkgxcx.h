// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

#include <QString>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class SharedQuery;
class StatusPanels;
class TDbGrid;

/// The process steps of each style with their unit prices: the style list on the left, the
/// steps of one style (or of a query) on the right, and every operation on steps.
class TFormsgkgxcx : public TWorkWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormsgkgxcx)
public:
    explicit TFormsgkgxcx(QWidget *parent = nullptr);

    QLineEdit *Edit1;            // style of "查询" and "清空工序"
    QLineEdit *Edit2;            // process number or name of "查询"
    QLineEdit *ehh;              // text of "查询型号"
    QPushButton *BitBtn1;        // "选择"
    QPushButton *BitBtn2;        // "查询型号"
    QPushButton *BitBtn3;        // "所有型号"
    QPushButton *spSkinButton1;  // "查询"
    QPushButton *spSkinButton2;  // "返回"
    QPushButton *spSkinButton3;  // "新增"
    QPushButton *spSkinButton4;  // "修改"
    QPushButton *spSkinButton5;  // "删除"
    QPushButton *spSkinButton6;  // "导出Excel"
    QPushButton *spSkinButton7;  // "工序单价有变动重新计算工资"
    QPushButton *spSkinButton8;  // "清空工序"
    QPushButton *spSkinButton9;  // "复制型号工序"
    QPushButton *spSkinButton10; // "复制新增一条记录"
    QPushButton *spSkinButton12; // "批量添加工序"
    TDbGrid *DBGrid1;            // the steps (qsgkgx)
    TDbGrid *DBGrid2;            // the styles (qxzhh)
    QMenu *PopupMenu1;           // of DBGrid1
    QAction *N1;                 // "批量修改型号/名称"
    StatusPanels *sb1;

    void FormShow();
    void DBGrid2CellClick();
    void DBGrid1CellClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void spSkinButton1Click();
    void spSkinButton2Click();
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton5Click();
    void spSkinButton6Click();
    void spSkinButton7Click();
    void spSkinButton8Click();
    void spSkinButton9Click();
    void spSkinButton10Click();
    void spSkinButton12Click();
    void N1Click();

protected:
    void FormClose() override;
    void showEvent(QShowEvent *event) override;

private:
    SharedQuery &steps() const;
    SharedQuery &styles() const;
    /// The style list from sql, on its first row; then the steps of that style.
    void loadStyles(const QString &sql, const QString &pattern = QString());
    /// The steps of one style.
    void loadSteps(const QString &style);
    /// The step list again with its SQL and parameters.
    void reloadSteps();
    /// Ends the handler silently unless the step list is open and has rows.
    void requireSteps() const;

    bool m_shown = false;
};
