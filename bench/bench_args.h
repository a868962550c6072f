// What the benches share of their command lines: -h or --help prints the
// usage, and a count must be a whole number in its range; anything else is
// refused with the usage, before any work starts.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// True (after printing `usage` to standard output) when the first argument
// asks for help.
inline bool wantsHelp(int argc, char** argv, const char* usage) {
    if (argc < 2 || (std::strcmp(argv[1], "-h") != 0 && std::strcmp(argv[1], "--help") != 0)) return false;
    std::fputs(usage, stdout);
    return true;
}

[[noreturn]] inline void refuse(const char* program, const char* why, const char* arg, const char* usage) {
    std::fprintf(stderr, "%s: %s: %s\n\n%s", program, why, arg, usage);
    std::exit(2);
}

// The whole number `text` says, from `lo` to `hi`; else the usage, and exit 2.
inline long count(const char* program, const char* text, long lo, long hi, const char* usage) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno || end == text || *end || n < lo || n > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "not a whole number from %ld to %ld", lo, hi);
        refuse(program, range, text, usage);
    }
    return n;
}

}  // namespace bench
