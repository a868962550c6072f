#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

namespace {

// Reads a whole file; "" or the reason it could not be read.
std::string readFile(const std::string& path, std::string& bytes) {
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

}  // namespace

int runImport(const std::string& file) {
    std::string bytes;
    if (const std::string problem = readFile(file, bytes); !problem.empty()) return fail(file + ": " + problem);

    const ParseResult parsed = parseRegFile(bytes);
    bytes.clear();
    bytes.shrink_to_fit();
    if (parsed.error) return fail(file + ":" + std::to_string(parsed.error->line) + ": " + parsed.error->message);

    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError(file, batch.startStatus()));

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
