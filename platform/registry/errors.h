// Error codes of the registry functions, from SQLite's and the system's.
#pragma once

#include "platform/win32.h"

struct sqlite3;

namespace platform::registry {

// Maps an SQLite result (primary or extended) to the platform's code:
// busy or locked 170, read-only or refused 5, full 112, out of memory 8,
// damaged file 1015, any other failure 1016.
LONG errorFromSqlite(int rc);
// The same for a result of `db`, with an I/O error's cause where it is
// known: a full disk 112, a write stopped by the file size limit 223.
LONG errorFromSqlite(sqlite3* db, int rc);

// Maps an errno of a file operation: EACCES, EPERM and EROFS 5, ENOSPC
// and EDQUOT 112, EFBIG 223, anything else 1016.
LONG errorFromErrno(int err);

}  // namespace platform::registry
