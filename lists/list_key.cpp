#include "lists/list_key.h"

#include <cstdio>
#include <cstdlib>

bool listKeyExists(const char* path) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

long countOf(const char* field) { return std::atol(field); }

void writeCount(char* field, size_t capacity, long n) { std::snprintf(field, capacity, "%ld", n); }

bool validCount(const char* field) {
    if (!*field) return false;
    for (const char* c = field; *c; ++c)
        if (*c < '0' || *c > '9') return false;
    return true;
}

long subkeyCount(HKEY key) {
    DWORD subkeys = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(subkeys);
}
