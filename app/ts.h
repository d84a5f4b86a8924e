// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

/// The wait box shown while a backup or a restore runs. One lives hidden for the whole run.
class Ttsfm : public QDialog
{
    Q_OBJECT
public:
    explicit Ttsfm(QWidget *parent = nullptr);
    ~Ttsfm() override;

    /// The box of the run; nullptr when none was created.
    static Ttsfm *instance();

    /// Shows the text with the animation running, painted before the caller goes on.
    void showText(const QString &text);
    /// Stops the animation and hides the box.
    void closeBox();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_label1 = nullptr;
    QProgressBar *m_animate1 = nullptr;
};

/// Shows the wait box of the run for the life of the object (nothing when there is none).
class WaitBox
{
public:
    explicit WaitBox(const QString &text);
    ~WaitBox();
    WaitBox(const WaitBox &) = delete;
    WaitBox &operator=(const WaitBox &) = delete;
    void close();

private:
    bool m_open = false;
};
