// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/sharedquery.h>

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

/// Saves one over-production bonus band: the bonus amount and the band's bounds as typed
/// (empty bounds are 0). All three are converted before anything is written, so a bad value
/// raises the conversion error and the bands stay as they were. The band of the same amount
/// is replaced, and so is the band `replaced` (the list's row an edit was opened on, none when
/// null): delete and insert are one transaction. A replaced band changed or removed elsewhere
/// meanwhile writes nothing and raises RowChangedError.
void SaveBonusBand(const QString &amount, const QString &from, const QString &to,
                   const ListedRow &replaced = ListedRow());

/// "超产金额设置": adds a band, or edits the one it was opened on; it stays open for the next.
class TFormxzccsz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormxzccsz(QWidget *owner);

    /// Fills the three edits from the band being edited (the list's row), which a save replaces.
    void setBand(const ListedRow &row, const QString &amount, const QString &from,
                 const QString &to);

    /// The invisible button that empties the three edits.
    void iniClick();

private:
    Q_DISABLE_COPY(TFormxzccsz)

    /// "保存"
    void BitBtn1Click();
    /// "返回"
    void BitBtn2Click();

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *m_ini = nullptr;
    ListedRow m_edited;
};
