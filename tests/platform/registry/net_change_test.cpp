// A batch writes only the net difference its calls make, and leaves exactly
// what the same calls made one by one would have left. Each case runs its
// calls (written as .reg text) on two hives that start alike: one call at a
// time on the first, inside one batch on the second. After every call the
// second, read inside the batch, must show what the first shows, and after
// the commit too; and the commit must write no more than the change.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/platform/registry/reg_calls.h"
#include "tests/support/temp_hive.h"
#include "tools/kelvad-reg/reg_parser.h"

namespace {

using namespace platform::registry;
using kelvad_reg::Operation;
using kelvad_reg::OperationKind;

std::string hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
        out += two;
    }
    return out;
}

// The tree below `path` as the registry calls show it: each key's exact
// name, its values in their order with their types and bytes, its subkeys
// in enumeration order.
void dump(HKEY parent, const std::string& name, int depth, std::string& out) {
    HKEY k;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + name + " <cannot open>\n";
        return;
    }
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + "[" + name + "]\n";
    for (DWORD i = 0;; ++i) {
        char vname[256];
        DWORD nameSize = sizeof vname, type = 0;
        BYTE data[1024];
        DWORD dataSize = sizeof data;
        if (RegEnumValueA(k, i, vname, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
        out += std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + vname + " " + std::to_string(type) + " " +
            hex(std::string(reinterpret_cast<char*>(data), dataSize)) + "\n";
    }
    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        char sub[256];
        DWORD size = sizeof sub;
        if (RegEnumKeyExA(k, i, sub, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(sub, size);
    }
    for (const std::string& s : subkeys) dump(k, s, depth + 1, out);
    RegCloseKey(k);
}

std::string tree() {
    std::string out;
    dump(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, out);
    return out;
}

// Reads the tree as the editor's loaders do: a key's subkeys one by one,
// and of each, its counts and then its values by name.
void readAsALoaderDoes(HKEY parent, const std::string& name) {
    HKEY k;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0;
    RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char vname[256];
        DWORD size = sizeof vname;
        if (RegEnumValueA(k, i, vname, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(vname, size);
    }
    for (const std::string& v : names) {
        BYTE data[1024];
        DWORD size = sizeof data;
        RegQueryValueExA(k, v.c_str(), nullptr, nullptr, data, &size);
    }
    std::vector<std::string> children;
    for (DWORD i = 0;; ++i) {
        char sub[256];
        DWORD size = sizeof sub;
        if (RegEnumKeyExA(k, i, sub, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.emplace_back(sub, size);
    }
    for (const std::string& c : children) readAsALoaderDoes(k, c);
    RegCloseKey(k);
}

std::vector<Operation> operations(const std::string& regText) {
    kelvad_reg::ParseResult parsed = kelvad_reg::parseRegFile("REGEDIT4\n" + regText);
    EXPECT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    return parsed.operations;
}

LONG run(const Operation& op) { return runOperation(op); }

// The value a value's call names, as a read by name shows it ("" for a
// call on a key).
std::string byName(const Operation& op) {
    if (op.kind != OperationKind::SetValue && op.kind != OperationKind::DeleteValue) return "";
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, op.keyPath.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    BYTE data[1024];
    DWORD size = sizeof data, type = 0;
    LONG e = RegQueryValueExA(k, op.valueName.c_str(), nullptr, &type, data, &size);
    RegCloseKey(k);
    if (e != ERROR_SUCCESS) return "<" + std::to_string(e) + ">";
    return std::to_string(type) + " " + hex(std::string(reinterpret_cast<char*>(data), size));
}

void use(const std::string& path) {
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    closeHive();
}

long fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

struct Case {
    const char* name;
    const char* before;  // the tree both hives start from
    const char* calls;   // what is done to it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

constexpr const char* kUsers = R"([HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="3"
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"="a@x"
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins]
"Number of Members"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins\Members\alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins\Members\bob]
)";

// The list written again as the editor's save writes it.
constexpr const char* kRewrite = R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="3"
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"="a@x"
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
)";

// A key of more values than a batch looks through one by one: they are
// found by name in a table, and a stored key's are looked up in the file
// one at a time rather than read whole.
std::string manyValues(const char* key, const char* prefix, int count) {
    std::string text = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\K\\") + key + "]\n";
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "\"%s%02d\"=\"%d\"\n", prefix, i, i);
        text += line;
    }
    return text;
}

const std::string kMany = manyValues("Many", "v", 40);

// Each value set, replaced and deleted in another letter case, set again
// after it went, added and deleted: in place or last, as one by one.
constexpr const char* kManyEdited = R"([HKEY_LOCAL_MACHINE\SOFTWARE\K\Many]
"V05"="replaced, its name and place kept"
"v10"=-
"v10"="deleted, then set again: last"
"V20"=-
"nothere"=-
"added"="new"
"ADDED"="added, then replaced"
"added"=-
"Added"="added again"
"v30"=-
"v31"=hex:01,02
"V30"=dword:00000005
"v20"=-
"v39"="the last, replaced"
)";

// Written anew in another letter case, one changed, one left out and one
// set again at the end; beside it a key made with as many values, then
// some of them deleted, replaced, set again: a batch that writes ahead has
// written the key by then.
const std::string kManyRewritten = [] {
    std::string text = "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\K\\Many]\n" + manyValues("Many", "V", 40);
    const std::string left = "\"V12\"=\"12\"\n", seven = "\"V07\"=\"7\"";
    text.erase(text.find(left), left.size());
    text.replace(text.find(seven), seven.size(), "\"V07\"=\"changed\"");
    text += "\"v12\"=\"back, last\"\n\"v03\"=-\n\"V03\"=\"again\"\n";
    return text + manyValues("Fresh", "f", 30) +
        "\"F05\"=-\n\"f06\"=\"replaced\"\n\"f05\"=\"back\"\n\"f29\"=-\n"
        "\"f07\"=\"replaced, then deleted\"\n\"F07\"=-\n";
}();

const Case kCases[] = {
    {"unchanged", kUsers, kRewrite},
    {"one added", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="4"
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"="a@x"
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\dave]
"Password"="pw4"
)"},
    {"one removed, its subkey too", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="2"
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
)"},
    {"one renamed", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="3"
"Note"="kept"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alicia]
"Email"="a@x"
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alicia\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
)"},
    {"one value changed, one type changed", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="3"
"Note"=dword:00000003
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"="a@x"
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="secret"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
)"},
    {"names in another letter case, values in another order", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\USERS]
"Note"="kept"
"number of users"="3"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\USERS\Alice]
"Password"="pw1"
"Email"="a@x"
"Phone"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\USERS\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\USERS\carol]
"Password"="pw3"
)"},
    {"a subtree deleted and made again with other values", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins]
"Number of Members"="2"
"Colour"="red"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins\Members\bob]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins\Members\carol]
)"},
    {"a list deleted and not made again", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[-HKEY_LOCAL_MACHINE\SOFTWARE\K\Groups\admins\Members]
)"},
    {"made, deleted, made again", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="first"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob\Sub]
[-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="second"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\New\Deep\Er]
"x"="1"
[-HKEY_LOCAL_MACHINE\SOFTWARE\K\New\Deep]
)"},
    {"values of a key left in place", kUsers, R"([HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="9"
"note"="changed, its name kept"
"Added"="new"
"Number of Users"=-
"Number of Users"="3"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"=-
"Email"="back, at the end"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=-
)"},
    // A list written anew with each key's values in turns with another's,
    // the list key's own last: the same tree, so nothing to write.
    {"values of keys written in turns", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Email"="a@x"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="pw2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Password"="pw1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice\Extra]
"deep"=dword:00000001
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="pw3"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
"Number of Users"="3"
"Note"="kept"
)"},
    // Made in their order, then out of it, then one deleted and made again
    // under a key made in the batch: each found by its name all along.
    {"many values edited in place", kMany.c_str(), kManyEdited},
    {"many values written anew", kMany.c_str(), kManyRewritten.c_str()},
    {"children of a made key in and out of order", kUsers, R"([-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Password"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\Carol]
"Password"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\carol]
"Password"="same key, letter case ignored"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="3"
[-HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\dave]
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\alice]
"Password"="again"
[HKEY_LOCAL_MACHINE\SOFTWARE\K\Users\bob]
"Password"="changed"
)"},
};

class NetChange : public TempHive, public ::testing::WithParamInterface<Case> {
protected:
    // Both hives hold the case's tree; the calls are made one by one on the
    // first, and after_[i] is what it shows after call i. The second is left
    // in use, for the batch.
    void SetUp() override {
        TempHive::SetUp();
        const std::string plain = dir_ + "/plain.db";
        net_ = dir_ + "/net.db";
        std::vector<Operation> before = operations(GetParam().before);
        calls_ = operations(GetParam().calls);
        for (const std::string& hive : {plain, net_}) {
            use(hive);
            for (const Operation& op : before) ASSERT_EQ(run(op), ERROR_SUCCESS);
        }
        use(plain);
        for (const Operation& op : calls_) {
            run(op);
            after_.push_back(tree());
            named_.push_back(byName(op));
        }
        use(net_);
    }
    void TearDown() override {
        setBatchMemory(size_t(1) << 30);
        TempHive::TearDown();
    }

    // The calls in one batch, the tree read after each inside it; or,
    // when `whole` is false, only the value each call names, by its name:
    // a key's values not listed are not read whole.
    void runBatch(bool whole = true) {
        ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
        for (size_t i = 0; i < calls_.size(); ++i) {
            run(calls_[i]);
            if (whole) ASSERT_EQ(tree(), after_[i]) << "after line " << calls_[i].line << " inside the batch";
            else ASSERT_EQ(byName(calls_[i]), named_[i]) << "after line " << calls_[i].line << " inside the batch";
        }
        ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
        EXPECT_EQ(tree(), after_.back()) << "after the commit";
        use(net_);
        EXPECT_EQ(tree(), after_.back()) << "read anew";
    }

    std::string net_;
    std::vector<Operation> calls_;
    std::vector<std::string> after_;
    std::vector<std::string> named_;
};

TEST_P(NetChange, LeavesWhatTheCallsOneByOneLeaveAndWritesOnlyTheChange) {
    const long walBefore = fileSize(net_ + "-wal");
    runBatch();
    // The fixtures change at most a few rows: a few pages of the log.
    EXPECT_LE(fileSize(net_ + "-wal") - walBefore, 10 * 4096 + 64) << "the commit wrote more than the change";
}

TEST_P(NetChange, ReadByNameOnlyLeavesTheSameAndWritesOnlyTheChange) {
    const long walBefore = fileSize(net_ + "-wal");
    runBatch(false);
    EXPECT_LE(fileSize(net_ + "-wal") - walBefore, 10 * 4096 + 64) << "the commit wrote more than the change";
}

TEST_P(NetChange, ReadByNameOnlyAndWrittenAheadOfTheCommitLeavesTheSame) {
    setBatchMemory(0);
    runBatch(false);
}

// Written ahead now and then, several calls apart: a key made and written
// ahead takes more values, set by their names, before the next.
TEST_P(NetChange, WrittenAheadNowAndThenLeavesTheSame) {
    setBatchMemory(2048);
    runBatch();
}

TEST_P(NetChange, ReadByNameOnlyAndWrittenAheadNowAndThenLeavesTheSame) {
    setBatchMemory(2048);
    runBatch(false);
}

// The commit compares with what a loader read of the file before the batch
// instead of reading it again: it must come to the same.
TEST_P(NetChange, AfterALoaderReadTheTreeLeavesTheSame) {
    readAsALoaderDoes(HKEY_LOCAL_MACHINE, "SOFTWARE");
    runBatch();
}

// A batch whose writes pass its memory writes them into its transaction
// ahead of the commit and goes on from there: here after every call.
TEST_P(NetChange, WrittenAheadOfTheCommitLeavesTheSame) {
    setBatchMemory(0);
    runBatch();
}

INSTANTIATE_TEST_SUITE_P(Cases, NetChange, ::testing::ValuesIn(kCases), [](const auto& i) {
    std::string name;
    for (char ch : std::string(i.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

using NetChangeFile = TempHive;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(NetChangeFile, ASaveThatChangesNothingLeavesTheFileAsItWas) {
    for (const Operation& op : operations(kUsers)) ASSERT_EQ(run(op), ERROR_SUCCESS);
    closeHive();  // the log is folded into the file
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    const std::string bytes = bytesOf(path_), wal = bytesOf(path_ + "-wal");
    const auto mtime = st.st_mtim;
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (const Operation& op : operations(kRewrite)) ASSERT_EQ(run(op), ERROR_SUCCESS);
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(bytesOf(path_), bytes);
    EXPECT_EQ(bytesOf(path_ + "-wal"), wal);
    EXPECT_EQ(st.st_mtim.tv_sec, mtime.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, mtime.tv_nsec);
}

TEST_F(NetChangeFile, AHandleKeptAcrossAWriteAheadOfTheCommitNamesItsKey) {
    setBatchMemory(0);  // written into the transaction before every call
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    HKEY a, b;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\K\\A", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &a, nullptr),
        ERROR_SUCCESS);
    const BYTE one[] = "1";
    EXPECT_EQ(RegSetValueExA(a, "v", 0, REG_SZ, one, 1), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(a, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &b, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(b, "w", 0, REG_SZ, one, 1), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(a, "x", 0, REG_SZ, one, 1), ERROR_SUCCESS);
    EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
    setBatchMemory(size_t(1) << 30);
    RegCloseKey(a);
    RegCloseKey(b);
    EXPECT_EQ(tree(), "[SOFTWARE]\n  [K]\n    [A]\n      v 1 31\n      x 1 31\n      [B]\n        w 1 31\n");
}

TEST_F(NetChangeFile, HandlesFollowTheKeysTheyName) {
    for (const Operation& op : operations(kUsers)) ASSERT_EQ(run(op), ERROR_SUCCESS);
    HKEY users, old, again, fresh, k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\K\\Users", 0, KEY_ALL_ACCESS, &users), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(users, "bob", 0, KEY_ALL_ACCESS, &old), ERROR_SUCCESS);
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(users, "bob"), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(users, "bob", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(users, "dave", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &fresh, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    DWORD size = 0;
    // The key made again kept the stored key's row, but a handle to the key
    // that was deleted stays stale, as it would without a batch.
    EXPECT_EQ(RegQueryValueExA(old, "Password", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    const BYTE pw[] = "new";
    EXPECT_EQ(RegSetValueExA(again, "Password", 0, REG_SZ, pw, 3), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(fresh, "Password", 0, REG_SZ, pw, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(users, "dave", 0, KEY_READ, &k), ERROR_SUCCESS);
    char text[8] = {};
    size = sizeof text;
    EXPECT_EQ(RegQueryValueExA(k, "Password", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "new");
    for (HKEY h : {users, old, again, fresh, k}) RegCloseKey(h);
    // A key made in a batch that is rolled back is gone, and so is its handle.
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\K\\Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_SUCCESS);
    rollbackBatch();
    EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, pw, 3), ERROR_KEY_DELETED);
    RegCloseKey(k);
}

// Read into memory inside a batch after a write ahead of its commit, the
// hive holds rows its rollback takes away again: the reads after it must
// not answer from them.
TEST_F(NetChangeFile, ARolledBackBatchLeavesNoneOfItsRowsToTheReadsInMemory) {
    for (const Operation& op : operations(kUsers)) ASSERT_EQ(run(op), ERROR_SUCCESS);
    const std::string before = tree();
    setImageListing(1);
    setBatchMemory(0);
    readAsALoaderDoes(HKEY_LOCAL_MACHINE, "SOFTWARE");
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (const Operation& op : operations("[HKEY_LOCAL_MACHINE\\SOFTWARE\\K\\Users\\eve]\n\"Password\"=\"e\"\n"
                                          "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\K\\Users\\bob]\n"))
        ASSERT_EQ(run(op), ERROR_SUCCESS);
    const std::string inside = tree();  // read into memory again, in the batch's transaction
    EXPECT_NE(inside.find("[eve]"), std::string::npos);
    rollbackBatch();
    setBatchMemory(size_t(1) << 30);
    EXPECT_EQ(tree(), before);
}

// A file of many rows is read into memory in parts at once, each part the
// rows of its own keys. Here each key's two values lie far apart in the
// table: what memory answers must be what the tables hold, and a list
// written again alike must be no change at all.
TEST_F(NetChangeFile, AFileReadInPartsReadsAsItsTables) {
    constexpr int kKeys = 3000;
    auto each = [](const char* value, bool made) {
        ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
        HKEY parent, list;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent,
                                  nullptr),
                  ERROR_SUCCESS);
        if (made) {
            ASSERT_EQ(RegDeleteKeyA(parent, "Many"), ERROR_SUCCESS);
        }
        ASSERT_EQ(RegCreateKeyExA(parent, "Many", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &list, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(parent);
        for (int i = 0; i < kKeys; ++i) {
            HKEY k;
            const std::string name = "entry" + std::to_string(i), data = name + value;
            ASSERT_EQ(RegCreateKeyExA(list, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                      ERROR_SUCCESS);
            if (made)
                RegSetValueExA(k, "a", 0, REG_SZ, reinterpret_cast<const BYTE*>((name + "a").c_str()),
                               static_cast<DWORD>(name.size() + 1));
            RegSetValueExA(k, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>(data.size()));
            RegCloseKey(k);
        }
        RegCloseKey(list);
        ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    };
    each("a", false);
    each("b", false);  // rows after every key's first
    setImageMemory(0);
    const std::string tables = tree();
    setImageMemory(size_t(1) << 30);
    setImageListing(1);
    EXPECT_EQ(tree(), tables);
    readAsALoaderDoes(HKEY_LOCAL_MACHINE, "SOFTWARE");
    const long wal = fileSize(path_ + "-wal");
    each("b", true);  // deleted and written anew, alike
    EXPECT_EQ(fileSize(path_ + "-wal"), wal) << "an unchanged list was written";
    EXPECT_EQ(tree(), tables);
}

// Keys made in an order unlike that of a walk, several levels deep, in
// numbers that have the file read into memory in parts at once, beside rows
// no walk from the root reaches (a damaged file): what memory answers must
// be what the tables hold, level for level.
TEST_F(NetChangeFile, ADeepTreeMadeInAnyOrderReadsInMemoryAsItsTables) {
    constexpr int kEntries = 5000;
    auto make = [](const std::string& path) {
        HKEY k;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
        RegCloseKey(k);
    };
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (int i = 0; i < kEntries; ++i) {
        const int n = (i * 7919) % kEntries;  // made out of name order
        const std::string entry = "SOFTWARE\\K\\Groups\\g" + std::to_string(n);
        HKEY k;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, entry.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
        const std::string count = std::to_string(n % 3);
        RegSetValueExA(k, "Number of Members", 0, REG_SZ, reinterpret_cast<const BYTE*>(count.c_str()),
                       static_cast<DWORD>(count.size()));
        RegCloseKey(k);
        for (int m = n % 3; m > 0; --m) make(entry + "\\Members\\user" + std::to_string(m * n));
        if (n % 97 == 0) make(entry + "\\Members\\deep\\deeper\\deepest");
    }
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    closeHive();
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    const char* damage =
        "INSERT INTO key(id, parent, name) VALUES(900000, 123456789, 'orphan');"
        "INSERT INTO key(id, parent, name) VALUES(900001, 900000, 'below the orphan');"
        "INSERT INTO key(id, parent, name) VALUES(900002, 0, 'below no key');"
        "INSERT INTO key(id, parent, name) VALUES(900003, NULL, 'beside the root');"
        "INSERT INTO value(key, name, type, data) VALUES(900001, 'lost', 1, CAST('x' AS BLOB));";
    EXPECT_EQ(sqlite3_exec(db, damage, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    setImageMemory(0);
    const std::string tables = tree();
    ASSERT_NE(tables.find("[user4999]"), std::string::npos);
    setImageMemory(size_t(1) << 30);
    setImageListing(1);
    EXPECT_EQ(tree(), tables);
    readAsALoaderDoes(HKEY_LOCAL_MACHINE, "SOFTWARE");
    EXPECT_EQ(tree(), tables);
}

}  // namespace
