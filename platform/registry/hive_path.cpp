/*
 * Picks the hive's path: KELVAD_REGISTRY as given, else kelvad/registry.db below an absolute
 * XDG_DATA_HOME, else below .local/share in HOME or in the password entry's home.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/registry/registry.h"

namespace platform::registry {

namespace {
// Unset and set but empty both come back as an empty string.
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
