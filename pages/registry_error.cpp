#include "pages/registry_error.h"

#include <cstdio>
#include <string>

#include "pages/globals.h"

namespace {

// Quotes and backslashes as a .reg file writes them, any other control
// character as \xNN.
std::string escaped(const char* text, bool quotes) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        auto u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            if (quotes && (*c == '"' || *c == '\\')) out += '\\';
            out += *c;
        }
    }
    return out;
}

}  // namespace

// "HTTPd", "Logs\HTTPd Common"; the root key by its own name.
std::string keyWords(const char* key) {
    // The root itself by its whole path: "Kelvad" alone would say nothing.
    if (!key[0]) return "HKLM\\" KELVAD_ROOT;
    return escaped(key[0] == '\\' ? key + 1 : key, false);
}

namespace {

std::string valueWords(const char* key, const char* value) {
    return keyWords(key) + ": \"" + escaped(value, true) + "\"";
}

// The characters a stored text holds: its bytes up to a terminator.
DWORD storedChars(HKEY key, const char* value, DWORD& bytes) {
    bytes = 0;
    if (RegQueryValueExA(key, value, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return 0;
    std::string data(bytes + 1, '\0');
    DWORD size = bytes;
    if (RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size) != ERROR_SUCCESS)
        return 0;
    return static_cast<DWORD>(data.find('\0'));
}

std::string tooLong(HKEY key, const char* keyName, const char* value, DWORD limit) {
    DWORD bytes = 0;
    DWORD chars = storedChars(key, value, bytes);
    // A text that fits but for its stored terminator is told in bytes, or
    // the line would say it holds no more than is read.
    if (chars > limit)
        return valueWords(keyName, value) + " holds " + std::to_string(chars) + " characters, at most " +
            std::to_string(limit) + " are read.";
    return valueWords(keyName, value) + " holds " + std::to_string(bytes) + " bytes with its terminator, at most " +
        std::to_string(limit) + " are read.";
}

}  // namespace

std::string keyFailure(const char* key, LONG error) {
    if (error == ERROR_FILE_NOT_FOUND) return "the key " + keyWords(key) + " is missing.";
    return "the key " + keyWords(key) + " cannot be opened (error " + std::to_string(error) + ").";
}

std::string valueFailure(HKEY key, const char* keyName, const char* value, LONG error, DWORD limit) {
    if (error == ERROR_FILE_NOT_FOUND) return valueWords(keyName, value) + " is missing.";
    if (error == ERROR_MORE_DATA) return tooLong(key, keyName, value, limit);
    return valueWords(keyName, value) + " cannot be read (error " + std::to_string(error) + ").";
}

namespace {

const char* typeName(DWORD type) {
    switch (type) {
        case REG_NONE: return "REG_NONE";
        case REG_BINARY: return "REG_BINARY";
        case REG_DWORD: return "REG_DWORD";
        case REG_MULTI_SZ: return "REG_MULTI_SZ";
        case REG_QWORD: return "REG_QWORD";
        default: return nullptr;
    }
}

}  // namespace

std::string countFailure(HKEY key, const char* keyName, const char* value) {
    DWORD type = REG_SZ, bytes = 0;
    RegQueryValueExA(key, value, nullptr, &type, nullptr, &bytes);
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        const char* name = typeName(type);
        const std::string kind = name ? std::string("a ") + name + " value" : "a value of type " + std::to_string(type);
        return valueWords(keyName, value) + " is " + kind + ", not text.";
    }
    std::string data(bytes + 1, '\0');
    RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &bytes);
    return valueWords(keyName, value) + " holds \"" + escaped(data.c_str(), true) + "\", not a count.";
}

std::string hivePath() {
    std::string path(RegGetHivePathA(nullptr, 0), '\0');
    RegGetHivePathA(path.data(), static_cast<DWORD>(path.size()));
    path.pop_back();  // its NUL
    return escaped(path.c_str(), false);
}

std::string hiveFailure(LONG error) {
    const std::string path = hivePath();
    switch (error) {
        case ERROR_CANT_ACCESS_FILE: return "You may not read " + path + ".";
        case ERROR_BAD_FORMAT: return path + " is a database, but no Kelvad hive.";
        case ERROR_REGISTRY_CORRUPT: return path + " is no Kelvad hive, or it is damaged.";
        case ERROR_DIRECTORY: return path + " is a folder, not a hive file.";
        case ERROR_CANT_RESOLVE_FILENAME: return path + " is a link to a file that does not exist.";
        default: return {};
    }
}

void showRegistryError(const std::string& what, LONG error) {
    // The file's own fault is what the user can act on: it is told first,
    // and no key's line would add to it.
    const std::string file = hiveFailure(error);
    std::string text = file.empty() ? std::string() : file + "\n";
    text += "Corrupted Registry - ReInstall Kelvad";
    if (file.empty() && !what.empty()) text += "\n" + what;
    MessageBoxA(HWNDMAIN, text.c_str(), "Registry Error", MB_ICONERROR);
}
