// riridivu - piece-rate and hourly wage program
#include "messages.h"

#include "keyboardwatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>

namespace {

// The installed MessageResponder, set by its constructor and cleared by its destructor; while it
// is non-null, every message function below records and answers through it instead of showing a
// box.
MessageResponder *s_responder = nullptr;

// The answer a box with these buttons can give that is nearest to `wanted`.
int fitAnswer(MsgButtons buttons, int wanted)
{
    // Yes and OK count as confirming and anything else as declining; e.g. a YesNo box asked for
    // IdCancel gives IdNo, an OkCancel box asked for IdNo gives IdCancel, and a YesNoCancel box
    // keeps IdNo but turns any other decline into IdCancel.
    const bool confirm = wanted == IdYes || wanted == IdOk;
    switch (buttons) {
    case MsgButtons::Ok:
        return IdOk;
    case MsgButtons::OkCancel:
        return confirm ? IdOk : IdCancel;
    case MsgButtons::YesNo:
        return confirm ? IdYes : IdNo;
    case MsgButtons::YesNoCancel:
        return confirm ? IdYes : (wanted == IdNo ? IdNo : IdCancel);
    }
    // Reached only for a buttons value outside the enum, and declines.
    return IdCancel;
}

// The MsgResult of the button Enter chooses.
int defaultAnswer(MsgButtons buttons, MsgDefault defaultButton)
{
    // An OK-only box gives OK even for Decline; otherwise Decline picks Cancel for OkCancel and No
    // for both YesNo and YesNoCancel, so a YesNoCancel box never defaults to Cancel.
    if (defaultButton == MsgDefault::First || buttons == MsgButtons::Ok)
        return fitAnswer(buttons, IdOk);
    return buttons == MsgButtons::OkCancel ? IdCancel : IdNo;
}

// Any value other than Yes, No or Cancel, PressEnter's 0 included, maps to Ok.
QMessageBox::StandardButton qtButton(int result)
{
    switch (result) {
    case IdYes:
        return QMessageBox::Yes;
    case IdNo:
        return QMessageBox::No;
    case IdCancel:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// True only when the application object is a QApplication; a bare QCoreApplication, or no
// application at all, means no window can be shown.
bool haveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// A run without widgets (a command-line tool) writes the text and takes the cautious answer.
int writeWithoutWidgets(const QString &caption, const QString &text, MsgButtons buttons)
{
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    // The cautious answer through fitAnswer: OK for an OK-only box, Cancel for OkCancel and
    // YesNoCancel, No for YesNo.
    return fitAnswer(buttons, IdCancel);
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Builds a real modal box over the window the keyboard is in, relabels its buttons, sets the Enter
// default and the caption width, then maps the button that closed it back to a MsgResult.
int showModalBox(const QString &text, const QString &caption, MsgButtons buttons,
                 MsgIcon icon, MsgDefault defaultButton = MsgDefault::First)
{
    if (!haveWidgets())
        return writeWithoutWidgets(caption, text, buttons);

    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case MsgButtons::Ok:
        standard = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }

    // KeyboardWindow is the parent, so the box comes from the window the keyboard is in, or has no
    // parent when the program has no such window.
    QMessageBox box(qtIcon(icon), caption, text, standard, KeyboardWindow());
    const struct
    {
        QMessageBox::StandardButton button;
        const char16_t *label;
    } labels[] = {
        {QMessageBox::Ok, u"确定"},
        {QMessageBox::Cancel, u"取消"},
        {QMessageBox::Yes, u"是"},
        {QMessageBox::No, u"否"},
    };
    // box.button gives null for a standard button this box lacks, so only the buttons present are
    // relabelled.
    for (const auto &l : labels) {
        if (QAbstractButton *b = box.button(l.button))
            b->setText(QString::fromUtf16(l.label));
    }
    // The default goes through defaultAnswer and then qtButton; e.g. YesNo with Decline gives
    // IdNo, then QMessageBox::No.
    box.setDefaultButton(qtButton(defaultAnswer(buttons, defaultButton)));
    KeepCaptionWhole(&box);

    // Cancel, or any result other than Ok, Yes and No, is read through fitAnswer as the box's
    // declining answer: Cancel where the box has it, No for YesNo and OK for an OK-only box.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IdOk;
    case QMessageBox::Yes:
        return IdYes;
    case QMessageBox::No:
        return IdNo;
    default:
        return fitAnswer(buttons, IdCancel);
    }
}

} // namespace

/// The functions below record and answer through the installed responder.
class MessageResponderAccess
{
public:
    // Appends what was shown; with setShowBoxes on and widgets present, it also runs a plain box
    // that closes as soon as its event loop starts, so the keyboard leaves the window and comes
    // back as it does for a real box.
    static void record(const QString &kind, const QString &caption, const QString &text,
                       int defaultButton = IdOk)
    {
        s_responder->m_shown.append({kind, caption, text, defaultButton});
        if (s_responder->m_showBoxes && haveWidgets()) {
            QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                            KeyboardWindow());
            KeepCaptionWhole(&box);
            // The zero-delay timer is parented to the box and fires inside exec's event loop,
            // rejecting the box there.
            QTimer::singleShot(0, &box, &QMessageBox::reject);
            box.exec();
        }
    }

    // An OK-only box takes nothing from the queue; otherwise the first queued answer, or the
    // default answer when the queue is empty, is fitted to the buttons; e.g. IdOk queued for a
    // YesNo box gives IdYes, and PressEnter on a YesNo box with Decline gives IdNo.
    static int take(MsgButtons buttons, MsgDefault defaultButton)
    {
        if (buttons == MsgButtons::Ok)
            return IdOk;
        const int wanted = s_responder->m_answers.isEmpty()
            ? s_responder->m_defaultAnswer : s_responder->m_answers.takeFirst();
        if (wanted == MessageResponder::PressEnter)
            return defaultAnswer(buttons, defaultButton);
        return fitAnswer(buttons, wanted);
    }
};

// Measures in the bold application font; e.g. a caption 80 px wide in a font 16 px high needs 80 +
// 12 × 16 = 272 px.
int CaptionWidth(const QString &caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // An icon on the left, minimise, maximise and close on the right, the gaps between them
    // and the bar's own margins: window managers draw them from two to three lines of the
    // title font wide, and the title itself keeps a margin on either side.
    return fm.horizontalAdvance(caption) + 12 * fm.height();
}

void KeepCaptionWhole(QWidget *window)
{
    // A message box fixes its own size from its layout whenever it lays out, so a strut
    // across the layout is what keeps it wide; other windows take a minimum width.
    const int width = CaptionWidth(window->windowTitle());
    QLayout *layout = window->layout();
    // A message box lays out in a QGridLayout: the spacer goes in a new bottom row spanning every
    // column (at least one), narrowed by the left and right margins so that the layout as a whole
    // comes to width.
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        const QMargins m = grid->contentsMargins();
        grid->addItem(new QSpacerItem(width - m.left() - m.right(), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
    } else {
        // Only raises the minimum, never lowers one that is already larger.
        window->setMinimumWidth(qMax(window->minimumWidth(), width));
    }
}

void ShowMessage(const QString &text)
{
    // With a responder installed nothing modal appears, apart from the self-closing box of
    // setShowBoxes; the text is recorded with kind "message".
    if (s_responder) {
        MessageResponderAccess::record(QStringLiteral("message"), AppTitle, text);
        return;
    }
    showModalBox(text, AppTitle, MsgButtons::Ok, MsgIcon::None);
}

int MessageBox(const QString &text, const QString &caption, MsgButtons buttons, MsgIcon icon,
               MsgDefault defaultButton)
{
    if (s_responder) {
        // The Enter default is recorded before the answer is taken, so a test can check which
        // button Enter would choose in this box.
        MessageResponderAccess::record(QStringLiteral("box"), caption, text,
                                       defaultAnswer(buttons, defaultButton));
        return MessageResponderAccess::take(buttons, defaultButton);
    }
    return showModalBox(text, caption, buttons, icon, defaultButton);
}

bool AskYesNo(const QString &text, const QString &caption, MsgDefault defaultButton)
{
    // True only for IdYes; a queued No or Cancel, or Enter with Decline, gives false.
    return MessageBox(text, caption, MsgButtons::YesNo, MsgIcon::Question, defaultButton)
        == IdYes;
}

void ShowErrorBox(const QString &text)
{
    if (s_responder) {
        MessageResponderAccess::record(QStringLiteral("error"), AppTitle, text);
        return;
    }
    showModalBox(text, AppTitle, MsgButtons::Ok, MsgIcon::Critical);
}

MessageResponder::MessageResponder()
{
    // A second responder would silently steal the first one's answers.
    if (s_responder)
        qFatal("MessageResponder: another responder is already installed");
    // Every message function reads this global, so messages go to the newest responder until it is
    // destroyed.
    s_responder = this;
}

MessageResponder::~MessageResponder()
{
    // Clears the global only when this responder is the installed one.
    if (s_responder == this)
        s_responder = nullptr;
}

void MessageResponder::answer(int result)
{
    // Queued at the back; take removes answers from the front.
    m_answers.append(result);
}

void MessageResponder::setDefaultAnswer(int result)
{
    m_defaultAnswer = result;
}

QList<MessageResponder::Shown> MessageResponder::shown() const
{
    return m_shown;
}

QStringList MessageResponder::texts() const
{
    QStringList out;
    out.reserve(m_shown.size());
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

void MessageResponder::clear()
{
    // Only the record is cleared; the queued answers and the default answer stay.
    m_shown.clear();
}

int MessageResponder::count() const
{
    return int(m_shown.size());
}

QString MessageResponder::lastText() const
{
    // An empty string when nothing has been recorded.
    return m_shown.isEmpty() ? QString() : m_shown.last().text;
}
