// riridivu - piece-rate and hourly wage program
#include "guard.h"

#include "messages.h"

#include <QString>

#include <exception>

void Abort()
{
    throw SilentAbort{};
}

bool detail::runGuarded(void (*invoke)(void *body), void *body)
{
    try {
        invoke(body);
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &e) {
        // Our own errors carry UTF-8 text (QString::toStdString).
        ShowErrorBox(QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        ShowErrorBox(QStringLiteral("未知错误"));
        return false;
    }
}
