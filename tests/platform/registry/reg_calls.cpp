/*
 * Carries out one parsed operation under HKEY_LOCAL_MACHINE, with the kind choosing the calls, and
 * returns the first error met or ERROR_SUCCESS.
 */
#include "tests/platform/registry/reg_calls.h"

#include "platform/registry/registry.h"

using platform::registry::deleteValue;

LONG runOperation(const kelvad_reg::Operation& op) {
    using kelvad_reg::OperationKind;
    HKEY k = nullptr;
    LONG e = ERROR_SUCCESS;
    switch (op.kind) {
        case OperationKind::CreateKey:
            e = RegCreateKeyExA(HKEY_LOCAL_MACHINE, op.keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                nullptr);
            break;
        case OperationKind::DeleteKey: {
            // The last backslash parts parent from leaf: "SOFTWARE\Wait" opens "SOFTWARE" and
            // deletes "Wait" in it.
            auto slash = op.keyPath.rfind('\\');
            HKEY parent;
            e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, op.keyPath.substr(0, slash).c_str(), 0, KEY_ALL_ACCESS, &parent);
            if (e == ERROR_SUCCESS) {
                e = RegDeleteKeyA(parent, op.keyPath.substr(slash + 1).c_str());
                RegCloseKey(parent);
            }
            break;
        }
        // Both kinds need the key to open first; a failed open is the answer, and no value is
        // touched.
        case OperationKind::SetValue:
        case OperationKind::DeleteValue:
            e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, op.keyPath.c_str(), 0, KEY_ALL_ACCESS, &k);
            if (e != ERROR_SUCCESS) break;
            if (op.kind == OperationKind::SetValue)
                e = RegSetValueExA(k, op.valueName.c_str(), 0, op.type, reinterpret_cast<const BYTE*>(op.data.data()),
                                   static_cast<DWORD>(op.data.size()));
            else e = deleteValue(k, op.valueName.c_str());
            break;
    }
    // Still null after DeleteKey, which closes its own handle. The close result is dropped so that
    // `e` keeps the operation's answer.
    if (k) RegCloseKey(k);
    return e;
}
