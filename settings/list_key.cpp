#include "settings/list_key.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32.h"

bool LISTKEYEXISTS(const char* path) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

long COUNTOF(const char* field) { return std::atol(field); }

// Text that does not fit is cut: a seven-byte count field holds at most 999999, and 1000000 would
// become "100000".
void SETCOUNT(char* field, size_t capacity, long n) { std::snprintf(field, capacity, "%ld", n); }
