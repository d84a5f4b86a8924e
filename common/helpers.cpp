// riridivu - piece-rate and hourly wage program
#include "helpers.h"

#include "clock.h"
#include "convert.h"
#include "enterkeys.h"
#include "guard.h"
#include "messages.h"
#include "pinyin.h"

#include <data/dbhouse.h>
#include <data/sharedquery.h>
#include <data/valuetext.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QObject>

#include <cmath>

namespace {

const QString NumericKeyFilterName = QStringLiteral("numericKeyFilter");

/// Closes a shared query on every way out of a function.
class QueryCloser
{
public:
    explicit QueryCloser(SharedQuery &q) : m_q(q) {}
    ~QueryCloser() { m_q.close(); }
    QueryCloser(const QueryCloser &) = delete;
    QueryCloser &operator=(const QueryCloser &) = delete;

private:
    SharedQuery &m_q;
};

// The characters of text that FilterNumericKey keeps and that type something.
QString numericCharacters(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        FilterNumericKey(c);
        if (c.unicode() >= 0x20)
            kept.append(c);
    }
    return kept;
}

bool isTyped(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

/// The event filter InstallNumericKeyFilter puts on an edit.
class NumericKeyFilter : public QObject
{
public:
    explicit NumericKeyFilter(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(NumericKeyFilterName);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod && !m_forwarding)
            return inputMethod(static_cast<QInputMethodEvent *>(event));
        return false;
    }

private:
    bool keyPress(QKeyEvent *key)
    {
        if (key->matches(QKeySequence::Paste)) {
            // QLineEdit would paste the clipboard as it is.
            if (!m_edit->isReadOnly()) {
                const QClipboard *clipboard = QGuiApplication::clipboard();
                const QString kept = clipboard ? numericCharacters(clipboard->text())
                                               : QString();
                if (!kept.isEmpty())
                    m_edit->insert(kept);
            }
            return true;
        }
        // Control shortcuts (copy, cut, select all, undo) type nothing in a QLineEdit, whatever
        // text the platform gives them; keys that type nothing (moves, Delete, Backspace,
        // Enter, Esc, Tab) carry no printable text.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
        if (modifiers == Qt::ControlModifier
            || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
            return false;
        const QString text = key->text();
        if (!isTyped(text))
            return false;
        return numericCharacters(text) != text;
    }

    // An input method commits text without key presses; its composition is not shown either,
    // since none of it could stay.
    bool inputMethod(QInputMethodEvent *im)
    {
        const QString kept = numericCharacters(im->commitString());
        if (im->preeditString().isEmpty() && kept == im->commitString())
            return false;
        QInputMethodEvent replacement;
        replacement.setCommitString(kept, im->replacementStart(), im->replacementLength());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_edit, &replacement);
        m_forwarding = false;
        return true;
    }

    QLineEdit *m_edit;
    bool m_forwarding = false;
};

} // namespace

QString NextProcessNumber()
{
    // "yyyyMMdd" from its third character: two-digit year and month.
    const QString prefix = Today().toString(QStringLiteral("yyyyMMdd")).mid(2, 4);
    SharedQuery &q = dbhouse().query(QStringLiteral("qlsh"));
    QueryCloser closer(q);
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral(
        "select max(gxbh) as expr1000 from x_jzgxb where length(gxbh)= :t1 and gxbh like :gxbh "));
    // A number typed by hand with letters in it is no serial.
    q.addSql(QStringLiteral("and gxbh not glob '*[^0-9]*'"));
    q.setInt(QStringLiteral("t1"), 13);
    q.setText(QStringLiteral("gxbh"), prefix + QLatin1Char('%'));
    q.open();
    const QString largest = q.asString(QStringLiteral("expr1000"));
    if (largest.isEmpty())
        return prefix + QStringLiteral("000000001");
    const qint64 serial = StrToInt64(largest.mid(4, 9)) + 1;
    return prefix + QString::number(serial).rightJustified(9, QLatin1Char('0'));
}

double RoundToDigits(int digits, double value)
{
    // Ten to the digits is exact in a long double up to 10^27; far beyond any use.
    long double scale = 1;
    for (int i = 0; i < digits && i < 27; ++i)
        scale *= 10;
    const long double scaled = static_cast<long double>(value) * scale;
    // nearbyintl rounds in the current mode, to nearest with ties to even unless changed.
    return static_cast<double>(std::nearbyintl(scaled) / scale);
}

void FilterNumericKey(QChar &key)
{
    const char16_t c = key.unicode();
    const bool kept = c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 8 || c == 27;
    if (!kept)
        key = QChar(0);
}

void InstallNumericKeyFilter(QLineEdit *edit)
{
    if (!edit
        || edit->findChild<QObject *>(NumericKeyFilterName, Qt::FindDirectChildrenOnly))
        return;
    edit->installEventFilter(new NumericKeyFilter(edit));
}

QString KeyText(const QString &typed)
{
    return TypedKey(typed);
}

QString KeyText(const QLineEdit *edit)
{
    return KeyText(edit->text());
}

QString RequireKey(QLineEdit *edit, const QString &message)
{
    const QString key = KeyText(edit);
    if (key.isEmpty()) {
        ShowMessage(message);
        FocusField(edit);
        Abort();
    }
    return key;
}

QString UnknownEmployeeMessage(const QString &number)
{
    return QStringLiteral("员工编号%1在员工资料中不存在，不能保存！").arg(QuotedText(number));
}

ListedEmployee RequireListedEmployee(QLineEdit *edit)
{
    const QString number = KeyText(edit);
    std::optional<ListedEmployee> employee = FindListedEmployee(number);
    if (!employee) {
        ShowMessage(UnknownEmployeeMessage(number));
        FocusField(edit);
        Abort();
    }
    // The records' initials follow the name, as a rename of the employee writes them.
    employee->pyzjh = PinyinInitials(employee->ygxm);
    return *employee;
}
