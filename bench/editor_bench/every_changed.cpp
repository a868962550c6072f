/*
 * Times one save after the list tables were edited in memory. The steps are queued on a Script
 * first; WinMain then runs in this process and the steps drive it: check the sheet, show each list
 * page, edit the tables directly, press Return. The clock starts inside the last step and stops
 * when WinMain returns, so the edits themselves are not counted.
 */
#include "bench/editor_bench/every_changed.h"

#include <chrono>
#include <cstring>
#include <string>

#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/pages.h"
#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/script.h"
#include "users/user_store.h"

namespace {

// Another last character, or one added: every text differs from before.
void change(char* text, size_t capacity) {
    // With room to spare "abc" becomes "abcx", and "abcx" becomes "abcy". A text that fills its
    // buffer has its last character replaced instead. An empty text skips the room test, so
    // capacity must be at least 2.
    const size_t n = std::strlen(text);
    if (n == 0 || (n + 1 < capacity && text[n - 1] != 'x')) {
        text[n] = 'x';
        text[n + 1] = '\0';
    } else {
        text[n - 1] = text[n - 1] == 'x' ? 'y' : 'x';
    }
}

// An editor tells its store before it changes a record: the store keeps
// the record's base for the merged save.
void changingEveryRecord() {
    for (ListStore* list : {&userList(), &dirList(), &mimeList(), &groupList()})
        for (size_t i = 0, n = list->records(); i < n; ++i) list->changing(i);
}

void changeEveryEntry() {
    changingEveryRecord();
    for (auto& u : USERINFO) change(u->password, sizeof u->password);
    for (auto& d : DIRINFO) change(d->localDirectory, sizeof d->localDirectory);
    for (auto& m : MIMEINFO) change(m->description, sizeof m->description);
    // Each live group takes the members of the next one, and their count.
    GroupEntry* first = nullptr;
    GroupEntry* previous = nullptr;
    for (auto& g : GROUPINFO) {
        if (!liveGroup(*g)) continue;
        if (previous) std::swap(previous->members, g->members);
        else first = g.get();
        previous = g.get();
    }
    if (first && previous && first != previous) std::swap(previous->members, first->members);
    for (auto& g : GROUPINFO) g->memberCount = static_cast<int32_t>(g->members.size());
}

}  // namespace

double okWithEveryEntryChanged() {
    using Clock = std::chrono::steady_clock;
    Script script(80, 24);
    Clock::time_point pressed;
    script.then([](Script& s) {
        if (s.caption() != kSheetCaption) die("the sheet did not come up:\n" + s.screenText());
    });
    // page refers to an element of PAGES, not to a loop local, so the steps may hold it by
    // reference after the iteration ends.
    for (int p = 0; p < kPages; ++p) {
        const ListPage& page = PAGES[p];
        script.then([&page](Script& s) { s.clickText(page.tab); });
        script.then([&page](Script& s) {
            if (!s.find(page.list)) die(std::string("no list on the page ") + page.tab);
        });
    }
    script.then([&pressed](Script& s) {
        changeEveryEntry();
        SetFocus(s.find(PAGES[kPages - 1].list));
        pressed = Clock::now();
        s.key(VK_RETURN);
    });
    char line[] = "";
    platform::registry::closeHive();
    int code = WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL);
    const double ok = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    if (code != 0) die("the editor ended with " + std::to_string(code));
    // pressed is set only in the last step, so an editor that ended earlier would make the time
    // above meaningless; the bench stops here before returning it.
    if (script.stepsLeft() != 0) die("the editor ended before its steps");
    return ok;
}
