/*
 * Works out where the hive's database lies from the environment and the user's home folder, and
 * hands the path to C callers through a buffer they supply.
 */
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/registry/registry.h"

namespace platform::registry {

namespace {
std::string nonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string hivePath() {
    if (std::string p = nonEmptyEnv("KELVAD_REGISTRY"); !p.empty()) return p;
    std::string data = nonEmptyEnv("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/') {  // a relative XDG path is to be ignored
        std::string home = nonEmptyEnv("HOME");
        if (home.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
        }
        data = home + "/.local/share";
    }
    return data + "/kelvad/registry.db";
}

}  // namespace platform::registry

// Returns the size needed, NUL included, whatever fitted: a 30-character path with cchPath 10
// copies 9 characters and returns 31, so a result above cchPath means truncation.
DWORD RegGetHivePathA(LPSTR lpPath, DWORD cchPath) {
    const std::string path = platform::registry::hivePath();
    if (lpPath && cchPath > 0) {
        const size_t n = std::min<size_t>(path.size(), cchPath - 1);
        path.copy(lpPath, n);
        lpPath[n] = '\0';
    }
    return static_cast<DWORD>(path.size() + 1);
}
