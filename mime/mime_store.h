// The MIME type store: MIMEINFO in memory, the key "MIME" in the registry.
#pragma once

#include <memory>
#include <vector>

#include "lists/list_store.h"
#include "platform/win32.h"

struct MimeEntry {
    char extension[5];  // 1 to 4 characters, as typed; its subkey's name
    char description[128];
    std::unique_ptr<KeptKey> unknown;  // what its stored key holds besides its description; mostly null
};

extern std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

// The list's store (lists/list_store.h): its count, whether it loaded
// completely, the entries stored beyond the count, and the table as the
// list pages see it.
ListStore& mimeList();

// Loads the key "MIME"; a failure, or a count that is not a plain number,
// shows the registry error message and leaves the list incomplete.
void GETMIMEDATA();
// Replaces the key "MIME" with the table, keeping what each entry's key
// held that the editor does not know, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHMIMEDATA(HWND page);
