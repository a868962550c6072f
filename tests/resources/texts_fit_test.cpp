// Every text of the editor's templates shows whole on the smallest terminal
// the editor runs on and on a larger one: each page of the sheet with the
// longest notices its lists may show, each editor, and the message boxes.
// A label of one row must be as wide as its text; a taller one wraps its
// words as it is drawn, into no more lines than it has rows, no word broken.
// Captions of push buttons, check boxes, radio buttons and group boxes must
// fit their cells too. Every offender is reported, with its dialog, id and
// text.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/controls/controls.h"
#include "platform/ui/text.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

using namespace platform::ui;

// Each list page's New button: the four have one id.
constexpr int kNew = IDC_PATHS_NEW;
static_assert(IDC_USERS_NEW == kNew && IDC_GROUPS_NEW == kNew && IDC_MIME_NEW == kNew);

struct Size {
    int width, height;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool isClass(const Window& w, const char* name) { return compareNoCase(w.cls->name, name) == 0; }

// Why `w` does not show its text whole in its cells; "" when it does.
std::string cut(const Window& w) {
    const Rect r = screenRect(&w);
    const DWORD type = w.style & (isClass(w, "STATIC") ? SS_TYPEMASK : BS_TYPEMASK);
    std::ostringstream why;
    if (isClass(w, "STATIC")) {
        if (type == SS_ICON) return "";
        std::string shown = (w.style & SS_NOPREFIX) ? w.text : withoutMnemonics(w.text);
        bool wrap = r.h > 1 && type != SS_LEFTNOWORDWRAP;
        std::vector<std::string> lines = labelLines(shown, r.w, wrap);
        std::string joined;
        for (const std::string& l : lines) {
            if (columns(l) > r.w) why << "a line of " << columns(l) << " columns; ";
            joined += l + " ";
        }
        if (static_cast<int>(lines.size()) > r.h) why << lines.size() << " lines; ";
        if (wrap && words(joined) != words(shown)) why << "a word broken; ";
    } else if (isClass(w, "BUTTON")) {
        int need = columns(withoutMnemonics(w.text));
        switch (type) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
            case BS_3STATE:
            case BS_AUTO3STATE:
                need += 4;  // "[x] " before it
                break;
            case BS_GROUPBOX:
                if (!w.text.empty()) need += 4;  // the corners, a space each side
                break;
        }
        if (need > r.w) why << need << " columns needed; ";
    }
    std::string s = why.str();
    if (s.empty()) return s;
    s.resize(s.size() - 2);
    std::ostringstream out;
    out << w.cls->name << " " << w.id << " \"" << w.text << "\" in " << r.w << " x " << r.h << " cells: " << s;
    return out.str();
}

// What a test has seen: the dialogs (a page as "sheet > page") and what
// was cut in them, each once however often it was shown.
struct Seen {
    std::set<std::string> dialogs;
    std::set<std::string> offenders;
};

void checkTree(const Window& w, const std::string& dialog, Seen& seen) {
    for (const Window* c : w.children) {
        if (!reallyVisible(c)) continue;
        if (c->dialog) {
            std::string page = dialog + " > " + c->text;
            seen.dialogs.insert(page);
            checkTree(*c, page, seen);
            continue;
        }
        if (std::string why = cut(*c); !why.empty()) seen.offenders.insert(dialog + ": " + why);
        checkTree(*c, dialog, seen);
    }
}

// Checks every window on the screen now.
void checkScreen(Seen& seen) {
    for (const Window* top : topLevels()) {
        if (!reallyVisible(top)) continue;
        seen.dialogs.insert(top->text);
        checkTree(*top, top->text, seen);
    }
}

std::string report(const Seen& seen) {
    std::string out;
    for (const std::string& o : seen.offenders) out += "  " + o + "\n";
    return out;
}

void expectSeen(const Seen& seen, const std::vector<std::string>& dialogs) {
    for (const std::string& d : dialogs) EXPECT_TRUE(seen.dialogs.count(d)) << "never shown: " << d;
}

const std::string kSheet = "Kelvad HTTP Server Properties";

// The notice of each list page and the longest texts it is given: the
// list's name in the one and in the other message.
struct Notice {
    const char* page;
    int id;
    const char* one;
    const char* many;
};

const Notice kNotices[] = {
    {"Paths", IDC_PATHS_NOTICE, "directory mapping", "directory mappings"},
    {"Users", IDC_USERS_NOTICE, "user", "users"},
    {"Groups", IDC_GROUPS_NOTICE, "group", "groups"},
    {"MIME", IDC_MIME_NOTICE, "MIME", "MIME types"},
};

std::vector<std::string> noticeTexts(const Notice& n) {
    return {std::string("The ") + n.one + " list could not be read completely and will not be saved.",
            std::string("4294967295 more ") + n.many +
                " are stored than counted; the server does not read them, and saving this list removes them."};
}

HWND currentPage(Script& s) { return reinterpret_cast<HWND>(SendMessageA(s.active(), PSM_GETCURRENTPAGEHWND, 0, 0)); }

std::string textOf(HWND h) {
    Window* w = windowOf(h);
    return w ? w->text : "";
}

// Sets each of the page's texts in turn and checks the screen with it.
void checkLongTexts(Script& s, Seen& seen) {
    HWND page = currentPage(s);
    const std::string title = textOf(page);
    if (title == "Paths") {
        // The details of a mapping, at their longest: an address of 14
        // characters, and a name marked as unknown, of 5 characters and of
        // 30, the longest a name is.
        SendDlgItemMessageA(page, IDC_PATHS_LIST, CB_SETCURSEL, 0, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_PATHS_LIST, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_PATHS_LIST)));
        SetDlgItemTextA(page, IDC_PATHS_TYPE, "Normal");
        SetDlgItemTextA(page, IDC_PATHS_LISTING, "Yes");
        SetDlgItemTextA(page, IDC_PATHS_WHERE, "192.168.100.10");
        for (const std::string& name : {std::string("ghost"), std::string(30, 'g')}) {
            SetDlgItemTextA(page, IDC_PATHS_WHO, (name + " (no such user or group)").c_str());
            checkScreen(seen);
        }
    }
    checkScreen(seen);
    for (const Notice& n : kNotices) {
        if (title != n.page) continue;
        for (const std::string& text : noticeTexts(n)) {
            ASSERT_NE(GetDlgItem(page, n.id), nullptr) << title << " has no notice " << n.id;
            SetDlgItemTextA(page, n.id, text.c_str());
            checkScreen(seen);
        }
    }
}

class TextsFit : public EditorRun, public ::testing::WithParamInterface<Size> {
protected:
    // The editor on a terminal of the case's size.
    Script& screen() {
        if (!sized_) sized_ = std::make_unique<Script>(GetParam().width, GetParam().height);
        return *sized_;
    }
    std::unique_ptr<Script> sized_;
    Seen seen_;
};

TEST_P(TextsFit, OnTheRegistryErrorAndEveryPageWithTheLongestNotices) {
    // A settings key missing: the load fails, the lists load whole.
    tree(defaultTree() + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Reference]\n");
    Script& s = screen();
    s.then([this](Script& ui) {
        EXPECT_EQ(ui.caption(), "Registry Error");
        checkScreen(seen_);
        ui.key(VK_RETURN);
    });
    for (int page = 0; page < 8; ++page)
        s.then([this](Script& ui) {
            checkLongTexts(ui, seen_);
            ui.key(VK_NEXT, false, true);
        });
    s.then([](Script& ui) { ui.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
    std::vector<std::string> dialogs = {"Registry Error"};
    for (const char* p : {"HTTP", "CGI", "Processes", "Logging", "Paths", "Users", "Groups", "MIME"})
        dialogs.push_back(kSheet + " > " + p);
    expectSeen(seen_, dialogs);
    EXPECT_TRUE(seen_.offenders.empty()) << "texts cut at " << GetParam().width << " x " << GetParam().height << ":\n"
                                         << report(seen_);
}

TEST_P(TextsFit, InEveryEditorAndTheMissingDataBox) {
    tree(defaultTree());
    Script& s = screen();
    // Paths is the fifth page; Users, Groups and MIME follow it.
    s.then([](Script& ui) {
        for (int i = 0; i < 4; ++i) ui.key(VK_NEXT, false, true);
    });
    stepPress(s, kNew);
    s.then([this](Script& ui) {
        EXPECT_EQ(ui.caption(), "New/Edit Paths");
        checkScreen(seen_);
        ui.key(VK_RETURN);  // OK with the paths empty
    });
    s.then([this](Script& ui) {
        EXPECT_EQ(ui.caption(), "Missing Data");
        checkScreen(seen_);
        ui.key(VK_RETURN);
    });
    s.then([](Script& ui) { ui.key(VK_ESCAPE); });
    for (const char* editor : {"New/Edit User", "New/Edit Group", "New/Edit MIME"}) {
        s.then([](Script& ui) { ui.key(VK_NEXT, false, true); });
        stepPress(s, kNew);
        s.then([this, editor](Script& ui) {
            EXPECT_EQ(ui.caption(), editor);
            checkScreen(seen_);
            ui.key(VK_ESCAPE);
        });
    }
    s.then([](Script& ui) { ui.key(VK_ESCAPE); });
    EXPECT_EQ(runEditor(), 0);
    expectSeen(seen_, {"New/Edit Paths", "Missing Data", "New/Edit User", "New/Edit Group", "New/Edit MIME"});
    EXPECT_TRUE(seen_.offenders.empty()) << "texts cut at " << GetParam().width << " x " << GetParam().height << ":\n"
                                         << report(seen_);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TextsFit, ::testing::Values(Size{80, 24}, Size{100, 30}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
