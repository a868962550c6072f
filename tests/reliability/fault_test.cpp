// OK on the sheet while the hive's file system fails: a write, a sync or a
// lock refused at every point of the save, the hive made read-only, the hive
// locked by another writer. Each time the save is all or nothing: either the
// "Registry Error" box comes up, nothing reached the tree, and the sheet
// stays open with every edit so that OK saves once the fault is gone; or
// the save went through whole.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/hive_lock.h"

namespace {

namespace fs = std::filesystem;
using fault_vfs::Kind;

constexpr int PORT = IDC_HTTP_PORT;
constexpr int userList = IDC_USERS_LIST, NEWUSER = IDC_USERS_NEW;
constexpr int mimeList = IDC_MIME_LIST, DELETEMIME = IDC_MIME_DELETE;

// The default tree with a few entries in every list.
const char* kLists = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="a1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Password"="b2"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups]
"Number of Groups"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\bob]

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Directory Mappings]
"Number of Directories"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Directory Mappings\/docs]
"Local Directory"="/srv/docs"
"Authorized User"="staff"
"Allow Directory Listings"="1"
"Scripting"="None"
"Authorized Location"="Anywhere"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\MIME]
"MIME Types"="13"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\MIME\md]
"MIME Description"="text/markdown"
)";

bool listed(Script& s, int list, const char* item) {
    return SendMessageA(s.find(list), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item)) !=
        CB_ERR;
}

// The edits of every run: a setting typed on the HTTP page, a user added on
// the Users page, a MIME type deleted on the MIME page (where the sheet is
// left). Three of the pages that OK saves: settings and two whole lists.
void edit(Script& script) {
    script.then([](Script& s) {
        s.click(s.find(PORT));
        s.key(VK_END);
        s.key(VK_BACK);
        s.key(VK_BACK);
        s.type("8080");
    });
    stepTab(script, "Users");
    stepPress(script, NEWUSER);
    script.then([](Script& s) {
        ASSERT_EQ(s.caption(), "New/Edit User");
        s.type("dave");
        s.key(VK_TAB);
        s.type("d4");
        s.key(VK_RETURN);
    });
    stepTab(script, "MIME");
    stepSelect(script, mimeList, "md");
    stepPress(script, DELETEMIME);
}

// Every edit is still on the sheet: the MIME page shown, then the others.
// Ends on the Users page.
void expectEdits(Script& script) {
    script.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties") << "the sheet stays open";
        EXPECT_TRUE(s.shows("[MIME]")) << "on the page it was on\n" << s.screenText();
        EXPECT_FALSE(listed(s, mimeList, "md")) << "the deleted type stays deleted";
        EXPECT_TRUE(listed(s, mimeList, "html"));
        s.key(VK_NEXT, false, true);  // the next page is the first one
    });
    script.then([](Script& s) {
        EXPECT_EQ(s.text(PORT), "8080") << "the typed port is still there";
        s.clickText("Users");
    });
    script.then([](Script& s) {
        EXPECT_TRUE(listed(s, userList, "dave")) << "the new user is still listed";
        EXPECT_TRUE(listed(s, userList, "alice"));
    });
}

// Runs `body` in a process of its own (the editor's globals live for one
// run): its exit code, 0 when no check failed, or -1 when it was killed.
int inChild(const std::function<void()>& body) {
    return runInChild([&] {
        body();
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
}

// Another program holding the hive's write lock: a process of its own,
// started before the editor opens the hive, that takes the lock when told
// and lets it go when told.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) {
        if (::pipe(orders_) != 0 || ::pipe(answers_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            if (::read(orders_[0], &c, 1) != 1) ::_exit(1);
            {
                HiveLock lock(path);
                char held = lock.db && !sqlite3_get_autocommit(lock.db) ? 'y' : 'n';
                if (::write(answers_[1], &held, 1) != 1) ::_exit(1);
                if (::read(orders_[0], &c, 1) != 1) ::_exit(1);
            }
            ::_exit(0);
        }
    }
    ~OtherWriter() { release(); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    // True once the other process holds the lock.
    bool take() {
        char c = 't';
        return pid_ > 0 && ::write(orders_[1], &c, 1) == 1 && ::read(answers_[0], &c, 1) == 1 && c == 'y';
    }
    void release() {
        if (pid_ <= 0) return;
        char c = 'r';
        if (::write(orders_[1], &c, 1) != 1) ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int orders_[2] = {-1, -1}, answers_[2] = {-1, -1};
    pid_t pid_ = -1;
};

// What a child tells its parent, in memory they share.
struct Report {
    fault_vfs::Counts counts;  // calls of the OK round
    bool box = false;          // the "Registry Error" box came up
    int injected = 0;          // faults the shim returned
};

Report* sharedReport() {
    void* p = ::mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : new (p) Report{};
}

class FaultFixture : public EditorRun {
protected:
    void SetUp() override {
        fault_vfs::install();  // before any connection of this process
        EditorRun::SetUp();
        report_ = sharedReport();
        ASSERT_NE(report_, nullptr);
    }
    void TearDown() override {
        if (report_) ::munmap(report_, sizeof(Report));
        EditorRun::TearDown();
    }

    // The small tree, stored; `before_` is its export and the hive file is
    // kept to start every run from the same bytes.
    void storeTree() {
        tree(defaultTree() + kLists);
        before_ = exported();
        ASSERT_FALSE(fs::exists(path_ + "-wal")) << "the import leaves the whole tree in the hive file";
        fs::copy_file(path_, dir_ + "/pristine.db");
    }
    void restoreTree() {
        platform::registry::closeHive();
        fs::remove(path_ + "-wal");
        fs::remove(path_ + "-shm");
        fs::copy_file(dir_ + "/pristine.db", path_, fs::copy_options::overwrite_existing);
    }

    // A clean round in a process of its own: the edits and OK, with the
    // calls of the round counted in report_. Returns the tree it saved and
    // puts the stored one back.
    std::string cleanRound() {
        int code = inChild([&] {
            edit(script_);
            script_.then([](Script& s) {
                fault_vfs::reset();
                SetFocus(s.find(mimeList));
                s.key(VK_RETURN);
            });
            platform::registry::closeHive();
            char line[] = "";
            EXPECT_EQ(
                WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL),
                0);
            report_->counts = fault_vfs::counts();  // the sheet has closed; the hive not yet
        });
        EXPECT_EQ(code, 0) << "the clean round";
        std::string after = exported();
        EXPECT_NE(after, before_);
        restoreTree();
        return after;
    }

    // The edits, then OK with `arm` run as it is pressed. When the round
    // fails: the box, nothing in the tree, the edits on the sheet; then
    // `fix` and OK again.
    void editThenOk(const std::function<void()>& arm, const std::function<void()>& fix) {
        edit(script_);
        script_.then([arm](Script& s) {
            arm();
            SetFocus(s.find(mimeList));
            s.key(VK_RETURN);
        });
        script_.then([this, fix](Script& s) {
            report_->box = s.caption() == "Registry Error";
            fix();
            EXPECT_EQ(s.caption(), "Registry Error");
            EXPECT_TRUE(s.shows("The configuration was not saved")) << s.screenText();
            EXPECT_EQ(exportTree(), before_) << "nothing of the failed round is in the tree";
            s.key(VK_RETURN);
        });
        expectEdits(script_);
        stepOk(script_, userList);
    }

    Report* report_ = nullptr;
    std::string before_;
};

// --- The Nth write, sync or lock of the OK round ---------------------------

struct Case {
    Kind kind;
    bool persistent;  // every call from the Nth on fails, not the Nth alone
    bool box;         // the round fails; otherwise the fault is waited out and it saves
};

// A lock refused once is taken on the next try of the busy handler; one
// refused from then on is waited out to the busy timeout, and the round fails.
const Case kCases[] = {
    {Kind::Write, false, true}, {Kind::Write, true, true},  {Kind::Sync, false, true},
    {Kind::Sync, true, true},   {Kind::Lock, false, false}, {Kind::Lock, true, true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << fault_vfs::kindName(c.kind) << (c.persistent ? ", from the Nth on" : ", the Nth only");
}

class Faults : public FaultFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Faults, EveryPointOfTheSaveFailsWholeOrSavesWhole) {
    const Case c = GetParam();
    storeTree();
    // A clean round: how many calls of the kind it makes, and the tree it saves.
    const std::string after = cleanRound();
    const fault_vfs::Counts round = report_->counts;
    const int calls = round[c.kind];
    ASSERT_GT(calls, 0) << "the round makes no " << fault_vfs::kindName(c.kind) << " call";
    int boxes = 0;
    for (int n = 1; n <= calls; ++n) {
        if (n > 1) restoreTree();
        *report_ = Report{};
        SCOPED_TRACE(std::string(fault_vfs::kindName(c.kind)) + " " + std::to_string(n) + " of " +
                     std::to_string(calls));
        int code = inChild([&] {
            editThenOk([&] { fault_vfs::arm(c.kind, n, c.persistent); }, [] { fault_vfs::disarm(); });
            EXPECT_EQ(runEditor(), 0);
            report_->injected = fault_vfs::injected();  // also when no box came up
        });
        EXPECT_EQ(code, 0);
        EXPECT_GT(report_->injected, 0) << "the fault was not reached";
        EXPECT_EQ(report_->box, c.box) << (c.box ? "the save reported success" : "the lock was not waited out");
        EXPECT_EQ(exported(), after) << "OK saves the edits, whole, once the fault is gone";
        EXPECT_TRUE(loadsWithoutMessage());
        boxes += report_->box;
        if (::testing::Test::HasFailure()) break;  // one point at a time
    }
    std::printf(
        "%s faults%s: %d points of the OK round, %d failed it with the box, %d were waited out "
        "(the round: %d writes, %d syncs, %d locks, %d maps)\n",
        fault_vfs::kindName(c.kind), c.persistent ? " (persistent)" : "", calls, boxes, calls - boxes,
        round[Kind::Write], round[Kind::Sync], round[Kind::Lock], round[Kind::ShmMap]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Faults, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& i) {
    std::string name = fault_vfs::kindName(i.param.kind);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + (i.param.persistent ? "FromTheNthOn" : "TheNthOnly");
});

using HiveFaults = FaultFixture;

// --- A failed save, then Cancel while the disk still fails ------------------
//
// The failed round's log frames were written, only their sync failed: while
// the editor runs nobody sees them, and a later save writes over them. If
// the editor ends with the disk still failing, the log cannot be folded into
// the hive and stays; whoever opens the hive next rebuilds its index from
// the log and may find the failed round there, whole, as SQLite allows for
// a commit that failed in its sync. What must hold: the applied round is
// kept, the failed one is there whole or not at all, the tree loads.

TEST_F(HiveFaults, AFailedSaveLeftOnAFailingDiskIsWholeOrAbsentAndTheAppliedOneStays) {
    storeTree();
    ASSERT_EQ(inChild([&] {
                  script_.then([](Script& s) {
                      s.click(s.find(PORT));
                      s.key(VK_END);
                      s.key(VK_BACK);
                      s.key(VK_BACK);
                      s.type("8080");
                  });
                  script_.then([](Script& s) { s.clickText("Apply"); });  // saved, in the log
                  stepTab(script_, "Users");
                  stepPress(script_, NEWUSER);
                  script_.then([](Script& s) {
                      s.type("dave");
                      s.key(VK_RETURN);
                  });
                  script_.then([](Script& s) {
                      fault_vfs::arm(Kind::Sync, 1, true);
                      SetFocus(s.find(userList));
                      s.key(VK_RETURN);
                  });
                  script_.then([](Script& s) {
                      EXPECT_EQ(s.caption(), "Registry Error");
                      s.key(VK_RETURN);
                  });
                  script_.then([](Script& s) { s.key(VK_ESCAPE); });    // Cancel: the hive closes, its syncs failing
                  script_.then([](Script& s) { s.clickText("Yes"); });  // the new user is discarded
                  EXPECT_EQ(runEditor(), 0);
              }),
              0);
    std::string out = exported();
    EXPECT_NE(out.find("\"Port\"=\"8080\""), std::string::npos) << "the applied round stays\n" << out;
    bool dave = out.find("Users\\dave]") != std::string::npos;
    bool three = out.find("\"Number of Users\"=\"3\"") != std::string::npos;
    EXPECT_EQ(dave, three) << "the failed round whole or not at all\n" << out;
    EXPECT_TRUE(loadsWithoutMessage());
    std::printf("the failed round %s after the editor ended on a failing disk\n", dave ? "came back" : "stayed out");
}

// --- The hive read-only, or locked by another writer ------------------------

TEST_F(HiveFaults, AHiveMadeReadOnlyAfterTheLoadIsNotWrittenAndSavesOnceWritable) {
    storeTree();
    const std::string after = cleanRound();
    // Root writes whatever the modes say: as root the editor runs as nobody,
    // to whom the file and its folder are given.
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    constexpr int kCannotDropRoot = 77, kNobodyCannotRunTheTool = 78;
    if (root) {
        ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(path_.c_str(), kNobody, kNobody), 0);
    }
    const std::string dir = dir_, file = path_;
    int code = inChild([&] {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(kCannotDropRoot);
        if (::access(KELVAD_REG_BINARY, X_OK) != 0) ::_exit(kNobodyCannotRunTheTool);
        editThenOk(
            [&] {
                ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
                ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
            },
            [&] {
                ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            });
        EXPECT_EQ(runEditor(), 0);
    });
    if (code == kCannotDropRoot) {
        GTEST_SKIP() << "running as root, which writes a read-only file, and unable to switch to the user nobody";
    }
    if (code == kNobodyCannotRunTheTool) {
        GTEST_SKIP() << "running as root, which writes a read-only file, and the user nobody cannot run "
                     << KELVAD_REG_BINARY << " to read the tree";
    }
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(report_->box);
    EXPECT_EQ(exported(), after);
    EXPECT_TRUE(loadsWithoutMessage());
}

TEST_F(HiveFaults, AWriterHoldingTheLockPastTheBusyTimeoutStopsTheSaveUntilItLetsGo) {
    storeTree();
    const std::string after = cleanRound();
    ShortBusyTimeout armed;  // the lock is held until it fires
    ASSERT_EQ(inChild([&] {
                  OtherWriter other(path_);
                  editThenOk([&] { ASSERT_TRUE(other.take()); }, [&] { other.release(); });
                  EXPECT_EQ(runEditor(), 0);
              }),
              0);
    EXPECT_TRUE(report_->box);
    EXPECT_EQ(exported(), after);
    EXPECT_TRUE(loadsWithoutMessage());
}

}  // namespace
