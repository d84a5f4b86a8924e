// riridivu - piece-rate and hourly wage program
#include "login.h"

#include "main.h"

#include <common/clickgate.h>
#include <common/clock.h>
#include <common/convert.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>
#include <common/statuspanels.h>
#include <data/dbhouse.h>
#include <data/operators.h>
#include <data/password.h>
#include <data/sharedquery.h>
#include <data/tglobal.h>
#include <data/workstate.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

Tloginfm::Tloginfm(TFormmain *mainWindow)
    : QDialog(mainWindow)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    // The customised hints leave a title bar without its system buttons, and the dialog stays
    // above other windows. Closing goes through the dialog's own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);

    auto *grid = new QGridLayout(this);
    auto *label1 = new QLabel(QStringLiteral("用户代码："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    auto *label2 = new QLabel(QStringLiteral("口    令:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setEchoMode(QLineEdit::Password);
    // The hint stays hidden unless FormShow finds that the stored admin password still verifies
    // against FactoryDefaultPassword.
    m_lts = new QLabel(QStringLiteral("初始用户：admin　初始口令：%1").arg(FactoryDefaultPassword),
                       this);
    m_lts->setObjectName(QStringLiteral("lts"));
    m_lts->setStyleSheet(QStringLiteral("color: #a00000"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_edit1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(m_edit2, 1, 1);
    grid->addWidget(m_lts, 2, 0, 1, 2);

    auto *row = new QHBoxLayout;
    auto *login = new QPushButton(QStringLiteral("登录"), this);
    login->setObjectName(QStringLiteral("spSkinButton3"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("spSkinButton1"));
    m_bitBtn1 = new QPushButton(QStringLiteral("登陆"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The hidden BitBtn1 and BitBtn2 carry the handlers. The visible buttons forward their clicks
    // to them, and the Enter chain in eventFilter clicks BitBtn1 directly.
    m_bitBtn1->setVisible(false);
    m_bitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    m_bitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_bitBtn2->setVisible(false);
    for (QPushButton *b : {login, quit, m_bitBtn1, m_bitBtn2}) {
        // Enter belongs to the edits' own chain, never to a default button.
        b->setAutoDefault(false);
        GateButton(b);
        b->setDefault(false);
    }
    row->addStretch(1);
    row->addWidget(login);
    row->addWidget(quit);
    grid->addLayout(row, 3, 0, 1, 2);
    // The dialog is as large as what it shows: no empty strip when the hint is hidden, and
    // its caption whole in the title bar.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionWhole(this);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // A single shot of 500 ms puts the focus on the code field once more, half a second after
    // showing. This comes in addition to the immediate FocusField in FormShow.
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(500);
    connect(m_timer1, &QTimer::timeout, this, [this] { FocusField(m_edit1); });

    connect(login, &QPushButton::clicked, m_bitBtn1, &QPushButton::click);
    connect(quit, &QPushButton::clicked, m_bitBtn2, &QPushButton::click);
    connect(m_bitBtn1, &QPushButton::clicked, this, &Tloginfm::BitBtn1Click);
    connect(m_bitBtn2, &QPushButton::clicked, this, &Tloginfm::BitBtn2Click);
    m_edit1->installEventFilter(this);
    m_edit2->installEventFilter(this);
}

void Tloginfm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, not only the first, so the fields and the hint are refreshed
    // each time the dialog appears.
    Guard([this] { FormShow(); });
}

void Tloginfm::FormShow()
{
    m_attempted = false;
    // The code field is prefilled with the code that attempt saved last (strjczy). Without a
    // TGlobal instance it starts empty.
    m_edit1->setText(TGlobal::instance() ? TGlobal::instance()->strjczy : QString());
    FocusField(m_edit1);
    m_timer1->start();
    m_lts->setVisible(false);
    // q1 is a named shared query, so it is closed and its SQL cleared before a new statement is
    // set.
    SharedQuery &q1 = dbhouse().query(QStringLiteral("q1"));
    q1.close();
    q1.clearSql();
    q1.addSql(QStringLiteral("select * from userk where dm=:dm"));
    q1.setText(QStringLiteral("dm"), QStringLiteral("admin"));
    q1.open();
    // The hint needs both an admin row and a stored pd that verifies against the factory password.
    // If no admin row exists, no hint is shown.
    const bool factoryDefault = !q1.eof()
        && VerifyPassword(q1.asString(QStringLiteral("pd")), FactoryDefaultPassword);
    q1.close();
    m_lts->setVisible(factoryDefault);
}

bool Tloginfm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the code field moves the focus to the password field once a code is typed. In
        // the password field, Enter logs in only when both fields are filled. Every Enter is
        // consumed, so it never reaches a button or ends the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_edit1 && !m_edit1->text().isEmpty())
                FocusField(m_edit2);
            else if (watched == m_edit2 && !m_edit1->text().isEmpty()
                     && !m_edit2->text().isEmpty())
                m_bitBtn1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tloginfm::BitBtn1Click()
{
    Guard([this] { attempt(); });
}

bool Tloginfm::attempt()
{
    // A missing password, or a code that OperatorCode reduces to empty, stops here. It does not
    // count as a failure.
    if (m_edit2->text().isEmpty() || OperatorCode(m_edit1->text()).isEmpty()) {
        ShowMessage(QStringLiteral("请输和用户名和密码"));
        FocusField(m_edit1);
        return false;
    }
    // A password is digits alone: a sign, a blank or anything else never reaches the hash.
    bool numeric = true;
    // Any non-digit character makes the text non-numeric, for example "12a" or "+5". StrToInt must
    // also accept the text; a ConversionError marks it non-numeric as well.
    for (const QChar c : m_edit2->text())
        numeric = numeric && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    try {
        StrToInt(m_edit2->text());
    } catch (const ConversionError &) {
        numeric = false;
    }
    if (!numeric) {
        MessageBox(QStringLiteral("密码必须为数字值！"), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::None);
        FocusField(m_edit2);
        return false;
    }
    // From here the attempt counts: m_attempted records that a check against userk took place.
    m_loggedIn = false;
    m_attempted = true;

    // The typed code names an operator as the program stores codes: without surrounding
    // blanks, in any letter case; a padded code left in an old database by its own text.
    const QString stored = FindOperatorCode(m_edit1->text());
    bool found = false;
    QString code;
    QString hash;
    if (!stored.isEmpty()) {
        SharedQuery &userk = dbhouse().query(QStringLiteral("userk"));
        userk.close();
        userk.clearSql();
        userk.addSql(QStringLiteral("select * from userk where dm=:tj1 "));
        userk.setText(QStringLiteral("tj1"), stored);
        userk.open();
        // found is true only when the row still exists at query time. Its dm is then the code that
        // becomes CurrentOperator.
        found = !userk.eof();
        if (found) {
            code = userk.asString(QStringLiteral("dm"));
            hash = userk.asString(QStringLiteral("pd"));
        }
        userk.close();
    }
    bool success = false;
    if (!found) {
        ShowMessage(QStringLiteral("用户或密码输入不对！"));
        // An unknown code and a wrong password each add one failure. The empty-field and
        // non-numeric cases returned earlier without counting.
        ++m_failures;
    } else if (VerifyPassword(hash, m_edit2->text())) {
        // The stored hash is compared exactly: "0123" and "123" are different passwords.
        success = true;
        // CurrentOperator is set before ApplyMenuRights, because that function reads it to choose
        // the grants.
        CurrentOperator = code;
        ApplyMenuRights(m_main);
    } else {
        ShowMessage(QStringLiteral("口令错误!,请核对后重新输入！"));
        ++m_failures;
    }

    if (success) {
        m_loggedIn = true;
        close();
    } else if (m_failures > 2) {
        m_loggedIn = false;
        close();
    }
    QApplication::restoreOverrideCursor();
    if (m_main) {
        // Runs after a failure too. Panels 1 and 3 receive the current operator and today's date,
        // beside the captions in panels 0 and 2.
        m_main->statusPanels()->setPanelText(1, CurrentOperator);
        m_main->statusPanels()->setPanelText(3, Today().toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (TGlobal *g = TGlobal::instance()) {
        // The typed code is saved even after a failed attempt, so the next show prefills it.
        g->strjczy = m_edit1->text();
        g->Save();
    }
    return success;
}

void Tloginfm::BitBtn2Click()
{
    // m_loggedIn stays false, so done reports a rejection.
    m_loggedIn = false;
    close();
}

// Every way of ending the dialog arrives here, including close(), which ends a QDialog through
// reject(). The userk query is closed, and a successful login is reported as Accepted whatever
// result arrived.
void Tloginfm::done(int result)
{
    if (Tdbhouse *house = Tdbhouse::instance())
        house->query(QStringLiteral("userk")).close();
    QDialog::done(m_loggedIn ? QDialog::Accepted : result);
}

void ApplyMenuRights(TFormmain *mainWindow)
{
    if (!mainWindow)
        return;
    // The built-in administrator always keeps every right.
    if (IsAdminCode(CurrentOperator)) {
        mainWindow->applyGrants({}, true);
        return;
    }
    // Each yhqxb row of the operator grants one item. Its funcename is compared by
    // updateAvailability against the object names of the menu actions.
    SharedQuery &pub = dbhouse().query(QStringLiteral("pub"));
    pub.close();
    pub.clearSql();
    pub.addSql(QStringLiteral("select * from yhqxb where loginuser=:tjq1"));
    pub.setText(QStringLiteral("tjq1"), CurrentOperator);
    pub.open();
    QStringList granted;
    // An operator without rows gets an empty list, so every ruled item ends up disabled.
    for (pub.first(); !pub.eof(); pub.next())
        granted.append(pub.asString(QStringLiteral("funcename")));
    pub.close();
    mainWindow->applyGrants(granted, false);
}
