/*
 * Builds the make rule as text, one dependency to a continued line, escaping the target and each
 * dependency so that a blank in a path does not split it.
 */
#include "tools/kelvad-rc/depfile.h"

namespace kelvad_rc {

namespace {

std::string escaped(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

std::string depfileText(const std::string& target, const std::vector<std::string>& dependencies) {
    std::string out = escaped(target) + ":";
    for (const std::string& dependency : dependencies) out += " \\\n  " + escaped(dependency);
    out += "\n";
    return out;
}

}  // namespace kelvad_rc
