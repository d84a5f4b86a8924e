// riridivu - piece-rate and hourly wage program
#pragma once

#include <data/sharedquery.h>

#include <QDialog>

class SharedQuery;
class TAttendanceFields;

/// The dialog "修改全勤奖": edits one stored attendance row and saves it.
class TFormxgkq : public QDialog
{
    Q_OBJECT

public:
    /// Edits the row iid of x_kqjlb.
    explicit TFormxgkq(const ListedRow &row, QWidget *owner = nullptr);

    /// Fills the fields from the current row of query; the days recompute the bonus, then the
    /// stored bonus is shown.
    void load(const SharedQuery &query);

private:
    Q_DISABLE_COPY(TFormxgkq)

    /// "保存"
    void BitBtn1Click();
    /// "返回"
    void BitBtn4Click();

    ListedRow m_row; // the row as the list read it
    QString m_storedNumber; // the row's employee number as loaded
    TAttendanceFields *m_fields = nullptr;
};
