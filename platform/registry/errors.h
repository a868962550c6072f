// Error codes of the registry functions, from SQLite's and the system's.
#pragma once

#include "platform/win32.h"

namespace platform::registry {

// Maps an SQLite result (primary or extended) to the platform's code:
// busy or locked 170, read-only or refused 5, full 112, out of memory 8,
// damaged file 1015, any other failure 1016.
LONG errorFromSqlite(int rc);

// Maps an errno of a file operation: EACCES, EPERM and EROFS 5, ENOSPC 112,
// anything else 1016.
LONG errorFromErrno(int err);

}  // namespace platform::registry
