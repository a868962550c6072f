/*
 * Prints one value of a key or, when no value is named, its values and then its subkeys. The KEY
 * word is parsed, a snapshot is started, and the key is opened and read under it. The whole answer
 * is gathered in one string before any of it is written, so a failed read leaves standard output
 * empty.
 */
#include <unistd.h>

#include <iostream>
#include <vector>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_argument.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/query_format.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/text_codec.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

namespace {

// Reads one value whole; the size is asked first and asked again should the
// value grow in between.
LONG readValue(HKEY key, const std::string& name, DWORD& type, std::string& data) {
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
        data.resize(size + 1);  // room for the NUL the registry may add
        DWORD limit = size + 1;
        rc = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &limit);
        if (rc == ERROR_SUCCESS) {
            // On success `limit` holds the count the call reports, so the spare byte is cut off
            // again unless it was counted.
            data.resize(limit);
            return rc;
        }
        // After ERROR_MORE_DATA `limit` holds the size now needed and the loop tries again; any
        // other error ends it.
        size = limit;
    }
    return rc;
}

}  // namespace

int runQuery(const std::string& keyWord, const std::optional<std::string>& value) {
    const KeyArgument key = parseKeyArgument(keyWord);
    if (!key.ok) return fail(key.error);
    const std::string keyName = printable(fullKeyName(key.path));

    // Declared before `handle` and so destroyed after it: the handle does not outlive the snapshot
    // it was opened under.
    Snapshot snapshot;
    if (snapshot.startStatus() != ERROR_SUCCESS)
        return fail(registryError("cannot read the hive", snapshot.startStatus()));
    KeyHandle handle;
    LONG rc = openKey(key.path, KEY_READ, handle);
    if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));

    // On a terminal, control bytes of names and data are shown as escapes
    // rather than let act on the screen; anywhere else they are exact.
    const bool onTerminal = ::isatty(1);
    std::string out;
    if (value) {
        DWORD type = REG_NONE;
        std::string data;
        rc = readValue(handle.get(), *value, type, data);
        if (rc != ERROR_SUCCESS) return fail(registryError(keyName + ": " + valueLabel(*value), rc));
        out = formatQueryValue(type, data, onTerminal);
    } else {
        std::vector<platform::registry::Value> values;
        rc = platform::registry::listValues(handle.get(), values);
        if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
        for (const platform::registry::Value& v : values) {
            const std::string line = formatValueLine(v.name, v.type, v.data);
            out += onTerminal ? visibleControls(line, true) : line;
        }
        std::vector<std::string> subkeys;
        rc = platform::registry::listSubkeys(handle.get(), subkeys);
        if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
        for (const std::string& name : subkeys) {
            // Only the name is escaped. The backslash and line end are added afterwards, so the LF
            // still ends the line on a terminal.
            out += onTerminal ? visibleControls(name) : name;
            out += "\\\n";
        }
    }
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A write may only have reached the stream's buffer; the flush makes a full disk or a closed
    // pipe show in the test that follows.
    std::cout.flush();
    if (!std::cout) return fail("standard output: write failed");
    return 0;
}

}  // namespace kelvad_reg
