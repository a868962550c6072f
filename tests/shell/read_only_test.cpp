// A hive this user may only read is shown whole, and nothing of it changes;
// a hive file the editor cannot use at all is named, with the reason, in
// the message before the empty sheet. Root reads and writes whatever the
// modes say, so as root the editor runs as the user nobody.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "platform/win32.h"
#include "resources/kelvad_ids.h"
#include "tests/support/editor_run.h"

namespace {

constexpr int kApply = 0x3021;  // the sheet's Apply button

const char* kLists = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users]
"Number of Users"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\alice]
"Password"="a"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Users\bob]
"Password"="b"

[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups]
"Number of Groups"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff]
"Number of Members"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad\Groups\staff\Members\bob]
)";

// Runs `body` as a user the modes apply to: nobody when this is root.
int asUser(const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    return runInChild([&] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
        const int exit = body();
        return ::testing::Test::HasFailure() ? 91 : exit;
    });
}

struct FileState {
    std::string bytes;
    std::filesystem::file_time_type written;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(in), {}), std::filesystem::last_write_time(path)};
}

void key(Script& s, int vk) { s.key(vk); }

using ReadOnlyHive = EditorRun;

TEST_F(ReadOnlyHive, EveryPageShowsWhatIsStoredAndNothingCanChangeIt) {
    tree(defaultTree() + kLists);
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), root ? 0555 : 0500), 0);
    const FileState before = stateOf(path_);
    script_.then([](Script& s) {
        // No message first: the sheet itself says why nothing may change.
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties (read only)") << s.screenText();
        EXPECT_EQ(s.text(IDC_HTTP_INDEX_FILE), "index.html");
        // Typing and Backspace in a field leave it as loaded.
        s.click(s.find(IDC_HTTP_PORT));
        s.type("9");
        key(s, VK_BACK);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_HTTP_PORT), "80");
        EXPECT_FALSE(s.enabled(kApply));
    });
    stepTab(script_, "Logging");
    script_.then([](Script& s) {
        EXPECT_EQ(s.text(IDC_LOG_PATH), "/var/log/kelvad");
        EXPECT_EQ(SendMessageA(s.find(IDC_LOG_GENERAL_ENABLED), BM_GETCHECK, 0, 0), BST_CHECKED);
        s.click(s.find(IDC_LOG_GENERAL_ENABLED));
        key(s, VK_SPACE);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(SendMessageA(s.find(IDC_LOG_GENERAL_ENABLED), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_FALSE(s.enabled(kApply));
    });
    stepTab(script_, "Users");
    script_.then([](Script& s) {
        for (int id : {IDC_USERS_NEW, IDC_USERS_EDIT, IDC_USERS_DELETE}) EXPECT_FALSE(s.enabled(id)) << id;
        // The list is still there to be browsed.
        EXPECT_TRUE(s.enabled(IDC_USERS_LIST));
        EXPECT_EQ(SendMessageA(s.find(IDC_USERS_LIST), CB_GETCOUNT, 0, 0), 2);
    });
    stepSelect(script_, IDC_USERS_LIST, "bob");
    script_.then([](Script& s) { s.clickText("Delete User"); });
    script_.then([](Script& s) {
        EXPECT_EQ(SendMessageA(s.find(IDC_USERS_LIST), CB_GETCOUNT, 0, 0), 2) << "a disabled button deletes nothing";
    });
    stepTab(script_, "Groups");
    script_.then([](Script& s) {
        EXPECT_EQ(SendMessageA(s.find(IDC_GROUPS_LIST), CB_GETCOUNT, 0, 0), 1);
        EXPECT_FALSE(s.enabled(IDC_GROUPS_EDIT));
        key(s, VK_RETURN);  // OK closes the sheet with no question and no save
    });
    const int code = asUser([&] { return runEditor(); });
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(code, 0) << (code == 90 ? "cannot switch to the user nobody" : "the editor's run failed");
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal") || std::filesystem::exists(path_ + "-shm"));
    EXPECT_TRUE(stateOf(path_) == before) << "the hive file was written";
}

// With no tree in it there is nothing to view, and no defaults to offer:
// they could not be written.
TEST_F(ReadOnlyHive, WithoutTheTreeOffersNoDefaultsAndSaysTheKeyIsMissing) {
    tree("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"kept\"=\"1\"\n");
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), root ? 0555 : 0500), 0);
    const FileState before = stateOf(path_);
    script_.then([](Script& s) {
        EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
        EXPECT_TRUE(s.shows("the key HKLM\\SOFTWARE\\MELDRIX\\Kelvad is missing.")) << s.screenText();
        key(s, VK_RETURN);
    });
    script_.then([](Script& s) {
        EXPECT_EQ(s.caption(), "Kelvad HTTP Server Properties (read only)");
        key(s, VK_RETURN);
    });
    const int code = asUser([&] { return runEditor(); });
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(code, 0) << (code == 90 ? "cannot switch to the user nobody" : "the editor's run failed");
    EXPECT_TRUE(stateOf(path_) == before) << "the hive file was written";
}

// A hive file the editor cannot use, and what the message says of it.
struct BadFile {
    const char* name;
    std::function<void(const std::string& dir, const std::string& path)> make;
    const char* reason;  // after the path
};

const BadFile kBadFiles[] = {
    {"Unreadable", [](const std::string&, const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0), 0); }, ""},
    {"TextFile", [](const std::string&, const std::string& path) { std::ofstream(path) << "port=80\nname=kelvad\n"; },
     " is no Kelvad hive, or it is damaged."},
    {"Folder", [](const std::string&, const std::string& path) { std::filesystem::create_directory(path); },
     " is a folder, not a hive file."},
    {"DanglingLink",
     [](const std::string& dir, const std::string& path) { std::filesystem::create_symlink(dir + "/gone.db", path); },
     " is a link to a file that does not exist."},
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class BadHiveFile : public EditorRun, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadHiveFile, IsNamedWithItsReasonBeforeTheEmptySheet) {
    const BadFile& bad = GetParam();
    if (std::string(bad.name) == "Unreadable") tree(defaultTree());
    else std::filesystem::remove(path_);
    bad.make(dir_, path_);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // the user nobody may look into it
    const std::string reason = *bad.reason ? path_ + bad.reason : "You may not read " + path_ + ".";
    script_.then([reason](Script& s) {
        EXPECT_EQ(s.caption(), "Registry Error");
        EXPECT_TRUE(s.shows(reason)) << s.screenText();
        EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
        EXPECT_FALSE(s.shows("cannot be opened (error")) << "no key's line besides the file's";
        key(s, VK_RETURN);
    });
    script_.then([](Script& s) {
        // A file this user may read but not write is shown read-only besides.
        EXPECT_EQ(s.caption().rfind("Kelvad HTTP Server Properties", 0), 0U) << s.caption();
        key(s, VK_ESCAPE);
    });
    const int code = asUser([&] { return runEditor(); });
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ::chmod(path_.c_str(), 0600);
    EXPECT_EQ(code, 0) << (code == 90 ? "cannot switch to the user nobody" : "the editor's run failed");
}

INSTANTIATE_TEST_SUITE_P(Files, BadHiveFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

// The registry tool says the same of a hive it may not read, and of one
// it may read, reads it.
TEST_F(ReadOnlyHive, TheToolSaysItMayNotReadTheHive) {
    tree(defaultTree());
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    const std::string path = path_;
    const int code = asUser([path] {
        const std::string shown = kelvadReg("query 'HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd' Port");
        EXPECT_NE(shown.find("80"), std::string::npos) << shown;
        return 0;
    });
    ASSERT_EQ(::chmod(path_.c_str(), 0), 0);
    const int unreadable = asUser([path] {
        const std::string shown = kelvadReg("export 'HKLM\\SOFTWARE\\MELDRIX\\Kelvad'");
        EXPECT_EQ(shown, "kelvad-reg: you may not read " + path + "\n");
        return 0;
    });
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(unreadable, 0);
}

}  // namespace
