#include "platform/registry/handle_table.h"

#include <memory>

namespace platform::registry {

namespace {

// A handle's value names its slot and how many times the slot was taken
// before: a slot is used again, its handle values never are (a slot would
// have to be taken 2^36 times over).
constexpr ULONG_PTR kFirst = 0x1000;  // below it: no handle of ours
constexpr int kSlotBits = 24;
constexpr ULONG_PTR kSlotMask = (ULONG_PTR(1) << kSlotBits) - 1;

struct Slot {
    OpenKey key;
    ULONG_PTR generation = 0;
    bool open = false;
};

// The slots in chunks of a fixed size, which stay where they are as the
// table grows: a slot is found by two indexings, as a loader's every call
// finds its handle's.
constexpr int kChunkBits = 8;
constexpr uint32_t kChunk = 1u << kChunkBits;

struct Table {
    std::vector<std::unique_ptr<Slot[]>> chunks;
    uint32_t size = 0;  // slots taken at least once
    std::vector<uint32_t> free;
    OpenKey root;
    Table() { root.access = KEY_ALL_ACCESS; }
    Slot& operator[](uint32_t i) { return chunks[i >> kChunkBits][i & (kChunk - 1)]; }
    uint32_t grow() {
        if (size % kChunk == 0) chunks.push_back(std::make_unique<Slot[]>(kChunk));
        return size++;
    }
};

// Made before main and never destroyed, so that every call finds it
// without a check, a handle closed as the program ends too.
Table& theTable = *new Table;
Table& table() { return theTable; }

// The slot an open handle names; kNoSlot for anything else.
constexpr uint32_t kNoSlot = UINT32_MAX;
uint32_t slotOf(HKEY h) {
    const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    if (v < kFirst || (v - kFirst) % 4 != 0) return kNoSlot;
    const ULONG_PTR n = (v - kFirst) / 4;
    Table& t = table();
    const ULONG_PTR i = n & kSlotMask;
    if (i >= t.size) return kNoSlot;
    const Slot& s = t[static_cast<uint32_t>(i)];
    return s.open && s.generation == n >> kSlotBits ? static_cast<uint32_t>(i) : kNoSlot;
}

// Closes slot `i`; its next handle value differs from every one before.
void release(uint32_t i) {
    Table& t = table();
    Slot& s = t[i];
    s.open = false;
    ++s.generation;
    s.key.reset();
    t.free.push_back(i);
}

}  // namespace

OpenKey* findHandle(HKEY h) {
    if (h == HKEY_LOCAL_MACHINE) return &table().root;
    const uint32_t i = slotOf(h);
    return i == kNoSlot ? nullptr : &table()[i].key;
}

void OpenKey::reset() {
    id = kRootId;
    depth = 0;
    access = 0;
    checked = Stamp{};
    everChecked = false;
    listed = false;
    listedAt = Stamp{};
    if (names.capacity()) std::vector<std::string>().swap(names);
    if (ids.capacity()) std::vector<KeyId>().swap(ids);
    image.reset();
    first = Placed{};
    count = 0;
    where = Placed{};
    lastEnumerated = SIZE_MAX;
    valuesListed = false;
    valuesAt = Stamp{};
    if (values.capacity()) std::vector<Value>().swap(values);
}

HKEY addHandle(OpenKey*& key) {
    Table& t = table();
    uint32_t i;
    if (!t.free.empty()) {
        i = t.free.back();
        t.free.pop_back();
    } else {
        if (t.size > kSlotMask) return nullptr;
        i = t.grow();
    }
    Slot& s = t[i];
    key = &s.key;
    s.open = true;
    return reinterpret_cast<HKEY>(kFirst + 4 * ((s.generation << kSlotBits) | i));
}

bool removeHandle(HKEY h) {
    if (h == HKEY_LOCAL_MACHINE) return true;
    const uint32_t i = slotOf(h);
    if (i == kNoSlot) return false;
    release(i);
    return true;
}

void clearHandles() {
    Table& t = table();
    // The generations stay: a handle from before stays invalid.
    for (uint32_t i = 0; i < t.size; ++i)
        if (t[i].open) release(i);
    t.root = OpenKey{};
    t.root.access = KEY_ALL_ACCESS;
}

void forEachHandle(const std::function<void(OpenKey&)>& fn) {
    Table& t = table();
    for (uint32_t i = 0; i < t.size; ++i)
        if (t[i].open) fn(t[i].key);
}

}  // namespace platform::registry
