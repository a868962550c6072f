#include "platform/registry/handle_table.h"

#include <unordered_map>

namespace platform::registry {

namespace {

struct Table {
    std::unordered_map<ULONG_PTR, OpenKey> open;
    ULONG_PTR next = 0x1000;
    OpenKey root;
    Table() { root.access = KEY_ALL_ACCESS; }
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

OpenKey* findHandle(HKEY h) {
    Table& t = table();
    if (h == HKEY_LOCAL_MACHINE) return &t.root;
    auto it = t.open.find(reinterpret_cast<ULONG_PTR>(h));
    return it == t.open.end() ? nullptr : &it->second;
}

HKEY addHandle(const OpenKey& key) {
    Table& t = table();
    ULONG_PTR v = t.next;
    t.next += 4;
    t.open.emplace(v, key);
    return reinterpret_cast<HKEY>(v);
}

bool removeHandle(HKEY h) {
    if (h == HKEY_LOCAL_MACHINE) return true;
    return table().open.erase(reinterpret_cast<ULONG_PTR>(h)) == 1;
}

void clearHandles() {
    Table& t = table();
    t.open.clear();
    t.root = OpenKey{};
    t.root.access = KEY_ALL_ACCESS;
}

void forEachHandle(const std::function<void(OpenKey&)>& fn) {
    for (auto& entry : table().open) fn(entry.second);
}

}  // namespace platform::registry
