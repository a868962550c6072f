// The desktop API the editor is written against, as far as the editor uses it.
//
// This is the one platform header the application includes. Every type,
// constant and record here is declared from the platform's documented
// behaviour and values; the implementation lives in platform/registry and
// platform/ui and never shows the application SQLite, ncurses or a C++ class.
//
// Map of this header:
//   1. Base types
//   2. Error codes
//   3. Registry: types, access rights, value types, functions
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// 1. Base types
// ---------------------------------------------------------------------------

typedef uint32_t DWORD;     // 32 bits on the platform, whatever long is here
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
typedef char CHAR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define APIENTRY

// A point in time as 100-nanosecond intervals since 1601-01-01 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* PFILETIME;

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// ---------------------------------------------------------------------------
// 2. Error codes (the results of the registry functions)
// ---------------------------------------------------------------------------

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L        // key or value does not exist
#define ERROR_ACCESS_DENIED 5L         // handle lacks the right, or hive is read-only
#define ERROR_INVALID_HANDLE 6L        // not an open key handle
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_DISK_FULL 112L
#define ERROR_INVALID_PARAMETER 87L    // a null out pointer, a name over its limit
#define ERROR_BAD_PATHNAME 161L        // a key path with an empty component
#define ERROR_BUSY 170L                // the hive stayed locked past the busy timeout
#define ERROR_MORE_DATA 234L           // the buffer is smaller than the data
#define ERROR_NO_MORE_ITEMS 259L       // enumeration index past the end
#define ERROR_BADKEY 1010L             // the key would lie deeper than 512 levels
#define ERROR_REGISTRY_CORRUPT 1015L   // the hive file is damaged or not a hive
#define ERROR_REGISTRY_IO_FAILED 1016L // reading or writing the hive file failed
#define ERROR_KEY_DELETED 1018L        // the key was deleted after it was opened

// ---------------------------------------------------------------------------
// 3. Registry
// ---------------------------------------------------------------------------

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// Predefined key: the root of the machine's tree. Always open; closing it is
// a no-op. Other predefined roots are not provided and fail as bad handles.
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

// Access rights.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// Options and dispositions of RegCreateKeyExA.
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001     // accepted; the key is kept all the same
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// Value types. The registry stores any type's bytes as given.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_FULL_RESOURCE_DESCRIPTOR 9
#define REG_RESOURCE_REQUIREMENTS_LIST 10
#define REG_QWORD 11

// Limits of names and depth; beyond them the calls fail as described.
#define REG_MAX_KEY_NAME 255       // characters of one key name component
#define REG_MAX_VALUE_NAME 16383   // characters of a value name
#define REG_MAX_DEPTH 512          // levels below HKEY_LOCAL_MACHINE

// Key names are case-insensitive (ASCII letters) and keep the case they were
// created with; a path holds several levels joined by backslashes. Text is
// UTF-8. The functions are not thread-safe: the editor has one thread.

// Opens an existing key: `hKey` with the path `lpSubKey` below it (null or ""
// opens `hKey` itself again). Never creates a key.
// Returns 0 and a new handle in *phkResult; 2 when a level is missing
// (*phkResult is then null); 5 when write access is asked of a read-only hive
// or beyond what `hKey` was opened with; 6 for a bad or closed `hKey`; 1018
// when `hKey` was deleted; 87 for a null `phkResult` or a name over its limit;
// 161 for a path that starts with or doubles a backslash.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Opens `lpSubKey` below `hKey`, creating it and every missing level above it.
// *lpdwDisposition (may be null) tells REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY; `lpClass` and `lpSecurityAttributes` are ignored.
// Errors as RegOpenKeyExA, and 1010 for a key deeper than 512 levels.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);

// Reads the value `lpValueName` (null or "" is the key's default value).
// *lpcbData is the limit in bytes on entry. Data longer than the limit: 234,
// the buffer untouched and *lpcbData set to the length needed. On success the
// stored bytes are copied, *lpcbData is their number, *lpType (may be null)
// the type, and a NUL is written right after them when that byte still lies
// within the limit. A null `lpData` asks for the size (and type) only.
// A missing value: 2. A null `lpcbData` with a non-null `lpData`: 87.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);

// Creates or replaces the value `lpValueName` with exactly `cbData` bytes of
// `lpData` and the type `dwType`; no NUL is added. A replaced value keeps its
// place in the key's value order.
// Errors: 5 without KEY_SET_VALUE or on a read-only hive; 87 for a null
// `lpData` with a non-zero `cbData` or a name over its limit.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);

// Gives the name of subkey number `dwIndex` of `hKey`, subkeys being in
// case-insensitive name order. *lpcchName is the buffer's size on entry,
// the NUL counted; on success it is the name's length without the NUL.
// A name that does not fit: 234 (nothing changed); an index past the end: 259.
// `lpClass`, when given, receives "" and *lpcchClass 0; *lpftLastWriteTime,
// when given, is zero. Enumerating indices 0..n-1 in turn costs O(n) in all.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                   LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);

// Removes the subkey `lpSubKey` of `hKey` (a path of one or more levels)
// together with everything below it. Handles still open on a removed key then
// fail with 1018. Errors: 2 when it does not exist; 5 on a read-only hive;
// 87 for a null or empty `lpSubKey` (a key does not delete itself this way).
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

// Releases a handle. HKEY_LOCAL_MACHINE: 0 and nothing happens. A bad or
// already closed handle: 6.
LONG RegCloseKey(HKEY hKey);
