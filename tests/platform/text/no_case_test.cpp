// Case-blind comparison: which bytes fold, the order it gives, and that the
// order is the one the hive's NOCASE collation stores keys in.
#include "platform/text/no_case.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using platform::text::compareNoCase;
using platform::text::equalsNoCase;
using platform::text::startsWithNoCase;

int sign(int v) { return (v > 0) - (v < 0); }

TEST(NoCase, FoldsTheAsciiLettersAndNothingElse) {
    struct Case {
        std::string a, b;
        int order;  // sign of compareNoCase(a, b)
    } cases[] = {
        {"", "", 0},
        {"HKEY_LOCAL_MACHINE", "hkey_local_machine", 0},
        {"a", "B", -1},
        {"B", "a", 1},
        // Folding is to lower case: '_' (0x5F) and '[' (0x5B) come before
        // every letter, though in bytes they lie after the capitals.
        {"_", "A", -1},
        {"[", "Z", -1},
        {"@", "a", -1},  // 0x40, just before 'A'
        {"`", "A", -1},  // 0x60, just before 'a'
        {"{", "z", 1},   // 0x7B, just after 'z'
        // No byte from 0x80 up folds: É and é (C3 89, C3 A9), Ä and ä stay apart.
        {"\xC3\x89", "\xC3\xA9", -1},
        {"\xC3\x84t", "\xC3\xA4T", -1},
        {"\x80", "z", 1},  // bytes compare unsigned
        {"\xFF", "\x80", 1},
        // The shorter first where the one begins the other.
        {"ab", "ABC", -1},
        {"Abc", "ab", 1},
        // Past the eight-byte steps over equal bytes: a fold in a step,
        // the difference after it; and a difference within the first step.
        {"Registry Key 1", "REGISTRY KEY 2", -1},
        {"abcdefghijklmnopQrst", "ABCDEFGHIJKLMNOPqrst", 0},
        {"abcdefgX", "abcdefgy", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.a + "\" vs \"" + c.b + "\"");
        EXPECT_EQ(sign(compareNoCase(c.a, c.b)), c.order);
        EXPECT_EQ(sign(compareNoCase(c.b, c.a)), -c.order);
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.order == 0);
    }
}

TEST(NoCase, StartsWith) {
    struct Case {
        std::string s, prefix;
        bool starts;
    } cases[] = {
        {"Kelvad", "KEL", true},
        {"Kelvad", "kelvad", true},
        {"Kelvad", "", true},
        {"", "", true},
        {"Kel", "Kelvad", false},
        {"Kelvad", "Kex", false},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.s + "\" starts with \"" + c.prefix + "\"");
        EXPECT_EQ(startsWithNoCase(c.s, c.prefix), c.starts);
    }
}

// The registry lists and finds keys by compareNoCase where SQLite orders
// them by NOCASE: the two must agree on every pair of names. All pairs of
// one or two bytes (no zero byte: names are C strings), and some longer.
TEST(NoCase, AgreesWithTheHivesCollation) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (?1 > ?2 COLLATE NOCASE) - (?1 < ?2 COLLATE NOCASE)", -1, &st, nullptr),
              SQLITE_OK);
    auto collated = [&](const std::string& a, const std::string& b) {
        sqlite3_bind_text(st, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        int r = sqlite3_column_int(st, 0);
        sqlite3_reset(st);
        return r;
    };
    std::vector<std::string> names;
    for (int c = 1; c < 256; ++c) {
        names.emplace_back(1, static_cast<char>(c));
        names.push_back(std::string(1, static_cast<char>(c)) + (c % 2 ? "a" : "B"));
    }
    for (const char* s : {"Software", "SOFTWARE\\Kelvad", "software_", "Soft", "\xC3\x89tat", "\xC3\xA9tat", "z{"})
        names.emplace_back(s);
    int disagreements = 0;
    for (const std::string& a : names)
        for (const std::string& b : names) {
            if (sign(compareNoCase(a, b)) == collated(a, b)) continue;
            if (++disagreements <= 5) ADD_FAILURE() << "\"" << a << "\" vs \"" << b << "\"";
        }
    EXPECT_EQ(disagreements, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
