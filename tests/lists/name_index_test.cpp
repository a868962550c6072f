// The lists' name indexes and the editors' views of them, against what a
// sorted list of its own (the platform's ItemList) holds after the adds and
// deletes that filled the lists before: the same items in the same order,
// through inserts, renames, removals, hidden names and names put back.
#include "lists/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lists/name_view.h"
#include "platform/text/no_case.h"
#include "platform/ui/controls/item_list.h"

namespace {

using platform::text::compareNoCase;
using Table = std::vector<std::string>;

const char* nameIn(const void* table, size_t i) { return (*static_cast<const Table*>(table))[i].c_str(); }

int sign(int n) { return (n > 0) - (n < 0); }

// Names alike but for letter case, bytes around the letters, one a prefix
// of another, and bytes from 0x80 up, which are never folded.
const std::vector<std::string> kNames = {"a", "A", "ab", "aB", "AB", "b", "B",        "ba",    "_",
                                         "Z", "z", "[",  "@",  "",   "é", "\xc3\x89", "a\xff", "zz"};

// The controls halve with the platform's comparison: the index must sort
// exactly as it does.
TEST(NameOrder, IsTheOrderOfTheSortedLists) {
    for (const std::string& a : kNames)
        for (const std::string& b : kNames)
            EXPECT_EQ(sign(nameOrder(a, b)), sign(compareNoCase(a, b))) << "\"" << a << "\" and \"" << b << "\"";
}

// Records in the order a sorted list adds them: after the names equal to
// theirs. A plain look at each, to hold the index to.
struct Model {
    const Table& table;
    std::vector<size_t> order;

    void add(size_t record) {
        size_t at = 0;
        while (at < order.size() && compareNoCase(table[order[at]], table[record]) <= 0) ++at;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), record);
    }
    void drop(size_t record) { order.erase(std::find(order.begin(), order.end(), record)); }
};

std::vector<size_t> records(const NameIndex& index) {
    std::vector<size_t> out;
    for (size_t k = 0; k < index.size(); ++k) out.push_back(index.recordAt(k));
    return out;
}

// Made from a table out of order, then changed as the list pages change it:
// a new record named, a record renamed, a record taken out of the table.
TEST(NameIndex, StaysInTheOrderOfASortedListThroughEveryChange) {
    std::mt19937 random(7);
    auto any = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    Table table;
    for (int i = 0; i < 60; ++i) table.push_back(kNames[any(kNames.size())]);
    NameIndex index(nameIn, &table);
    Model model{table, {}};
    for (size_t i = 0; i < table.size(); ++i) {
        index.push(i);
        model.add(i);
    }
    index.order();
    ASSERT_EQ(records(index), model.order) << "made: sorted, equal names in table order";

    for (int step = 0; step < 1500; ++step) {
        const size_t record = any(table.size());
        switch (any(3)) {
            case 0: {  // a new record, named
                table.push_back(kNames[any(kNames.size())]);
                const size_t at = index.insert(table.size() - 1);
                model.add(table.size() - 1);
                EXPECT_EQ(model.order[at], table.size() - 1) << "where it went";
                break;
            }
            case 1: {  // renamed: its place taken before, the name then changed
                const size_t k = index.place(record);
                ASSERT_NE(k, NameIndex::kNone);
                EXPECT_EQ(model.order[k], record);
                table[record] = kNames[any(kNames.size())];
                index.eraseAt(k);
                index.insert(record);
                model.drop(record);
                model.add(record);
                break;
            }
            default: {  // taken out of the table: the records after it move up
                if (table.size() < 10) break;
                index.eraseAt(index.place(record));
                table.erase(table.begin() + static_cast<std::ptrdiff_t>(record));
                index.erased(record);
                model.drop(record);
                for (size_t& r : model.order) r -= r > record;
            }
        }
        ASSERT_EQ(records(index), model.order) << "after step " << step;
    }
    for (const std::string& name : kNames) {
        size_t before = 0, notAfter = 0;
        for (size_t r : model.order) {
            before += compareNoCase(table[r], name) < 0;
            notAfter += compareNoCase(table[r], name) <= 0;
        }
        EXPECT_EQ(index.lowerBound(name), before) << name;
        EXPECT_EQ(index.upperBound(name), notAfter) << name;
    }
    table.push_back("not in the index");
    EXPECT_EQ(index.place(table.size() - 1), NameIndex::kNone);
}

// The lists the editors filled: every user, then every live group, then
// names of their own, each added at its sorted place; items taken out and
// names put back. The view must show what that list showed, item by item.
TEST(NameView, ShowsWhatTheSortedListFilledByAddsShowed) {
    for (bool twoIndexes : {false, true}) {
        SCOPED_TRACE(twoIndexes ? "users and groups" : "users alone");
        std::mt19937 random(twoIndexes ? 11 : 13);
        auto any = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
        Table users, groups;
        for (int i = 0; i < 40; ++i) users.push_back(kNames[any(kNames.size())]);
        for (int i = 0; i < (twoIndexes ? 30 : 0); ++i) groups.push_back(kNames[any(kNames.size())]);
        NameIndex userIndex(nameIn, &users), groupIndex(nameIn, &groups);
        platform::ui::ItemList list(true);
        for (auto [table, index] : {std::pair{&users, &userIndex}, std::pair{&groups, &groupIndex}}) {
            for (size_t i = 0; i < table->size(); ++i) {
                index->push(i);
                list.add((*table)[i]);
            }
            index->order();
        }
        NameView view;
        view.show(&userIndex, twoIndexes ? &groupIndex : nullptr);
        auto same = [&](int step) {
            ASSERT_EQ(view.count(), list.count()) << "after step " << step;
            for (int i = 0; i < list.count(); ++i) ASSERT_EQ(view.text(i), list.textAt(i)) << "item " << i;
            // Read in one walk from each item on, to the end.
            std::vector<ITEMTEXT> walked(static_cast<size_t>(list.count()));
            for (int first = 0; first < list.count(); ++first) {
                const int n = list.count() - first;
                view.texts(static_cast<size_t>(first), static_cast<size_t>(n), walked.data());
                for (int k = 0; k < n; ++k)
                    ASSERT_EQ(
                        std::string_view(walked[static_cast<size_t>(k)].text, walked[static_cast<size_t>(k)].length),
                        list.textAt(first + k))
                        << "item " << first + k << " read from " << first;
            }
            for (const std::string& name : kNames) {
                int before = 0;
                for (int i = 0; i < list.count(); ++i) before += compareNoCase(list.textAt(i), name) < 0;
                ASSERT_EQ(view.lowerBound(name), before) << name;
            }
        };
        same(-1);
        for (int step = 0; step < 300; ++step) {
            if (any(2) == 0 && list.count() > 0) {
                const int i = static_cast<int>(any(static_cast<size_t>(list.count())));
                view.remove(i);
                list.remove(i);
            } else {
                const std::string& name = kNames[any(kNames.size())];
                EXPECT_EQ(view.add(name), list.add(name)) << "where " << name << " went";
            }
            same(step);
        }
        // Its source gives the items as the view does.
        const ITEMSOURCE* source = view.source();
        ASSERT_EQ(source->count(source->context), view.count());
        for (int i = 0; i < view.count(); ++i) {
            size_t length = 0;
            const char* text = source->text(source->context, i, &length);
            EXPECT_EQ(std::string_view(text, length), view.text(i));
        }
        EXPECT_EQ(source->lowerBound(source->context, "b", 1), view.lowerBound("b"));
    }
}

}  // namespace
