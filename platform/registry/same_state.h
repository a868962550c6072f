// Connections beside the one reading the hive, for a read shared among
// threads: each in a read transaction on the very state of the file that
// the first connection's own transaction reads. Private to the registry.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform::registry {

// `count` connections opened with `uri` (read-only), each in a read
// transaction, and the first connection's transaction begun again by
// `beginFirst` (false when it could not be), all on one state of the file.
// None at all when that cannot be made sure of: the caller then reads on
// the first connection alone. A null `beginFirst` says the first holds the
// write lock and has written nothing, which keeps every other writer out.
std::vector<sqlite3*> sameStateReaders(const std::string& uri, size_t count, const std::function<bool()>& beginFirst);

// Ends their transactions and closes them; `readers` is left empty.
void closeReaders(std::vector<sqlite3*>& readers);

}  // namespace platform::registry
