/*
 * Checks settings and list entries and words what it finds, each line beginning "Warning: ". The
 * two setting checks return one line or none, while the list checks append to `out`. Nothing is
 * changed or stopped here; the path check does read the local file system, so its result depends
 * on the machine at that moment.
 */
#include "review/warnings.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "review/text_case.h"

namespace {

constexpr const char* kWarning = "Warning: ";

// The number `text` holds, or -1 when it is not plain digits (at most 9).
long plainNumber(std::string_view text) {
    // Nine digits at most keep the sum within a 32-bit long. "0080" gives 80, while "+80", " 80"
    // and "" give -1.
    if (text.empty() || text.size() > 9) return -1;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// What is wrong with a mapping's local path, or null.
const char* pathProblem(const char* path) {
    // An empty path stops here too, as its first character is the NUL.
    if (path[0] != '/') return "is not absolute";
    // With the error code, a failed lookup does not throw. status() follows links, so a link to a
    // folder counts as a folder.
    std::error_code failed;
    const auto status = std::filesystem::status(path, failed);
    if (!std::filesystem::exists(status)) return "does not exist on this machine";
    return std::filesystem::is_directory(status) ? nullptr : "is not a folder";
}

// The two checks are independent, so one mapping can give two lines.
void warnMapping(const MappingFacts& m, bool (*known)(const char*), std::vector<std::string>& out) {
    const std::string head = std::string(kWarning) + m.httpPath + ": ";
    if (const char* problem = pathProblem(m.localPath))
        out.push_back(head + "the local path " + (m.localPath[0] ? m.localPath : "(empty)") + " " + problem);
    if (!known(m.authorizedUser))
        out.push_back(head + "the authorized user " + (m.authorizedUser[0] ? m.authorizedUser : "(empty)") +
                      " is no user or group");
}

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path;
}

// "/docs" and "/docs/" both have the key "/docs", so the second is reported beside the first.
// try_emplace keeps the first path, so a third such path is also paired with that one.
void warnTrailingSlashes(std::span<const MappingFacts> mappings, std::vector<std::string>& out) {
    std::unordered_map<std::string, const char*> first;  // by the path without its slashes, folded
    first.reserve(mappings.size());
    for (const MappingFacts& m : mappings) {
        auto [at, made] = first.try_emplace(folded(withoutTrailingSlashes(m.httpPath)), m.httpPath);
        if (!made)
            out.push_back(std::string(kWarning) + "the HTTP paths " + at->second + " and " + m.httpPath +
                          " differ only by a trailing slash");
    }
}

// Empty text counts as blank, since the loop then finds nothing to object to.
bool blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t') return false;
    return true;
}

}  // namespace

// Empty text has its own wording, as the other line would have no port to quote. "0", "70000" and
// "80x" give 0, 70000 and -1, all outside the range.
std::optional<std::string> portWarning(std::string_view port) {
    if (port.empty()) return std::string(kWarning) + "the port is empty: the server needs one from 1 to 65535";
    long n = plainNumber(port);
    if (n >= 1 && n <= 65535) return std::nullopt;
    return std::string(kWarning) + "the port " + std::string(port) + " is not one from 1 to 65535";
}

std::optional<std::string> processesWarning(std::string_view initial, std::string_view maximum) {
    long first = plainNumber(initial), most = plainNumber(maximum);
    // Text that is no plain number gives -1 and no warning, as there is nothing to compare. Equal
    // numbers pass; 5 initial with a maximum of 3 is reported.
    if (first < 0 || most < 0 || first <= most) return std::nullopt;
    return std::string(kWarning) + std::string(initial) + " initial processes are more than the maximum of " +
        std::string(maximum);
}

// Each mapping is checked alone first; the slash check needs them all together and puts its lines
// last.
void warnMappings(std::span<const MappingFacts> mappings, bool (*known)(const char*), std::vector<std::string>& out) {
    for (const MappingFacts& m : mappings) warnMapping(m, known, out);
    warnTrailingSlashes(mappings, out);
}

void warnExtensions(std::span<const char* const> extensions, std::vector<std::string>& out) {
    for (const char* ext : extensions) {
        // An extension gets one line at most. The blank test comes first, and its line quotes
        // nothing because there is nothing to see.
        if (blank(ext)) out.push_back(std::string(kWarning) + "a MIME extension is blank");
        else if (ext[0] == '.')
            out.push_back(std::string(kWarning) + "the MIME extension " + ext + " begins with a dot");
    }
}
