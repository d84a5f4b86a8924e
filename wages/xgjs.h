// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class TTimedWorkFields;

/// "修改信息": one timed-work row to edit; the caller checks and writes on 确定.
class TFormxgjs : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgjs(QWidget *parent = nullptr);
    TTimedWorkFields *fields() const { return m_fields; }

private:
    Q_DISABLE_COPY(TFormxgjs)
    TTimedWorkFields *m_fields;
};
