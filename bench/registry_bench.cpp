// How the registry scales: N keys with one text value each, written in one
// batch, enumerated and read back by index as a loader does, then deleted.
// Each figure stands beside its floor: the same rows written, read and
// deleted with SQLite directly (one prepared statement, one transaction) in
// a file opened with the hive's settings, measured in the same run. The read
// is measured twice: as the loaders read, and with the RegQueryInfoKeyA they
// ask of each entry for subkeys and values they do not know; the floor of
// both is the plain read, so the difference is what the info query adds.
// Prints; asserts nothing.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/hive_db.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace reg = platform::registry;

struct Figures {
    double write = 0, read = 0, readInfo = 0, remove = 0;  // milliseconds
};

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string keyName(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "Entry %07d", i);
    return b;
}

std::string valueText(int i) {
    char b[48];
    std::snprintf(b, sizeof b, "/srv/www/site-%07d/htdocs", i);
    return b;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "registry-bench: %s failed\n", what);
        std::exit(1);
    }
}

Figures throughRegistry(const std::string& path, int n) {
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    reg::closeHive();
    Figures f;

    auto t0 = Clock::now();
    check(reg::beginBatch() == ERROR_SUCCESS, "begin");
    HKEY parent;
    check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                          nullptr) == ERROR_SUCCESS,
          "create parent");
    for (int i = 0; i < n; ++i) {
        HKEY k;
        std::string name = keyName(i), text = valueText(i);
        RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegSetValueExA(k, "Local Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size()));
        RegCloseKey(k);
    }
    RegCloseKey(parent);
    check(reg::commitBatch() == ERROR_SUCCESS, "commit");
    auto t1 = Clock::now();
    f.write = ms(t0, t1);

    // As a loader reads, from a cold connection as the editor starts; with
    // `info`, each entry is also asked whether it holds anything more.
    auto load = [n](bool info) {
        reg::closeHive();
        auto start = Clock::now();
        HKEY list;
        check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench", 0, KEY_ALL_ACCESS, &list) == ERROR_SUCCESS, "open");
        long total = 0;
        for (int i = 0; i < n; ++i) {
            char name[50];
            DWORD size = sizeof name;
            check(RegEnumKeyExA(list, static_cast<DWORD>(i), name, &size, nullptr, nullptr, nullptr, nullptr) ==
                      ERROR_SUCCESS,
                  "enumerate");
            HKEY k;
            check(RegOpenKeyExA(list, name, 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS, "open entry");
            char data[201];
            DWORD limit = 200;
            check(RegQueryValueExA(k, "Local Directory", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &limit) ==
                      ERROR_SUCCESS,
                  "query");
            total += limit;
            if (info) {
                DWORD subkeys = 1, values = 0;
                check(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                       nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                          subkeys == 0 && values == 1,
                      "info");
            }
            RegCloseKey(k);
        }
        RegCloseKey(list);
        double took = ms(start, Clock::now());
        check(total > 0, "reading");
        return took;
    };
    f.read = load(false);
    f.readInfo = load(true);

    t0 = Clock::now();
    check(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Bench") == ERROR_SUCCESS, "delete");
    t1 = Clock::now();
    f.remove = ms(t0, t1);
    reg::closeHive();
    return f;
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// The floor: the most direct SQLite form of the same data, one row per key
// holding its value, all read back in name order by one scan of the list,
// the plainest way to read what the loader reads.
Figures throughSqlite(const std::string& path, int n) {
    std::string why;
    sqlite3* db = bench::openAsHive(path, why);
    check(db != nullptr, why.c_str());
    exec(db,
         "CREATE TABLE entry(id INTEGER PRIMARY KEY, parent INTEGER, name TEXT COLLATE NOCASE, value BLOB, "
         "UNIQUE(parent, name))");
    Figures f;
    sqlite3_stmt* s;

    auto t0 = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_prepare_v2(db, "INSERT INTO entry(parent, name, value) VALUES(1, ?1, ?2)", -1, &s, nullptr);
    for (int i = 0; i < n; ++i) {
        std::string name = keyName(i), text = valueText(i);
        sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        check(sqlite3_step(s) == SQLITE_DONE, "floor insert");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    exec(db, "COMMIT");
    auto t1 = Clock::now();
    f.write = ms(t0, t1);

    sqlite3_close(db);
    db = bench::openAsHive(path, why);
    check(db != nullptr, why.c_str());
    t0 = Clock::now();
    exec(db, "BEGIN");
    sqlite3_prepare_v2(db, "SELECT name, value FROM entry WHERE parent = 1 ORDER BY name", -1, &s, nullptr);
    long total = 0, rows = 0;
    char name[64], data[201];
    while (sqlite3_step(s) == SQLITE_ROW) {
        int nl = std::min(sqlite3_column_bytes(s, 0), 63);
        std::copy_n(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), nl, name);
        int dl = std::min(sqlite3_column_bytes(s, 1), 200);
        std::copy_n(static_cast<const char*>(sqlite3_column_blob(s, 1)), dl, data);
        total += dl;
        ++rows;
    }
    sqlite3_finalize(s);
    check(rows == n, "floor read: every row");
    exec(db, "COMMIT");
    t1 = Clock::now();
    f.read = ms(t0, t1);
    check(total > 0, "floor read");

    t0 = Clock::now();
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_prepare_v2(db, "DELETE FROM entry WHERE parent = 1", -1, &s, nullptr);
    check(sqlite3_step(s) == SQLITE_DONE, "floor delete");
    sqlite3_finalize(s);
    exec(db, "COMMIT");
    t1 = Clock::now();
    f.remove = ms(t0, t1);
    sqlite3_close(db);
    return f;
}

// Best of `runs`, each on fresh files, so one slow fsync does not decide.
Figures best(const std::function<Figures(const std::string&)>& run, const std::string& dir, int runs) {
    Figures b{1e300, 1e300, 1e300, 1e300};
    for (int r = 0; r < runs; ++r) {
        std::string path = dir + "/run" + std::to_string(r) + ".db";
        Figures f = run(path);
        b.write = std::min(b.write, f.write);
        b.read = std::min(b.read, f.read);
        b.readInfo = std::min(b.readInfo, f.readInfo);
        b.remove = std::min(b.remove, f.remove);
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    }
    return b;
}

}  // namespace

constexpr const char* kUsage =
    "usage: registry-bench [RUNS]  N keys with one value each written, read and deleted through\n"
    "                              the registry beside SQLite alone, best of RUNS (1 to 100,\n"
    "                              default 3); prints, asserts nothing.\n";

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 2) bench::refuse("registry-bench", "not understood", argv[2], kUsage);
    const int runs = argc > 1 ? static_cast<int>(bench::count("registry-bench", argv[1], 1, 100, kUsage)) : 3;
    char tmpl[] = "/tmp/kelvad-bench-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    std::string dir = tmpl;

    const int sizes[] = {100000, 200000};
    Figures ours[2], floor[2];
    for (int s = 0; s < 2; ++s) {
        int n = sizes[s];
        ours[s] = best([n](const std::string& p) { return throughRegistry(p, n); }, dir, runs);
        floor[s] = best([n](const std::string& p) { return throughSqlite(p, n); }, dir, runs);
    }
    std::filesystem::remove_all(dir);

    std::printf("registry: N keys with one text value each (best of %d runs, ms)\n", runs);
    bench::printFloorSettings();
    std::printf("\n");
    std::printf("%-40s %10s %10s %7s\n", "work", "registry", "floor", "ratio");
    const char* names[] = {"write in one batch", "enumerate + read by index", "enumerate + read + info by index",
                           "delete the subtree"};
    for (int s = 0; s < 2; ++s) {
        const double o[] = {ours[s].write, ours[s].read, ours[s].readInfo, ours[s].remove};
        const double f[] = {floor[s].write, floor[s].read, floor[s].read, floor[s].remove};
        for (int i = 0; i < 4; ++i) {
            char label[64];
            std::snprintf(label, sizeof label, "%s, %dk", names[i], sizes[s] / 1000);
            std::printf("%-40s %10.1f %10.1f %6.2fx\n", label, o[i], f[i], o[i] / f[i]);
        }
    }
    std::printf("\nthe info query per entry adds (registry):\n");
    for (int s = 0; s < 2; ++s)
        std::printf("  %dk: %+.1f ms (%+.1f%%)\n", sizes[s] / 1000, ours[s].readInfo - ours[s].read,
                    100.0 * (ours[s].readInfo - ours[s].read) / ours[s].read);
    std::printf("\nscaling, 200k / 100k (registry):\n");
    std::printf("  write %.2fx   read %.2fx   read + info %.2fx   delete %.2fx\n", ours[1].write / ours[0].write,
                ours[1].read / ours[0].read, ours[1].readInfo / ours[0].readInfo, ours[1].remove / ours[0].remove);
    return 0;
}
