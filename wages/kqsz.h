// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLineEdit;

/// The dialog "全勤奖参数设置": days of a full month, the full-attendance bonus and the
/// tolerated shortfall, shown from x_kqcs. It writes nothing itself; the attendance menu
/// command saves the values when the dialog closes with "确定".
class TFormkqsz : public QDialog
{
    Q_OBJECT

public:
    explicit TFormkqsz(QWidget *owner = nullptr);

    QString fullDaysText() const;
    QString bonusText() const;
    QString toleranceText() const;

protected:
    void showEvent(QShowEvent *event) override;
    /// Esc is 取消; Enter in a field closes nothing (a focused button answers it).
    void keyPressEvent(QKeyEvent *event) override;

private:
    Q_DISABLE_COPY(TFormkqsz)

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QLineEdit *m_edit3 = nullptr;
    bool m_shown = false;
};

/// Writes the three parameters into every row of x_kqcs. Each text must be a decimal number:
/// a bad one throws ConversionError before anything is written.
void SaveAttendanceParameters(const QString &fullDays, const QString &bonus,
                              const QString &tolerance);

/// The attendance menu command up to the attendance window: shows TFormkqsz owned by owner and,
/// when it closes with "确定", saves its values. True when they were saved.
bool ConfirmAttendanceParameters(QWidget *owner);
