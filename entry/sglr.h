// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrywindow.h"

class QLineEdit;
class QPushButton;
class SharedQuery;

/// Piece-work entry, one style per sheet: the style stands in the header, every grid row is
/// one employee's quantity of one step of that style; the saved records on the second tab.
class TFormsglr : public TEntryWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormsglr)

public:
    explicit TFormsglr(QWidget *parent = nullptr);
    ~TFormsglr() override;

    /// Grid columns of the entry sheet.
    enum Column {
        ColEmployee = 0,
        ColName = 1,
        ColWorkshop = 2,
        ColStep = 3,
        ColStepName = 4,
        ColUnit = 5,
        ColPrice = 6,
        ColQuantity = 7,
        ColAmount = 8,
        ColStyle = 9,
        ColRemark = 10,
    };


    QLineEdit *Edit1;                // the sheet's style
    QPushButton *BitBtn5;            // ">>>" style lookup (contains)
    QLineEdit *eygbh;                // hidden: the employee of the last employee lookup
    QLineEdit *eygxm;
    QLineEdit *ebmmc;
    QAction *N501;                   // "插入50行空行"

    /// Style lookup by prefix (Enter in Edit1).
    void Edit1KeyPress();
    /// Style lookup by contains (">>>").
    void BitBtn5Click();
    void spSkinButton1Click() override; // start entering

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resetHeader() override;
    void sheetSaved() override;
    bool headerReady(int column, bool fromButton) override;
    void employeeLookup(bool fromButton) override;
    void stepLookup() override;
    void quantityEntered() override;
    bool postsOnLeave() const override;

private:
    /// Leaving Edit1: an unknown style is told so, and the focus stays.
    void Edit1Exit();
    /// Leaving Edit4: year and month from its date.
    void Edit4Exit();
    /// The step into the buffer row in edit, with the header style and the employee of the
    /// last employee lookup.
    void fillStep(SharedQuery &row, SharedQuery &step);
};
