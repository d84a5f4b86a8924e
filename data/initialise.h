// riridivu - piece-rate and hourly wage program
#pragma once

#include <functional>

/// Empties the business tables (gxk, gzkk, hfsck, jjgz_sgk, jjgzbak, ryk, sgkgx) in one
/// transaction; styles, base steps, settings tables, operators and rights stay. progress gets
/// 5, 10, 60, 70 and 100 as the run goes on. A failure throws DbError and leaves every table
/// as it was.
void InitialiseDatabase(const std::function<void(int percent)> &progress = {});
