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
long SURPLUS;
std::unique_ptr<KEPTKEY> LISTUNKNOWN;  // values of "MIME" besides its count
constexpr const char* MIMEKEY = KELVAD_ROOT "\\MIME";
constexpr const char* COUNTNAME = "MIME Types";

void stop(HKEY key) {
    if (key) RegCloseKey(key);
    REGISTRYERROR();
    INCOMPLETE = LISTKEYEXISTS(MIMEKEY);
    SETMIMECOUNT(static_cast<long>(MIMEINFO.size()));
}

// No key to load: the list starts empty and may be edited, and a save
// creates the key with a count the next load can read.
void noKey() {
    INCOMPLETE = LISTKEYEXISTS(MIMEKEY);
    if (!INCOMPLETE) SETMIMECOUNT(0);
}

}  // namespace

long MIMECOUNT() { return COUNTOF(KELVADDATA.numberOfMimeTypes); }

void SETMIMECOUNT(long n) { SETCOUNT(KELVADDATA.numberOfMimeTypes, sizeof KELVADDATA.numberOfMimeTypes, n); }

bool MIMELISTINCOMPLETE() { return INCOMPLETE; }

void MIMENOTLOADED() { noKey(); }

long MIMESURPLUS() { return SURPLUS; }

void GETMIMEDATA() {
    // A load starts from an empty table that is complete until it fails.
    MIMEINFO.clear();
    INCOMPLETE = false;
    SURPLUS = 0;
    LISTUNKNOWN.reset();
    HKEY mime = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MIMEKEY, 0, KEY_ALL_ACCESS, &mime) != ERROR_SUCCESS) {
        REGISTRYERROR();
        noKey();
        return;
    }
    DWORD size = 6;
    if (RegQueryValueExA(mime, COUNTNAME, nullptr, nullptr, reinterpret_cast<LPBYTE>(KELVADDATA.numberOfMimeTypes),
                         &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfMimeTypes[0] = '\0';
        RegCloseKey(mime);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    if (!COUNTVALID(KELVADDATA.numberOfMimeTypes)) return stop(mime);
    // Room for the entries an administrator adds next, without copying the table.
    MIMEINFO.reserve(static_cast<size_t>(MIMECOUNT()) + 50);
    for (long i = 0; i < MIMECOUNT(); ++i) {
        char name[5];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(mime, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop(mime);
        HKEY entryKey;
        if (RegOpenKeyExA(mime, name, 0, KEY_ALL_ACCESS, &entryKey) != ERROR_SUCCESS) return stop(mime);
        auto entry = std::make_unique<MimeEntry>();
        DWORD limit = 127;
        LONG read = RegQueryValueExA(entryKey, "MIME Description", nullptr, nullptr,
                                     reinterpret_cast<LPBYTE>(entry->description), &limit);
        if (read == ERROR_SUCCESS) read = READUNKNOWN(entryKey, {"MIME Description"}, {}, false, entry->unknown);
        RegCloseKey(entryKey);
        if (read != ERROR_SUCCESS) return stop(mime);
        std::memcpy(entry->extension, name,
                    sizeof entry->extension - 1);  // at most 4 characters and the NUL of the zeroed record
        MIMEINFO.push_back(std::move(entry));
    }
    if (READUNKNOWN(mime, {COUNTNAME}, {}, true, LISTUNKNOWN) != ERROR_SUCCESS) return stop(mime);
    SURPLUS = std::max(0L, SUBKEYCOUNT(mime) - MIMECOUNT());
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
    WRITEKEPT(mime, LISTUNKNOWN.get(), {{COUNTNAME, KELVADDATA.numberOfMimeTypes}});
    for (long i = 0; i < MIMECOUNT() && i < static_cast<long>(MIMEINFO.size()); ++i) {
        const MimeEntry& m = *MIMEINFO[static_cast<size_t>(i)];
        HKEY k;
        if (RegCreateKeyExA(mime, m.extension, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr) != ERROR_SUCCESS)
            continue;
        WRITEKEPT(k, m.unknown.get(), {{"MIME Description", m.description}});
        RegCloseKey(k);
    }
    RegCloseKey(mime);
}
