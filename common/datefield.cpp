// riridivu - piece-rate and hourly wage program
#include "datefield.h"

#include "brdateform.h"
#include "clickgate.h"
#include "convert.h"
#include "enterkeys.h"
#include "guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSizePolicy>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace detail {

/// Keeps a button on screen while its edit or the button itself has the focus.
class FocusButtonFilter : public QObject
{
public:
    FocusButtonFilter(QLineEdit *edit, QAbstractButton *button)
        : QObject(edit), m_edit(edit), m_button(button), m_editObject(edit), m_buttonObject(button)
    {
        edit->installEventFilter(this);
        button->installEventFilter(this);
        if (!edit->hasFocus())
            button->hide();
        m_entered = edit->hasFocus();
        // A picker or message box the edit's own action raised takes the focus with the
        // window; the focus a handler then gives to another field reaches it only when the
        // window is active again, with no leaving of the edit in between. Once the edit has
        // had the focus, any focus landing on another widget of its window is a leaving.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!m_entered || !now || !m_edit || !m_button || now == m_edit || now == m_button
                || now->window() != m_edit->window() || qobject_cast<QMenuBar *>(now))
                return;
            m_entered = false;
            m_keepHidden = false;
            m_button->hide();
        });
    }

    /// Hides the button after its action; when the button still holds the focus, the focus
    /// goes back to the edit without bringing the button back until the edit is left.
    void hideAfterAction()
    {
        if (!m_button)
            return;
        if (m_edit && m_edit->window()->focusWidget() == m_button) {
            m_keepHidden = true;
            FocusField(m_edit);
        }
        m_button->hide();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched == m_editObject) {
            m_entered = true;
            if (!m_keepHidden && m_button)
                m_button->show();
        } else if (event->type() == QEvent::FocusOut
                   && (watched == m_editObject || watched == m_buttonObject)) {
            focusLeft(static_cast<QFocusEvent *>(event)->reason());
        }
        return false;
    }

private:
    void focusLeft(Qt::FocusReason reason)
    {
        // Another window, a popup or the menu bar took the keyboard; the focus comes back
        // to the same widget, so nothing was left.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason)
            return;
        const QObject *now = QApplication::focusWidget();
        if (now && (now == m_editObject || now == m_buttonObject))
            return;
        m_entered = false;
        m_keepHidden = false;
        if (m_button)
            m_button->hide();
    }

    QPointer<QLineEdit> m_edit;
    QPointer<QAbstractButton> m_button;
    // For telling the watched objects apart: an event can arrive while the edit is being
    // destroyed, when reading the QPointer as a QLineEdit would be a bad downcast.
    const QObject *m_editObject;
    const QObject *m_buttonObject;
    bool m_keepHidden = false;
    // The edit has had the focus since the button last hid.
    bool m_entered = false;
};

} // namespace detail

void AttachFocusButton(QLineEdit *edit, QAbstractButton *button)
{
    new detail::FocusButtonFilter(edit, button);
}

QDate DateOfText(const QString &text)
{
    try {
        return StrToDateTime(text).date();
    } catch (const ConversionError &) {
        return {};
    }
}

namespace {

/// The width an edit needs to show a day ("2026-12-02") whole, without scrolling it: every
/// digit as wide as the font's widest, the edit's own margins, the cursor after the text and
/// the frame as its style draws it.
int DateTextWidth(const QLineEdit *edit)
{
    const QFontMetrics metrics = edit->fontMetrics();
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // QLineEdit keeps 2 pixels a side free and needs 2 more for the cursor after the text.
    const int lineMargins = 2 * 2 + 2;
    const QMargins textMargins = edit->textMargins();
    const int text = 8 * digit + 2 * metrics.horizontalAdvance(QLatin1Char('-')) + lineMargins
                   + textMargins.left() + textMargins.right();
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.rect = edit->rect();
    frame.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit)
                         : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        frame.state |= QStyle::State_ReadOnly;
    frame.features = QStyleOptionFrame::None;
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &frame, QSize(text, metrics.height()), edit)
        .width();
}

} // namespace

TDatePickerLink::TDatePickerLink(QLineEdit *edit, QAbstractButton *button, ButtonMode mode)
    : QObject(edit), m_edit(edit), m_button(button), m_mode(mode)
{
    if (mode == ButtonMode::OnFocus)
        m_focus = new detail::FocusButtonFilter(edit, button);
    connect(button, &QAbstractButton::clicked, this, [this] { pick(); });
    // However tight the window's layout, a date edit is never narrower than its day; a font
    // or style that changes later asks again.
    edit->installEventFilter(this);
    fitDateText();
}

bool TDatePickerLink::eventFilter(QObject *, QEvent *event)
{
    // The filter watches the edit alone.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitDateText();
    return false;
}

void TDatePickerLink::fitDateText()
{
    if (!m_edit)
        return;
    const int width = DateTextWidth(m_edit);
    if (m_edit->minimumWidth() < width)
        m_edit->setMinimumWidth(width);
    if (m_edit->maximumWidth() < width)
        m_edit->setMaximumWidth(width);
}

QLineEdit *TDatePickerLink::edit() const
{
    return m_edit;
}

QAbstractButton *TDatePickerLink::button() const
{
    return m_button;
}

bool TDatePickerLink::pick()
{
    if (!m_edit)
        return false;
    bool written = false;
    Guard([&] {
        QPointer<TBrDateForm> form = new TBrDateForm(m_edit->window());
        const auto freeForm = qScopeGuard([&] { delete form; });
        // The calendar starts on today every time, whatever the edit holds.
        const int result = form->exec();
        // The owner may have gone while the picker was open.
        if (!form || !m_edit || result != QDialog::Accepted)
            return;
        const QDate date = form->SelectedDate();
        m_edit->setText(DateToStr(date));
        written = true;
        emit picked(date);
    });
    if (m_focus)
        m_focus->hideAfterAction();
    return written;
}

TDatePickerLink *AttachDatePicker(QLineEdit *edit, QAbstractButton *button, ButtonMode mode)
{
    return new TDatePickerLink(edit, button, mode);
}

TDateField::TDateField(const QString &editName, const QString &buttonName, QWidget *parent,
                       ButtonMode mode)
    : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(editName);
    m_button = new QPushButton(this);
    m_button->setObjectName(buttonName);
    GateButton(m_button);
    // The edit keeps its width while the button comes and goes.
    QSizePolicy buttonPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttonPolicy.setRetainSizeWhenHidden(true);
    m_button->setSizePolicy(buttonPolicy);
    setButtonCaption(QStringLiteral(">>>"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);

    m_link = AttachDatePicker(m_edit, m_button, mode);
    connect(m_link, &TDatePickerLink::picked, this, &TDateField::picked);
}

void TDateField::setButtonCaption(const QString &caption)
{
    m_button->setText(caption);
    // A narrow button: the style's minimum push-button width would dwarf ">>>".
    const int textWidth = m_button->fontMetrics().horizontalAdvance(caption);
    m_button->setFixedSize(textWidth + 16, m_edit->sizeHint().height());
}

QDate TDateField::date() const
{
    return DateOfText(m_edit->text());
}

void TDateField::setDate(const QDate &date)
{
    m_edit->setText(DateToStr(date));
}
