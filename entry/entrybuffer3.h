// riridivu - piece-rate and hourly wage program
#pragma once

#include "entrybuffer.h"

/// The entry buffer of the sheet of one style's steps (entry mode 3): the buffer starts empty,
/// "列出工序" fills it with one row per step of the header style, and the operator types the
/// employee and the quantity of each. Rows are posted as edited (no stamping, no totals after
/// each post); the save copies every row with an employee, a step and a quantity under the
/// header's style, year, month, date and document number, and leaves the buffer empty.
class EntryBuffer3 : public EntryBuffer
{
public:
    EntryBuffer3(EntryHeaderSource *source, TDbGrid *grid, StatusPanels *totals);

    /// Before a listing replaces rows still in the buffer: asks, false on No.
    bool confirmRelist();
    /// "列出工序": quantity (the default of every row), date, year and month are converted
    /// first, so a bad one leaves the previous listing as it was (ConversionError); then in
    /// one statement the buffer is replaced by one row per step of the header style, in order
    /// of step number and name. Returns the rows listed (0 for an empty or unknown style).
    int listSteps(const EntryHeader &header, const QString &quantity);
    /// The style of the last listing ("" before the first).
    QString listedStyle() const { return m_listedStyle; }

    /// Any row in the buffer (or an open cell editor) is unsaved work.
    bool hasUnsavedWork(bool editorOpen = false) const override;
    /// Puts the row in edit only: the save takes the header values.
    void stampRow(SharedQuery &q, const EntryHeader &header, const EntryStamp &stamp) override;

protected:
    void beforePostRow(SharedQuery &q) override;
    void afterPostRow(SharedQuery &q) override;
    bool keepsTotals() const override { return false; }
    bool styleKeyed() const override { return true; }
    int sheetRows() const override { return 0; }
    QString voidOrderLine() const override { return QStringLiteral("order by hh,gxbh "); }
    QString unsavedQuestion() const override;
    void checkRows(const EntryHeader &header) override;
    QString keptRows() const override;
    QString rowStyle() const override { return QStringLiteral(":hh"); }
    int copyToRecords(const EntryHeader &header, const EntryStamp &stamp) override;
    QString nothingToSaveMessage() const override;

private:
    QString m_listedStyle;
};
