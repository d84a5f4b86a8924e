// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TFormmain;

/// The operator's password that the prepared database ships with; the login shows a hint
/// naming it while the administrator still has it.
inline const QString FactoryDefaultPassword = QStringLiteral("1");

/// The login dialog: checks the operator code and password against userk and applies the
/// operator's menu rights.
class Tloginfm : public QDialog
{
    Q_OBJECT
public:
    explicit Tloginfm(TFormmain *mainWindow);
    bool loggedIn() const { return m_loggedIn; }
    int failures() const { return m_failures; }

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool attempt();

    TFormmain *m_main;
    QLineEdit *m_edit1;
    QLineEdit *m_edit2;
    QLabel *m_lts;
    QPushButton *m_bitBtn1;
    QPushButton *m_bitBtn2;
    QTimer *m_timer1;
    int m_failures = 0;
    bool m_loggedIn = false;
    bool m_attempted = false;
};

/// Applies the rights of CurrentOperator to the main window's menu: the administrator has
/// every item, any other operator exactly the items granted in yhqxb.
void ApplyMenuRights(TFormmain *mainWindow);
