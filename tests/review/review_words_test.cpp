// The review's words for synthetic changes, as the sheet would hand them:
// each case a few changes and the lines they must give, under their pages.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lists/list_store.h"
#include "resources/kelvad_ids.h"
#include "review/change_words.h"
#include "review/list_words.h"
#include "review/pending_review.h"
#include "review/review_text.h"
#include "review/wrapped_lines.h"
#include "settings/field_labels.h"
#include "settings/settings_pages.h"

namespace {

// Written without the hive, as the changes carry their keys; the review puts HKEY_LOCAL_MACHINE in
// front when it shows a whole path.
const std::string kRoot = "SOFTWARE\\MELDRIX\\Kelvad";

// A key below the root, or a whole path when it is one.
std::string pathOf(const std::string& key) {
    // "HTTPd" becomes SOFTWARE\MELDRIX\Kelvad\HTTPd and "" the root itself, while "SOFTWARE\Other"
    // stays as it is. A key below the root therefore cannot be given here if its name begins with
    // SOFTWARE.
    if (key.rfind("SOFTWARE", 0) == 0) return key;
    return key.empty() ? kRoot : kRoot + "\\" + key;
}

// Common base of the three builders below, which differ in the kind and in which side of the data
// is left empty.
PendingChange value(DWORD kind, const std::string& key, const std::string& name, const std::string& from,
                    const std::string& to) {
    PendingChange c;
    c.kind = kind;
    c.key = pathOf(key);
    c.name = name;
    // Both sides are marked as strings even when a value is added or deleted; the side that does
    // not exist is told by the kind and holds empty data.
    c.oldType = c.newType = REG_SZ;
    c.oldData = from;
    c.newData = to;
    return c;
}
// Takes the old data before the new; both are plain strings, so swapped arguments would compile
// and only turn the arrow's sides around.
PendingChange changed(const std::string& key, const std::string& name, const std::string& from, const std::string& to) {
    return value(REGCHANGE_VALUE_CHANGED, key, name, from, to);
}
// The empty old side is worded as "(none)": adding DNS Entry with www reads "(none) → www".
PendingChange added(const std::string& key, const std::string& name, const std::string& to) {
    return value(REGCHANGE_VALUE_ADDED, key, name, "", to);
}
PendingChange gone(const std::string& key, const std::string& name, const std::string& from) {
    return value(REGCHANGE_VALUE_DELETED, key, name, from, "");
}
// The name matters for a rename, where the key holds the old path and the name the new last part:
// Users\Bob with "bob" gives "Bob renamed bob".
PendingChange keyChange(DWORD kind, const std::string& key, const std::string& name = "") {
    PendingChange c;
    c.kind = kind;
    c.key = pathOf(key);
    c.name = name;
    return c;
}
// Stands for the key alone. A case lists the values and keys below it as changes of their own,
// next to this one.
PendingChange keyAdded(const std::string& key) { return keyChange(REGCHANGE_KEY_ADDED, key); }
PendingChange keyGone(const std::string& key) { return keyChange(REGCHANGE_KEY_DELETED, key); }

// "Page|line", in the review's order.
std::vector<std::string> worded(const std::vector<PendingChange>& changes) {
    // Flattens the words of all pages into one list, so that a case can compare page, text and
    // order at once.
    std::vector<std::string> out;
    PageLines pages = wordChanges(changes);
    // The index is the page's number, so lines come out in page order and not in the order of the
    // changes: CGI Pipes given before DNS Entry still follows it. Changes outside the tree have a
    // slot too, titled "Elsewhere".
    for (size_t p = 0; p < pages.size(); ++p)
        for (const std::string& line : pages[p])
            out.push_back(std::string(pageTitle(static_cast<int>(p))) + "|" + line);
    return out;
}

// The name only labels a failure; the other two are what goes in and the exact lines that must
// come out.
struct Case {
    const char* name;
    std::vector<PendingChange> changes;
    std::vector<std::string> lines;
};

// Several cases come in pairs that mark where a rule stops. A count is hidden when a user is added
// with it but shown when it changes alone. Processes disappears beside a matching change of Max
// Processes but is quoted by its raw name without one. A removed and an added user with equal
// values make a rename, with different passwords a removal and an addition. When adding a rule,
// give the case where it applies and the nearest one where it does not.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"PortByItsLabel", {changed("HTTPd", "Port", "80", "8080")}, {"HTTP|Port # To Serve From: 80 \u2192 8080"}},
        {"FlagAsOnOffWithItsGroup",
         {changed("Logs\\HTTPd Reference", "Enabled", "0", "1")},
         {"Logging|Enabled (Reference Log): off \u2192 on"}},
        {"FieldOfAnotherPageInTheSameKey",
         {changed("HTTPd", "CGI Pipes", "/a", "/b"), added("", "DNS Entry", "www")},
         {"HTTP|Server DNS Entry: (none) \u2192 www", "CGI|Path For Temporary CGI Pipes: /a \u2192 /b"}},
        {"ValueSavedFromAnotherFieldGoesWithIt",
         {changed("HTTPd", "Processes", "20", "30"), changed("HTTPd", "Max Processes", "20", "30")},
         {"Processes|Maximum Number of Processes: 20 \u2192 30"}},
        {"ValueSavedFromAnotherFieldAlone",
         {changed("HTTPd", "Processes", "20", "30")},
         {"Processes|Processes: \"Processes\" in HTTPd 20 \u2192 30"}},
        {"ValueNoPageShows", {changed("HTTPd", "Foo", "1", "2")}, {"HTTP|HTTP: \"Foo\" in HTTPd 1 \u2192 2"}},
        {"SettingsKeyMadeForItsValues",
         {keyAdded("Logs\\HTTPd Count"), added("Logs\\HTTPd Count", "File Name", "c.log")},
         {"Logging|Log File (Hit Log): (none) \u2192 c.log"}},
        {"UserAddedAloneAndTheCountHidden",
         {changed("Users", "Number of Users", "0", "1"), keyAdded("Users\\alice"),
          added("Users\\alice", "Password", "pw")},
         {"Users|Users: alice added"}},
        {"UserRemovedWithValuesTheEditorDoesNotShow",
         {keyGone("Users\\carol"), gone("Users\\carol", "Password", "pw"), gone("Users\\carol", "Email", "c@x"),
          gone("Users\\carol", "Phone", "1")},
         {"Users|Users: carol removed, with the values Email and Phone the editor does not show"}},
        {"UserRemovedWithOneValueAndAKey",
         {keyGone("Users\\carol"), gone("Users\\carol", "Email", "c@x"), keyGone("Users\\carol\\Notes")},
         {"Users|Users: carol removed, with the value Email and the key Notes the editor does not show"}},
        {"PasswordMaskedBothWays",
         {changed("Users\\bob", "Password", "old", "new")},
         {"Users|Users: bob password ******** \u2192 ********"}},
        {"SameValuesUnderANewNameIsARename",
         {keyGone("Users\\bob"), gone("Users\\bob", "Password", "pw"), keyAdded("Users\\robert"),
          added("Users\\robert", "Password", "pw")},
         {"Users|Users: bob renamed robert"}},
        {"OtherValuesUnderANewNameIsNoRename",
         {keyGone("Users\\bob"), gone("Users\\bob", "Password", "pw"), keyAdded("Users\\robert"),
          added("Users\\robert", "Password", "other")},
         {"Users|Users: bob removed", "Users|Users: robert added"}},
        {"LetterCaseOfAName",
         {keyChange(REGCHANGE_KEY_RENAMED, "Users\\Bob", "bob")},
         {"Users|Users: Bob renamed bob"}},
        {"CountAloneIsShown",
         {changed("Users", "Number of Users", "3", "2")},
         {"Users|Users: \"Number of Users\" 3 \u2192 2"}},
        {"MimeDescription",
         {changed("MIME\\xhtm", "MIME Description", "text/x", "text/y")},
         {"MIME|MIME: xhtm description text/x \u2192 text/y"}},
        {"MappingListingFlag",
         {changed("Directory Mappings\\/docs", "Allow Directory Listings", "0", "1")},
         {"Paths|Paths: /docs listing off \u2192 on"}},
        {"MembersJoinAndLeaveAndTheirCountIsHidden",
         {changed("Groups\\staff", "Number of Members", "2", "2"), keyAdded("Groups\\staff\\Members\\carol"),
          keyAdded("Groups\\staff\\Members\\dave"), keyGone("Groups\\staff\\Members\\bob")},
         {"Groups|Groups: staff: carol and dave added to members", "Groups|Groups: staff: bob removed from members"}},
        {"GroupAddedWithItsMembers",
         {keyAdded("Groups\\staff"), added("Groups\\staff", "Number of Members", "1"),
          keyAdded("Groups\\staff\\Members"), keyAdded("Groups\\staff\\Members\\alice")},
         {"Groups|Groups: staff added"}},
        {"OutsideTheTreeByItsWholePath",
         {keyAdded("SOFTWARE\\Other"), added("SOFTWARE\\Other", "X", "1"), keyAdded("SOFTWARE\\MELDRIX")},
         {"Elsewhere|HKEY_LOCAL_MACHINE\\SOFTWARE\\Other added"}},
    };
    return table;
}

TEST(ReviewWords, EachChangeAsItsPageShowsIt) {
    // Compares whole lists, so a line too many or out of order fails as well as a wrong word.
    // EXPECT lets the remaining cases run after a failure.
    for (const Case& c : cases()) EXPECT_EQ(worded(c.changes), c.lines) << c.name;
}

TEST(ReviewWords, PagesInSheetOrderEachTitledAndNoChangesSaidSo) {
    PageLines changes, warnings;
    // Filled in before HTTP on purpose: the text must still start with HTTP, as the order comes
    // from the page numbers.
    changes[kUsersPage] = {"Users: alice added"};
    changes[kHttpPage] = {"Port # To Serve From: 80 \u2192 8080"};
    warnings[kHttpPage] = {"Warning: w"};
    // Lines stand two spaces under their title, a page's warnings after its changes, and pages
    // with neither get no title.
    EXPECT_EQ(reviewText(changes, warnings),
              (std::vector<std::string>{"HTTP", "  Port # To Serve From: 80 \u2192 8080", "  Warning: w", "Users",
                                        "  Users: alice added"}));
    // Whether there are changes is judged without the warnings, so "No changes." can stand above a
    // page that has only a warning.
    EXPECT_EQ(reviewText(PageLines{}, warnings), (std::vector<std::string>{"No changes.", "HTTP", "  Warning: w"}));
    EXPECT_EQ(reviewText(PageLines{}, PageLines{}), std::vector<std::string>{"No changes."});
    // With false as the second argument the first line must be the failure message. Only its
    // beginning is compared, since the reason after the colon may vary.
    EXPECT_EQ(pendingLines({}, false).front().rfind("The pending changes could not be worked out: ", 0), 0u);
}

// The list cuts what does not fit: a long line goes on below, indented.
TEST(ReviewWords, LongLinesFoldAtSpacesUnderTheirIndent) {
    // At width 12 the first line stops at 11 columns, as the arrow would make it 13. What follows
    // is indented by the line's own 2 spaces plus 4: six spaces, the arrow and /bb again take 11,
    // and cc goes below. The arrow has to count as one column; by its three UTF-8 bytes that
    // second line would be 13 and not fit.
    EXPECT_EQ(wrapLines({"  Paths: /a \u2192 /bb cc", "short"}, 12),
              (std::vector<std::string>{"  Paths: /a", "      \u2192 /bb", "      cc", "short"}));
    // There is no space to fold at, so 8 characters fill the first line and the other 2 follow
    // under the indent of 4.
    EXPECT_EQ(wrapLines({"abcdefghij"}, 8), (std::vector<std::string>{"abcdefgh", "    ij"}))
        << "a word longer than the width is cut where it must";
}

// Returns the whole script as text, or an empty string when the file cannot be opened, which the
// caller must check.
std::string resourceScript() {
    std::ifstream in(KELVAD_SOURCE_DIR "/resources/kelvad.rc");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A label edited in the template but not here would show the old words.
TEST(ReviewWords, EveryLabelIsTheTemplatesAndEveryFieldHasOne) {
    // Searched as plain text, not parsed, so a label counts as found wherever in the script it
    // stands, not only in its own page's template.
    const std::string rc = resourceScript();
    ASSERT_FALSE(rc.empty());
    for (const FieldLabel& l : kFieldLabels) {
        // The opening quote ties the label to the start of a quoted text; with no closing quote,
        // the text in the template may go on after it.
        EXPECT_NE(rc.find("\"" + std::string(l.text)), std::string::npos) << l.text;
        // A group title must match from quote to quote. Without a group, the pointer is null and
        // must not reach std::string; the lone quote searched for instead is present wherever a
        // label was found.
        const std::string group = l.group ? "\"" + std::string(l.group) + "\"" : "\"";
        EXPECT_NE(rc.find(group), std::string::npos) << group;
    }
    // Each field table goes with its page's id because a label is looked up by page and control
    // together. The spans only refer to the tables and copy nothing.
    const std::pair<int, std::span<const PageField>> pages[] = {{IDD_HTTP_PAGE, kHttpFields},
                                                                {IDD_CGI_PAGE, kCgiFields},
                                                                {IDD_PROCESSES_PAGE, kProcessesFields},
                                                                {IDD_LOGGING_PAGE, kLoggingFields}};
    for (const auto& [page, fields] : pages)
        for (const PageField& f : fields) {
            // A field with kNoControl has no control on the page whose label it could take, so it
            // is let through without one.
            const bool labelled = f.id == kNoControl || fieldLabel(page, f.id) != nullptr;
            EXPECT_TRUE(labelled) << f.name;
        }
}

// A value a store reads that had no word would be worded as one the editor
// does not show.
TEST(ReviewWords, EveryValueAListShowsHasAWord) {
    // entryValues gives the names as stored, valueWord the short word shown for each: "Allow
    // Directory Listings" appears as "listing" and "MIME Description" as "description" in the
    // cases above. A null result means the name has no word, so a value newly read by a store
    // needs one in its list's words too.
    for (const ListWords& list : reviewLists())
        for (const char* name : list.store().entryValues()) EXPECT_NE(valueWord(list, name), nullptr) << name;
}

}  // namespace
