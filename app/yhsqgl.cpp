// riridivu - piece-rate and hourly wage program
#include "yhsqgl.h"

#include <common/buttonrow.h>
#include <common/enterkeys.h>
#include <common/guard.h>
#include <common/messages.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/operators.h>
#include <data/sharedquery.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Returns a reference to the query of that name kept by dbhouse, so its SQL, parameters and row
// position carry over between the methods of this window.
SharedQuery &query(const char *name)
{
    return dbhouse().query(QString::fromLatin1(name));
}

/// Fills a list with one line per row of q: the caption shown, the key kept.
void fill(QListWidget *list, SharedQuery &q, const char *caption, const char *key)
{
    // The current row is kept and clamped to the new list. For example, row 5 with 3 new lines
    // becomes row 2, and -1 becomes 0. An empty list gets no current row.
    const int keep = list->currentRow();
    list->clear();
    if (!q.isOpen())
        return;
    // One line is added per row until seek fails; a closed query leaves the list empty.
    for (int row = 0; q.seek(row); ++row) {
        auto *item = new QListWidgetItem(q.asString(QString::fromLatin1(caption)), list);
        item->setData(Qt::UserRole, q.asString(QString::fromLatin1(key)));
    }
    if (list->count() > 0)
        list->setCurrentRow(qBound(0, keep, list->count() - 1));
}

/// Moves q to the row the list shows as current; false when there is none.
bool follow(QListWidget *list, SharedQuery &q)
{
    // List line i stands for query row i because fill added the lines in row order; this lines the
    // query up with what the user sees.
    return q.isOpen() && list->currentRow() >= 0 && q.seek(list->currentRow());
}

} // namespace

Tyhsqglfm::Tyhsqglfm(QWidget *parent)
    : TWorkWindow(QStringLiteral("yhsqglfm"), QStringLiteral("用户授权管理"), parent)
{
    setOwnedQueries({QStringLiteral("funk"), QStringLiteral("subfunk"), QStringLiteral("yhgrant")});
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("用户授权管理"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto *top = new QHBoxLayout;
    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->setMinimumWidth(120);
    m_comboBox1->installEventFilter(this);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    top->addWidget(new QLabel(QStringLiteral("代号"), this));
    top->addWidget(m_comboBox1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(m_edit1);
    top->addStretch(1);
    layout->addLayout(top);

    auto *lists = new QGridLayout;
    // Each list gets a caption label above it in its own grid column. The label is handed back
    // through the pointer so that enterList can colour it.
    auto list = [this, lists](const char *name, const char *labelName, const char *caption,
                              int column, QLabel **label) {
        *label = new QLabel(QString::fromUtf8(caption), this);
        (*label)->setObjectName(QString::fromLatin1(labelName));
        auto *l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(180);
        l->installEventFilter(this);
        lists->addWidget(*label, 0, column);
        lists->addWidget(l, 1, column);
        return l;
    };
    m_look1 = list("Look1", "Label1", "主要功能", 0, &m_label1);
    m_look3 = list("look3", "Label5", "相关子功能", 1, &m_label5);
    auto *buttons = new QVBoxLayout;
    const QList<QPushButton *> row = AddButtonRow<Tyhsqglfm>(
        buttons, this,
        {{"SB1", "&S  授 权 ", &Tyhsqglfm::SB1Click},
         {"sb2", "&A 全部授权", &Tyhsqglfm::sb2Click},
         {"SB3", " 撤 消   &Q", &Tyhsqglfm::SB3Click},
         {"SB4", "全部撤消 &N", &Tyhsqglfm::SB4Click}},
        110);
    m_sb1 = row.at(0);
    m_sb2 = row.at(1);
    m_sb3 = row.at(2);
    m_sb4 = row.at(3);
    // All four buttons start disabled; only enterList enables them, according to the list that
    // gains focus.
    for (QPushButton *b : row)
        b->setEnabled(false);
    buttons->addStretch(1);
    lists->addLayout(buttons, 1, 2);
    m_look2 = list("Look2", "Label2", "当前使用功能", 3, &m_label2);
    layout->addLayout(lists, 1);

    auto *bottom = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    note->setStyleSheet(QStringLiteral("color: #c00000"));
    bottom->addWidget(note);
    bottom->addStretch(1);
    AddButtonRow<Tyhsqglfm>(bottom, this, {{"BitBtn1", "关闭[&C]", &Tyhsqglfm::BitBtn1Click}}, 90);
    layout->addLayout(bottom);

    // FormShow blocks this signal while it fills the codes, so this handler runs only on the
    // user's choice.
    connect(m_comboBox1, &QComboBox::currentIndexChanged, this, [this] {
        Guard([this] { ComboBox1Change(); });
    });
    // Moving in the main list moves funk to the same row and reloads the sub-function list for it.
    connect(m_look1, &QListWidget::currentRowChanged, this, [this] {
        Guard([this] {
            if (follow(m_look1, query("funk")))
                fillSub();
        });
    });
    // A double-click passes false, so a refused grant shows a message, unlike the button, which
    // refuses silently.
    connect(m_look1, &QListWidget::itemDoubleClicked, this, [this] { Guard([this] { grantMain(false); }); });
    connect(m_look3, &QListWidget::itemDoubleClicked, this, [this] { Guard([this] { grantSub(false); }); });
    // A double-click in the granted list revokes the right, as the revoke button does.
    connect(m_look2, &QListWidget::itemDoubleClicked, this, &Tyhsqglfm::SB3Click);
}

void Tyhsqglfm::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void Tyhsqglfm::FormShow()
{
    placeAtChildPosition();
    FocusField(m_comboBox1);
    // Codes stored with surrounding blanks (an old database) are repaired on opening, each
    // where the code without them names no other operator; their rights follow.
    NormaliseOperatorCodes();

    // The main functions are read from fcd in rowid order; the list and follow rely on this same
    // order.
    SharedQuery &funk = query("funk");
    funk.close();
    funk.clearSql();
    funk.addSql(QStringLiteral("select * from fcd order by rowid"));
    funk.open();
    fillMain();

    SharedQuery &pub = query("pub");
    pub.close();
    pub.clearSql();
    // Only dm is used here, to fill the code box.
    pub.addSql(QStringLiteral("select loginuser,dm from userk"));
    pub.open();
    QStringList codes;
    for (pub.first(); !pub.eof(); pub.next())
        codes.append(pub.asString(QStringLiteral("dm")));
    pub.close();
    // No code is selected after filling, so the granted list stays empty until the user chooses an
    // operator.
    const QSignalBlocker block(m_comboBox1);
    m_comboBox1->addItems(codes);
    m_comboBox1->setCurrentIndex(-1);
}

void Tyhsqglfm::fillMain()
{
    fill(m_look1, query("funk"), "ownercname", "ownerename");
    if (follow(m_look1, query("funk")))
        fillSub();
}

// The sub-functions belong to the main function at funk's current row, so funk must already follow
// m_look1.
void Tyhsqglfm::fillSub()
{
    SharedQuery &funk = query("funk");
    SharedQuery &subfunk = query("subfunk");
    subfunk.close();
    subfunk.clearSql();
    subfunk.addSql(QStringLiteral("select * from scd where ownerename= :ownerename order by rowid"));
    subfunk.setText(QStringLiteral("ownerename"), funk.asString(QStringLiteral("ownerename")));
    subfunk.open();
    // The reset row makes fill clamp -1 to 0, so the first sub-function becomes current for each
    // new main function.
    m_look3->setCurrentRow(-1);
    fill(m_look3, subfunk, "funccname", "funcename");
}

void Tyhsqglfm::fillGranted()
{
    fill(m_look2, query("yhgrant"), "funccname", "funcename");
}

// Reopens yhgrant with GrantedListSql and the chosen code as "tj", then refills the granted list;
// grants and revokes call it to show the result.
void Tyhsqglfm::reopenGranted()
{
    SharedQuery &yhgrant = query("yhgrant");
    yhgrant.close();
    yhgrant.clearSql();
    yhgrant.addSql(GrantedListSql());
    // Rights are kept under the operator's stored code, as the login reads them.
    yhgrant.setText(QStringLiteral("tj"), m_comboBox1->currentText());
    yhgrant.open();
    fillGranted();
}

void Tyhsqglfm::ComboBox1Change()
{
    const QString code = m_comboBox1->currentText();
    // An empty code, as after FormShow sets the index to -1, leaves the lists and the name as they
    // are.
    if (code.isEmpty())
        return;
    reopenGranted();
    SharedQuery &pub = query("pub");
    pub.close();
    pub.clearSql();
    pub.addSql(QStringLiteral("select loginuser,dm from userk where dm= :tj"));
    pub.setText(QStringLiteral("tj"), code);
    pub.open();
    // The name is cleared when no operator has this code.
    m_edit1->setText(pub.isEmpty() ? QString() : pub.asString(QStringLiteral("loginuser")));
    pub.close();
    m_look1->setCursor(Qt::PointingHandCursor);
    m_look3->setCursor(Qt::PointingHandCursor);
}

bool Tyhsqglfm::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the code box with a code chosen reloads that operator's rights.
    if (watched == m_comboBox1 && event->type() == QEvent::FocusOut
        && !m_comboBox1->currentText().isEmpty())
        Guard([this] { reopenGranted(); });
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_look1)
            enterList(ListKind::Main);
        else if (watched == m_look3)
            enterList(ListKind::Sub);
        else if (watched == m_look2)
            enterList(ListKind::Granted);
    }
    return TWorkWindow::eventFilter(watched, event);
}

void Tyhsqglfm::enterList(ListKind kind)
{
    const bool chosen = !m_comboBox1->currentText().isEmpty();
    switch (kind) {
    case ListKind::Main:
    case ListKind::Sub:
        // Entering the main list needs yhgrant to be open as well as a code; the sub list needs
        // only a code. If these do not hold, the buttons keep their state.
        if ((kind == ListKind::Sub || query("yhgrant").isOpen()) && chosen) {
            m_sb1->setEnabled(true);
            m_sb2->setEnabled(true);
            m_sb3->setEnabled(false);
            m_sb4->setEnabled(false);
        }
        break;
    case ListKind::Granted:
        // The revoke buttons are enabled without checking for a code; requireCode checks it when
        // they are used.
        if (query("funk").isOpen()) {
            m_sb1->setEnabled(false);
            m_sb2->setEnabled(false);
            m_sb3->setEnabled(true);
            m_sb4->setEnabled(true);
        }
        break;
    case ListKind::None:
        break;
    }
    // m_active decides whether the grant button works on the main list or the sub list.
    m_active = kind;
    // The caption of the list entered last is red: the grant button works on that list.
    const QString red = QStringLiteral("color: #ff0000");
    m_label1->setStyleSheet(kind == ListKind::Main ? red : QString());
    m_label5->setStyleSheet(kind == ListKind::Sub ? red : QString());
    m_label2->setStyleSheet(kind == ListKind::Granted ? red : QString());
}

QString Tyhsqglfm::requireCode()
{
    const QString code = m_comboBox1->currentText();
    if (code.isEmpty()) {
        ShowMessage(QStringLiteral("代号不能为空！"));
        FocusField(m_comboBox1);
        // Abort ends the caller after the message, so no grant or revoke runs without a code.
        Abort();
    }
    return code;
}

void Tyhsqglfm::grantMain(bool fromButton)
{
    const QString code = requireCode();
    SharedQuery &funk = query("funk");
    // follow also moves funk to the highlighted main function, whose names are then passed to
    // GrantMainFunction.
    if (!funk.isOpen() || funk.isEmpty() || !m_sb1->isEnabled() || !follow(m_look1, funk)) {
        if (!fromButton)
            MessageBox(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"),
                       MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    GrantMainFunction(code, funk.asString(QStringLiteral("ownerename")),
                      funk.asString(QStringLiteral("ownercname")));
    reopenGranted();
}

void Tyhsqglfm::grantSub(bool fromButton)
{
    const QString code = requireCode();
    SharedQuery &funk = query("funk");
    SharedQuery &subfunk = query("subfunk");
    // A sub-function grant needs current rows in both lists, because it stores the main function's
    // names together with the sub-function's.
    if (!funk.isOpen() || funk.isEmpty() || !m_sb1->isEnabled() || !follow(m_look1, funk)
        || !follow(m_look3, subfunk)) {
        if (!fromButton)
            MessageBox(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"),
                       MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    GrantSubFunction(code, funk.asString(QStringLiteral("ownerename")),
                     funk.asString(QStringLiteral("ownercname")),
                     subfunk.asString(QStringLiteral("funcename")),
                     subfunk.asString(QStringLiteral("funccname")));
    reopenGranted();
}

void Tyhsqglfm::SB1Click()
{
    Guard([this] {
        if (m_active == ListKind::Main)
            grantMain(true);
        else if (m_active == ListKind::Sub)
            grantSub(true);
        else
            requireCode();
    });
}

void Tyhsqglfm::sb2Click()
{
    Guard([this] {
        const QString code = requireCode();
        GrantAll(code);
        reopenGranted();
    });
}

void Tyhsqglfm::SB3Click()
{
    Guard([this] {
        const QString code = requireCode();
        // The administrator's rights can be revoked neither one at a time nor all at once.
        if (IsAdminCode(code)) {
            ShowMessage(QStringLiteral("超级用户不能修改!"));
            Abort();
        }
        SharedQuery &yhgrant = query("yhgrant");
        if (!yhgrant.isOpen() || yhgrant.isEmpty() || !follow(m_look2, yhgrant))
            return;
        try {
            // deleteRecord removes the right at yhgrant's current row, which follow has just set
            // to the highlighted line.
            yhgrant.deleteRecord();
        } catch (const RowChangedError &) {
            // Another copy changed these rights: the list was read anew.
            fillGranted();
            // The list is refilled before rethrowing, so the user sees the current rights while
            // the error still reaches the caller.
            throw;
        }
        fillGranted();
    });
}

void Tyhsqglfm::SB4Click()
{
    Guard([this] {
        const QString code = requireCode();
        if (IsAdminCode(code)) {
            ShowMessage(QStringLiteral("超级用户不能修改!"));
            Abort();
        }
        RevokeAll(code);
        ShowMessage(QStringLiteral("用户权限删除成功！"));
        // The list is reloaded after the message, so it shows the now empty rights.
        reopenGranted();
    });
}

void Tyhsqglfm::BitBtn1Click()
{
    closeWindow();
}
