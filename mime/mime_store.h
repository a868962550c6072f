// The MIME type store: MIMEINFO in memory, the key "MIME" in the registry.
#pragma once

#include <memory>
#include <vector>

#include "platform/win32.h"

struct MimeEntry {
    char extension[5];      // 1 to 4 characters, as typed; its subkey's name
    char description[128];
};

extern std::vector<std::unique_ptr<MimeEntry>> MIMEINFO;

void GETMIMEDATA();
// Replaces the key "MIME" with the table, unless the list did not load
// completely: then the key stays exactly as stored.
void FETCHMIMEDATA(HWND page);

bool MIMELISTINCOMPLETE();
void MIMENOTLOADED();

long MIMECOUNT();
void SETMIMECOUNT(long n);
