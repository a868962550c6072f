// Looking for a part of a name among a list's items: against a plain look
// at every item, on a list of its own and on a source long enough to be
// searched on several threads; and the copy made anew when the items change.
#include "platform/ui/controls/item_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/text/no_case.h"

namespace {

using platform::ui::ItemList;
using platform::ui::ItemSearch;
using From = ItemSearch::From;

// A source that may be read from several threads: it only reads.
struct Names {
    std::vector<std::string> items;
    ITEMSOURCE source{this, count, text, nullptr, texts};
    static const Names& of(void* c) { return *static_cast<const Names*>(c); }
    static int count(void* c) { return static_cast<int>(of(c).items.size()); }
    static const char* text(void* c, int i, size_t* length) {
        const std::string& s = of(c).items[static_cast<size_t>(i)];
        *length = s.size();
        return s.data();
    }
    static void texts(void* c, int first, int n, ITEMTEXT* out) {
        for (int k = 0; k < n; ++k) out[k].text = text(c, first + k, &out[k].length);
    }
};

bool holds(std::string_view item, std::string_view part) {
    for (size_t i = 0; i + part.size() <= item.size(); ++i)
        if (platform::text::compareNoCase(item.substr(i, part.size()), part) == 0) return true;
    return false;
}

// What a look at every item in turn finds.
ItemSearch::Found model(const ItemList& items, std::string_view part, int sel, From from) {
    std::vector<int> hits;
    for (int i = 0; i < items.count(); ++i)
        if (!part.empty() && holds(items.textAt(i), part)) hits.push_back(i);
    if (hits.empty()) return {};
    const int n = static_cast<int>(hits.size());
    auto at = [&](int k) { return ItemSearch::Found{hits[static_cast<size_t>(k)], k + 1, n}; };
    if (from == From::Previous) {
        for (int k = n - 1; k >= 0; --k)
            if (sel >= 0 && hits[static_cast<size_t>(k)] < sel) return at(k);
        return at(n - 1);
    }
    const int start = from == From::Here ? std::max(sel, 0) : sel + 1;
    for (int k = 0; k < n; ++k)
        if (hits[static_cast<size_t>(k)] >= start) return at(k);
    return at(0);
}

void expectAsModel(ItemSearch& search, const ItemList& items, std::mt19937& random, int rounds) {
    const char* parts[] = {"7", "12", "USER0001", "x", "99", ".ad", "zz", "", "R1", "a.b", "9.ca"};
    for (int r = 0; r < rounds; ++r) {
        const char* part = parts[random() % std::size(parts)];
        const int sel = static_cast<int>(random() % static_cast<unsigned>(items.count() + 1)) - 1;
        for (From from : {From::Here, From::Next, From::Previous}) {
            const ItemSearch::Found want = model(items, part, sel, from), got = search.find(items, part, sel, from);
            ASSERT_EQ(got.item, want.item) << part << " from " << sel << " way " << static_cast<int>(from);
            ASSERT_EQ(got.place, want.place) << part << " from " << sel;
            ASSERT_EQ(got.count, want.count) << part;
        }
    }
}

TEST(ItemSearch, FindsAsALookAtEveryItemDoes) {
    std::mt19937 random(5);
    // A list of its own, read on this thread.
    ItemList own(true);
    for (const char* t : {"Ada", "bob.ca", "user00012", "XR1", "ra.b", "zz top", "x", "USER0001"}) own.add(t);
    ItemSearch search;
    expectAsModel(search, own, random, 200);

    // A source long enough to be read and scanned in pieces on several threads.
    Names names;
    char name[32];
    const char* words[] = {"ad", "ca", "Zed", "b"};
    for (int i = 0; i < 120'000; ++i) {
        std::snprintf(name, sizeof name, "User%06d.%s", i, words[i % 4]);
        names.items.emplace_back(name);
    }
    ItemList shown(true);
    shown.setSource(&names.source);
    search.prepare(shown);  // copied in the background meanwhile
    expectAsModel(search, shown, random, 12);

    // The owner changes its items and says so: the next find sees the change,
    // whether the copy was begun beforehand or not.
    names.items[100'000] = "the only one";
    shown.reread();
    search.prepare(shown);
    EXPECT_EQ(search.find(shown, "only", -1, From::Here).item, 100'000);
    names.items[100'000] = "The Only One";
    names.items[100'001] = "and another only";
    shown.reread();
    const ItemSearch::Found f = search.find(shown, "ONLY", 5, From::Next);
    EXPECT_EQ(f.item, 100'000);
    EXPECT_EQ(f.count, 2);
}

}  // namespace
