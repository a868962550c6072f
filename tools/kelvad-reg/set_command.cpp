#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_argument.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/round_text.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

int runSet(const std::string& keyWord, const std::string& value, const std::string& text) {
    const KeyArgument key = parseKeyArgument(keyWord);
    if (!key.ok) return fail(key.error);
    const std::string keyName = printable(fullKeyName(key.path));
    // No .reg line carries a line break in a name as it is: such a key or
    // value would only make trouble for every export and listing.
    if (holdsLineBreak(key.path)) return fail(keyName + ": a key name cannot hold a line break (CR or LF)");
    if (holdsLineBreak(value)) return fail(keyName + ": a value name cannot hold a line break (CR or LF)");

    // The journal keeps the command line of each round: a password given
    // on it is not kept there in the clear.
    if (isSecretValue(value)) platform::registry::setCommandLine({"kelvad-reg", "set", keyWord, value, "********"});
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
