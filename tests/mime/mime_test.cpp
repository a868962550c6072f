// The MIME store, the MIME page and the MIME editor, through the sheet.

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

// Plays New, Edit and Delete on the MIME page and reads back what was stored. entry() and
// mimeTree() build the registry text a test starts from, fill() completes the editor that a
// preceding press opened, and runEditor() plays the queued steps before the stored values are
// checked. Two limits run through the tests: an extension has at most 4 characters and a
// description at most 127. Longer input is cut in the editor, while longer stored text counts as a
// load error.
constexpr int LIST = IDC_MIME_LIST, NEWMIME = IDC_MIME_NEW, EDITMIME = IDC_MIME_EDIT, DELETEMIME = IDC_MIME_DELETE,
              SHOWN = IDC_MIME_DESCRIPTION;
constexpr int EXTENSION = IDC_MIME_EDITOR_EXTENSION, DESCRIPTION = IDC_MIME_EDITOR_DESCRIPTION;

// Builds one entry's key and its description value. Nothing is escaped, so a quote or backslash in
// either argument would change the structure of the text; the callers pass neither.
std::string entry(const std::string& ext, const std::string& description) {
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\MIME\\" + ext + "]\n\"MIME Description\"=\"" + description +
        "\"\n";
}

// The leading [-...] section removes the MIME key of the default tree, so that only the given
// entries exist. The count is passed separately and not worked out, which lets a test state a
// wrong one, such as "3" with two entries.
std::string mimeTree(const std::string& count, const std::string& entries) {
    return "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\MIME]\n[HKEY_LOCAL_"
           "MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\MIME]\n"
           "\"MIME Types\"=\"" +
        count + "\"\n" + entries;
}

void fill(Script& s, const std::string& ext, const std::string& description) {
    // Captures copies, because the step runs after fill() has returned and temporaries such as
    // std::string(130, 'd') are gone.
    s.then([=](Script& ui) {
        EXPECT_EQ(ui.caption(), "New/Edit MIME");
        SetDlgItemTextA(ui.active(), EXTENSION, ext.c_str());
        SetDlgItemTextA(ui.active(), DESCRIPTION, description.c_str());
        SetFocus(ui.find(EXTENSION));
        ui.key(VK_RETURN);
    });
}

using Mime = EditorRun;

TEST_F(Mime, DescriptionsShownAndKeptAndCaseToldApart) {
    tree(defaultTree() + mimeTree("2", entry("htm", "text/html") + entry("txt", "text/plain")));
    stepTab(script_, "MIME");
    stepSelect(script_, LIST, "txt");
    script_.then([](Script& s) { EXPECT_EQ(s.text(SHOWN), "text/plain"); });
    stepPress(script_, EDITMIME);
    fill(script_, "text", "text/x-plain");
    // The description box is not refreshed by the edit: it still shows the text from when txt was
    // selected, although the entry is now text with text/x-plain.
    script_.then([](Script& s) { EXPECT_EQ(s.text(SHOWN), "text/plain") << "kept after an edit"; });
    stepSelect(script_, LIST, "htm");
    stepPress(script_, DELETEMIME);
    script_.then([](Script& s) { EXPECT_EQ(s.text(SHOWN), "text/html") << "kept after a delete"; });
    stepPress(script_, EDITMIME);  // nothing selected: nothing happens
    stepPress(script_, DELETEMIME);
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\MIME", "MIME Types"), "1");
    EXPECT_EQ(value("\\MIME\\text", "MIME Description"), "text/x-plain");
    // Changing the extension moves the entry to another key, so the old key must not stay behind
    // as a second entry.
    EXPECT_EQ(value("\\MIME\\txt", "MIME Description"), "<missing>");
    EXPECT_TRUE(loadsWithoutMessage());
}

// The description follows the entry that typing selects, in the list's
// field and in the find line.
TEST_F(Mime, TheDescriptionFollowsWhatFindsTheEntry) {
    tree(defaultTree() +
         mimeTree("3", entry("htm", "text/html") + entry("html", "text/x-html") + entry("txt", "text/plain")));
    stepTab(script_, "MIME");
    script_.then([](Script& s) {
        SetFocus(s.find(LIST));
        // A capital letter on purpose: it has to find txt whatever the case.
        s.type("T");
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(SHOWN), "text/plain");
        s.key('F', false, true);
    });
    // "tm" occurs in htm and html but not in txt, hence two matches. The search starts at txt, the
    // last entry, so it has to wrap round to reach the first match.
    script_.then([](Script& s) { s.type("tm"); });  // from txt on, round to htm
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(SHOWN), "text/html");
        EXPECT_TRUE(s.shows("1 of 2")) << s.screenText();
        // This is F3, which moves on to the next match: from htm to html, 2 of 2.
        s.key(VK_F1 + 2);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(SHOWN), "text/x-html");
        EXPECT_TRUE(s.shows("2 of 2")) << s.screenText();
        s.key(VK_ESCAPE);
    });
    script_.then([](Script& s) { s.key(VK_ESCAPE); });  // the sheet, unsaved
    EXPECT_EQ(runEditor(), 0);
}

TEST_F(Mime, EmptyFieldsChangeNothingBlanksAndLongTextsAreTaken) {
    tree(defaultTree() + mimeTree("1", entry("htm", "text/html")));
    stepTab(script_, "MIME");
    stepPress(script_, NEWMIME);
    fill(script_, "css", "");  // a field empty: closes, adds nothing
    stepPress(script_, NEWMIME);
    fill(script_, " ", " ");  // blanks are text
    stepPress(script_, NEWMIME);
    fill(script_, "abcdefgh", std::string(130, 'd'));
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // One entry at the start plus the blank one and the cut one; the css attempt adds nothing to
    // the count.
    EXPECT_EQ(value("\\MIME", "MIME Types"), "3");
    EXPECT_EQ(value("\\MIME\\ ", "MIME Description"), " ");
    EXPECT_EQ(value("\\MIME\\abcd", "MIME Description"), std::string(127, 'd')) << "cut to 4 and 127";
    EXPECT_EQ(value("\\MIME\\css", "MIME Description"), "<missing>");
    EXPECT_TRUE(loadsWithoutMessage()) << "what was cut loads again";
}

TEST_F(Mime, BadExtensionsAreRefusedAndTheEditorStays) {
    tree(defaultTree() + mimeTree("2", entry("htm", "text/html") + entry("html", "text/html")));
    std::string before = exported();
    stepTab(script_, "MIME");
    struct Refusal {
        const char* ext;
        const char* caption;
        const char* text;
    };
    // The first two rows clash with stored entries once case is ignored and the text is cut to 4.
    // The third is refused because a backslash separates key levels: a\b would become a key b
    // below a key a.
    for (Refusal r :
         {Refusal{"HTM", "Duplicate Extension", "This extension already has a MIME type."},
          Refusal{"HTMLX", "Duplicate Extension", "This extension already has a MIME type."},  // taken as HTML
          Refusal{"a\\b", "Incorrect Format", "Extensions cannot contain a backslash (\\)."}}) {
        stepPress(script_, NEWMIME);
        fill(script_, r.ext, "x/y");
        script_.then([r](Script& s) {
            EXPECT_EQ(s.caption(), r.caption) << r.ext;
            EXPECT_TRUE(s.shows(r.text)) << s.screenText();
            s.key(VK_RETURN);
        });
        script_.then([r](Script& s) {
            // As typed, up to the four characters the field takes.
            EXPECT_EQ(s.text(EXTENSION), std::string(r.ext).substr(0, 4)) << "everything as typed";
            s.key(VK_ESCAPE);
        });
    }
    stepSelect(script_, LIST, "htm");
    stepPress(script_, EDITMIME);
    // The duplicate check has to leave out the entry being edited, or changing only the case of an
    // extension would be refused.
    fill(script_, "HTM", "text/html");  // its own extension in another case
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    EXPECT_EQ(value("\\MIME\\HTM", "MIME Description"), "text/html");
    EXPECT_EQ(value("\\MIME", "MIME Types"), "2");
}

TEST_F(Mime, TheLastEntryDeletedIsSavedAsZero) {
    tree(defaultTree() + mimeTree("1", entry("htm", "text/html")));
    stepTab(script_, "MIME");
    stepSelect(script_, LIST, "htm");
    stepPress(script_, DELETEMIME);
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // The count must be written as "0" and not removed, since a missing count is itself a load
    // error, as the CountMissing row of kBroken shows.
    EXPECT_EQ(value("\\MIME", "MIME Types"), "0");
    EXPECT_EQ(exported().find("MIME\\htm"), std::string::npos);
    EXPECT_TRUE(loadsWithoutMessage());
}

// One damaged store: name becomes the end of the test name, tree is laid over the default tree,
// and loaded is how many entries the list still shows.
struct Broken {
    const char* name;
    std::string tree;
    int loaded;
};

// Entries read before the fault are kept: css loads and jpegx does not, which gives 1, and a count
// of 3 with two entries stored gives 2. CountMissing does not go through mimeTree(); its "=-"
// removes just the count from the default tree.
const Broken kBroken[] = {
    {"NameOfFiveCharacters", mimeTree("2", entry("css", "text/css") + entry("jpegx", "image/jpeg")), 1},
    {"DescriptionOf128", mimeTree("1", entry("x", std::string(128, 'd'))), 0},
    {"MoreCountedThanStored", mimeTree("3", entry("a", "x/a") + entry("b", "x/b")), 2},
    {"CountMissing", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\MIME]\n\"MIME Types\"=-\n", 0},
};

class BrokenMime : public EditorRun, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenMime, IsShownAsLoadedAndLeftAsStored) {
    const Broken& b = GetParam();
    tree(defaultTree() + b.tree);
    std::string before = exported();
    // The message appears at the start, before any tab is chosen, so it has to be dismissed before
    // the script can reach the MIME page.
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        s.key(VK_RETURN);
    });
    stepTab(script_, "MIME");
    script_.then([b](Script& s) {
        EXPECT_EQ(SendMessageA(s.find(LIST), CB_GETCOUNT, 0, 0), b.loaded) << b.name;
        EXPECT_TRUE(s.shows("could not be read completely")) << s.screenText();
        // With the list incomplete, all three buttons are disabled, so the user cannot build
        // changes on it.
        for (int id : {NEWMIME, EDITMIME, DELETEMIME}) EXPECT_FALSE(s.enabled(id)) << id;
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
    // OK was pressed all the same. Writing the partial list back would lose what could not be
    // read, such as the jpegx entry.
    EXPECT_EQ(exported(), before);
}

INSTANTIATE_TEST_SUITE_P(Store, BrokenMime, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

// The longest description that loads; DescriptionOf128 in kBroken covers the first length that
// does not.
TEST_F(Mime, ADescriptionOf127Loads) {
    tree(defaultTree() + mimeTree("1", entry("x", std::string(127, 'd'))));
    EXPECT_TRUE(loadsWithoutMessage());
}

// The page's description box wraps a long description onto its rows, so
// that its end shows as well as its start, and nothing is cut.
TEST_F(Mime, ALongDescriptionShowsWhole) {
    std::string description = "application/vnd.example-";
    while (description.size() < 112) description += "part-";
    description += "end-marker";
    tree(defaultTree() + mimeTree("1", entry("x", description)));
    stepTab(script_, "MIME");
    script_.then([](Script& s) {
        SetFocus(s.find(LIST));
        s.type("x");
    });
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("application/vnd.example-")) << s.screenText();
        EXPECT_TRUE(s.shows("end-marker")) << s.screenText();
        // Start and end would also both show if the middle were shortened to an ellipsis, so that
        // case is ruled out separately.
        EXPECT_FALSE(s.shows("\u2026")) << s.screenText();
    });
    stepOk(script_, LIST);
    EXPECT_EQ(runEditor(), 0);
}

}  // namespace
