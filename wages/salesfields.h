// riridivu - piece-rate and hourly wage program
#pragma once

#include "wageentries.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class SharedQuery;

/// The sixteen fields of one salesperson's month, shared by the salesperson window and its
/// edit dialog, with "计算工资" and the registration date's "选择". Typing a figure recomputes
/// the derived ones.
class TSalesWageFields : public QWidget
{
    Q_OBJECT

public:
    /// basePayRecomputes: a change of the base pay recomputes too (the dialog does, the
    /// window waits for another figure or "计算工资").
    TSalesWageFields(bool basePayRecomputes, QWidget *parent = nullptr);

    QLineEdit *edit(int number) const; // Edit1 .. Edit16
    QPushButton *BitBtn6 = nullptr;    // 计算工资
    QPushButton *BitBtn7 = nullptr;    // 选择 (date)

    /// "计算工资"; a figure that does not convert ends it silently.
    void BitBtn6Click();
    /// Fills the fields from a row of x_xsgzb, the total last so the stored total shows.
    void loadRow(const SharedQuery &row);
    /// Empties every field but period and date.
    void clearFigures();
    /// The fields converted; throws ConversionError, ends silently on a bad month.
    SalesWage record() const;

private:
    Q_DISABLE_COPY(TSalesWageFields)

    QLineEdit *m_edits[17] = {};
    bool m_computing = false;
};
