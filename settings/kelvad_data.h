// The server settings: the record KELVADDATA, its loader, and what the four
// settings pages need to save it without destroying what a failed load did
// not read.
#pragma once

#include <string>

#include "platform/win32.h"

struct PageField;

// Every field is NUL-terminated text; a capacity counts the NUL.
struct KelvadDataRecord {
    char dnsEntry[151];
    char port[6];
    char indexFileName[21];
    char errorPath[201];
    char cgiPipes[201];
    char initialProcesses[6];
    char maxProcesses[6];
    char freeProcesses[6];
    char processTimeToLive[6];
    char timeToLiveChecking[6];
    char logPath[201];
    char commonEnabled[2];
    char reverseDnsLookup[2];
    char commonFileName[201];
    char countEnabled[2];
    char countConnects[2];
    char countKbytes[2];
    char countFiles[2];
    char countFileName[201];
    char referenceEnabled[2];
    char referenceFileName[201];
    char numberOfDirectories[7];
    char numberOfUsers[7];
    char numberOfGroups[7];
    char numberOfMimeTypes[7];
};

extern KelvadDataRecord KELVADDATA;

// A field of KELVADDATA and its size, for a row of a table: RECORDFIELD(port).
#define RECORDFIELD(name) KELVADDATA.name, sizeof KELVADDATA.name

// Reads fields 1 to 21 from the registry; false when it stopped at the first
// failure, after the registry error message, with nothing more read. The
// lists are loaded above this, by GETREGISTRYDATA (shell/load_tree.h).
bool loadSettings();

// A setting whose stored value exists but was not read (the load stopped
// before it, or it was longer than its read limit) must not be overwritten
// by a save unless the user changed it. True for such a field.
bool unreadSetting(const char* field);

// True when `field` no longer holds what its page showed as the last load
// left it (for a flag: the state of its box, "1" or "0"), and for a field
// no load noted.
bool settingChanged(const char* field);

// What `field` showed when last loaded or saved (for a flag "1" or "0"): the
// base a save merges against. The user changed the field when it no longer
// holds this.
const std::string& settingBase(const char* field);
// After a commit: every field's base becomes what it holds, the tree as saved.
void noteSettingsSaved();
// Reads the stored value of `row` again into its field, as the loader would;
// the field stays as it is when the value is missing or too long.
void rereadSetting(const PageField& row);

// Writes `field` as the REG_SZ value `name` of `key`, unless it is an unread
// setting whose control the user left as the page showed it.
void saveSetting(HKEY key, const char* name, const char* field);
