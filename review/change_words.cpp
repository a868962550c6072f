#include "review/change_words.h"

#include <string>
#include <unordered_set>

#include "pages/registry_error.h"
#include "review/change_place.h"
#include "review/list_changes.h"
#include "review/setting_words.h"
#include "review/shown_data.h"
#include "review/text_case.h"

namespace {

// A key made above the root as the tree was made: nothing of the server's.
bool aboveRoot(std::string_view key) {
    std::string_view root = KELVAD_ROOT;
    return key.size() < root.size() && startsWithText(root, key) && root[key.size()] == '\\';
}

// `key` is `parent` or lies below it.
bool within(std::string_view key, std::string_view parent) {
    if (parent.empty() || !startsWithText(key, parent)) return false;
    return key.size() == parent.size() || key[parent.size()] == '\\';
}

// Changes outside the editor's tree, by their whole path; what lies below
// a key added or removed goes with it.
class Outside {
public:
    void take(const PendingChange& c, std::vector<std::string>& out) {
        if (within(c.key, covered_)) return;
        const std::string path = "HKEY_LOCAL_MACHINE\\" + c.key;
        if (valueChange(c)) out.push_back(path + " \"" + c.name + "\": " + values(c));
        else if (c.kind == REGCHANGE_KEY_RENAMED) out.push_back(path + " renamed " + c.name);
        else if (!aboveRoot(c.key)) {
            out.push_back(path + (c.kind == REGCHANGE_KEY_ADDED ? " added" : " removed"));
            covered_ = c.key;
        }
    }

private:
    static std::string values(const PendingChange& c) {
        std::string from = c.kind == REGCHANGE_VALUE_ADDED ? "(none)" : shownValue(c.name, c.oldType, c.oldData, false);
        std::string to = c.kind == REGCHANGE_VALUE_DELETED ? "(none)" : shownValue(c.name, c.newType, c.newData, false);
        return from + " \u2192 " + to;
    }

    std::string covered_;
};

}  // namespace

PageLines wordChanges(const std::vector<PendingChange>& changes) {
    std::vector<ChangePlace> places;
    places.reserve(changes.size());
    std::unordered_set<std::string> settingsChanged;
    ListChanges lists;
    for (const PendingChange& c : changes) {
        places.push_back(placeOf(c.key));
        const ChangePlace& p = places.back();
        if (p.area == Area::settings && valueChange(c)) settingsChanged.insert(valueKey(p.below, c.name));
        if (p.area == Area::list) lists.mark(c, p);
    }
    PageLines out;
    Outside outside;
    for (size_t i = 0; i < changes.size(); ++i) {
        const ChangePlace& p = places[i];
        if (p.area == Area::list) lists.take(changes[i], p);
        else if (p.area == Area::outside) outside.take(changes[i], out[kElsewhere]);
        else if (auto line = settingLine(changes[i], p.below, settingsChanged))
            out[static_cast<size_t>(line->page)].push_back(line->text);
    }
    lists.lines(out);
    return out;
}
