// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace detail {
class FocusButtonFilter;
}

/// When the button beside a date edit is on screen.
enum class ButtonMode {
    /// Hidden until the edit is entered; hidden again when the focus leaves the edit for
    /// anything but the button (or leaves the button for anything but the edit) and when
    /// the picker has closed. A window that wants the button on screen from the start
    /// calls button->show() once; focus rules apply from then on.
    OnFocus,
    /// Never shown or hidden by the link: the button follows its window.
    Always,
};

/// Shows a lookup button only while its edit or the button itself has the focus (the
/// ">>>" convention of the work windows). The behaviour belongs to `edit` and ends with it.
void AttachFocusButton(QLineEdit *edit, QAbstractButton *button);

/// The day in a date edit's text: "yyyy-MM-dd", a time after it ignored. An invalid QDate
/// when the text is empty or not a date; it never throws.
QDate DateOfText(const QString &text);

/// Opens the date picker from the button beside a date edit and writes the chosen day into
/// the edit as "yyyy-MM-dd".
///
/// The picker is owned by the edit's window and starts on Today() every time, whatever the
/// edit holds. Cancel leaves the edit as it was.
class TDatePickerLink : public QObject
{
    Q_OBJECT

public:
    /// Wires `button` to `edit`; the link is a child of `edit` and keeps it wide enough for a
    /// whole day ("2026-12-02") in its font. Prefer AttachDatePicker.
    TDatePickerLink(QLineEdit *edit, QAbstractButton *button, ButtonMode mode);

    QLineEdit *edit() const;
    QAbstractButton *button() const;
    ButtonMode buttonMode() const { return m_mode; }

    /// What a click on the button does: runs the picker modally and, on OK, writes the day
    /// and emits picked(). True when a day was written. Errors raised meanwhile (also by
    /// receivers of picked()) end in the default error box; an OnFocus button is hidden
    /// afterwards in every case.
    bool pick();

signals:
    /// A day was chosen and is already in the edit; a receiver may move the focus on.
    void picked(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(TDatePickerLink)

    /// Widens the edit to show a whole day in its current font.
    void fitDateText();

    QPointer<QLineEdit> m_edit;
    QPointer<QAbstractButton> m_button;
    ButtonMode m_mode;
    detail::FocusButtonFilter *m_focus = nullptr;
};

/// For a window that lays out its own date edit and button:
///     connect(AttachDatePicker(Edit10, BitBtn2), &TDatePickerLink::picked, ...);
TDatePickerLink *AttachDatePicker(QLineEdit *edit, QAbstractButton *button,
                                  ButtonMode mode = ButtonMode::OnFocus);

/// A date edit with its picker button beside it, for windows that place both as one.
///     auto *rq = new TDateField(QStringLiteral("Edit4"), QStringLiteral("BitBtn1"), this);
class TDateField : public QWidget
{
    Q_OBJECT

public:
    /// The edit and the button take the object names given; the button reads ">>>".
    TDateField(const QString &editName, const QString &buttonName, QWidget *parent = nullptr,
               ButtonMode mode = ButtonMode::OnFocus);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *button() const { return m_button; }
    TDatePickerLink *link() const { return m_link; }

    /// ">>>" by default; some windows read "选择" or "日期".
    void setButtonCaption(const QString &caption);

    /// DateOfText() of the edit: invalid when the edit is empty or holds no date.
    QDate date() const;
    /// Writes "yyyy-MM-dd" into the edit; an invalid date empties it.
    void setDate(const QDate &date);

signals:
    /// Forwarded from the link: the day is already in the edit.
    void picked(const QDate &date);

private:
    Q_DISABLE_COPY(TDateField)

    QLineEdit *m_edit = nullptr;
    QPushButton *m_button = nullptr;
    TDatePickerLink *m_link = nullptr;
};
