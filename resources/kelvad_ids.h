// The ids of kelvad.rc: its templates and every control that has an id,
// read by the resource compiler and by C++ alike. The numbers are those the
// templates have always had, row order or not. IDOK, IDCANCEL and IDC_STATIC
// (-1, the labels) come from platform/win32.h.
#pragma once

// The pages of the property sheet, in sheet order.
#define IDD_HTTP_PAGE 101
#define IDD_CGI_PAGE 102
#define IDD_PROCESSES_PAGE 103
#define IDD_LOGGING_PAGE 104
#define IDD_PATHS_PAGE 105
#define IDD_USERS_PAGE 106
#define IDD_GROUPS_PAGE 107
#define IDD_MIME_PAGE 108

// The list editors: named templates, which the script names as written.
#define IDD_USER_EDITOR "USERS"
#define IDD_GROUP_EDITOR "GROUPS"
#define IDD_PATH_EDITOR "PATHS"
#define IDD_MIME_EDITOR "MIME"

// The review of pending changes and the history of saved rounds.
#define IDD_REVIEW "REVIEW"
#define IDD_HISTORY "HISTORY"

// The program's icon.
#define IDI_KELVAD 1000

// HTTP page.
#define IDC_HTTP_DNS_ENTRY 101
#define IDC_HTTP_PORT 102
#define IDC_HTTP_INDEX_FILE 103
#define IDC_HTTP_ERROR_PATH 104

// CGI page.
#define IDC_CGI_PIPES 101

// Processes page: the top field is 105.
#define IDC_PROCESSES_INITIAL 105
#define IDC_PROCESSES_MAX 102
#define IDC_PROCESSES_FREE 103
#define IDC_PROCESSES_COMPACT_PERIOD 104
#define IDC_PROCESSES_COMPACT_LAZINESS 106

// Logging page: the Hit Log's file is 111, the Reference Log's 109.
#define IDC_LOG_PATH 101
#define IDC_LOG_GENERAL_ENABLED 102
#define IDC_LOG_GENERAL_REVERSE_DNS 103
#define IDC_LOG_GENERAL_FILE 104
#define IDC_LOG_HIT_ENABLED 105
#define IDC_LOG_HIT_CONNECTIONS 106
#define IDC_LOG_HIT_KB_SENT 107
#define IDC_LOG_HIT_FILES_SENT 108
#define IDC_LOG_REFERENCE_FILE 109
#define IDC_LOG_REFERENCE_ENABLED 110
#define IDC_LOG_HIT_FILE 111

// Paths page: the list, its buttons, the selected mapping's details.
#define IDC_PATHS_LIST 101
#define IDC_PATHS_NEW 102
#define IDC_PATHS_EDIT 103
#define IDC_PATHS_DELETE 104
#define IDC_PATHS_LOCAL 105
#define IDC_PATHS_TYPE 106
#define IDC_PATHS_LISTING 107
#define IDC_PATHS_WHO 108
#define IDC_PATHS_WHERE 109
#define IDC_PATHS_NOTICE 110

// Path editor.
#define IDC_PATH_EDITOR_LOCAL 101
#define IDC_PATH_EDITOR_HTTP 102
#define IDC_PATH_EDITOR_LISTING 103
#define IDC_PATH_EDITOR_NONE 104
#define IDC_PATH_EDITOR_CGI 105
#define IDC_PATH_EDITOR_WHO 106
#define IDC_PATH_EDITOR_WHERE 107
#define IDC_PATH_EDITOR_BROWSE 108

// Users page.
#define IDC_USERS_DELETE 101
#define IDC_USERS_NEW 102
#define IDC_USERS_EDIT 103
#define IDC_USERS_NOTICE 104
#define IDC_USERS_LIST 105

// User editor.
#define IDC_USER_EDITOR_NAME 101
#define IDC_USER_EDITOR_PASSWORD 102

// Groups page.
#define IDC_GROUPS_LIST 101
#define IDC_GROUPS_NEW 102
#define IDC_GROUPS_EDIT 103
#define IDC_GROUPS_DELETE 104
#define IDC_GROUPS_NOTICE 105

// Group editor: the users who are not members, the members, the name.
#define IDC_GROUP_EDITOR_USERS 101
#define IDC_GROUP_EDITOR_MEMBERS 102
#define IDC_GROUP_EDITOR_ADD 103
#define IDC_GROUP_EDITOR_REMOVE 104
#define IDC_GROUP_EDITOR_NAME 105

// MIME page: the list, its buttons, the selected type's description.
#define IDC_MIME_LIST 101
#define IDC_MIME_NEW 102
#define IDC_MIME_EDIT 103
#define IDC_MIME_DELETE 104
#define IDC_MIME_NOTICE 105
#define IDC_MIME_DESCRIPTION 150

// MIME editor.
#define IDC_MIME_EDITOR_EXTENSION 101
#define IDC_MIME_EDITOR_DESCRIPTION 102

// Review of pending changes: its lines and the button to the history.
#define IDC_REVIEW_LINES 101
#define IDC_REVIEW_HISTORY 102

// History of saved rounds.
#define IDC_HISTORY_LINES 101
