/*
 * Turns the error code of a failed registry read into a sentence for the user. The code alone says
 * too little, so the functions go back to the key, which must still be open, and fetch what the
 * sentence needs: how many entries it holds, the count stored beside them, or the full name that
 * did not fit. Where no such detail can be had, unreadable() gives the key and the plain error.
 */
#include "lists/load_failure.h"

#include <cstdlib>
#include <vector>

#include "lists/list_key.h"
#include "pages/registry_error.h"

namespace {

std::string entries(long n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// The count the loader went by: the key holds fewer entries than it says.
std::string entriesShort(HKEY key, const std::string& keyName, const char* countName, long count) {
    return "the key " + keyWords(keyName.c_str()) + " holds " + entries(subkeyCount(key)) + ", \"" + countName +
        "\" says " + std::to_string(count) + ".";
}

long countIn(HKEY key, const char* countName) {
    char text[32] = {};
    // One byte is held back: the registry may store a string without its NUL, and the zeroed last
    // byte then still ends the text for atol.
    DWORD size = sizeof text - 1;
    if (RegQueryValueExA(key, countName, nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size)) return -1;
    return std::atol(text);
}

// The whole name of entry `index`, read with room for the longest.
std::string fullName(HKEY key, DWORD index) {
    DWORD longest = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    // The longest length comes without its NUL, hence one more.
    std::vector<char> name(longest + 1);
    DWORD length = longest + 1;
    // Empty tells entryListFailure to fall back on unreadable().
    if (RegEnumKeyExA(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr)) return {};
    return std::string(name.data(), length);
}

bool hasValue(HKEY key, const char* name) {
    DWORD bytes = 0;
    return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS;
}

}  // namespace

std::string entryListFailure(HKEY key, const std::string& keyName, DWORD index, LONG error, DWORD nameLimit,
                             const char* countName) {
    if (error == ERROR_NO_MORE_ITEMS) return entriesShort(key, keyName, countName, countIn(key, countName));
    const std::string name = error == ERROR_MORE_DATA ? fullName(key, index) : std::string();
    if (name.empty()) return unreadable(keyName, error);
    // nameLimit counts the NUL, so a limit of 256 is reported as 255 characters.
    return "the key " + keyWords((keyName + "\\" + name).c_str()) + " has a name of " + std::to_string(name.size()) +
        " characters, at most " + std::to_string(nameLimit - 1) + " are read.";
}

std::string setFailure(HKEY entry, const std::string& entryName, const SetKey& set, LONG error) {
    const std::string setName = entryName + "\\" + set.key;
    if (error == ERROR_INVALID_DATA) return countFailure(entry, entryName.c_str(), set.count);
    // A missing count value and a missing subkey give the same error; only looking for the value
    // again tells them apart.
    if (error == ERROR_FILE_NOT_FOUND && !hasValue(entry, set.count))
        return valueFailure(entry, entryName.c_str(), set.count, error, 0);
    HKEY inner = nullptr;
    LONG opened = RegOpenKeyExA(entry, set.key, 0, KEY_READ, &inner);
    if (opened) return keyFailure(setName.c_str(), opened);
    // The entries are counted in the set's own key, but the count value lies in the entry above
    // it.
    std::string what = error == ERROR_NO_MORE_ITEMS ? entriesShort(inner, setName, set.count, countIn(entry, set.count))
                                                    : unreadable(entryName, error);
    RegCloseKey(inner);
    return what;
}

std::string unreadable(const std::string& keyName, LONG error) {
    if (error == ERROR_MORE_DATA)
        return "the key " + keyWords(keyName.c_str()) + " holds a count or a name longer than is read.";
    return "the key " + keyWords(keyName.c_str()) + " cannot be read whole (error " + std::to_string(error) + ").";
}
