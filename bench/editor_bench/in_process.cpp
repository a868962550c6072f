/*
 * Drives the whole editor from a script and times each answer. runInProcess() first queues steps,
 * and nothing is pressed until WinMain() runs and takes them one by one. A step usually begins by
 * reading the lap since the step before it, checks what is shown, and presses the next key, so a
 * key's time is read one step later than the key. The steps share the clock's mark and the figures
 * by reference. inFreshProcess() has the same done by a new process, which hands its figures back
 * through a pipe.
 */
#include "bench/editor_bench/in_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/in_process_find.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/script.h"

namespace {

using Clock = std::chrono::steady_clock;

// The focus comes first, since typed keys go to the control that has it.
void typeInto(Script& s, int id, const std::string& text) {
    SetFocus(s.find(id));
    s.type(text);
}

// Fills page p's editor with the new entry; Enter then presses its OK.
void fill(int p, Script& s, const Added& a) {
    // Each case leaves the focus in a field of the editor, not on a button, for the Enter that the
    // next step sends.
    switch (p) {
        case 0:
            SetDlgItemTextA(s.active(), IDC_PATH_EDITOR_LOCAL, a.local.c_str());
            SetDlgItemTextA(s.active(), IDC_PATH_EDITOR_HTTP, a.path.c_str());
            SetFocus(s.find(IDC_PATH_EDITOR_LOCAL));
            break;
        case 1:
            typeInto(s, IDC_USER_EDITOR_NAME, a.user);
            s.key(VK_TAB);
            s.type(a.password);
            break;
        case 2: typeInto(s, IDC_GROUP_EDITOR_NAME, a.group); break;
        case 3:
            SetDlgItemTextA(s.active(), IDC_MIME_EDITOR_EXTENSION, a.mime.c_str());
            SetDlgItemTextA(s.active(), IDC_MIME_EDITOR_DESCRIPTION, a.description.c_str());
            SetFocus(s.find(IDC_MIME_EDITOR_EXTENSION));
            break;
    }
}

}  // namespace

InProcessFigures runInProcess(const Plan& plan, bool startOnly) {
    InProcessFigures f;
    KeyScript script(80, 24);
    Clock::time_point mark;
    // Gives the milliseconds since the last call and starts the next lap. A call whose result is
    // dropped therefore throws away the time up to there, which keeps checks and preparations out
    // of the figure that follows.
    const std::function<double()> lap = [&mark]() {
        auto now = Clock::now();
        double d = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
        return d;
    };
    script.then([&](Script& s) {
        f.start = lap();
        if (s.caption() != kSheetCaption) die("the sheet did not come up:\n" + s.screenText());
        if (startOnly) s.key(VK_ESCAPE);
    });
    // The long lists of the path editor and the group editor, as the editor
    // opens. Enter and the find line choose in Authorized User: the mapping
    // added (on a full list, the one opened with Edit) names the user found.
    auto findInEditor = [&](int p) {
        // Called while the steps are queued, so it only adds to the script at that place. The
        // users' and the MIME page add nothing: their editors have no long list to walk.
        if (p == kPathsPage)
            addWalk(script, lap, dropDownWalk(plan.who, f.whoOpen, f.who, "Paths: Authorized User: "),
                    {IDC_PATH_EDITOR_WHO, false});
        else if (p == kGroupsPage)
            addWalk(script, lap, membersWalk(plan.members, f.members, "Groups: the editor's users: "),
                    {IDC_GROUP_EDITOR_USERS, true});
    };
    for (int p = 0; p < kPages && !startOnly; ++p) {
        // The steps run after this loop has ended. They may hold `page` and `pf` by reference
        // because PAGES and `f` outlive them, but `p` is the loop's own variable and has to be
        // captured by value.
        const ListPage& page = PAGES[p];
        InProcessFigures::Page& pf = f.page[p];
        script.then([&](Script& s) {
            lap();
            s.clickText(page.tab);
        });
        script.then([&](Script& s) {
            pf.show = lap();
            if (!s.find(page.list)) die(std::string("no list on the page ") + page.tab);
            SetFocus(s.find(page.list));
            // Drops the time of finding and focusing the list, so that `select` holds the Down key
            // alone.
            lap();
            s.key(VK_DOWN);
        });
        script.then([&](Script& s) {
            pf.select = lap();
            if (SendMessageA(s.find(page.list), CB_GETCURSEL, 0, 0) != 0)
                die(std::string("Down did not select the first of ") + page.tab);
            s.key(VK_NEXT);
        });
        script.then([&](Script& s) {
            pf.pageDown = lap();
            // No selection is -1 and the first item is 0, so either one means that PgDn did not
            // move.
            if (SendMessageA(s.find(page.list), CB_GETCURSEL, 0, 0) <= 0)
                die(std::string("PgDn did not move in ") + page.tab);
            s.key(VK_HOME);
        });
        script.then([&](Script& s) {
            // Home is pressed only to give End a way to go; its time is dropped.
            lap();
            s.key(VK_END);
        });
        script.then([&](Script&) { pf.end = lap(); });
        const std::string what = std::string(page.tab) + ": ";
        addWalk(script, lap, findWalk(plan.find[p], Typing::Field, pf.find, what), {page.list, false});
        addWalk(script, lap, moveWalk(plan.find[p], pf.moves, what), {page.list, false});
        script.then([&](Script& s) {
            // Backspace erases to the left, so this relies on moveWalk() having left the caret at
            // the end of the field.
            for (int i = 0; i < kEraseField; ++i) s.key(VK_BACK);
        });
        script.then([&, p](Script& s) {
            if (!s.text(page.list).empty()) die(std::string("the field of ") + page.tab + " kept " + s.text(page.list));
            lap();
            // The name goes in as a whole: `last` is one figure for all its characters, not one
            // for each.
            s.type(plan.last[p]);
        });
        script.then([&](Script& s) {
            pf.last = lap();
            HWND list = s.find(page.list);
            if (SendMessageA(list, CB_GETCURSEL, 0, 0) != SendMessageA(list, CB_GETCOUNT, 0, 0) - 1)
                die(std::string("typing the last name did not select the last of ") + page.tab);
            SetFocus(s.find(page.add));
            s.key(VK_RETURN);
        });
        if (plan.full[p]) {
            // New says the list is full; Edit opens the editor on the last
            // entry, and its OK changes nothing. Nothing is added.
            script.then([&](Script& s) {
                // Here `open` is the time until the message shows, and the -1 in `add` must last:
                // the closing step below tests for it.
                pf.open = lap();
                pf.add = -1;
                if (s.caption() != kListFull) die(std::string("New on the full list of ") + page.tab + " said nothing");
                s.key(VK_RETURN);
            });
            script.then([&](Script& s) {
                // The last entry, selected by typing its name, is the one Edit opens;
                // planFindings() counted on that for the members hidden and the user selected.
                SetFocus(s.find(page.edit));
                s.key(VK_RETURN);
            });
            script.then([&](Script& s) {
                if (s.caption() != page.editor) die(std::string("no editor on the page ") + page.tab);
            });
            findInEditor(p);
            script.then([&](Script& s) {
                lap();
                s.key(VK_RETURN);
            });
        } else {
            script.then([&](Script& s) {
                // `add` is summed over three steps: opening, filling in and closing. With 5 ms, 2
                // ms and 8 ms it ends at 15 ms. The find walk lies between the first two, and the
                // lap dropped before fill() keeps it out.
                pf.add = pf.open = lap();
                if (s.caption() != page.editor) die(std::string("no editor on the page ") + page.tab);
            });
            findInEditor(p);
            script.then([&, p](Script& s) {
                lap();
                fill(p, s, plan.added);
            });
            script.then([&](Script& s) {
                pf.add += lap();
                s.key(VK_RETURN);
            });
        }
        script.then([&](Script& s) {
            pf.close = lap();
            // A full list keeps its -1 instead of having the closing time added to it.
            if (pf.add >= 0) pf.add += pf.close;
            if (s.caption() != kSheetCaption)
                die(std::string("the editor of ") + page.tab + " stayed: " + s.screenText());
        });
    }
    if (!startOnly)
        script.then([&](Script& s) {
            // The lap begins at the sheet's closing Enter and is read only after WinMain()
            // returns, so `ok` covers the saving and the shutdown too.
            lap();
            SetFocus(s.find(PAGES[kPages - 1].list));
            s.key(VK_RETURN);
        });
    char line[] = "";
    // A hive still open from earlier work is closed before the clock starts, so that its closing
    // is no part of `start`.
    platform::registry::closeHive();
    mark = Clock::now();
    int code = WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL);
    f.ok = lap();
    if (code != 0) die("the editor ended with " + std::to_string(code));
    // A return code of 0 is not enough: steps left over would mean figures still at 0 that look
    // measured.
    if (script.stepsLeft() != 0) die("the editor ended before its steps");
    return f;
}

InProcessFigures inFreshProcess() {
    int fds[2];
    if (::pipe(fds) != 0) die("pipe");
    // Closed before the fork, as an open SQLite connection must not be carried into a child
    // process.
    platform::registry::closeHive();
    std::fflush(stdout);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The pipe's write end stays open across the exec, so its number as text is all the new
        // program needs. The exit with 3 is reached only when the exec fails.
        std::string fd = std::to_string(fds[1]);
        ::execl("/proc/self/exe", "editor-bench", "--figures", fd.c_str(), static_cast<char*>(nullptr));
        ::_exit(3);
    }
    ::close(fds[1]);
    InProcessFigures f;
    // One read is enough: the figures are 125 doubles, 1000 bytes, which a pipe on Linux passes in
    // one piece. With this process's write end closed, a child that dies early gives a short read
    // instead of a wait without end.
    ssize_t got = ::read(fds[0], &f, sizeof f);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("a measuring process failed");
    return f;
}

int figuresChild(const char* fd) {
    const char* hive = std::getenv("KELVAD_REGISTRY");
    if (!hive) die("no KELVAD_REGISTRY for the measuring process");
    // planFor() has closed its own connection by the time the editor opens the hive.
    InProcessFigures f = runInProcess(planFor(hive));
    // The raw bytes of the struct are sent, which works because both ends are the same program; a
    // pointer or a string added to it would not survive the trip.
    return ::write(std::atoi(fd), &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 2;
}
