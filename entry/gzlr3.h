// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrybuffer3.h"
#include "entrywindow.h"

class QLineEdit;
class QPushButton;

/// Piece-work entry of one style's steps: "列出工序" lists every step of the header style
/// with a default quantity, the operator types who did each step (and the quantity where it
/// differs); the saved records on the second tab.
class TFormgzlr3 : public TEntryWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TFormgzlr3)

public:
    explicit TFormgzlr3(QWidget *parent = nullptr);
    ~TFormgzlr3() override;

    /// Grid columns of the entry sheet.
    enum Column {
        ColStyle = 0,
        ColStep = 1,
        ColStepName = 2,
        ColUnit = 3,
        ColPrice = 4,
        ColEmployee = 5,
        ColName = 6,
        ColWorkshop = 7,
        ColQuantity = 8,
        ColAmount = 9,
    };

    EntryBuffer3 &sheetBuffer() const;

    QLineEdit *Edit1;                // the sheet's style
    QPushButton *BitBtn5;            // ">>>" style lookup
    QLineEdit *Edit10;               // default quantity of the listed rows
    QPushButton *BitBtn6;            // "列出工序"

    void BitBtn5Click();             // style lookup (also Enter in Edit1)
    void BitBtn6Click();             // list the steps (also "新增" and Enter in Edit10)
    void spSkinButton1Click() override;

protected:
    void resetHeader() override;
    void sheetSaved() override;
    bool headerReady(int column, bool fromButton) override;
    void styleLookup() override;
    void stepLookup() override;
    void employeeLookup(bool fromButton) override;
    void quantityEntered() override;
    bool postsOnLeave() const override { return true; }
};
