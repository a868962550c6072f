// What the journal records of a write: the changes of a batch's net
// difference, or of a single write, with the paths of their keys, read from
// the file before the write changes it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/registry/file_view.h"
#include "platform/registry/journal.h"
#include "platform/registry/net_change.h"

namespace platform::registry {

// The paths of keys below HKEY_LOCAL_MACHINE ("" for the root itself), as
// the file holds them, each looked up once in a transaction.
class KeyPaths {
public:
    explicit KeyPaths(FileView& file) : file_(file) {}
    LONG of(KeyId id, std::string& out);
    // A key added in the transaction, which the file does not hold yet.
    void add(KeyId id, KeyId parent, std::string_view name);
    void clear() { known_.clear(); }

private:
    FileView& file_;
    std::unordered_map<KeyId, std::string> known_;
};

// Records `change` before it is applied.
LONG recordNetChange(const NetChange& change, FileView& file, KeyPaths& paths, Journal& journal);
// Records key `top` and everything below it as deleted, before they are.
LONG recordTree(KeyId top, FileView& file, KeyPaths& paths, Journal& journal);

}  // namespace platform::registry
