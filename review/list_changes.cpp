#include "review/list_changes.h"

#include <algorithm>

#include "review/shown_data.h"
#include "review/text_case.h"

namespace {

constexpr const char* kArrow = " \u2192 ";

std::string oldToNew(const PendingChange& c, bool flag) {
    std::string from = c.kind == REGCHANGE_VALUE_ADDED ? "(none)" : shownValue(c.name, c.oldType, c.oldData, flag);
    std::string to = c.kind == REGCHANGE_VALUE_DELETED ? "(none)" : shownValue(c.name, c.newType, c.newData, flag);
    return from + kArrow + to;
}

// One part of what lies below an entry, as alike for the entry removed and
// the one added when both hold the same.
std::string contentPart(const PendingChange& c, std::string_view below) {
    std::string part = folded(below) + '\0';
    if (!valueChange(c)) return part;
    const bool added = c.kind == REGCHANGE_VALUE_ADDED;
    return part + folded(c.name) + '\0' + std::to_string(added ? c.newType : c.oldType) + '\0' +
        (added ? c.newData : c.oldData);
}

bool isEntryKey(const ListWords& words, std::string_view name) {
    for (const char* key : words.store().entryKeys())
        if (sameText(key, name)) return true;
    return false;
}

// ", with the values Email and Phone the editor does not show"
std::string unknownSuffix(const std::vector<std::string>& values, const std::vector<std::string>& keys) {
    if (values.empty() && keys.empty()) return {};
    std::string s = ", with ";
    if (!values.empty()) s += (values.size() == 1 ? "the value " : "the values ") + joinNames(values, SIZE_MAX);
    if (!values.empty() && !keys.empty()) s += " and ";
    if (!keys.empty()) s += (keys.size() == 1 ? "the key " : "the keys ") + joinNames(keys, SIZE_MAX);
    return s + " the editor does not show";
}

std::string entryHead(const ListWords& words, std::string_view name) {
    return std::string(words.word) + ": " + std::string(name);
}

}  // namespace

ListChanges::List& ListChanges::listOf(const ChangePlace& p) {
    return lists_[static_cast<size_t>(p.list - reviewLists().data())];
}

ListChanges::Entry& ListChanges::entryOf(List& list, std::string_view name) {
    auto [at, made] = list.byName.try_emplace(folded(name), list.entries.size());
    if (made) {
        list.entries.emplace_back();
        list.entries.back().name = name;
    }
    return list.entries[at->second];
}

void ListChanges::mark(const PendingChange& c, const ChangePlace& p) {
    if (p.entry.empty() || !p.below.empty() || valueChange(c)) return;
    Entry& e = entryOf(listOf(p), p.entry);
    if (c.kind == REGCHANGE_KEY_ADDED) e.added = true;
    if (c.kind == REGCHANGE_KEY_DELETED) e.deleted = true;
    if (c.kind == REGCHANGE_KEY_RENAMED) e.recased = c.name;
}

void ListChanges::take(const PendingChange& c, const ChangePlace& p) {
    List& list = listOf(p);
    const ListWords& words = *p.list;
    if (p.entry.empty()) {
        if (c.kind == REGCHANGE_KEY_DELETED)
            list.keyLines.push_back(std::string(words.word) + ": the list's key removed");
        if (!valueChange(c)) return;
        std::string line = std::string(words.word) + ": \"" + c.name + "\"" + " " + oldToNew(c, false);
        if (sameText(c.name, words.store().desc().countName)) list.countLine = line;
        else list.keyLines.push_back(line);
        return;
    }
    Entry& e = entryOf(list, p.entry);
    if (e.added || e.deleted) {
        e.content.push_back(contentPart(c, p.below));
        if (!e.deleted) return;
        if (p.below.empty() && valueChange(c) && !valueWord(words, c.name)) e.unknownValues.push_back(c.name);
        if (!p.below.empty() && !valueChange(c) && afterFirst(p.below).empty() && !isEntryKey(words, p.below))
            e.unknownKeys.push_back(std::string(p.below));
        return;
    }
    if (p.below.empty()) takeEntryValue(c, p, e);
    else takeBelowEntry(c, p, e);
}

void ListChanges::takeEntryValue(const PendingChange& c, const ChangePlace& p, Entry& e) {
    if (!valueChange(c)) return;  // the entry's own key: marked already
    const ValueWord* w = valueWord(*p.list, c.name);
    std::string head = entryHead(*p.list, p.entry) + " ";
    if (!w) {
        e.valueLines.push_back(head + "\"" + c.name + "\" " + oldToNew(c, false));
        return;
    }
    std::string line = head + w->word + " " + oldToNew(c, w->flag);
    if (p.list->kind == ListKind::groups) e.memberCount = line;  // said by the members, when they changed
    else e.valueLines.push_back(line);
}

void ListChanges::takeBelowEntry(const PendingChange& c, const ChangePlace& p, Entry& e) {
    const std::string head = entryHead(*p.list, p.entry) + " ";
    if (isEntryKey(*p.list, firstName(p.below))) {
        std::string_view member = firstName(afterFirst(p.below));
        if (member.empty() || !afterFirst(afterFirst(p.below)).empty()) return;
        if (c.kind == REGCHANGE_KEY_ADDED) e.joined.emplace_back(member);
        if (c.kind == REGCHANGE_KEY_DELETED) e.left.emplace_back(member);
        return;
    }
    if (valueChange(c)) {
        e.valueLines.push_back(head + "\"" + std::string(p.below) + "\\" + c.name + "\" " + oldToNew(c, false));
        return;
    }
    const char* what = c.kind == REGCHANGE_KEY_ADDED ? " added"
        : c.kind == REGCHANGE_KEY_DELETED            ? " removed"
                                                     : nullptr;
    if (what) e.valueLines.push_back(head + "the key " + std::string(p.below) + what);
}

// A removed entry and an added one that hold the same are one renamed.
void ListChanges::pairRenames(List& list) {
    std::unordered_map<std::string, std::vector<size_t>> added;
    auto joinedContent = [](Entry& e) {
        std::sort(e.content.begin(), e.content.end());
        std::string all;
        for (const std::string& part : e.content) all += part + '\n';
        return all;
    };
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].added && !list.entries[i].deleted) added[joinedContent(list.entries[i])].push_back(i);
    for (Entry& e : list.entries) {
        if (!e.deleted || e.added) continue;
        auto it = added.find(joinedContent(e));
        if (it == added.end() || it->second.empty()) continue;
        e.renamedTo = static_cast<long>(it->second.front());
        list.entries[it->second.front()].renamedFrom = true;
        it->second.erase(it->second.begin());
    }
}

void ListChanges::write(const ListWords& words, List& list, std::vector<std::string>& out) {
    bool addsOrRemoves = false;
    for (const Entry& e : list.entries) {
        const std::string head = entryHead(words, e.name);
        addsOrRemoves = addsOrRemoves || e.added || e.deleted;
        if (e.deleted && e.renamedTo >= 0)
            out.push_back(head + " renamed " + list.entries[static_cast<size_t>(e.renamedTo)].name);
        else if (e.deleted) out.push_back(head + " removed" + unknownSuffix(e.unknownValues, e.unknownKeys));
        else if (e.added && !e.renamedFrom) out.push_back(head + " added");
        if (!e.recased.empty()) out.push_back(head + " renamed " + e.recased);
        out.insert(out.end(), e.valueLines.begin(), e.valueLines.end());
        if (!e.joined.empty()) out.push_back(head + ": " + joinNames(e.joined) + " added to members");
        if (!e.left.empty()) out.push_back(head + ": " + joinNames(e.left) + " removed from members");
        if (e.joined.empty() && e.left.empty() && !e.memberCount.empty()) out.push_back(e.memberCount);
    }
    out.insert(out.end(), list.keyLines.begin(), list.keyLines.end());
    // The count follows the entries added and removed: not news then.
    if (!addsOrRemoves && !list.countLine.empty()) out.push_back(list.countLine);
}

void ListChanges::lines(PageLines& out) {
    for (size_t i = 0; i < lists_.size(); ++i) {
        const ListWords& words = reviewLists()[i];
        pairRenames(lists_[i]);
        write(words, lists_[i], out[static_cast<size_t>(words.page)]);
    }
}
