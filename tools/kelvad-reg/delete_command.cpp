/*
 * Deletes one value, or a key with its subtree, inside a batch that is committed only after the
 * deletion succeeded; a failure returns before the commit.
 */
#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_argument.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

int runDelete(const std::string& keyWord, const std::optional<std::string>& value) {
    const KeyArgument key = parseKeyArgument(keyWord);
    if (!key.ok) return fail(key.error);
    const std::string keyName = printable(fullKeyName(key.path));
    // Tests whether a value was given, not whether its name is empty: an empty name means the
    // default value, and that may be deleted from the root too.
    if (!value && key.path.empty()) return fail("HKEY_LOCAL_MACHINE itself cannot be deleted");

    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError(keyName, batch.startStatus()));
    LONG rc;
    if (value) {
        KeyHandle handle;
        rc = openKey(key.path, KEY_ALL_ACCESS, handle);
        // Unlike an import, which passes over what is already gone, a missing key is reported as a
        // failure here.
        if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
        rc = platform::registry::deleteValue(handle.get(), value->c_str());
        if (rc != ERROR_SUCCESS) {
            return fail(registryError(keyName + ": " + valueLabel(*value), rc));
        }
    } else {
        rc = RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.path.c_str());
        if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
    }
    rc = batch.commit();
    if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
    return 0;
}

}  // namespace kelvad_reg
