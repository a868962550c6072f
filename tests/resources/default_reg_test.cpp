// The tree a fresh install holds must load without a message: every value
// the loaders read is there and within its read limit, and each list's count
// matches its entries.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

// Below HKEY_LOCAL_MACHINE. The keys in the tables start with their own backslash and are appended
// as they stand; an empty one means this key itself.
const std::string kRoot = "SOFTWARE\\MELDRIX\\Kelvad";

class DefaultTree : public TempHive {
protected:
    // The base class goes first, so that the import finds the temporary hive set up. The import
    // runs in a process of its own; closing the hive after it keeps the reads that follow from
    // using one opened earlier. A failed import is fatal here, and gtest then skips the test body.
    void SetUp() override {
        TempHive::SetUp();
        std::string cmd = std::string(KELVAD_REG_BINARY) + " import " + KELVAD_SOURCE_DIR "/resources/default.reg";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        closeHive();
    }

    // The value's text when it exists and fits `limit` bytes, else "<fails>".
    std::string read(const std::string& key, const char* name, DWORD limit) {
        HKEY h;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return "<fails>";
        std::string buf(limit + 1, '\0');
        // The query is told the limit itself, not the buffer's extra byte, so a longer value makes
        // it return an error and not a shortened text. The size it hands back is used as the
        // text's length: a Port of 80 must come back as exactly two characters.
        DWORD size = limit;
        LONG e = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf.data()), &size);
        RegCloseKey(h);
        return e == ERROR_SUCCESS ? buf.substr(0, size) : "<fails>";
    }

    // A key that cannot be opened gives the same empty list as a key without subkeys. The list
    // test still tells them apart, because reading the count from a missing key gives "<fails>"
    // and not "0".
    std::vector<std::string> subkeys(const std::string& key) {
        HKEY h;
        std::vector<std::string> names;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
            listSubkeys(h, names);
            RegCloseKey(h);
        }
        return names;
    }
};

TEST_F(DefaultTree, EverySettingIsThereWithinItsReadLimit) {
    struct Row {
        const char* key;
        const char* name;
        DWORD limit;
    };
    const Row rows[] = {
        {"", "DNS Entry", 150},
        {"\\HTTPd", "Port", 5},
        {"\\HTTPd", "Processes", 5},
        {"\\HTTPd", "Index File Name", 20},
        {"\\HTTPd", "Error Path", 200},
        {"\\HTTPd", "CGI Pipes", 200},
        {"\\HTTPd", "Initial Processes", 5},
        {"\\HTTPd", "Max Processes", 5},
        {"\\HTTPd", "Free Processes", 5},
        {"\\HTTPd", "Process Time-To-Live", 5},
        {"\\HTTPd", "Time-To-Live Checking", 5},
        {"\\Logs", "Log Path", 200},
        {"\\Logs\\HTTPd Common", "Enabled", 2},
        {"\\Logs\\HTTPd Common", "File Name", 200},
        {"\\Logs\\HTTPd Common", "Reverse DNS Lookup", 2},
        {"\\Logs\\HTTPd Count", "Enabled", 2},
        {"\\Logs\\HTTPd Count", "File Name", 200},
        {"\\Logs\\HTTPd Count", "Count Files", 2},
        {"\\Logs\\HTTPd Count", "Count Connects", 2},
        {"\\Logs\\HTTPd Count", "Count Kbytes", 2},
        {"\\Logs\\HTTPd Reference", "Enabled", 2},
        {"\\Logs\\HTTPd Reference", "File Name", 200},
    };
    for (const Row& r : rows) EXPECT_NE(read(kRoot + r.key, r.name, r.limit), "<fails>") << r.key << " " << r.name;
    EXPECT_EQ(read(kRoot + "\\HTTPd", "Port", 5), "80");
    // Two failed reads would compare equal here; the loop above has already reported that case.
    EXPECT_EQ(read(kRoot + "\\HTTPd", "Processes", 5), read(kRoot + "\\HTTPd", "Max Processes", 5));
}

TEST_F(DefaultTree, EachListsCountMatchesItsEntries) {
    // A list key, the value in it that holds its count, and the values that every subkey must
    // have, each with its own read limit.
    struct List {
        const char* key;
        const char* count;
        DWORD countLimit;
        size_t nameLimit;  // characters a subkey name may have
        std::vector<std::pair<const char*, DWORD>> values;
        size_t expected;
    };
    // Users and Groups are expected to be empty, so their name and value limits only come into
    // play once the default tree gains an entry there. Such a change also needs the expected
    // number raised.
    const List lists[] = {
        {"\\Directory Mappings",
         "Number of Directories",
         5,
         49,
         {{"Local Directory", 200},
          {"Allow Directory Listings", 2},
          {"Scripting", 9},
          {"Authorized User", 30},
          {"Authorized Location", 30}},
         1},
        {"\\Users", "Number of Users", 6, 29, {{"Password", 30}}, 0},
        {"\\Groups", "Number of Groups", 6, 29, {{"Number of Members", 6}}, 0},
        {"\\MIME", "MIME Types", 6, 4, {{"MIME Description", 127}}, 12},
    };
    for (const List& l : lists) {
        std::string key = kRoot + l.key;
        std::vector<std::string> names = subkeys(key);
        EXPECT_EQ(names.size(), l.expected) << key;
        // Compared as text, so the stored count must be written plainly: 12 entries match "12" but
        // not "012".
        EXPECT_EQ(read(key, l.count, l.countLimit), std::to_string(names.size())) << key;
        for (const std::string& n : names) {
            EXPECT_LE(n.size(), l.nameLimit) << key << "\\" << n;
            for (auto [value, limit] : l.values) EXPECT_NE(read(key + "\\" + n, value, limit), "<fails>") << n;
        }
    }
    EXPECT_EQ(subkeys(kRoot + "\\Directory Mappings"), std::vector<std::string>{"/"});
}

}  // namespace
