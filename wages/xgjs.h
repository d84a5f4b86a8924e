// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class TTimedWorkFields;

/// "修改信息": one timed-work row to edit. 确定 closes it only with an employee number and name
/// (blanks alone are empty), so the caller never writes a row that reaches no employee; the
/// caller writes on 确定.
class TFormxgjs : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgjs(QWidget *parent = nullptr);
    TTimedWorkFields *fields() const { return m_fields; }

    void BitBtn1Click();

private:
    Q_DISABLE_COPY(TFormxgjs)
    TTimedWorkFields *m_fields;
};
