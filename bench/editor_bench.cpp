// The editor on large trees: loading N users, showing the Users page for
// the first time, answering a keystroke on it, and saving the list, for
// N = 50,000 and 100,000. Loading and saving stand beside their floor, the
// same rows read or written with SQLite directly in the same run. Prints;
// asserts nothing.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "settings/kelvad_data.h"
#include "tests/support/script.h"
#include "users/user_store.h"
#include "users/users_page.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace reg = platform::registry;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "editor-bench: %s failed\n", what);
        std::exit(1);
    }
}

void makeTree(int n) {
    check(reg::beginBatch() == ERROR_SUCCESS, "begin");
    HKEY users;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT "\\Users", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &users, nullptr);
    std::string count = std::to_string(n);
    RegSetValueExA(users, "Number of Users", 0, REG_SZ, reinterpret_cast<const BYTE*>(count.data()),
                   static_cast<DWORD>(count.size()));
    for (int i = 0; i < n; ++i) {
        char name[32], password[32];
        std::snprintf(name, sizeof name, "user%07d", i);
        std::snprintf(password, sizeof password, "pw%07d", i);
        HKEY u;
        RegCreateKeyExA(users, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &u, nullptr);
        RegSetValueExA(u, "Password", 0, REG_SZ, reinterpret_cast<const BYTE*>(password),
                       static_cast<DWORD>(std::strlen(password)));
        RegCloseKey(u);
    }
    RegCloseKey(users);
    check(reg::commitBatch() == ERROR_SUCCESS, "commit");
}

struct Floor {
    double read = 0, write = 0;
};

// Inserts the N users with one prepared statement.
void insertRows(sqlite3* db, int n) {
    sqlite3_stmt* s;
    sqlite3_prepare_v2(db, "INSERT INTO user VALUES(?1, ?2)", -1, &s, nullptr);
    for (int i = 0; i < n; ++i) {
        char name[32], password[32];
        std::snprintf(name, sizeof name, "user%07d", i);
        std::snprintf(password, sizeof password, "pw%07d", i);
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, password, static_cast<int>(std::strlen(password)), SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

// The same rows with SQLite directly: read them all in name order, then
// delete and insert them again in one transaction.
Floor floorFor(const std::string& path, int n) {
    sqlite3* db;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE user(name TEXT PRIMARY KEY COLLATE "
                 "NOCASE, password BLOB);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    insertRows(db, n);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    Floor f;
    sqlite3_open(path.c_str(), &db);
    auto t0 = Clock::now();
    sqlite3_prepare_v2(db, "SELECT name, password FROM user ORDER BY name", -1, &s, nullptr);
    long bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0) + sqlite3_column_bytes(s, 1);
    sqlite3_finalize(s);
    auto t1 = Clock::now();
    f.read = ms(t0, t1);
    check(bytes > 0, "floor read");
    t0 = Clock::now();
    sqlite3_exec(db, "BEGIN IMMEDIATE; DELETE FROM user WHERE name >= '';", nullptr, nullptr, nullptr);
    insertRows(db, n);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    f.write = ms(t0, Clock::now());
    sqlite3_close(db);
    return f;
}

struct Figures {
    double load = 0, firstShow = 0, keystroke = 0, save = 0;
};

// Runs in a process of its own: the editor's tables live for one run.
Figures measure(const std::string& dir, int n) {
    std::string path = dir + "/hive-" + std::to_string(n) + ".db";
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    reg::closeHive();
    makeTree(n);
    reg::closeHive();
    Figures f;
    auto t0 = Clock::now();
    GETUSERDATA();
    f.load = ms(t0, Clock::now());
    check(USERCOUNT() == n, "load");

    // The Users page alone in a sheet, on the scripted front end.
    Script script(80, 24);
    Clock::time_point shown, pressed;
    script.then([&](Script& s) {
        shown = Clock::now();
        s.key(VK_DOWN);
    });
    script.then([&](Script& s) {
        pressed = Clock::now();
        s.key(VK_ESCAPE);
    });
    PROPSHEETPAGEA page = {};
    page.dwSize = sizeof page;
    page.pszTemplate = MAKEINTRESOURCEA(106);
    page.pfnDlgProc = UsersDlgProc;
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Bench";
    h.nPages = 1;
    h.ppsp = &page;
    t0 = Clock::now();
    PropertySheetA(&h);
    f.firstShow = ms(t0, shown);
    f.keystroke = ms(shown, pressed);

    t0 = Clock::now();
    reg::beginBatch();
    FETCHUSERDATA(nullptr);
    check(reg::commitBatch() == ERROR_SUCCESS, "save");
    f.save = ms(t0, Clock::now());
    reg::closeHive();
    return f;
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/kelvad-editor-bench-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    std::string dir = tmpl;
    std::printf("editor: the user list of N users (ms)\n\n");
    std::printf("%-34s %10s %10s %7s\n", "work", "editor", "floor", "ratio");
    for (int n : {50000, 100000}) {
        Figures f = measure(dir, n);
        Floor fl = floorFor(dir + "/floor-" + std::to_string(n) + ".db", n);
        auto row = [&](const char* what, double v, double floorValue) {
            char label[64];
            std::snprintf(label, sizeof label, "%s, %dk", what, n / 1000);
            if (floorValue > 0) std::printf("%-34s %10.1f %10.1f %6.2fx\n", label, v, floorValue, v / floorValue);
            else std::printf("%-34s %10.1f %10s %7s\n", label, v, "-", "-");
        };
        row("load (GETUSERDATA)", f.load, fl.read);
        row("first show of the Users page", f.firstShow, 0);
        row("a keystroke on the page", f.keystroke, 0);
        row("save (FETCHUSERDATA)", f.save, fl.write);
        USERINFO.clear();
        KELVADDATA = KELVADDATA_RECORD{};
    }
    std::filesystem::remove_all(dir);
    return 0;
}
