// The MIME type store: MIMEINFO in memory, the key "MIME" in the registry.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32.h"
#include "settings/unknown_data.h"

struct MimeEntry {
    char extension[5];  // 1 to 4 characters, as typed; its subkey's name
    char description[128];
    std::unique_ptr<KEPTKEY> unknown;  // what its stored key holds besides its description; mostly null
};

extern std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

// Loads the key "MIME"; a failure, or a count that is not a plain number,
// shows the registry error message and leaves the list incomplete.
void GETMIMEDATA();
// Replaces the key "MIME" with the table, keeping what each entry's key
// held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHMIMEDATA(HWND page);

bool MIMELISTINCOMPLETE();
void MIMENOTLOADED();
// Entry subkeys found beyond the count: not read by the server, removed by a save.
long MIMESURPLUS();

long MIMECOUNT();
void SETMIMECOUNT(long n);
