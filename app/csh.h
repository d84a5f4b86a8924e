// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

class QProgressBar;

/// Initialisation: empties the business tables after one question, for a fresh start.
class TFormcsh : public TWorkWindow
{
    Q_OBJECT
public:
    explicit TFormcsh(QWidget *parent = nullptr);

    /// "初始化".
    void BitBtn1Click();
    /// "返回".
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_pg1 = nullptr;
    bool m_shown = false;
};
