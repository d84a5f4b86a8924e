// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrywindow.h"

class QLineEdit;
class QPushButton;
class SharedQuery;

/// Piece-work entry, one employee per sheet: the header with the employee, the grid of styles,
/// steps and quantities driven by Enter, and the saved records on the second tab.
class TFormgzlr2 : public TEntryWindow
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

    QLineEdit *Edit1;                // employee number, the lookup's search text
    QLineEdit *Edit10;               // employee name
    QLineEdit *Edit11;               // workshop
    QLineEdit *ehh;                  // hidden: the style of the last style lookup in the grid
    QPushButton *BitBtn5;            // ">>>" employee lookup
    QAction *N101;                   // "插入50行空行"

    void BitBtn5Click();             // employee lookup (also Enter in Edit1)
    void spSkinButton1Click() override; // start entering (also Enter in Edit4)

protected:
    void resetHeader() override;
    bool headerReady(int column, bool fromButton) override;
    void styleLookup() override;
    void stepLookup() override;
    void quantityEntered() override;
    bool postsOnLeave() const override;

private:
    /// The step of qdcgx's current row into the current buffer row (header values too); a
    /// header value that does not convert stops it where it stands, silently.
    void fillOneStep(SharedQuery &steps);
};
