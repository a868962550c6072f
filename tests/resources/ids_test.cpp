// The names of resources/kelvad_ids.h against the templates kelvad.rc
// compiles to: every control id of every template is one of the names
// given for that template, every name given for a template stands in it,
// and the header defines no name the table below leaves out. So a page or
// an editor that asks for a control by its name finds it in its template.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"

namespace platform::ui {
namespace {

// Ties a define's spelling to its number. The number is matched against the controls of a
// template, the spelling against the text of the header, so one row of the table serves both kinds
// of check.
struct Name {
    std::string name;
    int id;
};

// The # operator takes the argument as it is written, before macros are replaced, so
// NAMED(IDC_CGI_PIPES) gives the text "IDC_CGI_PIPES" and, beside it, the number the define stands
// for. Wrapped in another macro that passes its argument on, the define would be replaced first
// and the text would be the number.
#define NAMED(id) \
    Name { #id, id }

// One row of the table. The fields are filled by position: PAGE and EDITOR supply the first two,
// so their order here must stay as it is.
struct Template {
    std::string name;    // its IDD_ define
    // For a page this is a number carried in a pointer, not text to read, which is why messages
    // print the name field instead.
    LPCSTR lookup;       // MAKEINTRESOURCE(id) or the template's name
    std::string prefix;  // of its controls' names
    std::vector<Name> controls;
};

// Expands to two initializers with a comma between them, the define's spelling and its lookup
// value, and so fits only at the head of a row.
#define PAGE(id) #id, MAKEINTRESOURCEA(id)
// For a template known by a string: the define itself already is the lookup value and needs no
// MAKEINTRESOURCEA.
#define EDITOR(id) #id, id

// The table three of the tests below share, built on the first call and kept. A new template needs
// a row here, and a new control a NAMED entry in its template's row, or these tests fail.
const std::vector<Template>& templates() {
    static const std::vector<Template> table = {
        {PAGE(IDD_HTTP_PAGE),
         "IDC_HTTP_",
         {NAMED(IDC_HTTP_DNS_ENTRY), NAMED(IDC_HTTP_PORT), NAMED(IDC_HTTP_INDEX_FILE), NAMED(IDC_HTTP_ERROR_PATH)}},
        {PAGE(IDD_CGI_PAGE), "IDC_CGI_", {NAMED(IDC_CGI_PIPES)}},
        {PAGE(IDD_PROCESSES_PAGE),
         "IDC_PROCESSES_",
         {NAMED(IDC_PROCESSES_INITIAL), NAMED(IDC_PROCESSES_MAX), NAMED(IDC_PROCESSES_FREE),
          NAMED(IDC_PROCESSES_COMPACT_PERIOD), NAMED(IDC_PROCESSES_COMPACT_LAZINESS)}},
        {PAGE(IDD_LOGGING_PAGE),
         "IDC_LOG_",
         {NAMED(IDC_LOG_PATH), NAMED(IDC_LOG_GENERAL_ENABLED), NAMED(IDC_LOG_GENERAL_REVERSE_DNS),
          NAMED(IDC_LOG_GENERAL_FILE), NAMED(IDC_LOG_HIT_ENABLED), NAMED(IDC_LOG_HIT_CONNECTIONS),
          NAMED(IDC_LOG_HIT_KB_SENT), NAMED(IDC_LOG_HIT_FILES_SENT), NAMED(IDC_LOG_HIT_FILE),
          NAMED(IDC_LOG_REFERENCE_ENABLED), NAMED(IDC_LOG_REFERENCE_FILE)}},
        {PAGE(IDD_PATHS_PAGE),
         "IDC_PATHS_",
         {NAMED(IDC_PATHS_LIST), NAMED(IDC_PATHS_NEW), NAMED(IDC_PATHS_EDIT), NAMED(IDC_PATHS_DELETE),
          NAMED(IDC_PATHS_LOCAL), NAMED(IDC_PATHS_TYPE), NAMED(IDC_PATHS_LISTING), NAMED(IDC_PATHS_WHO),
          NAMED(IDC_PATHS_WHERE), NAMED(IDC_PATHS_NOTICE)}},
        {EDITOR(IDD_PATH_EDITOR),
         "IDC_PATH_EDITOR_",
         {NAMED(IDC_PATH_EDITOR_LOCAL), NAMED(IDC_PATH_EDITOR_HTTP), NAMED(IDC_PATH_EDITOR_LISTING),
          NAMED(IDC_PATH_EDITOR_NONE), NAMED(IDC_PATH_EDITOR_CGI), NAMED(IDC_PATH_EDITOR_WHO),
          NAMED(IDC_PATH_EDITOR_WHERE), NAMED(IDC_PATH_EDITOR_BROWSE)}},
        {PAGE(IDD_USERS_PAGE),
         "IDC_USERS_",
         {NAMED(IDC_USERS_LIST), NAMED(IDC_USERS_NEW), NAMED(IDC_USERS_EDIT), NAMED(IDC_USERS_DELETE),
          NAMED(IDC_USERS_NOTICE)}},
        {EDITOR(IDD_USER_EDITOR), "IDC_USER_EDITOR_", {NAMED(IDC_USER_EDITOR_NAME), NAMED(IDC_USER_EDITOR_PASSWORD)}},
        {PAGE(IDD_GROUPS_PAGE),
         "IDC_GROUPS_",
         {NAMED(IDC_GROUPS_LIST), NAMED(IDC_GROUPS_NEW), NAMED(IDC_GROUPS_EDIT), NAMED(IDC_GROUPS_DELETE),
          NAMED(IDC_GROUPS_NOTICE)}},
        {EDITOR(IDD_GROUP_EDITOR),
         "IDC_GROUP_EDITOR_",
         {NAMED(IDC_GROUP_EDITOR_USERS), NAMED(IDC_GROUP_EDITOR_MEMBERS), NAMED(IDC_GROUP_EDITOR_ADD),
          NAMED(IDC_GROUP_EDITOR_REMOVE), NAMED(IDC_GROUP_EDITOR_NAME)}},
        {PAGE(IDD_MIME_PAGE),
         "IDC_MIME_",
         {NAMED(IDC_MIME_LIST), NAMED(IDC_MIME_NEW), NAMED(IDC_MIME_EDIT), NAMED(IDC_MIME_DELETE),
          NAMED(IDC_MIME_NOTICE), NAMED(IDC_MIME_DESCRIPTION)}},
        {EDITOR(IDD_MIME_EDITOR),
         "IDC_MIME_EDITOR_",
         {NAMED(IDC_MIME_EDITOR_EXTENSION), NAMED(IDC_MIME_EDITOR_DESCRIPTION)}},
        {EDITOR(IDD_REVIEW), "IDC_REVIEW_", {NAMED(IDC_REVIEW_LINES), NAMED(IDC_REVIEW_HISTORY)}},
        {EDITOR(IDD_HISTORY), "IDC_HISTORY_", {NAMED(IDC_HISTORY_LINES)}},
    };
    return table;
}

// The platform's own ids, which the header leaves to platform/win32.h.
bool platformId(int id) { return id == IDC_STATIC || id == IDOK || id == IDCANCEL; }

// A template has either a name or, when that pointer is null, a number to be reported by.
std::string describe(const DialogTemplate& d) { return d.name ? d.name : std::to_string(d.id); }

// Checks both directions: each row finds a template of its own, and each compiled template is
// found by some row.
TEST(ResourceIds, EveryTemplateIsNamedOnceInTheTable) {
    // Holds addresses, not names, so two defines that lead to the same template collide here
    // however they are spelled.
    std::set<const DialogTemplate*> named;
    for (const Template& t : templates()) {
        const DialogTemplate* d = findDialog(t.lookup);
        ASSERT_NE(d, nullptr) << t.name << " is no template of kelvad.rc";
        EXPECT_TRUE(named.insert(d).second) << t.name << " names a template named already";
    }
    // This works because findDialog answers with a pointer into this same array; a copy would have
    // another address and count as unnamed.
    for (int i = 0; i < moduleResources.dialogCount; ++i) {
        const DialogTemplate& d = moduleResources.dialogs[i];
        EXPECT_TRUE(named.count(&d)) << "template " << describe(d) << " has no IDD_ name";
    }
}

TEST(ResourceIds, EveryControlOfATemplateIsOneOfItsNamesAndEveryNameIsThere) {
    for (const Template& t : templates()) {
        const DialogTemplate* d = findDialog(t.lookup);
        ASSERT_NE(d, nullptr) << t.name;
        // Made anew for each template, since ids need only differ within one: the New buttons of
        // several pages share a number.
        std::map<int, std::string> names;
        for (const Name& n : t.controls) {
            // rfind with position 0 looks only at the start, so this asks whether the name begins
            // with the prefix. IDC_PATH_EDITOR_LOCAL, for one, does not begin with IDC_PATHS_.
            EXPECT_EQ(n.name.rfind(t.prefix, 0), 0u) << n.name << " is named for another template than " << t.name;
            // emplace leaves an existing entry alone, so on a clash the message can still show the
            // name that took the id first.
            EXPECT_TRUE(names.emplace(n.id, n.name).second)
                << t.name << ": " << n.name << " has the id of " << names[n.id];
        }
        std::map<int, int> seen;  // id -> controls with it
        for (int i = 0; i < d->controlCount; ++i) {
            const ControlTemplate& c = d->controls[i];
            // Skipped before counting: a dialog may hold many labels with IDC_STATIC, which would
            // otherwise fail the check for one control per id.
            if (platformId(c.id)) continue;
            ++seen[c.id];
            EXPECT_TRUE(names.count(c.id)) << t.name << ": control " << c.id << " \"" << c.text << "\" has no name";
        }
        // A lookup by id yields a single control, so a second one with the same id could not be
        // reached by its name.
        for (const auto& [id, count] : seen)
            EXPECT_EQ(count, 1) << t.name << ": " << count << " controls have id " << id;
        for (const Name& n : t.controls)
            EXPECT_TRUE(seen.count(n.id)) << t.name << " has no control " << n.name << " (" << n.id << ")";
    }
}

TEST(ResourceIds, TheIconHasItsName) {
    // Asserted first because the next line takes the address of element 0.
    ASSERT_EQ(moduleResources.iconCount, 1);
    EXPECT_EQ(findIcon(MAKEINTRESOURCEA(IDI_KELVAD)), &moduleResources.icons[0]);
}

// A name added to the header but to no template (or only to the code)
// would escape the checks above: the header's defines are read as text.
TEST(ResourceIds, TheHeaderDefinesOnlyTheNamesOfTheTable) {
    // The icon's define belongs to no template, so it is put in by hand; the rows supply the rest.
    std::set<std::string> table = {"IDI_KELVAD"};
    for (const Template& t : templates()) {
        table.insert(t.name);
        for (const Name& n : t.controls) table.insert(n.name);
    }
    // The directory and the path are joined as adjacent literals, so KELVAD_SOURCE_DIR must be a
    // string literal.
    std::ifstream in(KELVAD_SOURCE_DIR "/resources/kelvad_ids.h");
    ASSERT_TRUE(in) << "cannot read resources/kelvad_ids.h";
    std::set<std::string> defined;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string directive, name;
        // Only lines whose first word is exactly "#define" count; blank lines, comments and other
        // directives drop out. An include guard's define would count as a name and be reported.
        if (!(words >> directive) || directive != "#define") continue;
        ASSERT_TRUE(words >> name) << line;
        EXPECT_TRUE(defined.insert(name).second) << name << " is defined twice";
    }
    // With nothing read, the first loop below would pass without checking a thing.
    EXPECT_FALSE(defined.empty());
    // The two sets must be equal; comparing each way names every single difference.
    for (const std::string& name : defined) EXPECT_TRUE(table.count(name)) << name << " is in no template of the table";
    for (const std::string& name : table) EXPECT_TRUE(defined.count(name)) << name << " is not defined by the header";
}

}  // namespace
}  // namespace platform::ui
