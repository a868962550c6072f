// The whole editor on generated trees, as an administrator uses it: start
// until the sheet is shown, then on each list page its first show, selecting
// an item (a keystroke), jumping to the last item (another), adding an entry
// through the page's editor, and finally OK, which saves every page. The
// keystrokes that open an editor (New) and close it (its OK) are printed
// too, beside those in the lists: each is answered and drawn in one figure.
//
// Trees: N users, N MIME types, N mappings and N groups of one member, for
// N = 50,000 and 100,000 (99,998 mappings: their count can say 99,999 at
// most, and one is added);
// and 1,000 groups of 100 members. Each figure stands
// beside its floor, the same rows of the hive read or written with SQLite
// directly in the same run, one statement for each job:
//   start          every key below the four lists with its values, a
//                  level at a time
//   first show     the names of that list's entries, in order
//   select, jump   one entry's values, by its name
//   add            the names the page's editor offers to choose from (a
//                  mapping's editor every user and group, a group's every
//                  user; the others none), then one key and one value in a
//                  transaction of their own
//   OK             every row below the four lists deleted and inserted
//                  again, in one transaction
// Prints; asserts nothing.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/large_tree.h"
#include "tests/support/script.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace reg = platform::registry;
using KeyId = int64_t;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "editor-bench: %s\n", what.c_str());
    std::exit(1);
}

// ---------------------------------------------------------------------------
// The four list pages and how an entry is added on each.

struct ListPage {
    const char* tab;
    const char* sample;  // an entry, read by name for the floor
    int list, add;       // the page's list and its New button
    // The pages whose names the page's editor lists, to choose from.
    std::vector<int> offers;
    // Fills the page's editor with a new entry; Enter then presses its OK.
    std::function<void(Script&)> fill;
};

void typeInto(Script& s, int id, const char* text) {
    SetFocus(s.find(id));
    s.type(text);
}

const ListPage PAGES[] = {
    {"Paths",
     "/dir0000002",
     IDC_PATHS_LIST,
     IDC_PATHS_NEW,
     {1, 2},
     [](Script& s) {
         SetDlgItemTextA(s.active(), IDC_PATH_EDITOR_LOCAL, "/srv/www/added");
         SetDlgItemTextA(s.active(), IDC_PATH_EDITOR_HTTP, "/added");
         SetFocus(s.find(IDC_PATH_EDITOR_LOCAL));
     }},
    {"Users",
     "user0000002",
     IDC_USERS_LIST,
     IDC_USERS_NEW,
     {},
     [](Script& s) {
         typeInto(s, IDC_USER_EDITOR_NAME, "added");
         s.key(VK_TAB);
         s.type("secret");
     }},
    {"Groups",
     "group00002",
     IDC_GROUPS_LIST,
     IDC_GROUPS_NEW,
     {1},
     [](Script& s) {
         typeInto(s, IDC_GROUP_EDITOR_NAME, "added group");  // a name no user has: a user is "added"
     }},
    {"MIME",
     "b",
     IDC_MIME_LIST,
     IDC_MIME_NEW,
     {},
     [](Script& s) {
         SetDlgItemTextA(s.active(), IDC_MIME_EDITOR_EXTENSION, "zzzz");
         SetDlgItemTextA(s.active(), IDC_MIME_EDITOR_DESCRIPTION, "application/x-added");
         SetFocus(s.find(IDC_MIME_EDITOR_EXTENSION));
     }},
};
constexpr int kPages = sizeof PAGES / sizeof PAGES[0];

struct PageFigures {
    double show = 0, select = 0, jump = 0, add = 0;
    // Of adding: the keystroke that opens the editor, and the one that
    // closes it with the new entry (both inside `add`).
    double open = 0, close = 0;
};
struct Figures {
    double start = 0, ok = 0;
    PageFigures page[kPages];
};

// ---------------------------------------------------------------------------
// The editor, in a process of its own (its tables live for one run).

Figures measureEditor(bool startOnly = false) {
    Figures f;
    Script script(80, 24);
    Clock::time_point mark;
    auto lap = [&mark]() {
        auto now = Clock::now();
        double d = ms(mark, now);
        mark = now;
        return d;
    };
    script.then([&](Script& s) {
        f.start = lap();
        if (s.caption() != "Kelvad HTTP Server Properties") die("the sheet did not come up:\n" + s.screenText());
        if (startOnly) s.key(VK_ESCAPE);
    });
    for (int p = 0; p < kPages && !startOnly; ++p) {
        const ListPage& page = PAGES[p];
        PageFigures& pf = f.page[p];
        script.then([&](Script& s) {
            lap();
            s.clickText(page.tab);
        });
        script.then([&](Script& s) {
            pf.show = lap();
            if (!s.find(page.list)) die(std::string("no list on the page ") + page.tab);
            SetFocus(s.find(page.list));
            lap();
            s.key(VK_DOWN);
        });
        script.then([&](Script& s) {
            pf.select = lap();
            s.key(VK_END);
        });
        script.then([&](Script& s) {
            pf.jump = lap();
            SetFocus(s.find(page.add));
            s.key(VK_RETURN);
        });
        script.then([&](Script& s) {
            pf.add = pf.open = lap();
            if (s.caption() == "Kelvad HTTP Server Properties") die(std::string("no editor on the page ") + page.tab);
            page.fill(s);
        });
        script.then([&](Script& s) {
            pf.add += lap();
            s.key(VK_RETURN);
        });
        script.then([&](Script& s) {
            pf.close = lap();
            pf.add += pf.close;
            if (s.caption() != "Kelvad HTTP Server Properties")
                die(std::string("the editor of ") + page.tab + " stayed: " + s.screenText());
        });
    }
    if (!startOnly)
        script.then([&](Script& s) {
            lap();
            SetFocus(s.find(PAGES[kPages - 1].list));
            s.key(VK_RETURN);
        });
    char line[] = "";
    reg::closeHive();
    mark = Clock::now();
    int code = WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL);
    f.ok = lap();
    if (code != 0) die("the editor ended with " + std::to_string(code));
    if (script.stepsLeft() != 0) die("the editor ended before its steps");
    return f;
}

// The editor is measured in a process of its own, started afresh as an
// administrator starts it: a forked copy of this one would inherit the heap
// left by writing the tree, and pay for it in copied pages.
Figures inFreshProcess() {
    int fds[2];
    if (::pipe(fds) != 0) die("pipe");
    reg::closeHive();
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        ::execl("/proc/self/exe", "editor-bench", "--figures", fd.c_str(), static_cast<char*>(nullptr));
        ::_exit(3);
    }
    ::close(fds[1]);
    Figures f;
    ssize_t got = ::read(fds[0], &f, sizeof f);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("a measuring process failed");
    return f;
}

// ---------------------------------------------------------------------------
// The floor: the same rows of the hive, read and written with SQLite
// directly, one statement for each job, in a copy of the generated hive.

struct Floor {
    sqlite3* db = nullptr;
    KeyId lists[kPages] = {};

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) die(std::string("floor: ") + error);
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) die(std::string("floor: ") + sqlite3_errmsg(db));
        return s;
    }
    KeyId child(KeyId parent, const char* name) {
        sqlite3_stmt* s = prepare("SELECT id FROM key WHERE parent = ?1 AND name = ?2");
        sqlite3_bind_int64(s, 1, parent);
        sqlite3_bind_text(s, 2, name, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_ROW) die(std::string("floor: no key ") + name);
        KeyId id = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return id;
    }

    Floor(const std::string& hive, const std::string& copy) {
        std::filesystem::copy_file(hive, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(copy + "-wal");
        std::filesystem::remove(copy + "-shm");
        if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) die("floor: cannot open " + copy);
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        KeyId root = child(child(child(1, "SOFTWARE"), "MELDRIX"), "Kelvad");
        const char* names[kPages] = {"Directory Mappings", "Users", "Groups", "MIME"};
        for (int p = 0; p < kPages; ++p) lists[p] = child(root, names[p]);
    }
    ~Floor() { sqlite3_close(db); }

    // Every key below a list and every value of those keys, a level at a
    // time: the entries and their values, and for the groups the members'
    // keys two levels further down.
    double readSubtree(KeyId list, int levels) {
        static const char* const LEVELS[] = {
            "SELECT k.name, v.name, v.type, v.data FROM key k LEFT JOIN value v ON v.key = k.id WHERE k.parent = ?1",
            "SELECT k2.name, v.name, v.type, v.data FROM key k1 JOIN key k2 ON k2.parent = k1.id "
            "LEFT JOIN value v ON v.key = k2.id WHERE k1.parent = ?1",
            "SELECT k3.name, v.name, v.type, v.data FROM key k1 JOIN key k2 ON k2.parent = k1.id "
            "JOIN key k3 ON k3.parent = k2.id LEFT JOIN value v ON v.key = k3.id WHERE k1.parent = ?1"};
        auto t0 = Clock::now();
        long bytes = 0;
        for (int l = 0; l < levels; ++l) {
            sqlite3_stmt* s = prepare(LEVELS[l]);
            sqlite3_bind_int64(s, 1, list);
            while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0) + sqlite3_column_bytes(s, 3);
            sqlite3_finalize(s);
        }
        if (bytes == 0) die("floor: nothing read");
        return ms(t0, Clock::now());
    }
    double readAll() {
        double t = 0;
        for (int p = 0; p < kPages; ++p) t += readSubtree(lists[p], std::strcmp(PAGES[p].tab, "Groups") == 0 ? 3 : 1);
        return t;
    }
    // The names a list page shows.
    double names(KeyId list) {
        auto t0 = Clock::now();
        sqlite3_stmt* s = prepare("SELECT name FROM key WHERE parent = ?1 ORDER BY name");
        sqlite3_bind_int64(s, 1, list);
        long bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) bytes += sqlite3_column_bytes(s, 0);
        sqlite3_finalize(s);
        return ms(t0, Clock::now());
    }
    // One entry's values, by its name.
    double readOne(KeyId list, const char* name) {
        auto t0 = Clock::now();
        sqlite3_stmt* s = prepare(
            "SELECT v.name, v.data FROM key k JOIN value v ON v.key = k.id WHERE k.parent = ?1 AND k.name = ?2");
        sqlite3_bind_int64(s, 1, list);
        sqlite3_bind_text(s, 2, name, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {}
        sqlite3_finalize(s);
        return ms(t0, Clock::now());
    }
    // One key and one value written, in a transaction of their own.
    double addOne(KeyId list) {
        auto t0 = Clock::now();
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt* s = prepare("INSERT INTO key(parent, name) VALUES(?1, 'added')");
        sqlite3_bind_int64(s, 1, list);
        sqlite3_step(s);
        sqlite3_finalize(s);
        KeyId id = sqlite3_last_insert_rowid(db);
        s = prepare("INSERT INTO value(key, name, type, data) VALUES(?1, 'Value', 1, 'text')");
        sqlite3_bind_int64(s, 1, id);
        sqlite3_step(s);
        sqlite3_finalize(s);
        exec("COMMIT");
        double t = ms(t0, Clock::now());
        exec(
            "DELETE FROM value WHERE key = (SELECT max(id) FROM key); DELETE FROM key WHERE id = (SELECT max(id) FROM "
            "key)");
        return t;
    }
    // Every row below the four lists deleted and written again, in one transaction.
    double rewriteAll() {
        struct KeyRow {
            KeyId id, parent;
            std::string name;
        };
        struct ValueRow {
            KeyId key;
            std::string name;
            int type;
            std::string data;
        };
        std::vector<KeyRow> keys;
        std::vector<ValueRow> values;
        exec("CREATE TEMP TABLE sub(id INTEGER PRIMARY KEY)");
        for (KeyId l : lists) {
            sqlite3_stmt* s = prepare(
                "INSERT INTO temp.sub WITH RECURSIVE t(id) AS (SELECT id FROM key WHERE parent = ?1 UNION ALL "
                "SELECT k.id FROM key k JOIN t ON k.parent = t.id) SELECT id FROM t");
            sqlite3_bind_int64(s, 1, l);
            sqlite3_step(s);
            sqlite3_finalize(s);
        }
        sqlite3_stmt* s = prepare("SELECT id, parent, name FROM key WHERE id IN temp.sub ORDER BY id");
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
                            reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
        sqlite3_finalize(s);
        s = prepare("SELECT key, name, type, data FROM value WHERE key IN temp.sub ORDER BY id");
        while (sqlite3_step(s) == SQLITE_ROW)
            values.push_back({sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                              sqlite3_column_int(s, 2),
                              std::string(static_cast<const char*>(sqlite3_column_blob(s, 3)),
                                          static_cast<size_t>(sqlite3_column_bytes(s, 3)))});
        sqlite3_finalize(s);

        auto t0 = Clock::now();
        exec("BEGIN IMMEDIATE; DELETE FROM value WHERE key IN temp.sub; DELETE FROM key WHERE id IN temp.sub;");
        sqlite3_stmt* k = prepare("INSERT INTO key(id, parent, name) VALUES(?1, ?2, ?3)");
        for (const KeyRow& r : keys) {
            sqlite3_bind_int64(k, 1, r.id);
            sqlite3_bind_int64(k, 2, r.parent);
            sqlite3_bind_text(k, 3, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
            sqlite3_step(k);
            sqlite3_reset(k);
        }
        sqlite3_finalize(k);
        sqlite3_stmt* v = prepare("INSERT INTO value(key, name, type, data) VALUES(?1, ?2, ?3, ?4)");
        for (const ValueRow& r : values) {
            sqlite3_bind_int64(v, 1, r.key);
            sqlite3_bind_text(v, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
            sqlite3_bind_int(v, 3, r.type);
            sqlite3_bind_blob(v, 4, r.data.data(), static_cast<int>(r.data.size()), SQLITE_STATIC);
            sqlite3_step(v);
            sqlite3_reset(v);
        }
        sqlite3_finalize(v);
        exec("COMMIT");
        return ms(t0, Clock::now());
    }
};

Figures measureFloor(const std::string& hive, const std::string& copy) {
    Floor fl(hive, copy);
    Figures f;
    f.start = fl.readAll();
    for (int p = 0; p < kPages; ++p) {
        f.page[p].show = fl.names(fl.lists[p]);
        f.page[p].select = fl.readOne(fl.lists[p], PAGES[p].sample);
        f.page[p].jump = fl.readOne(fl.lists[p], PAGES[p].sample);
        f.page[p].add = fl.addOne(fl.lists[p]);
        for (int offered : PAGES[p].offers) f.page[p].add += fl.names(fl.lists[offered]);
    }
    f.ok = fl.rewriteAll();
    return f;
}

// ---------------------------------------------------------------------------

struct Run {
    const char* name;
    TreeSize size;
    Figures editor, floor;
};

// Best of `times` for every figure: the machine's other work only adds.
Figures best(const std::vector<Figures>& all) {
    Figures b = all[0];
    auto low = [](double& a, double v) { a = std::min(a, v); };
    for (const Figures& f : all) {
        low(b.start, f.start);
        low(b.ok, f.ok);
        for (int p = 0; p < kPages; ++p) {
            low(b.page[p].show, f.page[p].show);
            low(b.page[p].select, f.page[p].select);
            low(b.page[p].jump, f.page[p].jump);
            low(b.page[p].add, f.page[p].add);
            low(b.page[p].open, f.page[p].open);
            low(b.page[p].close, f.page[p].close);
        }
    }
    return b;
}

void measure(Run& run, const std::string& dir, int times) {
    std::string hive = dir + "/hive-" + run.name + ".db";
    ::setenv("KELVAD_REGISTRY", hive.c_str(), 1);
    reg::closeHive();
    if (!writeLargeTree(run.size)) die("the tree could not be written");
    reg::closeHive();
    std::string saved = hive + ".saved";
    std::filesystem::copy_file(hive, saved, std::filesystem::copy_options::overwrite_existing);
    std::vector<Figures> editor, floor;
    for (int i = 0; i < times; ++i) {
        // Every run starts from the generated tree, without the entries added.
        reg::closeHive();
        std::filesystem::remove(hive + "-wal");
        std::filesystem::remove(hive + "-shm");
        std::filesystem::copy_file(saved, hive, std::filesystem::copy_options::overwrite_existing);
        editor.push_back(inFreshProcess());
        floor.push_back(measureFloor(saved, dir + "/floor-" + run.name + ".db"));
    }
    run.editor = best(editor);
    run.floor = best(floor);
}

void printRuns(const Run& a, const Run* b) {
    std::printf("%-24s %9s %9s %7s", "work (ms)", a.name, "floor", "ratio");
    if (b) std::printf(" %9s %9s %7s %9s", b->name, "floor", "ratio", "scaling");
    std::printf("\n");
    auto row = [&](const std::string& what, auto get) {
        double ea = get(a.editor), fa = get(a.floor);
        std::printf("%-24s %9.1f %9.2f %6.2fx", what.c_str(), ea, fa, ea / fa);
        if (b) {
            double eb = get(b->editor), fb = get(b->floor);
            std::printf(" %9.1f %9.2f %6.2fx %8.2fx", eb, fb, eb / fb, eb / ea);
        }
        std::printf("\n");
    };
    row("start to the sheet", [](const Figures& f) { return f.start; });
    for (int p = 0; p < kPages; ++p) {
        std::string t = PAGES[p].tab;
        row(t + ": first show", [p](const Figures& f) { return f.page[p].show; });
        row(t + ": select (Down)", [p](const Figures& f) { return f.page[p].select; });
        row(t + ": last (End)", [p](const Figures& f) { return f.page[p].jump; });
        row(t + ": add one", [p](const Figures& f) { return f.page[p].add; });
    }
    row("OK (saves every page)", [](const Figures& f) { return f.ok; });
    // Every keystroke, each answered and drawn: in a list, and the ones that
    // open a page's editor and close it with its OK.
    struct Slowest {
        double ms = 0;
        std::string what;
        void see(double v, const std::string& w) {
            if (v > ms) ms = v, what = w;
        }
    } inList, opening, closing;
    for (const Run* r : {&a, b})
        if (r)
            for (int p = 0; p < kPages; ++p) {
                const PageFigures& f = r->editor.page[p];
                std::string where = std::string(PAGES[p].tab) + ", " + r->name;
                inList.see(std::max(f.select, f.jump), where);
                opening.see(f.open, where);
                closing.see(f.close, where);
            }
    std::printf(
        "slowest keystroke: in a list %.2f ms (%s); opening an editor (New) %.1f ms (%s); "
        "its OK %.1f ms (%s)\n\n",
        inList.ms, inList.what.c_str(), opening.ms, opening.what.c_str(), closing.ms, closing.what.c_str());
}

}  // namespace

// `editor-bench [TIMES]` measures every tree, best of TIMES (5): the
// machine's other work only adds, and a figure of a millisecond is easily
// doubled by it.
// `editor-bench --keep DIR` writes the trees' hives to DIR and stops;
// `editor-bench --run HIVE` runs the editor once on a hive and prints its
// figures, `--start HIVE` only starts it and cancels: with a profiler
// around them, the editor alone is measured.
constexpr const char* kUsage =
    "usage: editor-bench [TIMES]      every tree, each figure the best of TIMES runs (1 to 1000, default 5)\n"
    "       editor-bench --keep DIR   writes the trees' hives into DIR and stops\n"
    "       editor-bench --run HIVE   runs the editor once on HIVE and prints its figures\n"
    "       editor-bench --start HIVE only starts the editor on HIVE and cancels\n"
    "Prints its figures beside their floors, measured in the same run; asserts nothing.\n";

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc == 3 && std::strcmp(argv[1], "--keep") == 0) {
        for (const auto& [name, size] : {std::pair<const char*, TreeSize>{"50k", {50000, 50000, 50000, 50000, 1}},
                                         {"100k", {100000, 100000, 99998, 100000, 1}},
                                         {"groups", {100000, 1000, 1000, 1000, 100}}}) {
            std::string hive = std::string(argv[2]) + "/hive-" + name + ".db";
            ::setenv("KELVAD_REGISTRY", hive.c_str(), 1);
            reg::closeHive();
            if (!writeLargeTree(size)) die("the tree could not be written: " + hive);
            reg::closeHive();
            std::printf("%s\n", hive.c_str());
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--figures") == 0) {
        // Started by inFreshProcess(): the figures go to its pipe.
        Figures f = measureEditor();
        int fd = std::atoi(argv[2]);
        return ::write(fd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0) {
        ::setenv("KELVAD_REGISTRY", argv[2], 1);
        std::printf("start %.1f\n", measureEditor(true).start);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) {
        ::setenv("KELVAD_REGISTRY", argv[2], 1);
        Figures f = measureEditor();
        std::printf("start %.1f, OK %.1f\n", f.start, f.ok);
        for (int p = 0; p < kPages; ++p)
            std::printf("%s: show %.1f, select %.2f, last %.2f, add %.1f (New %.1f, its OK %.1f)\n", PAGES[p].tab,
                        f.page[p].show, f.page[p].select, f.page[p].jump, f.page[p].add, f.page[p].open,
                        f.page[p].close);
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-' && argv[1][1] == '-'))
        bench::refuse("editor-bench", "not understood", argv[1], kUsage);
    const int times = argc > 1 ? static_cast<int>(bench::count("editor-bench", argv[1], 1, 1000, kUsage)) : 5;
    char tmpl[] = "/tmp/kelvad-editor-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) die("no temporary folder");
    std::string dir = tmpl;
    Run small{"50k", {50000, 50000, 50000, 50000, 1}, {}, {}};
    // The mappings' count is read with five digits: 99,999 is the most,
    // and the bench adds one.
    Run large{"100k", {100000, 100000, 99998, 100000, 1}, {}, {}};
    Run groups{"groups", {100000, 1000, 1000, 1000, 100}, {}, {}};
    std::printf("editor: the whole program on generated trees, best of %d (ms)\n", times);
    std::printf("lists of N users, N MIME types, N mappings (at most 99,998), N groups of 1 member\n\n");
    measure(small, dir, times);
    measure(large, dir, times);
    printRuns(small, &large);
    std::printf("1,000 groups of 100 members among 100,000 users (1,000 MIME types and mappings)\n\n");
    measure(groups, dir, times);
    printRuns(groups, nullptr);
    std::filesystem::remove_all(dir);
    return 0;
}
