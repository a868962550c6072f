// The item list shared by list boxes and combo boxes: sorted places, ties,
// finding by prefix and whole text, and its blocks at sizes that split them.
#include "platform/ui/controls/item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/text.h"

using platform::ui::ItemList;

namespace {

std::vector<std::string> texts(const ItemList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.count(); ++i) out.emplace_back(l.textAt(i));
    return out;
}

std::string show(const std::vector<std::string>& v) {
    std::string s;
    for (auto& t : v) s += "[" + t + "]";
    return s;
}

TEST(ItemList, AddPutsEachItemInItsPlaceAfterItsEquals) {
    struct Case {
        bool sorted;
        std::vector<std::string> adds;
        std::vector<int> positions;  // returned by each add
        std::vector<std::string> order;
    } cases[] = {
        {true, {"b", "a", "c"}, {0, 0, 2}, {"a", "b", "c"}},
        // Equal ignoring case: in the order added, each new one after its equals.
        {true, {"beta", "Alpha", "BETA", "alpha", "Beta"}, {0, 0, 2, 1, 4}, {"Alpha", "alpha", "beta", "BETA", "Beta"}},
        // A prefix sorts before the longer texts it begins.
        {true, {"ab", "a", "abc", "A"}, {0, 0, 2, 1}, {"a", "A", "ab", "abc"}},
        // Only ASCII letters fold: '_' (0x5F) lies between upper and lower case.
        {true, {"a", "_", "B"}, {0, 0, 2}, {"_", "a", "B"}},
        {false, {"b", "a", "B"}, {0, 1, 2}, {"b", "a", "B"}},
    };
    for (const Case& c : cases) {
        ItemList l(c.sorted);
        std::vector<int> got;
        for (auto& t : c.adds) got.push_back(l.add(t));
        SCOPED_TRACE((c.sorted ? "sorted " : "unsorted ") + show(c.adds));
        EXPECT_EQ(got, c.positions);
        EXPECT_EQ(texts(l), c.order);
    }
}

// The same answers from a sorted list, searched by halves, and from an
// unsorted one holding the same items in the same order, searched in turn.
TEST(ItemList, FindByPrefixOrWholeTextFromAfterTheStartWrappingAround) {
    const std::vector<std::string> items = {"Apple", "apricot", "Banana", "banana split", "Cherry", "cherry"};
    struct Case {
        int start;
        const char* text;
        bool exact;
        int found;
    } cases[] = {
        {-1, "ap", false, 0},       {0, "AP", false, 1},
        {1, "ap", false, 0},  // past the last match: around to the first
        {5, "a", false, 0},   // from the last item: around to the top
        {2, "banana", false, 3},    {-1, "BANANA", true, 2},
        {2, "banana", true, 2},  // the only one, found again after going around
        {-1, "cherry", true, 4},    {4, "cherry", true, 5},
        {5, "CHERRY", true, 4},     {99, "b", false, 2},  // a start out of range searches from the top
        {-7, "b", false, 2},        {-1, "", false, 0},
        {3, "", false, 4},          {-1, "apple pie", false, -1},
        {-1, "banana s", true, -1}, {-1, "z", false, -1},
        {-1, "0", false, -1},
    };
    ItemList sorted(true), unsorted(false);
    for (auto& t : items) sorted.add(t), unsorted.add(t);
    ASSERT_EQ(texts(sorted), items);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("find(") + std::to_string(c.start) + ", \"" + c.text + "\", " +
                     (c.exact ? "exact" : "prefix") + ")");
        EXPECT_EQ(sorted.find(c.start, c.text, c.exact), c.found);
        EXPECT_EQ(unsorted.find(c.start, c.text, c.exact), c.found);
    }
    EXPECT_EQ(ItemList(true).find(-1, "a", false), -1);
}

TEST(ItemList, InsertRemoveAndTheirErrors) {
    ItemList l(true);
    l.add("b");
    l.add("d");
    EXPECT_EQ(l.insert(-1, "a"), 2);  // at the end, sorted or not
    EXPECT_EQ(l.insert(1, "c"), 1);
    EXPECT_EQ(l.insert(5, "x"), -1);
    EXPECT_EQ(l.insert(-2, "x"), -1);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"b", "c", "d", "a"}));
    // Out of order now: finding must not trust the order any more.
    EXPECT_EQ(l.find(-1, "a", true), 3);
    EXPECT_EQ(l.find(-1, "B", false), 0);
    EXPECT_EQ(l.remove(4), -1);
    EXPECT_EQ(l.remove(-1), -1);
    EXPECT_EQ(l.remove(3), 3);
    EXPECT_EQ(l.remove(0), 2);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"c", "d"}));
    l.setDataAt(1, -5);
    EXPECT_EQ(l.dataAt(1), -5);
    l.clear();
    EXPECT_EQ(l.count(), 0);
    EXPECT_FALSE(l.valid(0));
}

// Thousands of operations against a plain vector: blocks split, empty
// and renumber without an item going astray or ties losing their order.
TEST(ItemList, StaysTheSameAsAPlainVectorOverManyOperations) {
    for (bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        std::mt19937 rng(7);
        ItemList l(sorted);
        std::vector<std::pair<std::string, LPARAM>> model;
        LPARAM serial = 0;
        for (int step = 0; step < 6000; ++step) {
            int what = static_cast<int>(rng() % 10);
            std::string t =
                std::string(1, static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 5)) + std::to_string(rng() % 40);
            if (what < 6) {
                int at = l.add(t);
                l.setDataAt(at, ++serial);
                size_t place = model.size();
                if (sorted) {
                    auto it = std::upper_bound(model.begin(), model.end(), t, [](const std::string& a, const auto& b) {
                        return platform::ui::compareNoCase(a, b.first) < 0;
                    });
                    place = static_cast<size_t>(it - model.begin());
                }
                ASSERT_EQ(at, static_cast<int>(place)) << "step " << step;
                model.insert(model.begin() + static_cast<std::ptrdiff_t>(place), {t, serial});
            } else if (what < 9 && !model.empty()) {
                int at = static_cast<int>(rng() % model.size());
                ASSERT_EQ(l.remove(at), static_cast<int>(model.size()) - 1) << "step " << step;
                model.erase(model.begin() + at);
            } else if (!sorted) {
                int at = static_cast<int>(rng() % (model.size() + 1));
                ASSERT_EQ(l.insert(at, t), at);
                l.setDataAt(at, ++serial);
                model.insert(model.begin() + at, {t, serial});
            }
        }
        ASSERT_EQ(l.count(), static_cast<int>(model.size()));
        ASSERT_GT(l.count(), 1000);
        for (int i = 0; i < l.count(); ++i) {
            ASSERT_EQ(l.textAt(i), model[static_cast<size_t>(i)].first) << "item " << i;
            ASSERT_EQ(l.dataAt(i), model[static_cast<size_t>(i)].second) << "item " << i;
        }
    }
}

// Texts the list hands out, given back to it: each is copied before the
// block it lies in grows or splits.
TEST(ItemList, TakesItsOwnTextsBack) {
    for (bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        ItemList l(sorted);
        std::vector<std::string> model;
        for (int i = 0; i < 300; ++i) {
            std::string t = "name " + std::to_string(i * 7 % 300) + std::string(static_cast<size_t>(i % 5) * 40, '.');
            l.add(t);
            model.push_back(t);
        }
        if (sorted)
            std::stable_sort(model.begin(), model.end(), [](const std::string& a, const std::string& b) {
                return platform::ui::compareNoCase(a, b) < 0;
            });
        ASSERT_EQ(texts(l), model);
        for (int i = 0; i < 600; ++i) {
            int from = i * 13 % l.count();
            std::string copy = model[static_cast<size_t>(from)];
            if (sorted) {
                int at = l.add(l.textAt(from));
                auto it = std::upper_bound(
                    model.begin(), model.end(), copy,
                    [](const std::string& a, const std::string& b) { return platform::ui::compareNoCase(a, b) < 0; });
                ASSERT_EQ(at, it - model.begin());
                model.insert(it, copy);
            } else {
                int at = i * 31 % (l.count() + 1);
                ASSERT_EQ(l.insert(at, l.textAt(from)), at);
                model.insert(model.begin() + at, copy);
            }
        }
        ASSERT_EQ(texts(l), model);
    }
}

}  // namespace

// Runs in order landing in the middle of a long list, as when a second
// sorted list is merged into a first: each add goes just after the one
// before it, blocks fill and split at the run's end. Runs going down land
// at the start of a block each time.
TEST(ItemList, RunsInOrderIntoTheMiddleKeepEveryItemInPlace) {
    struct Case {
        const char* name;
        int first, second;  // counts of the two runs
        bool secondDescending;
    } cases[] = {
        {"a long run into a long list", 3000, 3000, false},
        {"a long run going down", 3000, 3000, true},
        {"a short run between", 1000, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList l(true);
        std::vector<std::string> model;
        auto add = [&](const std::string& t) {
            auto it = std::upper_bound(model.begin(), model.end(), t, [](const std::string& a, const std::string& b) {
                return platform::ui::compareNoCase(a, b) < 0;
            });
            int place = static_cast<int>(it - model.begin());
            ASSERT_EQ(l.add(t), place) << t;
            model.insert(it, t);
        };
        char name[32];
        for (int i = 0; i < c.first; ++i) {
            std::snprintf(name, sizeof name, "user%06d", i * 2);
            add(name);
        }
        for (int i = 0; i < c.second; ++i) {
            int k = c.secondDescending ? c.second - 1 - i : i;
            std::snprintf(name, sizeof name, "USER%06db", k * 2 % (2 * c.first));
            add(name);
        }
        add("Anyone");
        ASSERT_EQ(texts(l), model);
        EXPECT_EQ(l.find(-1, "user000002B", true), 4);  // after Anyone, user000000, its b, user000002
    }
}
