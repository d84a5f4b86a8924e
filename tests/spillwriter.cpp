// riridivu - piece-rate and hourly wage program
// Another program writing into a database file, for the tests of what must wait for its commit.
//
//     riri_spillwriter <file> <rows>
//
// Inserts rows into x_hhb in one transaction with so small a page cache that its pages spill
// into the file before it commits: from then on the file is half-written. It prints "spilled"
// at that point, waits half a second, prints "committing <ns>" (the system's monotonic clock,
// which every process shares) and commits. Exits 0 once the commit is done.

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long fileSize(const char *path)
{
    struct stat st{};
    return ::stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <rows>\n", argv[0]);
        return 2;
    }
    const char *path = argv[1];
    const int rows = std::atoi(argv[2]);
    sqlite3 *db = nullptr;
    const auto failed = [&db](const char *what) {
        std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    };
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return failed("open");
    sqlite3_busy_timeout(db, 5000);
    const long long before = fileSize(path);
    if (sqlite3_exec(db, "pragma cache_size=10; begin immediate", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return failed("begin");
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, "insert into x_hhb(hh) values(?)", -1, &insert, nullptr)
        != SQLITE_OK)
        return failed("prepare");
    char hh[256];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(hh, sizeof hh, "%d%0200d", i, 0);
        sqlite3_bind_text(insert, 1, hh, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            return failed("insert");
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (fileSize(path) <= before) {
        std::fprintf(stderr, "the transaction did not spill into the file\n");
        sqlite3_close(db);
        return 1;
    }
    std::printf("spilled\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto committing = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("committing %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(committing).count()));
    std::fflush(stdout);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("commit");
    sqlite3_close(db);
    return 0;
}
