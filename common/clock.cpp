// riridivu - piece-rate and hourly wage program
#include "clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// The mutex guards s_fixedNow, so a test can fix the clock while other threads read it.
QMutex s_clockMutex;
QDateTime s_fixedNow;

} // namespace

QDateTime Now()
{
    {
        // The lock covers only the read of the fixed time, never the call to the real clock.
        QMutexLocker lock(&s_clockMutex);
        if (s_fixedNow.isValid())
            return s_fixedNow;
    }
    return QDateTime::currentDateTime();
}

QDate Today()
{
    return Now().date();
}

void SetClockForTest(const QDateTime &fixed)
{
    QMutexLocker lock(&s_clockMutex);
    s_fixedNow = fixed;
}
