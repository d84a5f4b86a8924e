// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QShowEvent;
class QSpinBox;

/// The dialog "清空指定年月工资": deletes one wage month's working records and empties the
/// wage sheet, after a question; stays open for another month.
class TFormqkgz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormqkgz(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    Q_DISABLE_COPY(TFormqkgz)

    void FormShow();
    /// "确定"
    void spSkinButton4Click();
    /// "取消"
    void spSkinButton1Click();

    QSpinBox *m_sp1 = nullptr;
    QSpinBox *m_sp2 = nullptr;
    bool m_shown = false;
};
