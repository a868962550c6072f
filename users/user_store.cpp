#include "users/user_store.h"

#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<UserEntry>> USERINFO;

namespace {

// Names of up to 29 characters, each with its password.
const EntryText<UserEntry> kTexts[] = {{"Password", 30, ENTRYFIELD(UserEntry, password), "password", true}};

EntryStore<UserEntry> store({"Users", "Number of Users", RECORDFIELD(numberOfUsers), 6, 30, ListKind::users},
                            {ENTRYFIELD(UserEntry, userName), kTexts}, USERINFO);

}  // namespace

ListStore& userList() { return store; }

void GETUSERDATA() { store.load(); }

void FETCHUSERDATA(HWND) { store.save(); }
