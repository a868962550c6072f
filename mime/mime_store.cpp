#include "mime/mime_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/kelvad_data.h"
#include "settings/list_key.h"

std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

namespace {

bool INCOMPLETE;
constexpr const char* MIMEKEY = KELVAD_ROOT "\\MIME";

void stop(HKEY key) {
    if (key) RegCloseKey(key);
    REGISTRYERROR();
    INCOMPLETE = LISTKEYEXISTS(MIMEKEY);
    SETMIMECOUNT(static_cast<long>(MIMEINFO.size()));
}

void write(HKEY key, const char* name, const char* text) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text)));
}

}  // namespace

long MIMECOUNT() { return COUNTOF(KELVADDATA.numberOfMimeTypes); }

void SETMIMECOUNT(long n) { SETCOUNT(KELVADDATA.numberOfMimeTypes, sizeof KELVADDATA.numberOfMimeTypes, n); }

bool MIMELISTINCOMPLETE() { return INCOMPLETE; }

void MIMENOTLOADED() { INCOMPLETE = LISTKEYEXISTS(MIMEKEY); }

void GETMIMEDATA() {
    // A load starts from an empty table that is complete until it fails.
    MIMEINFO.clear();
    INCOMPLETE = false;
    HKEY mime = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MIMEKEY, 0, KEY_ALL_ACCESS, &mime) != ERROR_SUCCESS) {
        REGISTRYERROR();
        INCOMPLETE = LISTKEYEXISTS(MIMEKEY);
        return;
    }
    DWORD size = 6;
    if (RegQueryValueExA(mime, "MIME Types", nullptr, nullptr, reinterpret_cast<LPBYTE>(KELVADDATA.numberOfMimeTypes),
                         &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfMimeTypes[0] = '\0';
        RegCloseKey(mime);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    // Room for the entries an administrator adds next, without copying the table.
    MIMEINFO.reserve(static_cast<size_t>(std::max(0L, MIMECOUNT())) + 50);
    for (long i = 0; i < MIMECOUNT(); ++i) {
        char name[5];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(mime, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop(mime);
        HKEY entryKey;
        if (RegOpenKeyExA(mime, name, 0, KEY_ALL_ACCESS, &entryKey) != ERROR_SUCCESS) return stop(mime);
        auto entry = std::make_unique<MimeEntry>();
        std::memset(entry.get(), 0, sizeof(MimeEntry));
        DWORD limit = 127;
        LONG read = RegQueryValueExA(entryKey, "MIME Description", nullptr, nullptr,
                                     reinterpret_cast<LPBYTE>(entry->description), &limit);
        RegCloseKey(entryKey);
        if (read != ERROR_SUCCESS) return stop(mime);
        std::memcpy(entry->extension, name, sizeof entry->extension - 1);  // at most 4 characters and the NUL of the zeroed record
        MIMEINFO.push_back(std::move(entry));
    }
    RegCloseKey(mime);
}

void FETCHMIMEDATA(HWND) {
    if (INCOMPLETE) return;  // what could not be read is not replaced by less
    HKEY root;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return;
    RegDeleteKeyA(root, "MIME");
    HKEY mime;
    LONG made =
        RegCreateKeyExA(root, "MIME", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &mime, nullptr);
    RegCloseKey(root);
    if (made != ERROR_SUCCESS) return;
    write(mime, "MIME Types", KELVADDATA.numberOfMimeTypes);
    for (long i = 0; i < MIMECOUNT() && i < static_cast<long>(MIMEINFO.size()); ++i) {
        const MimeEntry& m = *MIMEINFO[static_cast<size_t>(i)];
        HKEY k;
        if (RegCreateKeyExA(mime, m.extension, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr) != ERROR_SUCCESS)
            continue;
        write(k, "MIME Description", m.description);
        RegCloseKey(k);
    }
    RegCloseKey(mime);
}
