// Where the server's tree lies, and what a page or loader says when the tree
// cannot be read.
#pragma once

#include <string>

#include "platform/win32.h"

// The root key of the server's tree, below HKEY_LOCAL_MACHINE.
#define KELVAD_ROOT "SOFTWARE\\MELDRIX\\Kelvad"

// MessageBoxA(HWNDMAIN, "Corrupted Registry - ReInstall Kelvad", "Registry Error", MB_ICONERROR).
// When `error` says what is wrong with the hive file itself (one this user
// may not read, no hive, a folder, a link to nothing), that comes first, by
// the file's path, in place of `what`; otherwise `what` (when not empty)
// follows on the next line: which key or value failed, and how.
void showRegistryError(const std::string& what = {}, LONG error = ERROR_SUCCESS);

// The hive's file as the registry names it, for a message: control
// characters escaped.
std::string hivePath();

// What is wrong with the hive file that `error` tells of, in a sentence
// naming it; empty for an error of a key or a value.
std::string hiveFailure(LONG error);

// What failed, in the words of the box. `key` lies below KELVAD_ROOT as the
// loaders name it ("\\HTTPd", "" for the root itself); names are escaped so
// that a control character or a quote cannot garble the line.
std::string keyFailure(const char* key, LONG error);
std::string valueFailure(HKEY key, const char* keyName, const char* value, LONG error, DWORD limit);
// A value the loader read but refuses as a count of entries: of another
// type than text, or text that is no plain number.
std::string countFailure(HKEY key, const char* keyName, const char* value);
// A key named as the loaders name it ("\\Users\\bob"), in the box's words.
std::string keyWords(const char* key);
