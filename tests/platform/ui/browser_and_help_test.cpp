// The help viewer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32.h"
#include "tests/support/script.h"

namespace {

// Runs the viewer twice under scripted keys: on a temporary file long enough to need scrolling,
// then on a name that does not exist, which must bring up a window captioned Help and a false
// return.
TEST(Help, ShowsTheFileAndScrollsOrSaysItIsMissing) {
    // mkdtemp writes the name it picks over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/kelvad-help-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string file = std::string(tmpl) + "/Kelvad.hlp";
    {
        std::ofstream out(file);
        out << "Kelvad HTTP Server help\n\nHTTP page\n";
        for (int i = 1; i <= 60; ++i) out << "- line " << i << "\n";  // list items: not joined
    }
    // The steps are queued before WinHelpA is called, because they act while that call runs; the
    // Escape in the second one ends the viewer.
    Script s;
    s.then([](Script& s) {
        EXPECT_TRUE(s.shows("Kelvad HTTP Server help")) << s.screenText();
        EXPECT_FALSE(s.shows("line 60"));
        s.key(VK_NEXT);  // the text has the focus
        s.key(VK_END);
    });
    s.then([](Script& s) {
        EXPECT_TRUE(s.shows("line 60")) << "Page Down and End scroll to the end\n" << s.screenText();
        s.key(VK_ESCAPE);
    });
    EXPECT_TRUE(WinHelpA(nullptr, file.c_str(), HELP_FINDER, 0));
    std::filesystem::remove_all(tmpl);

    Script m;
    m.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Help");
        EXPECT_TRUE(s.shows("cannot be found")) << s.screenText();
        s.key(VK_RETURN);
    });
    EXPECT_FALSE(WinHelpA(nullptr, "No-Such-File.hlp", HELP_FINDER, 0));
}

}  // namespace
