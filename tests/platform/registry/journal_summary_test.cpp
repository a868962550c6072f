// The one-line summary of a round, from changes made up in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::summarize;

// Base handed to summarize with each row. Paths below it are printed without it, so a change in K
// + "HTTPd" reads "HTTPd\Port", and a value in the base key itself shows its bare name, as "DNS
// Entry" does.
constexpr const char* kBase = "SOFTWARE\\MELDRIX\\Kelvad";
// Ends in a backslash so that rows can append a key path directly; rows about the base key's own
// values use kBase, which has none.
const std::string K = std::string(kBase) + "\\";

// Both types are REG_SZ even for an added or deleted value, whose missing side is just an empty
// string. Only the kind tells an absent side from an empty one: the deleted "Error Path" still
// expects its old text, shown as "".
Change sz(ChangeKind kind, const std::string& key, const std::string& name, const std::string& before,
          const std::string& after) {
    return {kind, key, name, REG_SZ, before, REG_SZ, after};
}
// The name matters for a rename alone, where it holds the new name: path Users\Alice with name
// alice reads "Users\Alice renamed to alice".
Change key(ChangeKind kind, const std::string& path, const std::string& name = {}) {
    return {kind, path, name, 0, {}, 0, {}};
}

Change changed(const std::string& k, const std::string& n, const std::string& a, const std::string& b) {
    return sz(ChangeKind::valueChanged, k, n, a, b);
}

// The rows go straight to summarize, with no hive opened, and each pins the whole line, separators
// and order included.
TEST(JournalSummary, SumsUpARoundInOneLine) {
    // The length is given because a string built from the literal alone would end at the first
    // zero byte. The four bytes are 30 in little-endian order, which the line must show as a plain
    // number.
    const std::string dword("\x1e\0\0\0", 4);
    const struct {
        const char* what;
        // Order counts, as parts appear where their first change stands: Users is counted ahead of
        // its "Number of Users" value though bob is deleted after it. Names match in any letter
        // case: USERS\carol is counted under Users, and "Listing" deleted as 0 and added as
        // "listing" with 1 becomes one change, under the old spelling.
        std::vector<Change> changes;
        // A total above the list's size means that some changes were not read. In the last row it
        // is 10 with nine changes given: six parts are shown, which leaves 4: the added key, its
        // value, the seventh change and the one not read.
        int64_t total;  // -1: as many as the changes
        // When false, data of a value named Password is replaced by eight asterisks whatever its
        // length, so the mask does not tell how long the text is.
        bool secrets;
        std::string line;
    } cases[] = {
        {"nothing", {}, -1, false, ""},
        {"a value changed, its path below the base",
         {changed(K + "HTTPd", "Port", "80", "8080")},
         -1,
         false,
         "HTTPd\\Port 80 \u2192 8080"},
        {"added and deleted values; text with spaces or empty is quoted",
         {sz(ChangeKind::valueAdded, K + "HTTPd", "Index File Name", "", "main page.html"),
          sz(ChangeKind::valueDeleted, K + "HTTPd", "Error Path", "", "")},
         -1,
         false,
         "HTTPd\\Index File Name (new) \"main page.html\"; HTTPd\\Error Path \"\" (deleted)"},
        {"a path outside the base is shown whole, the default value by name",
         {changed("SOFTWARE\\Other", "", "a", "b"), changed(kBase, "DNS Entry", "", "x.org")},
         -1,
         false,
         "SOFTWARE\\Other\\(default) a \u2192 b; DNS Entry \"\" \u2192 x.org"},
        {"other types briefly; long text clipped whole characters",
         {{ChangeKind::valueChanged, K + "L", "T", REG_DWORD, dword, REG_BINARY, "\x01\x02\x03"},
          {ChangeKind::valueAdded, K + "L", "M", 0, "", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
          {ChangeKind::valueAdded, K + "L", "Q", 0, "", 11, std::string(8, '\1')},
          changed(K + "L", "Long", "x", std::string(23, 'a') + "\u00e9tait")},
         -1,
         false,
         "L\\T 30 \u2192 hex(3 bytes); L\\M (new) [a, b]; L\\Q (new) type 11 (8 bytes); L\\Long x \u2192 " +
             std::string(23, 'a') + "\u2026"},
        {"keys counted per parent, what lies below them taken in with them",
         {key(ChangeKind::keyAdded, K + "Users\\alice"),
          sz(ChangeKind::valueAdded, K + "Users\\alice", "Password", "", "pw"),
          key(ChangeKind::keyAdded, K + "Users\\alice\\Extra"), changed(K + "Users", "Number of Users", "2", "1"),
          key(ChangeKind::keyDeleted, K + "Users\\bob"),
          sz(ChangeKind::valueDeleted, K + "Users\\bob", "Name", "b", ""),
          key(ChangeKind::keyDeleted, K + "USERS\\carol"), key(ChangeKind::keyDeleted, K + "Groups\\g")},
         -1,
         false,
         "Users: 1 added, 2 removed; Users\\Number of Users 2 \u2192 1; Groups: 1 removed"},
        {"a tree made whole: its lists counted below the base, not the keys it lies in",
         {key(ChangeKind::keyAdded, "SOFTWARE"), key(ChangeKind::keyAdded, kBase),
          sz(ChangeKind::valueAdded, kBase, "DNS Entry", "", "x"), key(ChangeKind::keyAdded, K + "HTTPd"),
          sz(ChangeKind::valueAdded, K + "HTTPd", "Port", "", "80"), key(ChangeKind::keyAdded, K + "Users")},
         -1,
         false,
         "DNS Entry (new) x; " + std::string(kBase) + ": 2 added"},
        {"values a save only moved are no part; one moved and changed is one",
         {sz(ChangeKind::valueDeleted, K + "M\\/", "Scripting", "None", ""),
          sz(ChangeKind::valueDeleted, K + "M\\/", "Listing", "0", ""),
          sz(ChangeKind::valueAdded, K + "M\\/", "Scripting", "", "None"),
          sz(ChangeKind::valueAdded, K + "M\\/", "listing", "", "1")},
         -1,
         false,
         "M\\/\\Listing 0 \u2192 1"},
        {"a key renamed",
         {key(ChangeKind::keyRenamed, K + "Users\\Alice", "alice")},
         -1,
         false,
         "Users\\Alice renamed to alice"},
        {"passwords masked in any letter case",
         {changed(K + "Users\\a", "PASSWORD", "old", "new"),
          sz(ChangeKind::valueAdded, K + "Users\\b", "password", "", "x")},
         -1,
         false,
         "Users\\a\\PASSWORD ******** \u2192 ********; Users\\b\\password (new) ********"},
        {"and shown with secrets",
         {changed(K + "Users\\a", "Password", "old", "new")},
         -1,
         true,
         "Users\\a\\Password old \u2192 new"},
        {"the changes not read are counted",
         {changed(K + "H", "P", "1", "2")},
         40,
         false,
         "H\\P 1 \u2192 2; \u2026 and 39 more"},
        {"none read of many", {}, 7, false, "7 changes"},
        {"past six parts the rest is counted, keys with what lies below them",
         {changed(K + "H", "1", "a", "b"), changed(K + "H", "2", "a", "b"), changed(K + "H", "3", "a", "b"),
          changed(K + "H", "4", "a", "b"), changed(K + "H", "5", "a", "b"), changed(K + "H", "6", "a", "b"),
          key(ChangeKind::keyAdded, K + "MIME\\x"), sz(ChangeKind::valueAdded, K + "MIME\\x", "D", "", "t"),
          changed(K + "H", "7", "a", "b")},
         10,
         false,
         "H\\1 a \u2192 b; H\\2 a \u2192 b; H\\3 a \u2192 b; H\\4 a \u2192 b; H\\5 a \u2192 b; H\\6 a \u2192 b; "
         "\u2026 and 4 more"},
    };
    // A failed EXPECT does not end the loop, so one run reports every row that is wrong, each by
    // its description.
    for (const auto& c : cases) {
        const int64_t total = c.total < 0 ? static_cast<int64_t>(c.changes.size()) : c.total;
        EXPECT_EQ(summarize(c.changes, total, kBase, c.secrets), c.line) << c.what;
    }
}

}  // namespace
