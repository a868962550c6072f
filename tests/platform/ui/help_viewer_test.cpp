// The help viewer: the help file flowed to the viewer's width, the section
// chosen for a page, and the viewer opening at the page's section and
// scrolling by keys and the wheel.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/help_text.h"
#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "tests/support/script.h"

namespace {

using platform::ui::flowHelp;
using platform::ui::HelpText;
using platform::ui::sectionLine;

// Each line tries one rule of the flow: the note is dropped, the carriage return cut, a short
// label before a colon begins a new line, and an overlong one is joined as text. The tab becomes
// eight spaces with the inner spaces kept, and the "---" is drawn out to the twelve columns of its
// heading.
const std::vector<std::string> kFixture = {
    "# A note for the file's editors.",
    "Title",
    "=====",
    "",
    "The lines of this paragraph are broken",
    "short in the file, and the viewer joins",
    "them.\r",
    "Name: the first field, whose description",
    "goes on.",
    "Port: the second field.",
    "And A Label Longer Than Forty Columns Is Text: joined.",
    "- A list item long enough that it wraps at forty columns",
    "  and a line indented to its text continues it.",
    "12. A numbered item.",
    "\tan example   kept  as it stands, though longer than forty",
    "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC "
    "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC "
    "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA4\xC3\xB6\xC3\xBC",  // 39 columns, 69 bytes
    "Paths, Users",
    "---",
    "A word-longer-than-forty-columns-is-broken-inside it.",
};

// The umlaut line is taken by its index, so a line added or removed above it in the fixture must
// change the 15. At 39 columns it fits a width of 40; counted by its 69 bytes it would be wrapped.
const std::string kUmlauts = kFixture[15];

TEST(HelpText, FlowsParagraphsAndKeepsWhatStandsApart) {
    struct Case {
        int width;
        std::vector<std::string> lines;
        // Where each heading lies in `lines`. "Paths, Users" is at 18 for width 40 but at 13 for
        // width 72, where joined paragraphs take fewer lines.
        std::vector<int> sectionLines;
    };
    // Both widths flow the same fixture. At 40, the indented example fills its first line exactly,
    // 8 spaces and 32 columns of text, and its rest keeps the indent. The overlong word is cut
    // where the line is full: "A " and 38 of its characters make 40.
    const Case cases[] = {
        {40,
         {"Title",
          "=====",
          "",
          "The lines of this paragraph are broken",
          "short in the file, and the viewer joins",
          "them.",
          "Name: the first field, whose description",
          "goes on.",
          "Port: the second field. And A Label",
          "Longer Than Forty Columns Is Text:",
          "joined.",
          "- A list item long enough that it wraps",
          "  at forty columns and a line indented",
          "  to its text continues it.",
          "12. A numbered item.",
          "        an example   kept  as it stands,",
          "        though longer than forty",
          kUmlauts,
          "Paths, Users",
          "------------",
          "A word-longer-than-forty-columns-is-brok",
          "en-inside it."},
         {0, 18}},
        {72,
         {"Title", "=====", "", "The lines of this paragraph are broken short in the file, and the viewer",
          "joins them.", "Name: the first field, whose description goes on.",
          "Port: the second field. And A Label Longer Than Forty Columns Is Text:", "joined.",
          "- A list item long enough that it wraps at forty columns and a line", "  indented to its text continues it.",
          "12. A numbered item.", "        an example   kept  as it stands, though longer than forty", kUmlauts,
          "Paths, Users", "------------", "A word-longer-than-forty-columns-is-broken-inside it."},
         {0, 13}},
    };
    for (const Case& c : cases) {
        HelpText t = flowHelp(kFixture, c.width);
        EXPECT_EQ(t.lines, c.lines) << "width " << c.width;
        std::vector<int> at;
        for (auto& s : t.sections) at.push_back(s.line);
        EXPECT_EQ(at, c.sectionLines) << "width " << c.width;
    }
}

TEST(HelpText, NarrowWidthsStillMakeProgress) {
    // Indents are kept to half the width, a wide character wider than a
    // line takes one of its own, and nothing is lost.
    HelpText t = flowHelp({"- item text", "\xE6\x97\xA5\xE6\x9C\xAC"}, 1);
    // Eleven lines: nine characters of "- item text", whose spaces vanish at the breaks, and the
    // two wide ones. Half of width 1 leaves no room for the item's indent.
    EXPECT_EQ(t.lines,
              (std::vector<std::string>{"-", "i", "t", "e", "m", "t", "e", "x", "t", "\xE6\x97\xA5", "\xE6\x9C\xAC"}));
}

TEST(HelpText, APageFindsTheSectionThatNamesIt) {
    HelpText t = flowHelp(
        {"Contents", "========", "", "HTTP", "----", "text", "", "Paths, Users, Groups, MIME", "-------", "text"}, 72);
    // A page matches a whole heading or one of the names between its commas, letter case ignored.
    // A mere beginning such as "Path" does not count, and neither does an empty name; both give
    // -1.
    const std::pair<const char*, int> cases[] = {
        {"HTTP", 3},     {"http", 3}, {"Paths", 7}, {"Users", 7}, {"MIME", 7}, {"Paths, Users, Groups, MIME", 7},
        {"Contents", 0}, {"CGI", -1}, {"Path", -1}, {"", -1},
    };
    for (auto [page, line] : cases) EXPECT_EQ(sectionLine(t, page), line) << page;
}

// A help file of a title and three sections, each longer than the viewer's
// rows but the last.
std::string writeHelpFile(const std::string& dir) {
    std::string file = dir + "/Kelvad.hlp";
    std::ofstream out(file);
    out << "Contents\n========\n\nThis file has three sections, reached by paging.\n\n";
    // Counting lines from 0, HTTP stands at 5 with its fields at 7 to 36, Logging at 38 with
    // fields at 40 to 69, and the last heading at 71. The scrolling test depends on these places.
    for (const char* section : {"HTTP", "Logging"}) {
        out << section << "\n----\n";
        // The short label and colon keep each field on a line of its own; as plain text they would
        // be joined into paragraphs and the line counts would no longer hold.
        for (int i = 1; i <= 30; ++i) out << section << " Field " << i << ": what it does.\n";
        out << "\n";
    }
    out << "Paths, Users, Groups, MIME\n----\nThe end of the file.\n";
    return file;
}

// Global because a dialog procedure is a plain function and cannot reach the fixture. SetUp sets
// it anew for each Viewer test.
std::string helpFile;

INT_PTR CALLBACK helpPageProc(HWND h, UINT msg, WPARAM, LPARAM lp) {
    // `lp` points to an NMHDR only for WM_NOTIFY, so the message must be tested first. The call
    // names no topic: which section opens has to come from the page in front.
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == PSN_HELP)
        WinHelpA(h, helpFile.c_str(), HELP_FINDER, 0);
    return msg == WM_INITDIALOG || msg == WM_NOTIFY;
}

// A sheet of pages titled by their tabs (not their templates' captions),
// whose Help opens the help file.
void runSheet(const std::vector<const char*>& titles) {
    // Value-initialized, so the members not set below are zero.
    std::vector<PROPSHEETPAGEA> pages(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEA);
        // PSP_USETITLE puts `pszTitle` on the tab in place of the template's caption. All pages
        // share template 202, so without it they would not differ by name and no section could be
        // told from another.
        pages[i].dwFlags = PSP_HASHELP | PSP_USETITLE;
        pages[i].pszTemplate = MAKEINTRESOURCEA(202);
        pages[i].pszTitle = titles[i];
        pages[i].pfnDlgProc = helpPageProc;
    }
    PROPSHEETHEADERA h = {};
    h.dwSize = sizeof h;
    // Says that `ppsp` is an array of page structures and not of page handles.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.pszCaption = "Server";
    h.nPages = static_cast<UINT>(pages.size());
    h.ppsp = pages.data();
    // Modal, so `pages` and the titles it points to live as long as the sheet does.
    PropertySheetA(&h);
}

// The viewer's top line of text, as shown: the row below its caption,
// without the frame and the scroll bar.
std::string topLine(const Script& s) {
    platform::ui::Rect r = platform::ui::screenRect(platform::ui::windowOf(s.active()));
    std::string row = s.screen()[static_cast<size_t>(r.y + 1)];
    // From the viewer's own left frame on: the owner's frame may lie left of it.
    size_t at = 0;
    // Steps over columns 0 to `r.x`, the last being the viewer's left frame: with `r.x` 2, three
    // characters are skipped. It moves by characters because a frame character takes three bytes
    // in UTF-8, and a byte offset would cut into one.
    for (int column = 0; column <= r.x && at < row.size(); ++column) at = platform::ui::nextChar(row, at);
    row = row.substr(at);
    // Frame, scroll bar and padding can end the row in any mix, so passes go on until one cuts
    // nothing. A row like "HTTP", spaces, bar, frame loses the frame, then the bar, then the
    // spaces one by one.
    for (bool cut = true; cut;) {
        cut = false;
        for (std::string tail : {"\u2502", "\u2588", "\u2591", " "})
            if (row.ends_with(tail)) row.resize(row.size() - tail.size()), cut = true;
    }
    // Drops the leading spaces; a row with nothing else gives "", as `find_first_not_of` then
    // finds no place to start.
    return row.substr(row.find_first_not_of(' ') == std::string::npos ? row.size() : row.find_first_not_of(' '));
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it made into its argument, so this must be an array that can be
        // changed, not a pointer to a literal.
        char tmpl[] = "/tmp/kelvad-help-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        helpFile = writeHelpFile(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(Viewer, OpensAtTheSectionOfThePageInFront) {
    struct Case {
        int pagesOn;  // Ctrl+PgDn presses before Help
        const char* top;
    };
    // Extras has no section; MIME is named in the last, short section.
    const Case cases[] = {{0, "HTTP"}, {1, "Logging"}, {2, "Paths, Users, Groups, MIME"}, {3, "Contents"}};
    for (const Case& c : cases) {
        Script s;
        s.then([&](Script& ui) {
            for (int i = 0; i < c.pagesOn; ++i) ui.key(VK_NEXT, false, true);
            ui.click(ui.findText("Help"));
        });
        s.then([&](Script& ui) {
            EXPECT_EQ(topLine(ui), c.top) << ui.screenText();
            ui.key(VK_HOME);
        });
        s.then([&](Script& ui) {
            EXPECT_EQ(topLine(ui), "Contents") << "Home goes to the top\n" << ui.screenText();
            ui.key(VK_ESCAPE);
        });
        // The Esc before this closed the viewer; this one closes the sheet under it, letting
        // runSheet return.
        s.then([](Script& ui) { ui.key(VK_ESCAPE); });
        runSheet({"HTTP", "Logging", "MIME", "Extras"});
        // The checks sit inside the steps, so a window that closed too early would skip them
        // silently. An empty queue shows that they all ran.
        EXPECT_EQ(s.stepsLeft(), 0u) << "page " << c.pagesOn;
    }
}

TEST_F(Viewer, KeysAndTheWheelScroll) {
    // 18 rows of text: Contents (0), its text (3), HTTP (5), its fields (7-36).
    Script s;
    // Captures by copy, since the step made here runs only later, inside WinHelpA, when the
    // arguments of this call are gone. The same holds for `keys`.
    auto expectTop = [](const char* top, const char* why) {
        return [=](Script& ui) { EXPECT_EQ(topLine(ui), top) << why << "\n" << ui.screenText(); };
    };
    auto keys = [](std::vector<int> vks) {
        return [=](Script& ui) {
            for (int vk : vks) ui.key(vk);
        };
    };
    s.then([](Script& ui) {
        EXPECT_EQ(topLine(ui), "Contents") << "no page: the top";
        EXPECT_FALSE(ui.shows("Field 13")) << ui.screenText();
        ui.key(VK_DOWN);
    });
    s.then(expectTop("========", "Down: a line"));
    s.then([](Script& ui) {
        ui.key(VK_UP);
        ui.key(VK_NEXT);
    });
    s.then(expectTop("HTTP Field 12: what it does.", "Page Down: the rows shown"));
    s.then(keys({VK_NEXT, VK_PRIOR}));
    s.then(expectTop("HTTP Field 12: what it does.", "Page Up goes back as far"));
    // Three lines on from 18 is 21, Field 15. The wheel is turned once over the focused text and
    // then over the viewer's own window, and both must scroll the text.
    s.then([](Script& ui) { ui.wheel(GetFocus(), true); });
    s.then(expectTop("HTTP Field 15: what it does.", "the wheel over the text: three lines"));
    s.then([](Script& ui) { ui.wheel(ui.active(), false); });
    s.then(expectTop("HTTP Field 12: what it does.", "and over the frame, back"));
    s.then(keys({VK_END}));
    s.then([](Script& ui) {
        EXPECT_EQ(topLine(ui), "Paths, Users, Groups, MIME") << "End: the last section's heading at the top";
        EXPECT_TRUE(ui.shows("The end of the file.")) << ui.screenText();
        ui.key(VK_DOWN);
        ui.key(VK_NEXT);
    });
    s.then(expectTop("Paths, Users, Groups, MIME", "nothing further down"));
    s.then(keys({VK_HOME, VK_UP, VK_PRIOR}));
    s.then(expectTop("Contents", "nothing further up"));
    s.then(keys({VK_RETURN}));
    // Called with no owner, so there is no page to choose a section by. It returns once the viewer
    // is closed.
    EXPECT_TRUE(WinHelpA(nullptr, helpFile.c_str(), HELP_FINDER, 0));
    EXPECT_EQ(s.stepsLeft(), 0u) << "Enter closes the viewer";
}

TEST_F(Viewer, FlowsToTheWidthItGets) {
    {
        // Opening the stream empties the file SetUp wrote, and the block closes it, so the text is
        // on disk before the viewer reads it.
        std::ofstream out(helpFile);
        out << "Intro\n=====\nThe text of this paragraph stands on one line in the file, and a narrow viewer "
               "wraps it.\n";
    }
    Script s(40, 24);  // a 36-column viewer, 33 columns of text
    s.then([](Script& ui) {
        // This piece is exactly 33 columns, so it fills the first line. The next one has 30, and
        // "narrow" would take it to 37.
        EXPECT_TRUE(ui.shows("The text of this paragraph stands")) << ui.screenText();
        EXPECT_TRUE(ui.shows("on one line in the file, and a")) << ui.screenText();
        ui.click(ui.findText("Close"));
    });
    EXPECT_TRUE(WinHelpA(nullptr, helpFile.c_str(), HELP_FINDER, 0));
    EXPECT_EQ(s.stepsLeft(), 0u);
}

// A file without any underlined heading: it still opens at its top, and End has to reach its last
// line with no section to go to.
TEST(Help, ShowsTheFileAndScrollsOrSaysItIsMissing) {
    char tmpl[] = "/tmp/kelvad-help-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string file = std::string(tmpl) + "/Kelvad.hlp";
    {
        std::ofstream out(file);
        out << "Kelvad HTTP Server help\n\nHTTP page\n";
        for (int i = 1; i <= 60; ++i) out << "- line " << i << "\n";  // list items: not joined
    }
    Script s;
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.shows("Kelvad HTTP Server help")) << ui.screenText();
        EXPECT_FALSE(ui.shows("line 60"));
        ui.key(VK_NEXT);  // the text has the focus
        ui.key(VK_END);
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.shows("line 60")) << "Page Down and End scroll to the end\n" << ui.screenText();
        ui.key(VK_ESCAPE);
    });
    EXPECT_TRUE(WinHelpA(nullptr, file.c_str(), HELP_FINDER, 0));
    std::filesystem::remove_all(tmpl);

    Script m;
    // A missing file brings up a message box instead of the viewer, and WinHelpA reports FALSE
    // after it is dismissed.
    m.then([](Script& ui) {
        EXPECT_EQ(ui.caption(), "Help");
        EXPECT_TRUE(ui.shows("cannot be found")) << ui.screenText();
        ui.key(VK_RETURN);
    });
    EXPECT_FALSE(WinHelpA(nullptr, "No-Such-File.hlp", HELP_FINDER, 0));
}

}  // namespace
