#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

namespace {

// Reads a whole file; "" or the reason it could not be read. Only a regular
// file or a pipe is read: a folder cannot be, and a device such as
// /dev/zero would never end.
std::string readFile(const std::string& path, std::string& bytes) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a folder, not a .reg file";
        if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "is no regular file or pipe";
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::strerror(errno);
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    return readError ? std::strerror(readError) : std::string();
}

// Removes the key of a [-...] line. A key that is not there, or whose parent
// is not there, is no failure.
LONG deleteKey(const std::string& path) {
    const auto [parentPath, leaf] = splitLastLevel(path);
    KeyHandle parent;
    LONG rc = openKey(parentPath, KEY_ALL_ACCESS, parent);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegDeleteKeyA(parent.get(), std::string(leaf).c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// A key path with its ASCII letters folded, as the hive compares names.
std::string folded(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The shallowest keys the file creates: those with no other key of the file
// above them. Shallower paths go first, so an ancestor is always seen before
// the keys below it; the set makes each check a few lookups, not a scan.
std::vector<std::string> topLevelKeys(const std::vector<Operation>& operations) {
    std::vector<const std::string*> paths;
    for (const Operation& op : operations)
        if (op.kind == OperationKind::CreateKey) paths.push_back(&op.keyPath);
    const auto depth = [](const std::string* p) { return p->empty() ? 0 : 1 + std::count(p->begin(), p->end(), '\\'); };
    std::stable_sort(paths.begin(), paths.end(), [&](auto* a, auto* b) { return depth(a) < depth(b); });

    std::set<std::string> seen;  // folded
    std::vector<std::string> tops;
    for (const std::string* path : paths) {
        const std::string key = folded(*path);
        bool below = seen.count(std::string()) > 0 || seen.count(key) > 0;
        for (std::size_t at = key.find('\\'); !below && at != std::string::npos; at = key.find('\\', at + 1))
            below = seen.count(key.substr(0, at)) > 0;
        if (below) continue;
        seen.insert(key);
        tops.push_back(*path);
    }
    return tops;
}

// Empties a key: every value and every subkey with its subtree goes, the key
// itself stays where it is among its siblings. A key that is not there is
// no failure: the import creates it.
LONG clearKey(const std::string& path) {
    KeyHandle key;
    LONG rc = openKey(path, KEY_ALL_ACCESS, key);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::string> subkeys;
    if ((rc = platform::registry::listSubkeys(key.get(), subkeys)) != ERROR_SUCCESS) return rc;
    for (const std::string& name : subkeys)
        if ((rc = RegDeleteKeyA(key.get(), name.c_str())) != ERROR_SUCCESS) return rc;
    std::vector<platform::registry::Value> values;
    if ((rc = platform::registry::listValues(key.get(), values)) != ERROR_SUCCESS) return rc;
    for (const platform::registry::Value& value : values)
        if ((rc = platform::registry::deleteValue(key.get(), value.name.c_str())) != ERROR_SUCCESS) return rc;
    return ERROR_SUCCESS;
}

}  // namespace

int runImport(const std::string& file, bool replace) {
    std::string bytes;
    if (const std::string problem = readFile(file, bytes); !problem.empty()) return fail(file + ": " + problem);

    const ParseResult parsed = parseRegFile(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    if (parsed.error) return fail(file + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message);

    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError(file, batch.startStatus()));

    // Emptied in the same batch as the writes, so a failure later in the
    // file rolls the emptying back too.
    if (replace) {
        for (const std::string& path : topLevelKeys(parsed.operations)) {
            const LONG rc = clearKey(path);
            if (rc != ERROR_SUCCESS) return fail(registryError(file + ": " + printable(fullKeyName(path)), rc));
        }
    }

    // The key of the latest key line stays open for the values under it, so
    // a value costs one call, not an open and a close.
    KeyHandle current;
    for (const Operation& op : parsed.operations) {
        LONG rc = ERROR_SUCCESS;
        switch (op.kind) {
        case OperationKind::CreateKey:
            rc = createKey(op.keyPath, current);
            break;
        case OperationKind::DeleteKey:
            current.reset();
            rc = deleteKey(op.keyPath);
            break;
        case OperationKind::SetValue:
            rc = RegSetValueExA(current.get(), op.valueName.c_str(), 0, op.type,
                                reinterpret_cast<const BYTE*>(op.data.data()), static_cast<DWORD>(op.data.size()));
            break;
        case OperationKind::DeleteValue:
            rc = platform::registry::deleteValue(current.get(), op.valueName.c_str());
            if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
            break;
        }
        if (rc != ERROR_SUCCESS) return fail(registryError(file + ":" + std::to_string(op.line), rc));
    }
    current.reset();

    const LONG rc = batch.commit();
    if (rc != ERROR_SUCCESS) return fail(registryError(file, rc));
    return 0;
}

}  // namespace kelvad_reg
