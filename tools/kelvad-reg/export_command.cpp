#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <vector>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/export_file.h"
#include "tools/kelvad-reg/key_argument.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_writer.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

namespace {

// Writes `key` (named `fullName`) and its subtree, depth first. Returns ""
// or the message of the failure, after which the output is incomplete.
std::string exportTree(HKEY key, const std::string& fullName, RegWriter& writer) {
    std::vector<platform::registry::Value> values;
    LONG rc = platform::registry::listValues(key, values);
    if (rc != ERROR_SUCCESS) return registryError(printable(fullName), rc);
    writer.beginKey(fullName);
    for (const platform::registry::Value& v : values) writer.addValue(v.name, v.type, v.data);
    values.clear();
    writer.endKey();

    std::vector<std::string> subkeys;
    rc = platform::registry::listSubkeys(key, subkeys);
    if (rc != ERROR_SUCCESS) return registryError(printable(fullName), rc);
    for (const std::string& name : subkeys) {
        const std::string childName = fullName + "\\" + name;
        KeyHandle child;
        rc = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, child.receive());
        if (rc != ERROR_SUCCESS) return registryError(printable(childName), rc);
        std::string failure = exportTree(child.get(), childName, writer);
        if (!failure.empty()) return failure;
    }
    return {};
}

// The path as the hive spells it. Key names match without regard to ASCII
// case, so the KEY word may be spelt otherwise than the stored names, and an
// export must name keys as they are or an import of it would rename them.
std::string storedSpelling(const std::string& path) {
    std::string spelled;
    KeyHandle current(HKEY_LOCAL_MACHINE);
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view level = std::string_view(path).substr(start, end - start);
        std::vector<std::string> names;
        std::string found(level);
        if (platform::registry::listSubkeys(current.get(), names) == ERROR_SUCCESS) {
            for (const std::string& name : names) {
                if (equalsAsciiNoCase(name, level)) {
                    found = name;
                    break;
                }
            }
        }
        KeyHandle next;
        if (RegOpenKeyExA(current.get(), found.c_str(), 0, KEY_READ, next.receive()) != ERROR_SUCCESS) return path;
        current.reset(next.release());
        spelled += (start ? "\\" : "") + found;
        start = end + 1;
    }
    return spelled;
}

}  // namespace

int runExport(bool utf16, const std::optional<std::string>& keyWord, const std::optional<std::string>& file) {
    const KeyArgument key = parseKeyArgument(keyWord.value_or(std::string(kMachineRoot)));
    if (!key.ok) return fail(key.error);

    Snapshot snapshot;
    if (snapshot.startStatus() != ERROR_SUCCESS)
        return fail(registryError("cannot read the hive", snapshot.startStatus()));
    KeyHandle top;
    const LONG rc = openKey(key.path, KEY_READ, top);
    if (rc != ERROR_SUCCESS) return fail(registryError(printable(fullKeyName(key.path)), rc));

    // The file is opened only once the key is known to exist, so that a
    // mistyped key does not touch it.
    const bool toFile = file && *file != "-";
    ExportFile target;
    if (toFile) {
        std::string refused = target.open(*file, platform::registry::hivePath());
        if (!refused.empty()) return fail(refused);
    }
    std::ostream& out = toFile ? target.stream() : std::cout;

    // On a terminal, a value's control bytes would act on the screen: they
    // are shown as escapes there, and kept exact anywhere else.
    RegWriter writer(out, utf16 ? Encoding::Utf16le : Encoding::Utf8, !toFile && ::isatty(1));
    writer.writeHeader();
    std::string failure = exportTree(top.get(), fullKeyName(storedSpelling(key.path)), writer);
    if (!failure.empty()) return fail(failure);  // the file, if any, is left as it was
    if (toFile) {
        failure = target.commit();
        if (!failure.empty()) return fail(failure);
        return 0;
    }
    out.flush();
    if (!out) {
        const bool named = errno == EFBIG || errno == ENOSPC || errno == EDQUOT;
        return fail(std::string("standard output: ") + (named ? reason(errno) : "write failed"));
    }
    return 0;
}

}  // namespace kelvad_reg
