// What `kelvad-reg import` costs on a large .reg file: the time and the
// peak memory (RSS) of the tool run as a user runs it, from a regular file
// and from a pipe, beside the file's size. The floor reads the same file a
// line at a time and writes its keys and values with SQLite directly (two
// tables, one transaction, opened with the hive's settings), in a process of
// its own so that its peak memory is its own too. Prints; asserts nothing.
//
//   import-bench [MEGABYTES]   (default 100)

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/bench_args.h"
#include "bench/hive_db.h"

namespace {

using Clock = std::chrono::steady_clock;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "import-bench: %s failed\n", what);
        std::exit(1);
    }
}

// A tree as an export writes it: users with their password and groups,
// names spread as real ones are.
std::uintmax_t writeTree(const std::string& path, std::uintmax_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n";
    static const char* first[] = {"nils", "ada", "maria", "jon", "li", "omar", "sofia", "ken", "ines", "pavel"};
    static const char* last[] = {"clark", "berg", "okafor", "tanaka", "novak", "silva", "haddad", "lund"};
    std::uintmax_t written = 0;
    char line[512];
    for (unsigned i = 0; written < bytes; ++i) {
        const int n = std::snprintf(line, sizeof line,
                                    "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\%u]\n"
                                    "\"Name\"=\"%s.%s%u\"\n\"Password\"=\"pw-%08x\"\n"
                                    "\"Groups\"=\"staff,web-%u\"\n\"Home\"=\"/srv/www/%s.%s%u/htdocs\"\n",
                                    i, first[i % 10], last[(i / 10) % 8], i, i * 2654435761u, i % 97, first[i % 10],
                                    last[(i / 10) % 8], i);
        out.write(line, n);
        written += static_cast<std::uintmax_t>(n);
    }
    out << "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n\"Users\"=\"done\"\n";
    check(static_cast<bool>(out), "writing the .reg file");
    out.close();
    return std::filesystem::file_size(path);
}

struct Run {
    double ms = 0;
    long peakKb = 0;
    int status = 0;
};

// Runs `work` in a child process: its wall time and peak RSS.
Run inChild(const std::function<int()>& work) {
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    check(pid >= 0, "fork");
    if (pid == 0) ::_exit(work());
    int status = 0;
    struct rusage usage {};
    check(::wait4(pid, &status, 0, &usage) == pid, "wait");
    Run r;
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.peakKb = usage.ru_maxrss;
    r.status = status;
    return r;
}

int runTool(const std::string& hive, const std::string& file, bool throughPipe) {
    ::setenv("KELVAD_REGISTRY", hive.c_str(), 1);
    if (throughPipe) {
        const std::string command = "cat '" + file + "' | exec '" + KELVAD_REG_BINARY + "' import /dev/stdin";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    } else {
        ::execl(KELVAD_REG_BINARY, "kelvad-reg", "import", file.c_str(), static_cast<char*>(nullptr));
    }
    return 127;
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql); }

// The floor: each key line one row, each value line one row of the key
// above it, the line's text taken as it stands.
int floorImport(const std::string& db, const std::string& file) {
    std::string why;
    sqlite3* h = bench::openAsHive(db, why);
    check(h != nullptr, why.c_str());
    exec(h, "CREATE TABLE key(id INTEGER PRIMARY KEY, path TEXT UNIQUE COLLATE NOCASE)");
    exec(h, "CREATE TABLE value(key INTEGER, name TEXT COLLATE NOCASE, data BLOB, PRIMARY KEY(key, name))");
    exec(h, "BEGIN IMMEDIATE");
    sqlite3_stmt *addKey, *addValue;
    sqlite3_prepare_v2(h, "INSERT OR IGNORE INTO key(path) VALUES(?1)", -1, &addKey, nullptr);
    sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO value VALUES(?1, ?2, ?3)", -1, &addValue, nullptr);
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return 1;
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t n;
    sqlite3_int64 current = 0;
    while ((n = ::getline(&line, &capacity, in)) > 0) {
        if (line[0] == '[') {
            sqlite3_bind_text(addKey, 1, line + 1, static_cast<int>(n - 3), SQLITE_STATIC);
            sqlite3_step(addKey);
            sqlite3_reset(addKey);
            current = sqlite3_last_insert_rowid(h);
        } else if (line[0] == '"') {
            const char* eq = std::strchr(line, '=');
            if (eq == nullptr) continue;
            sqlite3_bind_int64(addValue, 1, current);
            sqlite3_bind_text(addValue, 2, line + 1, static_cast<int>(eq - line - 2), SQLITE_STATIC);
            sqlite3_bind_blob(addValue, 3, eq + 2, static_cast<int>(n - (eq - line) - 4), SQLITE_STATIC);
            sqlite3_step(addValue);
            sqlite3_reset(addValue);
        }
    }
    std::free(line);
    std::fclose(in);
    sqlite3_finalize(addKey);
    sqlite3_finalize(addValue);
    exec(h, "COMMIT");
    sqlite3_close(h);
    return 0;
}

void removeHive(const std::string& path) {
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(path + ext);
}

}  // namespace

constexpr const char* kUsage =
    "usage: import-bench [MEGABYTES]  kelvad-reg import of a .reg file of about MEGABYTES MiB\n"
    "                                 (1 to 4096, default 100), from a file and from a pipe,\n"
    "                                 beside a floor; prints time and peak memory, asserts nothing.\n";

int main(int argc, char** argv) {
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 2) bench::refuse("import-bench", "not understood", argv[2], kUsage);
    const std::uintmax_t megabytes =
        argc > 1 ? static_cast<std::uintmax_t>(bench::count("import-bench", argv[1], 1, 4096, kUsage)) : 100;
    char tmpl[] = "/tmp/kelvad-import-bench-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr, "temporary folder");
    const std::string dir = tmpl, file = dir + "/tree.reg", hive = dir + "/hive.db";

    const double size = static_cast<double>(writeTree(file, megabytes << 20)) / (1 << 20);
    std::printf("import of a %.1f MiB .reg file (one run each; RSS is the peak of the process)\n", size);
    bench::printFloorSettings();
    std::printf("\n");
    std::printf("%-28s %10s %10s %9s\n", "work", "ms", "RSS MiB", "RSS/file");
    const auto show = [&](const char* what, const Run& r) {
        const double mib = static_cast<double>(r.peakKb) / 1024;
        std::printf("%-28s %10.0f %10.1f %8.2fx%s\n", what, r.ms, mib, mib / size,
                    WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0 ? "" : "   (failed)");
    };
    show("kelvad-reg import FILE", inChild([&] { return runTool(hive, file, false); }));
    removeHive(hive);
    show("kelvad-reg import (pipe)", inChild([&] { return runTool(hive, file, true); }));
    removeHive(hive);
    show("floor: SQLite directly", inChild([&] { return floorImport(hive, file); }));
    std::filesystem::remove_all(dir);
    return 0;
}
