// The desktop API the editor is written against, as far as the editor uses it.
//
// This is the one platform header the application includes. Every type,
// constant and record here is declared from the platform's documented
// behaviour and values, but for those of section 10, which are this
// platform's own; the implementation lives in platform/registry and
// platform/ui and never shows the application SQLite, ncurses or a C++ class.
//
// Map of this header:
//   1. Base types
//   2. Error codes
//   3. Registry: types, access rights, value types, functions
//   4. Windows: handles, records, messages, styles
//   5. Controls: edit, button, static, combo box, list box
//   6. Dialogs, message boxes, keys
//   7. Property sheet
//   8. Folder browser, help
//   9. Functions of the window system
//  10. This platform's own: lists shown from their owner's items, the
//      hive's read-only state, the hive's journal, a review of what an
//      Apply would write
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// 1. Base types
// ---------------------------------------------------------------------------

typedef uint32_t DWORD;  // 32 bits on the platform, whatever long is here
typedef int32_t LONG;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
typedef char CHAR;
typedef unsigned int UINT;
typedef int INT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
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
#define CALLBACK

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
#define ERROR_FILE_NOT_FOUND 2L  // key or value does not exist
#define ERROR_PATH_NOT_FOUND 3L  // no hive yet: its file is missing or empty (a snapshot has nothing to read)
#define ERROR_ACCESS_DENIED 5L   // handle lacks the right, or hive is read-only
#define ERROR_INVALID_HANDLE 6L  // not an open key handle
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L    // the hive file is a database but not a hive; it is left untouched
#define ERROR_INVALID_DATA 13L  // data read is not what its reader can take
#define ERROR_DISK_FULL 112L
#define ERROR_INVALID_PARAMETER 87L        // a null out pointer, a name over its limit
#define ERROR_BAD_PATHNAME 161L            // a key path with an empty component
#define ERROR_BUSY 170L                    // the hive stayed locked past the busy timeout
#define ERROR_FILE_TOO_LARGE 223L          // a write past the file size limit (ulimit -f)
#define ERROR_MORE_DATA 234L               // the buffer is smaller than the data
#define ERROR_NO_MORE_ITEMS 259L           // enumeration index past the end
#define ERROR_DIRECTORY 267L               // the hive path names a directory
#define ERROR_BADKEY 1010L                 // the key would lie deeper than 512 levels
#define ERROR_REGISTRY_CORRUPT 1015L       // the hive file is damaged, or is no database at all
#define ERROR_REGISTRY_IO_FAILED 1016L     // reading or writing the hive file failed
#define ERROR_KEY_DELETED 1018L            // the key was deleted after it was opened
#define ERROR_CANT_RESOLVE_FILENAME 1921L  // the hive path is a link to nothing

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
#define REG_OPTION_VOLATILE 0x0001  // accepted; the key is kept all the same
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
#define REG_MAX_KEY_NAME 255      // characters of one key name component
#define REG_MAX_VALUE_NAME 16383  // characters of a value name
#define REG_MAX_DEPTH 512         // levels below HKEY_LOCAL_MACHINE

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
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);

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
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);

// Gives the name of subkey number `dwIndex` of `hKey`, subkeys being in
// case-insensitive name order. *lpcchName is the buffer's size on entry,
// the NUL counted; on success it is the name's length without the NUL.
// A name that does not fit: 234 (nothing changed); an index past the end: 259.
// `lpClass`, when given, receives "" and *lpcchClass 0; *lpftLastWriteTime,
// when given, is zero. Enumerating indices 0..n-1 in turn costs O(n) in all.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);

// Gives value number `dwIndex` of `hKey`, values being in the order in which
// they were created (a replaced value keeps its place). *lpcchValueName is
// the name buffer's size on entry, the NUL counted; on success it is the
// name's length without the NUL. Sizes and lengths count CHARs: bytes of the
// UTF-8 text. *lpType (may be null) receives the type. *lpcbData is the
// data's limit in bytes on entry and its length on return; the data is
// copied as RegQueryValueExA copies it, a NUL written right after it when
// that byte still lies within the limit. A null `lpData` asks for the size
// only; a null `lpcbData` (with a null `lpData`) for neither.
// A name that does not fit: 234, with *lpcbData (when given) set to the
// data's length and nothing else changed. Data that does not fit: 234, the
// name, its length and the type given all the same, *lpcbData set to the
// length needed and the data buffer untouched. An index past the end: 259.
// Errors: 5 without KEY_QUERY_VALUE; 6 for a bad or closed handle; 1018 when
// the key was deleted; 87 for a null `lpValueName` or `lpcchValueName`, or a
// `lpData` without `lpcbData`. Enumerating indices 0..n-1 in turn costs O(n)
// in all, and a value written or deleted meanwhile shows in the next call.
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Tells what `hKey` holds; every out pointer may be null and only what is
// asked for is looked up. *lpcSubKeys: the number of direct subkeys;
// *lpcbMaxSubKeyLen: the longest of their names; *lpcValues: the number of
// values; *lpcbMaxValueNameLen: the longest value name; *lpcbMaxValueLen: the
// longest value data. Names count CHARs (bytes of the UTF-8 text) without
// the NUL, data bytes; all are 0 for a key without subkeys or values.
// `lpClass`, when given with a size of at least 1, receives "" and
// *lpcchClass 0; *lpcbMaxClassLen and *lpcbSecurityDescriptor are 0 and
// *lpftLastWriteTime is zero.
// Errors: 5 without KEY_QUERY_VALUE; 6 for a bad or closed handle; 1018 when
// the key was deleted; I/O failures as the other calls. On an error nothing
// is written. Asked of each subkey just listed by RegEnumKeyExA, it costs no
// query per subkey.
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                      LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

// Removes the subkey `lpSubKey` of `hKey` (a path of one or more levels)
// together with everything below it. Handles still open on a removed key then
// fail with 1018. Errors: 2 when it does not exist; 5 on a read-only hive;
// 87 for a null or empty `lpSubKey` (a key does not delete itself this way).
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

// Releases a handle. HKEY_LOCAL_MACHINE: 0 and nothing happens. A bad or
// already closed handle: 6.
LONG RegCloseKey(HKEY hKey);

// ---------------------------------------------------------------------------
// 4. Windows
// ---------------------------------------------------------------------------

struct HWND__;
typedef HWND__* HWND;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HMENU__;
typedef HMENU__* HMENU;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

#define LOWORD(l) ((WORD)(((DWORD_PTR_)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR_)(l)) >> 16) & 0xffff))
#define MAKELONG(a, b) ((LONG)(((WORD)((a)&0xffff)) | ((DWORD)((WORD)((b)&0xffff))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
typedef uintptr_t DWORD_PTR_;

// A resource named by number instead of by text.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
typedef WNDCLASSEXA WNDCLASSEX;

// The header of every WM_NOTIFY.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SHOWWINDOW 0x0018
#define WM_NEXTDLGCTL 0x0028
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_MOUSEWHEEL 0x020A
#define WM_USER 0x0400

// The wParam of mouse messages: the buttons held.
#define MK_LBUTTON 0x0001

#define SC_CLOSE 0xF060

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

#define CW_USEDEFAULT ((int)0x80000000)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5

// Window data slots for Get/SetWindowLongPtrA. The dialog slots follow the
// platform's layout: the result of a dialog procedure sits at offset 0.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC ((int)sizeof(LRESULT))
#define DWLP_USER ((int)(DWLP_DLGPROC + sizeof(DLGPROC)))

// Stock resources.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define COLOR_APPWORKSPACE 12

// ---------------------------------------------------------------------------
// 5. Controls
// ---------------------------------------------------------------------------

// Edit.
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EM_SETREADONLY 0x00CF  // wParam TRUE: the field takes no typing, but may be focused and scrolled

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Button.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_NOTIFY 0x00004000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002

#define BN_CLICKED 0
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Static.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_SUNKEN 0x00001000L

// Combo box.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List box.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_FINDSTRINGEXACT 0x01A2

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---------------------------------------------------------------------------
// 6. Dialogs, message boxes, keys
// ---------------------------------------------------------------------------

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDHELP 9
#define IDC_STATIC (-1)

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L

// What a control asks of the dialog manager (WM_GETDLGCODE).
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Virtual keys (wParam of WM_KEYDOWN).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73

// lParam of WM_HELP.
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    void* hItemHandle;
    DWORD_PTR_ dwContextId;
    POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;
#define HELPINFO_WINDOW 0x0001

// ---------------------------------------------------------------------------
// 7. Property sheet
// ---------------------------------------------------------------------------

struct PROPSHEETPAGEA;
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND, UINT, PROPSHEETPAGEA*);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

// The first version of the record (no header, no extra fields).
struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;     // a template name, or MAKEINTRESOURCE(id)
        const void* pResource;  // with PSP_DLGINDIRECT (not provided)
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
};
typedef PROPSHEETPAGEA PROPSHEETPAGE;
typedef PROPSHEETPAGEA* LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;
#define PROPSHEETPAGEA_V1_SIZE sizeof(PROPSHEETPAGEA)

struct HPROPSHEETPAGE__;
typedef HPROPSHEETPAGE__* HPROPSHEETPAGE;

// The first version of the sheet header.
struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;  // with PSH_PROPSHEETPAGE
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
};
typedef PROPSHEETHEADERA PROPSHEETHEADER;
typedef PROPSHEETHEADERA* LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;
#define PROPSHEETHEADERA_V1_SIZE sizeof(PROPSHEETHEADERA)

// lParam of a WM_NOTIFY from the sheet to a page.
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;  // PSN_APPLY: non-zero for OK, zero for Apply
};
typedef PSHNOTIFY* LPPSHNOTIFY;

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400

#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080

#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

// ---------------------------------------------------------------------------
// 8. Folder browser, help
// ---------------------------------------------------------------------------

#define MAX_PATH 260

// A chosen folder; free it with CoTaskMemFree.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef int(CALLBACK* BFFCALLBACK)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;  // null: start at the top ("/")
    LPSTR pszDisplayName;    // MAX_PATH bytes: receives the chosen folder's name
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
typedef BROWSEINFOA BROWSEINFO;
typedef BROWSEINFOA* LPBROWSEINFOA;

#define BIF_RETURNONLYFSDIRS 0x00000001

// The browser calls lpfn with BFFM_INITIALIZED once it is shown; the callback
// may then send it BFFM_SETSELECTIONA (wParam TRUE: lParam is a path string,
// FALSE: an LPCITEMIDLIST) to open it at that folder.
#define BFFM_INITIALIZED 1
#define BFFM_SETSELECTIONA (WM_USER + 102)

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_FINDER 0x000B

// ---------------------------------------------------------------------------
// 9. Functions of the window system
// ---------------------------------------------------------------------------

// The program's entry, written by the application; the platform's main()
// calls it with the module's instance and an empty command line.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

// Windows and the message loop.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
#define RegisterClassEx RegisterClassExA
// WM_CREATE reaches the window procedure inside this call; a result of -1
// from it destroys the window and the call returns null.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                     int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL UpdateWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
// Takes the next posted message, waiting for input when there is none.
// Returns 0 for WM_QUIT, -1 for a bad window filter, else non-zero.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
// Copies at most nMaxCount-1 bytes and a NUL, never cutting a character in
// two; returns the number of bytes copied.
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus(void);
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
void InitCommonControls(void);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);

// Dialogs. The template is a name or MAKEINTRESOURCE(id) of the module.
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// The property sheet: modal; returns when the sheet has closed (1 after a
// successful apply, 0 otherwise, -1 when it could not be shown).
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA lppsph);
#define PropertySheet PropertySheetA

// The folder browser: null when cancelled.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA lpbi);
#define SHBrowseForFolder SHBrowseForFolderA
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath);
#define SHGetPathFromIDList SHGetPathFromIDListA
void CoTaskMemFree(LPVOID pv);

// Opens the help viewer on a plain-text help file, looked for beside the
// program and in its resources folder.
BOOL WinHelpA(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

// ---------------------------------------------------------------------------
// 10. This platform's own
// ---------------------------------------------------------------------------

// The desktop platform has none of what follows; this stand-in adds it for
// what the editor meets here and the desktop never shows a program. A list
// of a million names must open at once, so a list box or combo box shows the
// items its owner keeps, in place, instead of a copy made item by item. The
// hive is a file that this user may be allowed to read but not to write, and
// the editor must be able to tell them so rather than call the tree damaged.
// The names follow the platform's own style, so that a call reads as the
// calls around it.

// A list whose items its owner keeps: a list box or a combo box's list
// shows the items of a source in place of items of its own, reading only
// those it needs. Texts are UTF-8 and `length` bytes long (a NUL after them
// is not needed). A list that searches its items (the find line, Ctrl+F)
// may call text() and texts() from several threads at once: they must only
// read.
struct ITEMTEXT {
    const char* text;
    size_t length;
};
struct ITEMSOURCE {
    void* context;  // given back to each function
    int (*count)(void* context);
    // Item `index`'s text, in the list's order; valid until the source next
    // changes.
    const char* (*text)(void* context, int index, size_t* length);
    // Optional, for a sorted list: the first item that does not sort before
    // the text (ASCII letter case ignored), or the count when every item
    // does. Null: the list finds it by halving with text().
    int (*lowerBound)(void* context, const char* text, size_t length);
    // Optional: the texts of the `count` items from `first` on, in order,
    // into `out`, as text() gives each; every one of them exists. Null: the
    // list reads them one by one with text().
    void (*texts)(void* context, int first, int count, ITEMTEXT* out);
};
typedef ITEMSOURCE* LPITEMSOURCE;

// LB_SETSOURCE, CB_SETSOURCE: lParam points at the source, which the owner
// keeps as long as the list shows it; null gives the list back its own items,
// none yet. A source other than the one shown starts with nothing selected and
// its first item at the top, a combo box's field emptied. Sent again with the
// source shown, it says that its items changed: their count is read again, and
// wParam is the selection now, the index to which the owner's change moved the
// selected item (-1, or any index out of range: none); the view keeps its
// place, and a field its text, as when items of the list's own come and go.
// Returns LB_OKAY / CB_OKAY. While a source is shown, counting, texts,
// finding, selecting, drawing, scrolling, the keys and the mouse work on its
// items as on items of the list's own; a sorted list (LBS_SORT, CBS_SORT)
// takes them to be sorted, ASCII letter case ignored, and finds by halving.
// Adding, inserting, deleting, emptying and setting item data answer LB_ERR /
// CB_ERR, and item data reads 0. The values lie in the lists' own ranges,
// beyond the messages the platform defines there.
#define CB_SETSOURCE 0x0170
#define LB_SETSOURCE 0x01C0

// The hive file is there, but this user may not read it (nor, so, write
// it): its mode, or a folder on its way that they may not search.
#define ERROR_CANT_ACCESS_FILE 1920L

// A sheet of a tree this user may only read (PROPSHEETHEADERA's dwFlags):
// its title says "(read only)"; on every page, as it is made, text fields
// take no typing but may still be focused and scrolled, and buttons, check
// boxes, radio buttons and drop-down lists are disabled, while list boxes
// and the lists of simple combo boxes may still be browsed; Apply is never
// enabled, and OK closes the sheet as Cancel does, no page saving.
#define PSH_READONLY 0x10000000

// Whether this user may read the hive but not write it (the file, or its
// folder, is read-only to them): TRUE with the hive's path in `lpPath`, cut
// to fit `cchPath` bytes with its NUL; FALSE when there is no hive file yet,
// when it may be written, or when it cannot be read either. A program refused
// 5 on opening the tree for writing asks it to tell the user why.
BOOL RegIsHiveReadOnlyA(LPSTR lpPath, DWORD cchPath);

// The hive's path, in `lpPath` cut to fit `cchPath` bytes with its NUL; the
// bytes the whole path takes with its NUL, so that a caller may ask again.
DWORD RegGetHivePathA(LPSTR lpPath, DWORD cchPath);

// The hive keeps a journal: every write that commits records there what it
// changed (a round). A change as the journal records it, and as the sheet
// reports what an Apply would write. Paths are below HKEY_LOCAL_MACHINE,
// as their names were stored. A key deleted comes with what lay below it:
// the key first, then its values, then each subkey so in turn. Data is the
// stored bytes, `cbOldData` / `cbNewData` long.
#define REGCHANGE_KEY_ADDED 1
#define REGCHANGE_KEY_DELETED 2
#define REGCHANGE_KEY_RENAMED 3  // lpName: the key's new name, the same but for letter case
#define REGCHANGE_VALUE_ADDED 4
#define REGCHANGE_VALUE_CHANGED 5
#define REGCHANGE_VALUE_DELETED 6
struct REGCHANGEA {
    DWORD dwKind;  // REGCHANGE_*
    LPCSTR lpKey;
    LPCSTR lpName;  // the value's name ("" the default value); null for a key added or deleted
    DWORD dwOldType;
    const BYTE* lpOldData;
    DWORD cbOldData;
    DWORD dwNewType;
    const BYTE* lpNewData;
    DWORD cbNewData;
};
typedef const REGCHANGEA* LPCREGCHANGEA;
// Called with each change in turn; the record and its texts last for the
// call. FALSE stops the enumeration.
typedef BOOL(CALLBACK* REGCHANGEPROCA)(LPCREGCHANGEA change, LPVOID context);

// A round of the journal. Texts last for the call they are given to.
struct REGROUNDA {
    int64_t llId;
    int64_t llTime;    // milliseconds since 1970-01-01 UTC
    LPCSTR lpUser;     // the user who ran the program
    LPCSTR lpCommand;  // the program and its arguments: "kelvad-reg import backup.reg"
    LPCSTR lpSummary;  // its changes in one line, paths below the base asked for; passwords masked
    int64_t llUndoes;  // the round it reverses, or 0
    BOOL fUndone;      // a later round reverses it
    BOOL fCut;         // recorded only in part
};
typedef const REGROUNDA* LPCREGROUNDA;
typedef BOOL(CALLBACK* REGROUNDPROCA)(LPCREGROUNDA round, LPVOID context);

// The newest `cMost` rounds, newest first, each given to `lpfn`; summaries
// show paths below `lpBase` (null: whole paths). 0, or the failure of
// reading the journal; an old hive without one has no rounds.
LONG RegEnumRoundsA(DWORD cMost, LPCSTR lpBase, REGROUNDPROCA lpfn, LPVOID lpContext);

// A review of what an Apply would write, without writing it.
//
// PSM_QUERYCHANGES, sent to the sheet: runs an Apply round in a batch,
// giving each page made so far PSN_QUERYCHANGES instead of PSN_APPLY, hands
// the changes the round would commit to wParam, a REGCHANGEPROCA, with
// lParam, and rolls the round back (a value the round would only take out
// and write again, to keep the order of its key's values, comes as the
// change it makes, or not at all). Nothing is written, and the sheet's
// state (Apply's, the pages made) stays as it was. Returns TRUE, or FALSE
// when a page refused its settings or the registry failed.
#define PSM_QUERYCHANGES (WM_USER + 200)
// PSN_QUERYCHANGES, to a page: write what PSN_APPLY would write, and keep
// everything else of the page as it is. The answers are PSN_APPLY's.
#define PSN_QUERYCHANGES (PSN_FIRST - 40)
// The sheet's callback hears PSCB_REVIEW when the user asks to review the
// pending changes (Ctrl+R or F2 anywhere in the sheet).
#define PSCB_REVIEW 100
// Around the commit of an Apply or OK round (lParam: 1 for OK, 0 for Apply).
// PSCB_APPLYING: every page made has saved into the round's batch, which is
// not committed yet; the callback may still write into it, and answers 0 to
// commit it, or non-zero to roll it back and leave the sheet as it was, every
// edit in place and no quit asked for. PSCB_APPLIED: the round is committed.
#define PSCB_APPLYING 101
#define PSCB_APPLIED 102

// The newest round of the journal, 0 when there is none, in `*lpId`: one
// number, cheap to ask again and again.
LONG RegLatestRoundA(int64_t* lpId);
// The round this program's latest commit recorded, 0 when none has, in
// `*lpId`; the hive is not asked, so it costs nothing after a commit.
LONG RegCommittedRoundA(int64_t* lpId);
// The newest round after round `llSince` that changed value `lpValue` of key
// `lpKey` (a path below HKEY_LOCAL_MACHINE), or with `lpValue` null the key
// itself or anything below it, into `*lpRound`, whose texts last until the
// next call (its summary is empty). FALSE when none did, or the journal
// cannot be read.
BOOL RegFindRoundA(int64_t llSince, LPCSTR lpKey, LPCSTR lpValue, REGROUNDA* lpRound);
