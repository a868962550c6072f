// The folder browser over a small tree of folders, and the help viewer.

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

// Selects the item `name` of the focused list, as typing its place would.
void select(Script& s, const std::string& name) {
    HWND list = GetFocus();
    ASSERT_GE(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str())), 0)
        << name << "\n" << s.screenText();
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kelvad-browse-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ + "/www/cgi-bin");
        std::filesystem::create_directories(dir_ + "/logs");
        std::ofstream(dir_ + "/not-a-folder.txt") << "x";
        name_ = dir_.substr(5);  // below /tmp
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the browser; the steps walk from "/" into the test's folder.
    std::string browse(Script& s) {
        BROWSEINFOA bi{};
        char display[MAX_PATH] = {};
        bi.pszDisplayName = display;
        bi.lpszTitle = "Select The Directory To Be Served:";
        LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
        if (!pidl) return "<cancelled>";
        char path[MAX_PATH];
        EXPECT_TRUE(SHGetPathFromIDListA(pidl, path));
        display_ = display;
        CoTaskMemFree(pidl);
        return path;
    }
    void walkIn(Script& s) {
        s.then([](Script& s) {
            EXPECT_EQ(s.caption(), "Browse for Folder");
            EXPECT_TRUE(s.shows("Select The Directory To Be Served:")) << s.screenText();
            // The list has the focus from the start.
            select(s, "tmp");
            s.key(VK_RETURN);  // Enter in the list opens the folder
        });
        s.then([this](Script& s) {
            select(s, name_);
            s.key(VK_RETURN);
        });
    }

    std::string dir_, name_, display_;
};

TEST_F(Browser, OpensFoldersGoesUpAndReturnsTheChoice) {
    Script s;
    walkIn(s);
    s.then([this](Script& s) {
        EXPECT_TRUE(s.shows(dir_)) << "the folder shown\n" << s.screenText();
        EXPECT_TRUE(s.shows("logs"));
        EXPECT_FALSE(s.shows("not-a-folder.txt")) << "only folders are listed";
        select(s, "www");
        s.key(VK_RETURN);
    });
    s.then([](Script& s) {
        EXPECT_TRUE(s.shows("cgi-bin"));
        select(s, "..");
        s.key(VK_RETURN);
    });
    s.then([](Script& s) {
        select(s, "logs");
        s.clickText("OK");  // OK returns the folder selected
    });
    EXPECT_EQ(browse(s), dir_ + "/logs");
    EXPECT_EQ(display_, "logs");
}

TEST_F(Browser, OkWithNothingSelectedReturnsTheFolderShownAndEscNothing) {
    Script s;
    walkIn(s);
    s.then([](Script& s) { s.clickText("OK"); });
    EXPECT_EQ(browse(s), dir_);
    Script c;
    c.then([](Script& s) { s.key(VK_ESCAPE); });
    EXPECT_EQ(browse(c), "<cancelled>");
}

TEST(Help, ShowsTheFileAndScrollsOrSaysItIsMissing) {
    char tmpl[] = "/tmp/kelvad-help-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string file = std::string(tmpl) + "/Kelvad.hlp";
    {
        std::ofstream out(file);
        out << "Kelvad HTTP Server help\n\nHTTP page\n";
        for (int i = 1; i <= 60; ++i) out << "line " << i << "\n";
    }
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
