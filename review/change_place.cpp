#include "review/change_place.h"

#include "pages/registry_error.h"
#include "review/text_case.h"

namespace {

constexpr std::string_view kRoot = KELVAD_ROOT;

// The path below the root, or false when `key` does not lie there.
bool belowRoot(std::string_view key, std::string_view& below) {
    if (!startsWithText(key, kRoot)) return false;
    if (key.size() == kRoot.size()) {
        below = {};
        return true;
    }
    if (key[kRoot.size()] != '\\') return false;
    below = key.substr(kRoot.size() + 1);
    return true;
}

const ListWords* listNamed(std::string_view name) {
    for (const ListWords& l : reviewLists())
        if (sameText(l.store().desc().key, name)) return &l;
    return nullptr;
}

}  // namespace

std::string_view firstName(std::string_view path) { return path.substr(0, path.find('\\')); }

std::string_view afterFirst(std::string_view path) {
    size_t at = path.find('\\');
    return at == std::string_view::npos ? std::string_view() : path.substr(at + 1);
}

ChangePlace placeOf(std::string_view key) {
    ChangePlace p;
    if (!belowRoot(key, p.below)) return p;
    p.list = listNamed(firstName(p.below));
    if (!p.list) {
        p.area = Area::settings;
        return p;
    }
    p.area = Area::list;
    std::string_view rest = afterFirst(p.below);
    p.entry = firstName(rest);
    p.below = afterFirst(rest);
    return p;
}
