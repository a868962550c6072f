// The folder browser over a small tree of folders: opening and leaving
// folders by keys, typed letters, where it opens, and what OK returns.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/controls/type_ahead.h"
#include "platform/win32.h"
#include "tests/support/script.h"

namespace {

constexpr int PATHLINE = 101, LIST = 102;

// Selects the item `name` of the focused list, as typing its place would.
void select(Script& s, const std::string& name) {
    HWND list = GetFocus();
    ASSERT_GE(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str())), 0)
        << name << "\n"
        << s.screenText();
}

// The item selected in the browser's list, "" for none.
std::string selectedItem(Script& s) {
    HWND list = s.find(LIST);
    LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (i < 0) return "";
    char text[MAX_PATH] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// The browser's clock while a test runs: it moves only when the test says.
std::chrono::steady_clock::time_point now;

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kelvad-browse-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ + "/www/cgi-bin");
        for (const char* f : {"logs", "Lib", "lab", "local"}) std::filesystem::create_directories(dir_ + "/" + f);
        std::ofstream(dir_ + "/not-a-folder.txt") << "x";
        name_ = dir_.substr(5);  // below /tmp
        now = std::chrono::steady_clock::now();
        clock_ = platform::ui::typingClock;
        platform::ui::typingClock = [] { return now; };
    }
    void TearDown() override {
        platform::ui::typingClock = clock_;
        std::filesystem::remove_all(dir_);
    }

    // Runs the browser, sent to `start` (when given) as a caller's callback does.
    std::string browse(Script& s, const std::string& start = "") {
        BROWSEINFOA bi{};
        char display[MAX_PATH] = {};
        bi.pszDisplayName = display;
        bi.lpszTitle = "Select The Directory To Be Served:";
        if (!start.empty()) {
            bi.lpfn = [](HWND h, UINT msg, LPARAM, LPARAM data) {
                if (msg == BFFM_INITIALIZED) SendMessageA(h, BFFM_SETSELECTIONA, TRUE, data);
                return 0;
            };
            bi.lParam = reinterpret_cast<LPARAM>(start.c_str());
        }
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
    std::chrono::steady_clock::time_point (*clock_)();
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

// Each key checked where it leaves the browser: the folder shown and the
// item selected, the browser still open.
TEST_F(Browser, KeysGoUpWithTheFolderLeftSelectedAndBackIn) {
    Script s;
    auto expect = [this](Script& s, const std::string& folder, const std::string& item, const char* after) {
        EXPECT_EQ(s.caption(), "Browse for Folder") << after;
        EXPECT_EQ(s.text(PATHLINE), folder) << after;
        EXPECT_EQ(selectedItem(s), item) << after;
    };
    s.then([](Script& s) {
        select(s, "..");
        s.key(VK_RETURN);
    });
    s.then([&](Script& s) {
        expect(s, dir_ + "/www", "cgi-bin", "Enter on ..");
        s.key(VK_RETURN);
    });
    s.then([&](Script& s) {
        expect(s, dir_ + "/www/cgi-bin", "", "Enter on the folder left");
        s.key(VK_BACK);
    });
    s.then([&](Script& s) {
        expect(s, dir_ + "/www", "cgi-bin", "Backspace");
        s.key(VK_LEFT);
    });
    s.then([&](Script& s) {
        expect(s, dir_, "www", "Left");
        s.key(VK_RIGHT);
    });
    s.then([&](Script& s) {
        expect(s, dir_ + "/www", "", "Right on the folder left");
        s.key(VK_HOME);  // ".."
        s.key(VK_RIGHT);
    });
    s.then([&](Script& s) {
        expect(s, dir_ + "/www", "..", "Right on .. goes nowhere");
        s.key(VK_LEFT);
        s.key(VK_LEFT);
    });
    s.then([&](Script& s) {
        expect(s, "/tmp", name_, "Left twice");
        s.key(VK_RIGHT);
        s.key(VK_RIGHT);  // nothing selected: stays
    });
    s.then([&](Script& s) {
        expect(s, dir_, "", "Right with nothing selected");
        s.key(VK_RETURN);  // nothing selected: chooses
    });
    EXPECT_EQ(browse(s, dir_ + "/www/cgi-bin"), dir_);
}

TEST_F(Browser, BackspaceAndLeftAtTheTopStayThere) {
    Script s;
    s.then([](Script& s) {
        s.key(VK_BACK);
        s.key(VK_LEFT);
    });
    s.then([](Script& s) {
        EXPECT_EQ(s.text(PATHLINE), "/");
        EXPECT_EQ(selectedItem(s), "");
        s.key(VK_ESCAPE);
    });
    EXPECT_EQ(browse(s), "<cancelled>");
}

// The folders are lab, Lib, local, logs, www.
TEST_F(Browser, TypedLettersJumpToAFolder) {
    struct Typed {
        const char* text;
        bool pauseFirst;
        const char* selected;
    } const steps[] = {
        {"lo", false, "local"},                       // the first folder that begins so
        {"g", false, "logs"},                         // within the pause: "log"
        {"w", true, "www"},                           // after it: a new beginning
        {"x", false, "www"},                          // "wx": none, the selection stays
        {"l", true, "lab"},                           // the next folder beginning with it, from the top
        {"l", false, "Lib"},                          // the same letter again: the next one, case ignored
        {"ll", false, "logs"},  {"l", false, "lab"},  // and round again
        {"LO", true, "local"},                        // case ignored
        {"o", true, "local"},                         // no folder begins with o
    };
    Script s;
    for (const Typed& t : steps) {
        s.then([t](Script& s) {
            if (t.pauseFirst) now += std::chrono::milliseconds(1100);
            now += std::chrono::milliseconds(200);  // a person types no faster
            s.type(t.text);
        });
        s.then([t](Script& s) { EXPECT_EQ(selectedItem(s), t.selected) << "after " << t.text; });
    }
    s.then([](Script& s) { s.key(VK_RETURN); });
    s.then([this](Script& s) {
        EXPECT_EQ(s.text(PATHLINE), dir_ + "/local") << "Enter opens the folder typed";
        s.clickText("OK");
    });
    EXPECT_EQ(browse(s, dir_), dir_ + "/local");
}

TEST_F(Browser, OpensAtTheFolderItIsSentTo) {
    struct Start {
        std::string path, shown;
    } const starts[] = {
        {dir_ + "/www", dir_ + "/www"},
        {dir_ + "/www/", dir_ + "/www"},
        {dir_ + "//www/./cgi-bin/../", dir_ + "/www"},
        {dir_ + "/not-a-folder.txt", dir_},  // a file: its folder
        {dir_ + "/missing", "/"},
        {dir_ + "/not-a-folder.txt/x", "/"},
        {"www", "/"},  // relative to nothing the browser knows
    };
    for (const Start& start : starts) {
        Script s;
        s.then([&](Script& s) {
            EXPECT_EQ(s.text(PATHLINE), start.shown) << start.path;
            EXPECT_EQ(s.shows("cgi-bin"), start.shown == dir_ + "/www") << start.path << "\n" << s.screenText();
            s.clickText("OK");
        });
        EXPECT_EQ(browse(s, start.path), start.shown) << start.path;
    }
}

TEST_F(Browser, OkReturnsTheFolderSelectedOrShown) {
    struct Choice {
        const char* item;  // "" for none
        bool enterOnOk;    // else a click on OK
        std::string chosen;
    } const choices[] = {
        {"cgi-bin", false, dir_ + "/www/cgi-bin"},
        {"cgi-bin", true, dir_ + "/www/cgi-bin"},
        {"..", false, dir_},
        {"", false, dir_ + "/www"},
        {"", true, dir_ + "/www"},
    };
    for (const Choice& c : choices) {
        Script s;
        s.then([&](Script& s) {
            if (*c.item) select(s, c.item);
            if (c.enterOnOk) {
                SetFocus(s.findText("OK"));
                s.key(VK_RETURN);
            } else {
                s.clickText("OK");
            }
        });
        EXPECT_EQ(browse(s, dir_ + "/www"), c.chosen) << c.item << (c.enterOnOk ? " Enter on OK" : " OK");
    }
}

}  // namespace
