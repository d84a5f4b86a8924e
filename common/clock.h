// riridivu - piece-rate and hourly wage program
#pragma once

#include <QDate>
#include <QDateTime>

/// The one source of "now" in local time; a test may fix it.
QDateTime Now();
/// The date of Now().
QDate Today();
/// Fixes Now() at `fixed` until called again; an invalid QDateTime restores the real clock.
void SetClockForTest(const QDateTime &fixed);
