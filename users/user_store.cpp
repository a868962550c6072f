#include "users/user_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/kelvad_data.h"
#include "settings/list_key.h"
#include "shell/principals_changed.h"

std::vector<std::unique_ptr<UserEntry>> USERINFO;

namespace {

bool INCOMPLETE;
long SURPLUS;
std::unique_ptr<KEPTKEY> LISTUNKNOWN;  // values of "Users" besides its count

constexpr const char* USERSKEY = KELVAD_ROOT "\\Users";
constexpr const char* COUNTNAME = "Number of Users";

// The load stopped: keep what loaded completely and count that.
void stop(HKEY key) {
    if (key) RegCloseKey(key);
    REGISTRYERROR();
    INCOMPLETE = LISTKEYEXISTS(USERSKEY);
    SETUSERCOUNT(static_cast<long>(USERINFO.size()));
}

// No key to load: the list starts empty and may be edited, and a save
// creates the key with a count the next load can read.
void noKey() {
    INCOMPLETE = LISTKEYEXISTS(USERSKEY);
    if (!INCOMPLETE) SETUSERCOUNT(0);
}

}  // namespace

long USERCOUNT() { return COUNTOF(KELVADDATA.numberOfUsers); }

void SETUSERCOUNT(long n) { SETCOUNT(KELVADDATA.numberOfUsers, sizeof KELVADDATA.numberOfUsers, n); }

bool USERLISTINCOMPLETE() { return INCOMPLETE; }

void USERSNOTLOADED() { noKey(); }

long USERSURPLUS() { return SURPLUS; }

void GETUSERDATA() {
    // A load starts from an empty table that is complete until it fails.
    USERINFO.clear();
    PRINCIPALSCHANGED();
    INCOMPLETE = false;
    SURPLUS = 0;
    LISTUNKNOWN.reset();
    HKEY users = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, USERSKEY, 0, KEY_ALL_ACCESS, &users) != ERROR_SUCCESS) {
        REGISTRYERROR();
        noKey();
        return;
    }
    DWORD size = 6;
    if (RegQueryValueExA(users, COUNTNAME, nullptr, nullptr, reinterpret_cast<LPBYTE>(KELVADDATA.numberOfUsers),
                         &size) != ERROR_SUCCESS) {
        KELVADDATA.numberOfUsers[0] = '\0';
        RegCloseKey(users);
        REGISTRYERROR();
        INCOMPLETE = true;
        return;
    }
    if (!COUNTVALID(KELVADDATA.numberOfUsers)) return stop(users);
    // Room for the entries an administrator adds next, without copying the table.
    USERINFO.reserve(static_cast<size_t>(USERCOUNT()) + 50);
    for (long i = 0; i < USERCOUNT(); ++i) {
        char name[30];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(users, static_cast<DWORD>(i), name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return stop(users);
        HKEY user;
        if (RegOpenKeyExA(users, name, 0, KEY_ALL_ACCESS, &user) != ERROR_SUCCESS) return stop(users);
        auto entry = std::make_unique<UserEntry>();
        DWORD limit = 30;
        LONG read =
            RegQueryValueExA(user, "Password", nullptr, nullptr, reinterpret_cast<LPBYTE>(entry->password), &limit);
        if (read == ERROR_SUCCESS) read = READUNKNOWN(user, {"Password"}, {}, false, entry->unknown);
        RegCloseKey(user);
        if (read != ERROR_SUCCESS) return stop(users);
        std::strncpy(entry->userName, name, sizeof entry->userName - 1);
        USERINFO.push_back(std::move(entry));
    }
    if (READUNKNOWN(users, {COUNTNAME}, {}, true, LISTUNKNOWN) != ERROR_SUCCESS) return stop(users);
    SURPLUS = std::max(0L, SUBKEYCOUNT(users) - USERCOUNT());
    RegCloseKey(users);
}

void FETCHUSERDATA(HWND) {
    if (INCOMPLETE) return;  // what could not be read is not replaced by less
    HKEY root;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_ALL_ACCESS, &root) != ERROR_SUCCESS) return;
    RegDeleteKeyA(root, "Users");
    HKEY users;
    LONG made =
        RegCreateKeyExA(root, "Users", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &users, nullptr);
    RegCloseKey(root);
    if (made != ERROR_SUCCESS) return;
    WRITEKEPT(users, LISTUNKNOWN.get(), {{COUNTNAME, KELVADDATA.numberOfUsers}});
    for (long i = 0; i < USERCOUNT() && i < static_cast<long>(USERINFO.size()); ++i) {
        const UserEntry& u = *USERINFO[static_cast<size_t>(i)];
        HKEY user;
        if (RegCreateKeyExA(users, u.userName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &user,
                            nullptr) != ERROR_SUCCESS)
            continue;
        WRITEKEPT(user, u.unknown.get(), {{"Password", u.password}});
        RegCloseKey(user);
    }
    RegCloseKey(users);
}
