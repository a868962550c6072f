/*
 * Scripts one round of edits in the settings sheet and carries timed marks between the editor's
 * process and the process that watches it. stepRound() adds steps that walk from the HTTP page to
 * the MIME page and back, changing a setting or an entry on five of the pages; stepButton() then
 * adds the press that saves them. Rounds have to alternate, since a round from state B deletes
 * just what a round from A added. sendMark() and receiveMark() pass fixed-size records through a
 * Pipe, stamped with the steady clock so both sides can compare times.
 */
#include "tests/reliability/editor_rounds.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

constexpr int PORT = IDC_HTTP_PORT;
constexpr int PATHS = IDC_PATHS_LIST, NEWPATH = IDC_PATHS_NEW, DELETEPATH = IDC_PATHS_DELETE;
constexpr int LOCALPATH = IDC_PATH_EDITOR_LOCAL, HTTPPATH = IDC_PATH_EDITOR_HTTP;
constexpr int USERS = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW, DELETEUSER = IDC_USERS_DELETE;
constexpr int GROUPS = IDC_GROUPS_LIST, NEWGROUP = IDC_GROUPS_NEW, DELETEGROUP = IDC_GROUPS_DELETE;
constexpr int NONMEMBERS = IDC_GROUP_EDITOR_USERS, ADDMEMBER = IDC_GROUP_EDITOR_ADD, GROUPNAME = IDC_GROUP_EDITOR_NAME;
constexpr int TYPES = IDC_MIME_LIST, NEWTYPE = IDC_MIME_NEW, DELETETYPE = IDC_MIME_DELETE;
constexpr int EXTENSION = IDC_MIME_EDITOR_EXTENSION, DESCRIPTION = IDC_MIME_EDITOR_DESCRIPTION;

void pages(Script& s, int count) {
    for (int i = 0; i < count; ++i) s.key(VK_NEXT, false, true);
}

void pagesBack(Script& s, int count) {
    for (int i = 0; i < count; ++i) s.key(VK_PRIOR, false, true);
}

// Checks that the sheet shows page `tab`, then moves on `count` pages.
void stepFrom(Script& s, const char* tab, int count) {
    // With a count of 0 the step only checks the page, so a script that has lost its way stops
    // before it edits anything.
    std::string shown = std::string("[") + tab + "]";
    s.then([shown, count](Script& ui) {
        ASSERT_TRUE(ui.shows(shown)) << ui.screenText();
        pages(ui, count);
    });
}

// Clicks into field `id` of the active dialog and types `text` there.
void typeInto(Script& s, int id, const std::string& text) {
    HWND field = s.find(id);
    ASSERT_NE(field, nullptr) << "no field " << id << "\n" << s.screenText();
    s.click(field);
    s.type(text);
}

// Selects `name` in list box `list` of the active dialog (the group editor
// reads the selection when Add is pressed).
void pick(Script& s, int list, const char* name) {
    HWND h = s.find(list);
    // The search starts at the top (-1) and matches whole entries, so a longer name with the same
    // beginning is not taken. LB_ERR is -1, which the check below catches.
    LRESULT at = SendMessageA(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ASSERT_GE(at, 0) << name << "\n" << s.screenText();
    SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void press(Script& s, int id) {
    ASSERT_NE(s.find(id), nullptr) << "no control " << id << "\n" << s.screenText();
    // Return goes to the control with the focus, so the focus has to be moved first.
    SetFocus(s.find(id));
    s.key(VK_RETURN);
}

// An editor's fields filled in, then its OK (Enter).
void stepEditor(Script& s, const char* caption, std::function<void(Script&)> fill) {
    std::string c = caption;
    s.then([c, fill](Script& ui) {
        ASSERT_EQ(ui.caption(), c) << ui.screenText();
        fill(ui);
        // A failed ASSERT inside `fill` only leaves that function, so it is asked for here;
        // otherwise Enter would accept a half-filled editor.
        if (!::testing::Test::HasFatalFailure()) ui.key(VK_RETURN);
    });
}

}  // namespace

void stepRound(Script& s, bool fromA) {
    // HTTP: the port, typed over as a user does.
    s.then([fromA](Script& ui) {
        ASSERT_TRUE(ui.shows("[HTTP]")) << ui.screenText();
        HWND port = ui.find(PORT);
        ui.click(port);
        ui.key(VK_END);
        // One Backspace for each character present, from the end: two for "80", four for "8080".
        for (int n = GetWindowTextLengthA(port); n > 0; --n) ui.key(VK_BACK);
        ui.type(fromA ? "8080" : "80");
        pages(ui, 4);  // CGI, Processes and Logging on the way
    });

    stepFrom(s, "Paths", 0);
    if (fromA) {
        stepPress(s, NEWPATH);
        stepEditor(s, "New/Edit Paths", [](Script& ui) {
            typeInto(ui, LOCALPATH, "/srv/www/extra");
            typeInto(ui, HTTPPATH, "/extra");
        });
    } else {
        stepSelect(s, PATHS, "/extra");
        stepPress(s, DELETEPATH);
    }

    stepFrom(s, "Paths", 1);
    stepFrom(s, "Users", 0);
    if (fromA) {
        stepPress(s, NEWUSER);
        stepEditor(s, "New/Edit User", [](Script& ui) {
            typeInto(ui, IDC_USER_EDITOR_NAME, "extrauser");
            ui.key(VK_TAB);
            ui.type("pw-extra");
        });
    } else {
        stepSelect(s, USERS, "extrauser");
        stepPress(s, DELETEUSER);
    }

    stepFrom(s, "Users", 1);
    stepFrom(s, "Groups", 0);
    if (fromA) {
        stepPress(s, NEWGROUP);
        // A step of its own that leaves the editor open; the next one adds a second member, by
        // mouse this time, and closes it.
        s.then([](Script& ui) {
            ASSERT_EQ(ui.caption(), "New/Edit Group") << ui.screenText();
            pick(ui, NONMEMBERS, "user0000001");
            press(ui, ADDMEMBER);
        });
        stepEditor(s, "New/Edit Group", [](Script& ui) {
            pick(ui, NONMEMBERS, "user0000002");
            ui.click(ui.find(ADDMEMBER));
            typeInto(ui, GROUPNAME, "extragroup");
        });
    } else {
        stepSelect(s, GROUPS, "extragroup");
        stepPress(s, DELETEGROUP);
    }

    stepFrom(s, "Groups", 1);
    stepFrom(s, "MIME", 0);
    if (fromA) {
        stepPress(s, NEWTYPE);
        stepEditor(s, "New/Edit MIME", [](Script& ui) {
            typeInto(ui, EXTENSION, "x-y");
            typeInto(ui, DESCRIPTION, "text/x-extra");
        });
    } else {
        stepSelect(s, TYPES, "x-y");
        stepPress(s, DELETETYPE);
    }

    s.then([](Script& ui) {
        ASSERT_TRUE(ui.shows("[MIME]")) << ui.screenText();
        // Undoes the 4 + 1 + 1 + 1 pages moved forward, because stepButton() and the next round
        // both expect the HTTP page.
        pagesBack(ui, 7);
    });
}

void stepButton(Script& s, int id, std::function<void()> before) {
    s.then([id, before](Script& ui) {
        ASSERT_TRUE(ui.shows("[HTTP]")) << ui.screenText();
        ASSERT_TRUE(ui.enabled(id)) << "button " << id << "\n" << ui.screenText();
        // Runs after the checks and right before the press, so a mark sent from here is timed at
        // the start of the save.
        if (before) before();
        press(ui, id);
    });
}

Pipe::Pipe() {
    // O_CLOEXEC keeps the ends out of programs started later; a write end left open in one would
    // keep the reader from seeing the end of the pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) read = fds[0], write = fds[1];
}

Pipe::~Pipe() {
    // A negative number stands for an end already closed, so whoever closes one by hand must set
    // it to -1.
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
}

namespace {

struct Wire {
    char what;
    int64_t ns;  // since the steady clock's epoch
};
static_assert(sizeof(Wire) <= PIPE_BUF, "a mark is written whole");

}  // namespace

bool sendMark(int fd, char what) {
    Wire w{what,
           std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count()};
    // A signal may interrupt the write before anything is sent, so it is tried again; any other
    // failure returns false.
    ssize_t n;
    do n = ::write(fd, &w, sizeof w);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof w);
}

// Returns 1 with a mark, 0 when the pipe has ended or the read fails, and -1 when nothing came in
// time. With 0 seconds it only looks and does not wait.
int receiveMark(int fd, Mark& mark, int seconds) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do ready = ::poll(&p, 1, seconds * 1000);
    while (ready < 0 && errno == EINTR);
    // A closed write end also wakes poll(), so the end of the pipe gets past this line and shows
    // up as a read of 0 bytes.
    if (ready <= 0) return -1;
    Wire w;
    ssize_t n;
    do n = ::read(fd, &w, sizeof w);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof w)) return 0;
    mark.what = w.what;
    mark.at = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(w.ns));
    return 1;
}
