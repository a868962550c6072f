// Owners for the registry's open handles, batches and snapshots, so that every
// way out of a command closes what it opened.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "platform/win32.h"

namespace kelvad_reg {

// An open key, closed when the owner goes. HKEY_LOCAL_MACHINE may be held
// too: closing it does nothing.
class KeyHandle {
public:
    KeyHandle() = default;
    explicit KeyHandle(HKEY key) : key_(key) {}
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;
    ~KeyHandle() { reset(); }

    HKEY get() const { return key_; }
    // Closes the key held, if any, and gives the slot for an open call.
    HKEY* receive() {
        reset();
        return &key_;
    }
    // Hands the key over to the caller without closing it.
    HKEY release() {
        HKEY key = key_;
        key_ = nullptr;
        return key;
    }
    // Closes the key held, if any, and holds `key` instead.
    void reset(HKEY key = nullptr) {
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = key;
    }

private:
    HKEY key_ = nullptr;
};

// One batch: started on construction; rolled back on destruction unless
// commit() was called. The registry wants every batch ended, even one whose
// start failed, and this does so.
class Batch {
public:
    Batch() : startStatus_(platform::registry::beginBatch()) {}
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() {
        if (!ended_) platform::registry::rollbackBatch();
    }

    // 0, or why the batch could not start.
    LONG startStatus() const { return startStatus_; }
    // Commits; 0, or the failure for which everything was rolled back.
    LONG commit() {
        ended_ = true;
        return platform::registry::commitBatch();
    }

private:
    LONG startStatus_;
    bool ended_ = false;
};

// One snapshot for reads, ended on destruction when it started.
class Snapshot {
public:
    Snapshot() : startStatus_(platform::registry::beginSnapshot()) {}
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot() {
        if (startStatus_ == ERROR_SUCCESS) platform::registry::endSnapshot();
    }

    LONG startStatus() const { return startStatus_; }

private:
    LONG startStatus_;
};

// Opens the key at `path` below HKEY_LOCAL_MACHINE ("" gives the root itself)
// into `key`. Returns the registry's answer: 0, or 2 when a level is missing.
inline LONG openKey(std::string_view path, REGSAM access, KeyHandle& key) {
    if (path.empty()) {
        key.reset(HKEY_LOCAL_MACHINE);
        return ERROR_SUCCESS;
    }
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, std::string(path).c_str(), 0, access, key.receive());
}

// As openKey, creating the key and its missing levels.
inline LONG createKey(std::string_view path, KeyHandle& key) {
    if (path.empty()) {
        key.reset(HKEY_LOCAL_MACHINE);
        return ERROR_SUCCESS;
    }
    return RegCreateKeyExA(HKEY_LOCAL_MACHINE, std::string(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           key.receive(), nullptr);
}

}  // namespace kelvad_reg
