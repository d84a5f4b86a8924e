// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrybuffer.h"

#include <common/workwindow.h>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class SharedQuery;
class StatusPanels;
class TDbGrid;
class TSavedRecordTab;

/// Piece-work entry, one employee per sheet: the header with the employee, the grid of styles,
/// steps and quantities driven by Enter, and the saved records on the second tab.
class TFormgzlr2 : public TWorkWindow, public EntryHeaderSource
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormgzlr2)

public:
    explicit TFormgzlr2(QWidget *parent = nullptr);
    ~TFormgzlr2() override;

    /// Grid columns of the entry sheet.
    enum Column {
        ColEmployee = 0,
        ColName = 1,
        ColWorkshop = 2,
        ColStyle = 3,
        ColStep = 4,
        ColStepName = 5,
        ColUnit = 6,
        ColPrice = 7,
        ColQuantity = 8,
        ColAmountCalc = 9,
        ColAmount = 10,
        ColRemark = 11,
    };

    EntryHeader header() const override;
    void focusField(EntryField field) override;
    void sheetSaved() override;
    EntryBuffer &buffer() const { return *m_buffer; }

    QTabWidget *PageControl1;
    QWidget *TabSheet1;              // "计件工资录入"
    TSavedRecordTab *TabSheet2;      // "计件工资查询"
    QGroupBox *GroupBox1;            // "数据录入"
    QLineEdit *Edit1;                // employee number, the lookup's search text
    QLineEdit *Edit10;               // employee name
    QLineEdit *Edit11;               // workshop
    QLineEdit *Edit3;                // document or order number
    QLineEdit *Edit4;                // sheet date
    QLineEdit *Edit5;                // wage year
    QComboBox *ComboBox1;            // wage month "01".."12"
    QLineEdit *ehh;                  // hidden: the style of the last style lookup in the grid
    QPushButton *BitBtn5;            // ">>>" employee lookup
    QPushButton *BitBtn1;            // ">>>" date picker
    QPushButton *spSkinButton1;      // "新增"
    QPushButton *spSkinButton3;      // "保存F2"
    QPushButton *spSkinButton4;      // "删除一条"
    QPushButton *spSkinButton5;      // "作废"
    QPushButton *spSkinButton2;      // "返回"
    TDbGrid *DBGrid1;                // the buffer qsg
    StatusPanels *sb2;               // "合计数量", quantity, "合计金额", amount
    QMenu *popsave;                  // the window's popup menu
    QAction *N1;                     // "保存" (F2 anywhere in the window)
    QAction *N101;                   // "插入50行空行"

    void FormShow();
    void BitBtn5Click();             // employee lookup (also Enter in Edit1)
    void spSkinButton1Click();       // start entering (also Enter in Edit4)
    void spSkinButton2Click();
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton5Click();
    void N1Click();
    void N101Click();
    /// Enter in a grid cell, after the typed text has been stored in the row.
    void DBGrid1KeyPress(int column);
    /// The ellipsis button of a style or step cell: the Enter handling of that cell.
    void DBGrid1EditButtonClick();
    void DBGrid1CellClick();
    void DBGrid1Exit();

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SharedQuery &sheet() const;
    /// The grid's focus on the buffer's current row in the given column.
    void focusCell(int column);
    void styleLookup();
    void stepLookup();
    void quantityEntry();
    /// The step of qdcgx's current row into the current buffer row (header values too); a
    /// header value that does not convert stops it where it stands, silently.
    void fillOneStep(SharedQuery &steps);
    /// The ticked steps of qdcgx, one per buffer row from the current one on, under style;
    /// rows are appended when the buffer ends first.
    void fillTickedSteps(SharedQuery &steps, const QString &style);
    void clearTicks(const QString &style);
    /// Posts the current buffer row with the header values, errors ignored (click, leaving).
    void stampCurrentRow();

    std::unique_ptr<EntryBuffer> m_buffer;
    bool m_shown = false;
};
