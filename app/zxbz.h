// riridivu - piece-rate and hourly wage program
#pragma once

#include <common/workwindow.h>

/// The support window: the program's name and how to reach its support.
class TFormzxbz : public TWorkWindow
{
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget *parent = nullptr);

    /// The texts the window shows; whoever ships the program puts its own contacts here.
    static QString ProgramName();
    static QStringList SupportLines();
    static QString ChangesNote();

    /// "返回".
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
