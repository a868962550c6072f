#include "platform/registry/handle_table.h"

#include <deque>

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

struct Table {
    std::deque<Slot> slots;  // its elements stay where they are as it grows
    std::vector<uint32_t> free;
    OpenKey root;
    Table() { root.access = KEY_ALL_ACCESS; }
};

Table& table() {
    static Table t;
    return t;
}

// The slot an open handle names; kNoSlot for anything else.
constexpr uint32_t kNoSlot = UINT32_MAX;
uint32_t slotOf(HKEY h) {
    const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
    if (v < kFirst || (v - kFirst) % 4 != 0) return kNoSlot;
    const ULONG_PTR n = (v - kFirst) / 4;
    Table& t = table();
    const ULONG_PTR i = n & kSlotMask;
    if (i >= t.slots.size()) return kNoSlot;
    const Slot& s = t.slots[i];
    return s.open && s.generation == n >> kSlotBits ? static_cast<uint32_t>(i) : kNoSlot;
}

// Closes slot `i`; its next handle value differs from every one before.
void release(uint32_t i) {
    Table& t = table();
    Slot& s = t.slots[i];
    s.open = false;
    ++s.generation;
    s.key.reset();
    t.free.push_back(i);
}

}  // namespace

OpenKey* findHandle(HKEY h) {
    if (h == HKEY_LOCAL_MACHINE) return &table().root;
    const uint32_t i = slotOf(h);
    return i == kNoSlot ? nullptr : &table().slots[i].key;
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
        if (t.slots.size() > kSlotMask) return nullptr;
        i = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[i];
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
    for (uint32_t i = 0; i < t.slots.size(); ++i)
        if (t.slots[i].open) release(i);
    t.root = OpenKey{};
    t.root.access = KEY_ALL_ACCESS;
}

void forEachHandle(const std::function<void(OpenKey&)>& fn) {
    for (Slot& s : table().slots)
        if (s.open) fn(s.key);
}

}  // namespace platform::registry
