#include "users/user_store.h"

#include "settings/kelvad_data.h"

std::vector<std::unique_ptr<UserEntry>> USERINFO;

namespace {

// Names of up to 29 characters, each with its password.
const ENTRYTEXT<UserEntry> TEXTS[] = {{"Password", 30, ENTRYFIELD(UserEntry, password)}};

ENTRYSTORE<UserEntry> STORE({"Users", "Number of Users", RECORDFIELD(numberOfUsers), 6, 30, ListKind::users},
                            {ENTRYFIELD(UserEntry, userName), TEXTS}, USERINFO);

}  // namespace

LISTSTORE& USERLIST() { return STORE; }

void GETUSERDATA() { STORE.load(); }

void FETCHUSERDATA(HWND) { STORE.save(); }
