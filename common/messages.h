// riridivu - piece-rate and hourly wage program
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every message the program shows goes through these functions, so a test can see and
// answer them through a MessageResponder instead of a modal box.

inline const QString AppTitle = QStringLiteral("澄岚zerura");

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Warning, Critical };
enum MsgResult { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };
/// The button Enter chooses: the first one, or the declining one (否, else 取消) for a question
/// whose confirming answer deletes or overwrites data, so that Enter never destroys.
enum class MsgDefault { First, Decline };

/// The plain message dialog: caption AppTitle, no icon, one OK button.
void ShowMessage(const QString &text);
/// A message box; returns the MsgResult of the button chosen.
int MessageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon,
               MsgDefault defaultButton = MsgDefault::First);
/// A yes/no question with the question icon; true on Yes.
bool AskYesNo(const QString &text, const QString &caption = QStringLiteral("询问"),
              MsgDefault defaultButton = MsgDefault::First);
/// The box for an error that no handler catches: caption AppTitle, critical icon.
void ShowErrorBox(const QString &text);

/// The width a window needs so that the window manager's title bar shows caption whole:
/// the text in a bold title font and room for the bar's icon and buttons.
int CaptionWidth(const QString &caption);
/// Keeps a window that sizes itself to its contents at least CaptionWidth of its title wide:
/// every message box, and the small dialogs whose contents are narrower than their caption.
void KeepCaptionWhole(QWidget *window);

class MessageResponderAccess;

/// Records every message shown and answers questions while a test runs.
class MessageResponder
{
public:
    /// kind is "message" (ShowMessage), "box" (MessageBox, AskYesNo) or "error" (ShowErrorBox).
    struct Shown
    {
        QString kind;
        QString caption;
        QString text;
        /// The MsgResult of the button Enter chooses in this box.
        int defaultButton = IdOk;
    };

    /// An answer that presses Enter: the box's default button.
    static constexpr int PressEnter = 0;

    /// Installs this responder; only one may be installed at a time.
    MessageResponder();
    ~MessageResponder();

    /// Queues the answer for the next box that offers a choice (first in, first out). A box
    /// with only OK takes no answer. An answer the box cannot give is read as its nearest
    /// choice: Yes and OK confirm, No and Cancel decline. PressEnter takes the box's default.
    void answer(int result);
    /// The answer when the queue is empty; IdYes unless set.
    void setDefaultAnswer(int result);
    /// Also shows each message as a real modal box that closes at once, so the keyboard focus
    /// leaves the window and comes back as it does for the operator. Off unless set.
    void setShowBoxes(bool on) { m_showBoxes = on; }

    QList<Shown> shown() const;
    QStringList texts() const;
    /// Forgets the messages shown so far; queued answers stay.
    void clear();
    int count() const;
    QString lastText() const;

private:
    Q_DISABLE_COPY(MessageResponder)
    friend class MessageResponderAccess;

    QList<Shown> m_shown;
    QList<int> m_answers;
    int m_defaultAnswer = IdYes;
    bool m_showBoxes = false;
};
