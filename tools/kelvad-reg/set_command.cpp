#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_argument.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

int runSet(const std::string& keyWord, const std::string& value, const std::string& text) {
    const KeyArgument key = parseKeyArgument(keyWord);
    if (!key.ok) return fail(key.error);
    const std::string keyName = printable(fullKeyName(key.path));

    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError(keyName, batch.startStatus()));
    KeyHandle handle;
    LONG rc = createKey(key.path, handle);
    if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
    rc = RegSetValueExA(handle.get(), value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                        static_cast<DWORD>(text.size()));
    if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
    handle.reset();
    rc = batch.commit();
    if (rc != ERROR_SUCCESS) return fail(registryError(keyName, rc));
    return 0;
}

}  // namespace kelvad_reg
