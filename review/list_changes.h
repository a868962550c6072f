// How the review words the changes of the four lists: an entry added,
// removed or renamed, a value of one changed, a group's members joining or
// leaving. The changes are read twice: first for the entries' own keys
// (mark), which tell what the changes below them are part of, then all of
// them (take); lines() then writes each list's lines under its page.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "review/change_place.h"
#include "review/pending_change.h"
#include "review/review_pages.h"

class ListChanges {
public:
    void mark(const PendingChange& c, const ChangePlace& p);
    void take(const PendingChange& c, const ChangePlace& p);
    void lines(PageLines& out);

private:
    struct Entry {
        std::string name;
        bool added = false, deleted = false;
        std::string recased;                                  // the new letter case of a key renamed so
        std::vector<std::string> content;                     // what lay below an entry added or removed
        std::vector<std::string> unknownValues, unknownKeys;  // of one removed, that the editor does not show
        std::vector<std::string> valueLines;                  // its values changed
        std::vector<std::string> joined, left;                // a group's members
        std::string memberCount;                              // a line for the member count alone
        long renamedTo = -1;                                  // the entry added that a removed one became
        bool renamedFrom = false;                             // an entry added that a removal became
    };
    struct List {
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> byName;  // folded
        std::vector<std::string> keyLines;               // the list key's own values
        std::string countLine;
    };

    List& listOf(const ChangePlace& p);
    Entry& entryOf(List& list, std::string_view name);
    void takeEntryValue(const PendingChange& c, const ChangePlace& p, Entry& e);
    void takeBelowEntry(const PendingChange& c, const ChangePlace& p, Entry& e);
    static void pairRenames(List& list);
    static void write(const ListWords& words, List& list, std::vector<std::string>& out);

    std::array<List, 4> lists_;
};
