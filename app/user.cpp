// riridivu - piece-rate and hourly wage program
#include "user.h"

#include "dialog.h"
#include "mmlr1fm.h"

#include <common/buttonrow.h>
#include <common/dbgrid.h>
#include <common/guard.h>
#include <common/helpers.h>
#include <common/messages.h>
#include <common/enterkeys.h>
#include <data/dberror.h>
#include <data/dbhouse.h>
#include <data/operators.h>
#include <data/sharedquery.h>
#include <data/workstate.h>

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

namespace {

// Manages the operator list: a grid over the shared query quserk, edits for code, name and
// three-digit ID, and buttons to add, change, delete, save, cancel, change a password and close.
// The window is in Insert (blank edits for a new operator), Edit (a shown row being changed, kept
// by m_editRowid) or Browse (edits mirror the current row), with m_modified marking typed changes.
// Saving validates the fields, refuses duplicates and the administrator's row, asks for a password
// when needed, posts through PostOperator and reloads at the saved row.
SharedQuery &quserk()
{
    return dbhouse().query(QStringLiteral("quserk"));
}

void hint(const QString &text, QLineEdit *focus)
{
    MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
    FocusField(focus);
}

const QString BuiltInRefused = QStringLiteral("超级用户不能修改！");

} // namespace

Tuserfm::Tuserfm(QWidget *parent)
    : TWorkWindow(QStringLiteral("userfm"), QStringLiteral("用户管理"), parent)
{
    setOwnedQueries({QStringLiteral("quserk")});
    auto *layout = new QVBoxLayout(this);

    // The visible bar; each button clicks the invisible action button that holds its handler.
    auto *bar = new QHBoxLayout;
    // AddButtonRow builds the action buttons in this order and they are hidden; the visible bar
    // below forwards to them by index.
    const QList<QPushButton *> actions = AddButtonRow<Tuserfm>(
        nullptr, this,
        {{"BitBtn2", "修改&E", &Tuserfm::BitBtn2Click},
         {"BitBtn3", "删除&D", &Tuserfm::BitBtn3Click},
         {"BitBtn6", "取消&U", &Tuserfm::BitBtn6Click},
         {"BitBtn1", "保存&S", &Tuserfm::BitBtn1Click},
         {"BitBtn7", "密码修改", &Tuserfm::N1Click},
         {"BitBtn4", "关闭&X", &Tuserfm::BitBtn4Click}});
    for (QPushButton *b : actions)
        b->setVisible(false);
    // 新增 is the one visible button wired straight to its handler, with no hidden action behind it.
    bar->addWidget(MakeButton(this, "spSkinButton1", QStringLiteral("新增"), 84));
    connect(findChild<QPushButton *>(QStringLiteral("spSkinButton1")), &QPushButton::clicked,
            this, &Tuserfm::spSkinButton1Click);
    const char *const skins[] = {"修改", "删除", "取消", "保存", "密码修改", "返回"};
    // Visible button i+2 clicks action i: spSkinButton2 "修改" clicks BitBtn2 and spSkinButton7 "返回"
    // clicks BitBtn4. The skins array must therefore keep the order of the action list.
    for (int i = 0; i < actions.size(); ++i) {
        const QByteArray name = "spSkinButton" + QByteArray::number(i + 2);
        QPushButton *b = MakeButton(this, name.constData(), QString::fromUtf8(skins[i]), 84);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, actions.at(i), &QPushButton::click);
    }
    bar->addStretch(1);
    layout->addLayout(bar);

    auto *fields = new QGridLayout;
    // Each edit is watched by this window's eventFilter, for Enter keys and, on DBEdit1, focus
    // changes. Its label is set as its buddy.
    auto edit = [this, fields](const char *name, const char *caption, int maxLength, int row) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setMaximumWidth(220);
        e->installEventFilter(this);
        label->setBuddy(e);
        fields->addWidget(label, row, 0);
        fields->addWidget(e, row, 1);
        return e;
    };
    // Maximum lengths are 7 for the code, 10 for the name and 3 for the ID; save additionally
    // requires the ID to be exactly 3 characters.
    m_dbEdit1 = edit("DBEdit1", "用户代号:", 7, 0);
    m_dbEdit2 = edit("DBEdit2", "用户姓名:", 10, 1);
    m_dbEdit3 = edit("DBEdit3", "用户ID", 3, 2);
    InstallNumericKeyFilter(m_dbEdit3);
    // Code and name start read-only; FormShow's setEditable and startInsert open them for a new
    // entry.
    m_dbEdit1->setReadOnly(true);
    m_dbEdit2->setReadOnly(true);
    const char *notes[] = {"注：用户ID号不能有重复！",
                           "admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改",
                           "输入用户ID后请直接回车或点上面的“保存”按钮！"};
    int row = 0;
    for (const char *note : notes) {
        auto *label = new QLabel(QString::fromUtf8(note), this);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #a00000"));
        fields->addWidget(label, row++, 2);
    }
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

    m_dbGrid1 = new TDbGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setOptions(GridOption::RowSelect);
    m_dbGrid1->addColumn(QStringLiteral("dm"), QStringLiteral("用户代码"), 120);
    m_dbGrid1->addColumn(QStringLiteral("loginuser"), QStringLiteral("用户姓名"), 160);
    m_dbGrid1->addColumn(QStringLiteral("userid"), QStringLiteral("用户ID"), 80);
    m_dbGrid1->setQuery(&quserk());
    layout->addWidget(m_dbGrid1, 1);
    // Both a current-row change and a click run rowChanged, so clicking the row that is already
    // current still refreshes the edits.
    connect(m_dbGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowChanged(); });
    connect(m_dbGrid1, &QAbstractItemView::clicked, this, [this] { rowChanged(); });

    auto *n1 = new QAction(QStringLiteral("密码修改"), this);
    n1->setObjectName(QStringLiteral("N1"));
    connect(n1, &QAction::triggered, this, &Tuserfm::N1Click);
    addAction(n1);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // While m_filling is set (startInsert or showCurrent filling the edits), this handler does
    // nothing, so filled text is not taken as a change.
    for (QLineEdit *e : {m_dbEdit1, m_dbEdit2, m_dbEdit3}) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (m_filling)
                return;
            Guard([this] {
                // Typing into an operator that is only shown starts changing it, as 修改 does,
                // and under the same rule: the administrator's row is not changed.
                if (m_mode == Mode::Browse && quserk().isOpen() && !quserk().isEmpty()) {
                    if (IsAdminCode(m_shownCode)) {
                        showCurrent();
                        m_dbEdit1->setReadOnly(true);
                        ShowMessage(BuiltInRefused);
                        Abort();
                    }
                    // From here the shown row is being changed: save finds it again by this rowid
                    // even if the grid moves on meanwhile.
                    m_mode = Mode::Edit;
                    m_editRowid = quserk().value(QStringLiteral("rowid"));
                }
                // With m_modified set, choosing another row keeps what was typed instead of
                // refilling the edits.
                m_modified = true;
            });
        });
    }
    // Any non-empty code, whether typed or filled, reapplies the administrator lock through
    // protectCode; clearing the field leaves the lock as it was.
    connect(m_dbEdit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            protectCode();
    });
}

void Tuserfm::showEvent(QShowEvent *event)
{
    TWorkWindow::showEvent(event);
    // FormShow runs at the first showing only; later showings just pass to the base window.
    if (m_shown)
        return;
    m_shown = true;
    Guard([this] { FormShow(); });
}

void Tuserfm::FormShow()
{
    placeAtChildPosition();
    reload();
    setEditable(true);
    startInsert();
}

// A valid rowid is handed to reopenAt, so a save can reopen the list at the row it wrote;
// otherwise the list is opened plainly.
void Tuserfm::reload(const QVariant &rowid)
{
    SharedQuery &q = quserk();
    q.close();
    q.clearSql();
    q.addSql(OperatorListSql());
    // The grid is refreshed whether the open succeeds or throws, and the error still goes up to
    // the caller's Guard.
    try {
        if (rowid.isValid())
            q.reopenAt(QStringLiteral("rowid"), rowid);
        else
            q.open();
    } catch (...) {
        m_dbGrid1->refresh();
        throw;
    }
    m_dbGrid1->refresh();
}

void Tuserfm::setEditable(bool editable)
{
    // Only code and name are switched here; the ID field is never made read-only.
    m_dbEdit1->setReadOnly(!editable);
    m_dbEdit2->setReadOnly(!editable);
    if (editable)
        protectCode();
}

QString Tuserfm::codeShown() const
{
    // In Insert the typed code, trimmed by KeyText, is used. Otherwise it is the code the row had
    // when shown, so typing a new code over the administrator's row still finds it locked.
    return m_mode == Mode::Insert ? KeyText(m_dbEdit1) : m_shownCode;
}

void Tuserfm::protectCode()
{
    const QString code = codeShown();
    // An empty code leaves DBEdit1 as it is, so the blank Insert state keeps what startInsert set.
    if (IsAdminCode(code))
        m_dbEdit1->setReadOnly(true);
    else if (!code.isEmpty())
        m_dbEdit1->setReadOnly(false);
}

void Tuserfm::startInsert()
{
    m_mode = Mode::Insert;
    m_modified = false;
    m_editRowid = QVariant();
    // m_filling is raised around the clearing so the edit handlers do not mark the new entry as
    // modified.
    m_filling = true;
    m_dbEdit1->clear();
    m_dbEdit2->clear();
    m_dbEdit3->clear();
    m_filling = false;
    // The code field is opened explicitly because protectCode leaves an empty code's state
    // unchanged.
    m_dbEdit1->setReadOnly(false);
}

void Tuserfm::showCurrent()
{
    SharedQuery &q = quserk();
    // A closed, empty or unpositioned query gives blank edits and an empty m_shownCode.
    const bool row = q.isOpen() && !q.isEmpty() && q.row() >= 0;
    m_filling = true;
    m_dbEdit1->setText(row ? q.asString(QStringLiteral("dm")) : QString());
    m_dbEdit2->setText(row ? q.asString(QStringLiteral("loginuser")) : QString());
    m_dbEdit3->setText(row ? q.asString(QStringLiteral("userid")) : QString());
    // m_shownCode is the code that codeShown and the administrator checks use outside Insert,
    // unaffected by later typing.
    m_shownCode = row ? q.asString(QStringLiteral("dm")) : QString();
    m_filling = false;
    protectCode();
}

void Tuserfm::browse()
{
    m_mode = Mode::Browse;
    m_modified = false;
    m_editRowid = QVariant();
    showCurrent();
}

void Tuserfm::rowChanged()
{
    Guard([this] {
        SharedQuery &q = quserk();
        if (!q.isOpen() || q.isEmpty())
            return;
        // What was typed stays until it is saved or dropped; an untouched new or changed row
        // gives way to the operator chosen.
        if (m_mode == Mode::Browse || !m_modified)
            browse();
        // m_selectedCode follows the grid even while typed edits are kept, so BitBtn2Click can
        // refuse the administrator's row as soon as it is selected.
        m_selectedCode = q.asString(QStringLiteral("dm"));
        m_dbEdit1->setReadOnly(IsAdminCode(m_selectedCode));
    });
}

bool Tuserfm::eventFilter(QObject *watched, QEvent *event)
{
    // Entering or leaving the code field reapplies the administrator lock.
    if (watched == m_dbEdit1 && (event->type() == QEvent::FocusIn
                                 || event->type() == QEvent::FocusOut))
        protectCode();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter moves from code to name to ID, and in the ID field it saves. Enter in any other
        // watched object goes to the base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_dbEdit1)
                FocusField(m_dbEdit2);
            else if (watched == m_dbEdit2)
                FocusField(m_dbEdit3);
            else if (watched == m_dbEdit3)
                BitBtn1Click();
            else
                return TWorkWindow::eventFilter(watched, event);
            return true;
        }
    }
    return TWorkWindow::eventFilter(watched, event);
}

void Tuserfm::spSkinButton1Click()
{
    Guard([this] {
        setEditable(true);
        startInsert();
        FocusField(m_dbEdit1);
    });
}

void Tuserfm::BitBtn2Click()
{
    Guard([this] {
        // Both the code shown and the selected row are checked, since they can differ after typed
        // edits.
        if (IsAdminCode(codeShown()) || IsAdminCode(m_selectedCode)) {
            m_dbEdit1->setReadOnly(true);
            ShowMessage(BuiltInRefused);
            Abort();
        }
        setEditable(true);
    });
}

void Tuserfm::BitBtn3Click()
{
    Guard([this] {
        const QString lastOne = QStringLiteral("系统至少要有一条用户登录记录!");
        auto info = [](const QString &text) {
            MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information);
        };
        // The count covers the whole userk table, not only the grid's rows. A single remaining
        // operator refuses the delete before the question is asked.
        SharedQuery &pub = dbhouse().query(QStringLiteral("pub"));
        pub.close();
        pub.clearSql();
        pub.addSql(QStringLiteral("select count(*) as expr1000 from userk"));
        pub.open();
        const qint64 operators = pub.asInteger(QStringLiteral("expr1000"));
        pub.close();
        if (operators == 1)
            return info(lastOne);
        SharedQuery &q = quserk();
        if (!q.isOpen() || q.isEmpty())
            return info(QStringLiteral("没有数据记录可删除了!"));
        if (MessageBox(QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("提示"),
                       MsgButtons::YesNo, MsgIcon::Question,
                       MsgDefault::Decline)
            != IdYes)
            return;
        OperatorDelete result;
        try {
            result = DeleteOperator(q);
        } catch (const RowChangedError &) {
            // Another copy changed or removed the row: the list was read anew.
            m_dbGrid1->refresh();
            browse();
            throw;
        }
        switch (result) {
        case OperatorDelete::BuiltIn:
            info(QStringLiteral("超级用户，不能删除!"));
            Abort();
        case OperatorDelete::LastOperator:
            return info(lastOne);
        case OperatorDelete::Deleted:
            break;
        }
        // After a delete, the grid and the edits are refreshed from the query's new current row.
        m_dbGrid1->refresh();
        browse();
    });
}

void Tuserfm::BitBtn6Click()
{
    Guard([this] {
        // Cancel drops typed values: browse refills the edits from the current row and clears
        // m_modified.
        m_dbEdit1->setReadOnly(true);
        m_dbEdit2->setReadOnly(true);
        browse();
    });
}

void Tuserfm::BitBtn1Click()
{
    Guard([this] { save(); });
}

void Tuserfm::save()
{
    // The code and the name are kept without surrounding blanks; blanks alone are empty.
    const QString code = KeyText(m_dbEdit1);
    const QString name = KeyText(m_dbEdit2);
    if (code.isEmpty())
        return hint(QStringLiteral("请输入用户代号!"), m_dbEdit1);
    if (name.isEmpty())
        return hint(QStringLiteral("请输入用户姓名!"), m_dbEdit2);
    // The ID is checked by length alone here: "07" is refused for having 2 characters, while "007"
    // passes.
    if (m_dbEdit3->text().isEmpty())
        return hint(QStringLiteral("请输入用户ID号!"), m_dbEdit3);
    if (m_dbEdit3->text().size() != 3)
        return hint(QStringLiteral("输入用户ID号长度应为3位!"), m_dbEdit3);
    if (m_mode == Mode::Browse)
        return; // nothing typed: nothing to save

    const bool inserting = m_mode == Mode::Insert;
    // A changed administrator row is refused; the edits are refilled from the current row before
    // the message.
    if (!inserting && IsAdminCode(m_shownCode)) {
        browse();
        m_dbEdit1->setReadOnly(true);
        ShowMessage(BuiltInRefused);
        Abort();
    }
    // A code another operator has, or the administrator's, is refused before a password is
    // asked for it.
    if (IsAdminCode(code) || OperatorCodeTaken(code, inserting ? QVariant() : m_editRowid))
        return refuseDuplicate();
    // The ID is checked for duplicates only when inserting, by querying userk for the typed ID.
    if (inserting) {
        SharedQuery &qy = dbhouse().query(QStringLiteral("qy"));
        qy.close();
        qy.clearSql();
        qy.addSql(QStringLiteral("select * from userk where userid=:userid"));
        qy.setText(QStringLiteral("userid"), m_dbEdit3->text());
        qy.open();
        const bool taken = !qy.isEmpty();
        qy.close();
        if (taken) {
            ShowMessage(QStringLiteral("用户ID不能重复！"));
            Abort();
        }
    }

    // A new operator always gets a password; an existing one only from the administrator.
    std::optional<QString> password;
    if (inserting || MaySetPasswords(CurrentOperator)) {
        // A QPointer, so a prompt destroyed during exec yields an empty password instead of a
        // dangling read.
        QPointer<TDialogfm> prompt = new TDialogfm(this);
        prompt->setCode(code);
        prompt->exec();
        const QString typed = prompt ? prompt->password() : QString();
        delete prompt.data();
        if (typed.isEmpty())
            return; // cancelled: nothing is saved, the edits keep what was typed
        password = typed;
    }

    SharedQuery &q = quserk();
    if (inserting) {
        q.append();
    } else {
        // The row being changed is found again by the rowid taken when editing began; if it is
        // gone, the edits return to browsing.
        if (!q.locate(QStringLiteral("rowid"), m_editRowid)) {
            browse();
            Abort();
        }
        q.edit();
    }
    q.setFieldText(QStringLiteral("dm"), code);
    q.setFieldText(QStringLiteral("loginuser"), name);
    q.setFieldText(QStringLiteral("userid"), m_dbEdit3->text());
    OperatorPost result;
    try {
        result = PostOperator(q, password);
    } catch (const RowChangedError &) {
        // Another copy changed or removed the row: the list was read anew.
        m_dbGrid1->refresh();
        browse();
        throw;
    } catch (...) {
        // Any other error cancels the pending append or edit before the refresh, so the query is
        // not left mid-change.
        q.cancel();
        m_dbGrid1->refresh();
        throw;
    }
    switch (result) {
    case OperatorPost::Saved:
        break;
    // A duplicate found at posting cancels the pending row and takes the same path as the earlier
    // refusal.
    case OperatorPost::DuplicateCode:
        q.cancel();
        return refuseDuplicate();
    case OperatorPost::EmptyCode:
    case OperatorPost::BuiltIn:
    case OperatorPost::BadPassword:
        // The checks above keep these from the window; the data layer refuses them anyway.
        q.cancel();
        m_dbGrid1->refresh();
        ShowMessage(result == OperatorPost::EmptyCode ? QStringLiteral("请输入用户代号!")
                        : result == OperatorPost::BuiltIn ? BuiltInRefused
                                                          : PasswordDigitsMessage);
        Abort();
    }
    // The rowid is read before reload, which reopens the list at that row so the saved operator
    // stays current.
    const QVariant rowid = q.value(QStringLiteral("rowid"));
    m_dbEdit1->setReadOnly(true);
    m_dbEdit2->setReadOnly(true);
    reload(rowid);
    browse();
}

void Tuserfm::refuseDuplicate()
{
    // The row typed is dropped, as a refused save of it is.
    m_dbGrid1->refresh();
    MessageBox(QStringLiteral("用户重复，请重新输入!"), QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Information);
    // browse replaces the edits with the current row and leaves Edit or Insert mode.
    browse();
}

void Tuserfm::N1Click()
{
    Guard([this] {
        // The operator whose password changes: the one shown, or the one a typed code names.
        const QString code = codeShown();
        // An empty result from FindOperatorCode refuses the code before the dialog opens.
        if (code.isEmpty() || FindOperatorCode(code).isEmpty()) {
            ShowMessage(code.isEmpty()
                            ? QStringLiteral("请先选择操作员！")
                            : QStringLiteral("没有用户代号为“%1”的操作员，请先选择操作员！").arg(code));
            Abort();
        }
        QPointer<Tmmlr1_fm> dialog = new Tmmlr1_fm(this);
        dialog->exec();
        const QString oldPassword = dialog ? dialog->oldPassword() : QString();
        const QString newPassword = dialog ? dialog->newPassword() : QString();
        delete dialog.data();
        // Both stay empty unless the dialog ended through a successful 确定, so a cancelled dialog
        // changes nothing.
        if (oldPassword.isEmpty() || newPassword.isEmpty())
            return;
        // Each outcome of ChangePassword maps to one message; WrongOld means the old password
        // given did not match.
        switch (ChangePassword(code, oldPassword, newPassword)) {
        case PasswordChange::Changed:
            return ShowMessage(QStringLiteral("密码成功更改！"));
        case PasswordChange::WrongOld:
            return ShowMessage(QStringLiteral("原密码输入不对！"));
        case PasswordChange::NoOperator:
            return ShowMessage(QStringLiteral("请先选择操作员！"));
        case PasswordChange::BadPassword:
            return ShowMessage(PasswordDigitsMessage);
        }
    });
}

void Tuserfm::BitBtn4Click()
{
    closeWindow();
}
