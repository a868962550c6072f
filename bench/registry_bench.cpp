// How the registry scales: N keys with one text value each, written in one
// batch, enumerated and read back by index as a loader does, then deleted;
// and one key of 10,000 to a million values, imported in one batch as
// kelvad-reg imports, then a few of its values added, replaced and deleted by
// name, in a batch and one call at a time. Each figure stands beside its
// floor: the same rows written, read and deleted with SQLite directly (one
// prepared statement, one transaction) in a file opened with the hive's settings, measured in the same run. The read is
// measured twice: as the loaders read, and with the RegQueryInfoKeyA they ask of each entry for subkeys and values they
// do not know; the floor of both is the plain read, so the difference is what the info query adds. A key's values are
// written in time that grows with their number, not its square: the series prints the growth per doubling beside the
// floor's. Prints; asserts nothing.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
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

// --- One key of many values ---

// The writes of a key of N values, in milliseconds: the import in one batch,
// and `kEdits` values each added, replaced and deleted by name on the key
// that holds them, in one batch and each in a transaction of its own.
struct ValueFigures {
    double import = 0, batchEdits = 0, singleEdits = 0;
};
constexpr int kEdits = 20;

std::string valueName(int i) {
    char b[32];
    std::snprintf(b, sizeof b, "Value %07d", i);
    return b;
}

// The edits in the order both sides make them, the i-th of a key of N
// values: value N + i is added, value 2i replaced (its name in capitals: the
// same value) and value 2i + 1 deleted. The second pass goes on from the first.
enum class Edit { Add, Replace, Delete };
std::string editedName(Edit e, int n, int i) {
    std::string name = valueName(e == Edit::Add ? n + i : e == Edit::Replace ? 2 * i : 2 * i + 1);
    if (e == Edit::Replace)
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void setText(HKEY k, const std::string& name, const std::string& text) {
    check(RegSetValueExA(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS,
          "set a value");
}

void editThroughRegistry(HKEY k, int n, int pass) {
    for (int i = pass * kEdits; i < (pass + 1) * kEdits; ++i) {
        setText(k, editedName(Edit::Add, n, i), "added");
        setText(k, editedName(Edit::Replace, n, i), "replaced");
        check(reg::deleteValue(k, editedName(Edit::Delete, n, i).c_str()) == ERROR_SUCCESS, "delete a value");
    }
}

ValueFigures valuesThroughRegistry(const std::string& path, int n) {
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    reg::closeHive();
    // As kelvad-reg imports: in bounded memory, the hive not read into it.
    reg::setBatchMemory(size_t(16) << 20);
    reg::setImageMemory(0);
    ValueFigures f;
    auto t0 = Clock::now();
    check(reg::beginBatch() == ERROR_SUCCESS, "begin");
    HKEY k;
    check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
              ERROR_SUCCESS,
          "create the key");
    for (int i = 0; i < n; ++i) setText(k, valueName(i), "x");
    check(reg::commitBatch() == ERROR_SUCCESS, "commit");
    auto t1 = Clock::now();
    f.import = ms(t0, t1);

    check(reg::beginBatch() == ERROR_SUCCESS, "begin");
    editThroughRegistry(k, n, 0);
    check(reg::commitBatch() == ERROR_SUCCESS, "commit");
    auto t2 = Clock::now();
    f.batchEdits = ms(t1, t2);
    editThroughRegistry(k, n, 1);
    f.singleEdits = ms(t2, Clock::now());
    RegCloseKey(k);
    reg::closeHive();
    reg::setBatchMemory(size_t(1) << 30);
    reg::setImageMemory(size_t(1) << 30);
    return f;
}

// The floor: the value table as the hive has it, in a file opened with the
// pragmas a hive is opened with, and the plainest statements on it.
sqlite3* openValueFloor(const std::string& path) {
    sqlite3* db;
    check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "open floor");
    exec(db, "PRAGMA cache_size = -65536");
    exec(db, "PRAGMA synchronous = FULL");
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA temp_store = MEMORY");
    exec(db,
         "CREATE TABLE value(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, "
         "type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, name))");
    return db;
}

struct FloorStatements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* replace = nullptr;
    sqlite3_stmt* remove = nullptr;
    explicit FloorStatements(sqlite3* db) {
        sqlite3_prepare_v2(db, "INSERT INTO value(key, name, type, data) VALUES(2, ?1, 1, ?2)", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "UPDATE value SET type = 1, data = ?2 WHERE key = 2 AND name = ?1", -1, &replace,
                           nullptr);
        sqlite3_prepare_v2(db, "DELETE FROM value WHERE key = 2 AND name = ?1", -1, &remove, nullptr);
    }
    ~FloorStatements() {
        for (sqlite3_stmt* s : {insert, replace, remove}) sqlite3_finalize(s);
    }
    void run(sqlite3_stmt* s, const std::string& name, const std::string& text) {
        sqlite3_bind_text(s, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_STATIC);
        check(sqlite3_step(s) == SQLITE_DONE, "floor statement");
        sqlite3_reset(s);
    }
};

// `txn`: each edit in a transaction of its own, as a call outside a batch is.
void editFloor(sqlite3* db, FloorStatements& st, int n, int pass, bool txn) {
    auto one = [&](sqlite3_stmt* s, const std::string& name, const std::string& text) {
        if (txn) exec(db, "BEGIN IMMEDIATE");
        st.run(s, name, text);
        if (txn) exec(db, "COMMIT");
    };
    for (int i = pass * kEdits; i < (pass + 1) * kEdits; ++i) {
        one(st.insert, editedName(Edit::Add, n, i), "added");
        one(st.replace, editedName(Edit::Replace, n, i), "replaced");
        one(st.remove, editedName(Edit::Delete, n, i), "");
    }
}

ValueFigures valuesThroughSqlite(const std::string& path, int n) {
    sqlite3* db = openValueFloor(path);
    ValueFigures f;
    {
        FloorStatements st(db);
        auto t0 = Clock::now();
        exec(db, "BEGIN IMMEDIATE");
        for (int i = 0; i < n; ++i) st.run(st.insert, valueName(i), "x");
        exec(db, "COMMIT");
        auto t1 = Clock::now();
        f.import = ms(t0, t1);
        exec(db, "BEGIN IMMEDIATE");
        editFloor(db, st, n, 0, false);
        exec(db, "COMMIT");
        auto t2 = Clock::now();
        f.batchEdits = ms(t1, t2);
        editFloor(db, st, n, 1, true);
        f.singleEdits = ms(t2, Clock::now());
    }
    sqlite3_close(db);
    return f;
}

ValueFigures bestValues(const std::function<ValueFigures(const std::string&)>& run, const std::string& dir, int runs) {
    ValueFigures b{1e300, 1e300, 1e300};
    for (int r = 0; r < runs; ++r) {
        std::string path = dir + "/values" + std::to_string(r) + ".db";
        ValueFigures f = run(path);
        b.import = std::min(b.import, f.import);
        b.batchEdits = std::min(b.batchEdits, f.batchEdits);
        b.singleEdits = std::min(b.singleEdits, f.singleEdits);
        for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
    }
    return b;
}

// The growth of `t` from size `a` to size `b`, as a factor per doubling.
double perDoubling(double ta, double tb, int a, int b) {
    return std::pow(tb / ta, std::log(2.0) / std::log(static_cast<double>(b) / a));
}

void valueSeries(const std::string& dir, int runs, int largest) {
    std::vector<int> sizes;
    for (int n = 10000; n < largest; n *= 2) sizes.push_back(n);
    sizes.push_back(largest);
    std::vector<ValueFigures> ours, floor;
    for (int n : sizes) {
        ours.push_back(bestValues([n](const std::string& p) { return valuesThroughRegistry(p, n); }, dir, runs));
        floor.push_back(bestValues([n](const std::string& p) { return valuesThroughSqlite(p, n); }, dir, runs));
    }
    std::printf("\none key of N values (best of %d runs, ms): imported in one batch as kelvad-reg does;\n", runs);
    std::printf("then %d added, %d replaced and %d deleted by name, in one batch and one call at a time\n\n", kEdits,
                kEdits, kEdits);
    std::printf("%9s %10s %10s %7s %8s %8s %12s %8s %13s %8s\n", "N", "import", "floor", "ratio", "growth", "floor",
                "batch edits", "floor", "single edits", "floor");
    for (size_t i = 0; i < sizes.size(); ++i) {
        const ValueFigures &o = ours[i], &f = floor[i];
        char growth[16] = "", floorGrowth[16] = "";
        if (i > 0) {
            std::snprintf(growth, sizeof growth, "%.2fx",
                          perDoubling(ours[i - 1].import, o.import, sizes[i - 1], sizes[i]));
            std::snprintf(floorGrowth, sizeof floorGrowth, "%.2fx",
                          perDoubling(floor[i - 1].import, f.import, sizes[i - 1], sizes[i]));
        }
        std::printf("%9d %10.1f %10.1f %6.2fx %8s %8s %12.1f %8.1f %13.1f %8.1f\n", sizes[i], o.import, f.import,
                    o.import / f.import, growth, floorGrowth, o.batchEdits, f.batchEdits, o.singleEdits, f.singleEdits);
    }
    std::printf("growth: of the import per doubling of N (the last step scaled to a doubling)\n");
}

}  // namespace

constexpr const char* kUsage =
    "usage: registry-bench [RUNS [LARGEST]]\n"
    "    N keys with one value each written, read and deleted through the registry, and one\n"
    "    key of 10,000 to LARGEST values (1,000,000 unless given; 10,000 to 10,000,000) imported\n"
    "    and edited, beside SQLite alone; best of RUNS (1 to 100, default 3). Prints, asserts\n"
    "    nothing.\n";

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 3) bench::refuse("registry-bench", "not understood", argv[3], kUsage);
    const int runs = argc > 1 ? static_cast<int>(bench::count("registry-bench", argv[1], 1, 100, kUsage)) : 3;
    const int largest =
        argc > 2 ? static_cast<int>(bench::count("registry-bench", argv[2], 10000, 10000000, kUsage)) : 1000000;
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
    std::fflush(stdout);
    valueSeries(dir, runs, largest);
    std::filesystem::remove_all(dir);
    return 0;
}
