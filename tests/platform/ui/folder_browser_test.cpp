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
        s.then([](Script& ui) {
            EXPECT_EQ(ui.caption(), "Browse for Folder");
            EXPECT_TRUE(ui.shows("Select The Directory To Be Served:")) << ui.screenText();
            // The list has the focus from the start.
            select(ui, "tmp");
            ui.key(VK_RETURN);  // Enter in the list opens the folder
        });
        s.then([this](Script& ui) {
            select(ui, name_);
            ui.key(VK_RETURN);
        });
    }

    std::string dir_, name_, display_;
    std::chrono::steady_clock::time_point (*clock_)();
};

TEST_F(Browser, OpensFoldersGoesUpAndReturnsTheChoice) {
    Script s;
    walkIn(s);
    s.then([this](Script& ui) {
        EXPECT_TRUE(ui.shows(dir_)) << "the folder shown\n" << ui.screenText();
        EXPECT_TRUE(ui.shows("logs"));
        EXPECT_FALSE(ui.shows("not-a-folder.txt")) << "only folders are listed";
        select(ui, "www");
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) {
        EXPECT_TRUE(ui.shows("cgi-bin"));
        select(ui, "..");
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) {
        select(ui, "logs");
        ui.clickText("OK");  // OK returns the folder selected
    });
    EXPECT_EQ(browse(s), dir_ + "/logs");
    EXPECT_EQ(display_, "logs");
}

TEST_F(Browser, OkWithNothingSelectedReturnsTheFolderShownAndEscNothing) {
    Script s;
    walkIn(s);
    s.then([](Script& ui) { ui.clickText("OK"); });
    EXPECT_EQ(browse(s), dir_);
    Script c;
    c.then([](Script& ui) { ui.key(VK_ESCAPE); });
    EXPECT_EQ(browse(c), "<cancelled>");
}

// Each key checked where it leaves the browser: the folder shown and the
// item selected, the browser still open.
TEST_F(Browser, KeysGoUpWithTheFolderLeftSelectedAndBackIn) {
    Script s;
    auto expect = [](Script& ui, const std::string& folder, const std::string& item, const char* after) {
        EXPECT_EQ(ui.caption(), "Browse for Folder") << after;
        EXPECT_EQ(ui.text(PATHLINE), folder) << after;
        EXPECT_EQ(selectedItem(ui), item) << after;
    };
    s.then([](Script& ui) {
        select(ui, "..");
        ui.key(VK_RETURN);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_ + "/www", "cgi-bin", "Enter on ..");
        ui.key(VK_RETURN);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_ + "/www/cgi-bin", "", "Enter on the folder left");
        ui.key(VK_BACK);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_ + "/www", "cgi-bin", "Backspace");
        ui.key(VK_LEFT);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_, "www", "Left");
        ui.key(VK_RIGHT);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_ + "/www", "", "Right on the folder left");
        ui.key(VK_HOME);  // ".."
        ui.key(VK_RIGHT);
    });
    s.then([&](Script& ui) {
        expect(ui, dir_ + "/www", "..", "Right on .. goes nowhere");
        ui.key(VK_LEFT);
        ui.key(VK_LEFT);
    });
    s.then([&](Script& ui) {
        expect(ui, "/tmp", name_, "Left twice");
        ui.key(VK_RIGHT);
        ui.key(VK_RIGHT);  // nothing selected: stays
    });
    s.then([&](Script& ui) {
        expect(ui, dir_, "", "Right with nothing selected");
        ui.key(VK_RETURN);  // nothing selected: chooses
    });
    EXPECT_EQ(browse(s, dir_ + "/www/cgi-bin"), dir_);
}

TEST_F(Browser, BackspaceAndLeftAtTheTopStayThere) {
    Script s;
    s.then([](Script& ui) {
        ui.key(VK_BACK);
        ui.key(VK_LEFT);
    });
    s.then([](Script& ui) {
        EXPECT_EQ(ui.text(PATHLINE), "/");
        EXPECT_EQ(selectedItem(ui), "");
        ui.key(VK_ESCAPE);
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
        s.then([t](Script& ui) {
            if (t.pauseFirst) now += std::chrono::milliseconds(1100);
            now += std::chrono::milliseconds(200);  // a person types no faster
            ui.type(t.text);
        });
        s.then([t](Script& ui) { EXPECT_EQ(selectedItem(ui), t.selected) << "after " << t.text; });
    }
    s.then([](Script& ui) { ui.key(VK_RETURN); });
    s.then([this](Script& ui) {
        EXPECT_EQ(ui.text(PATHLINE), dir_ + "/local") << "Enter opens the folder typed";
        ui.clickText("OK");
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
        s.then([&](Script& ui) {
            EXPECT_EQ(ui.text(PATHLINE), start.shown) << start.path;
            EXPECT_EQ(ui.shows("cgi-bin"), start.shown == dir_ + "/www") << start.path << "\n" << ui.screenText();
            ui.clickText("OK");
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
        s.then([&](Script& ui) {
            if (*c.item) select(ui, c.item);
            if (c.enterOnOk) {
                SetFocus(ui.findText("OK"));
                ui.key(VK_RETURN);
            } else {
                ui.clickText("OK");
            }
        });
        EXPECT_EQ(browse(s, dir_ + "/www"), c.chosen) << c.item << (c.enterOnOk ? " Enter on OK" : " OK");
    }
}

}  // namespace
