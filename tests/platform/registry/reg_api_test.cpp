// What callers of the Reg* functions rely on: limits and the NUL, codes,
// letter case, order, recursive delete, stale handles, the hive's file.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

class RegApi : public TempHive {
protected:
    // Creates `path` below HKLM and returns an open handle to it.
    HKEY create(const char* path) {
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS)
            << path;
        return h;
    }
    void put(HKEY h, const char* name, const std::string& bytes, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    LONG open(const char* path, HKEY& h, REGSAM sam = KEY_ALL_ACCESS) {
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &h);
    }
    std::vector<std::string> subkeys(HKEY h) {
        std::vector<std::string> out;
        char name[300];
        for (DWORD i = 0;; ++i) {
            DWORD n = sizeof name;
            LONG e = RegEnumKeyExA(h, i, name, &n, nullptr, nullptr, nullptr, nullptr);
            if (e == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(e, ERROR_SUCCESS);
            if (e) break;
            out.emplace_back(name, n);
        }
        return out;
    }
    std::vector<std::string> valueNames(HKEY h) {
        std::vector<Value> vs;
        EXPECT_EQ(listValues(h, vs), ERROR_SUCCESS);
        std::vector<std::string> out;
        for (auto& v : vs) out.push_back(v.name);
        return out;
    }
};

TEST_F(RegApi, QueryHonoursTheLimitAndTheNul) {
    struct Case {
        std::string stored;
        DWORD limit;
        LONG code;
        DWORD sizeAfter;
        const char* bufferAfter;  // 8 bytes shown, '#' where untouched
    };
    const Case cases[] = {
        {"abc", 8, ERROR_SUCCESS, 3, "abc\0####"},            // NUL added after unterminated text
        {"abc", 3, ERROR_SUCCESS, 3, "abc#####"},             // exactly the limit: no room, no NUL
        {std::string("abc\0", 4), 4, ERROR_SUCCESS, 4, "abc\0####"},  // stored NUL counts towards it
        {std::string("abc\0", 4), 3, ERROR_MORE_DATA, 4, "########"}, // one byte over: buffer untouched
        {"abcdef", 5, ERROR_MORE_DATA, 6, "########"},
        {"", 4, ERROR_SUCCESS, 0, "\0#######"},               // empty value reads as empty text
        {"", 0, ERROR_SUCCESS, 0, "########"},
    };
    HKEY k = create("SOFTWARE\\T");
    for (const Case& c : cases) {
        put(k, "v", c.stored);
        char buf[8];
        std::memset(buf, '#', sizeof buf);
        DWORD size = c.limit, type = 0;
        EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), c.code)
            << "stored " << c.stored.size() << " bytes, limit " << c.limit;
        EXPECT_EQ(size, c.sizeAfter) << "limit " << c.limit;
        EXPECT_EQ(std::string(buf, 8), std::string(c.bufferAfter, 8)) << "limit " << c.limit;
    }
    // A null buffer asks for the size only; the type comes back as stored.
    put(k, "raw", std::string("\x01\x02\x03", 3), REG_BINARY);
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExA(k, "raw", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    char b[4];
    EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(b), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(RegApi, SetStoresExactlyTheBytesGiven) {
    HKEY k = create("SOFTWARE\\T");
    put(k, "text", "20 chars, no NUL....");
    std::vector<Value> vs;
    ASSERT_EQ(listValues(k, vs), ERROR_SUCCESS);
    ASSERT_EQ(vs.size(), 1u);
    EXPECT_EQ(vs[0].data, "20 chars, no NUL....");  // no terminator was added
    EXPECT_EQ(vs[0].type, static_cast<DWORD>(REG_SZ));
    // The default value has the name "" and a null name means it too.
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("d"), 1), ERROR_SUCCESS);
    char buf[4] = {};
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "d");
    EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_SZ, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(k, "empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST_F(RegApi, EnumSizeCountsTheNul) {
    HKEY k = create("SOFTWARE\\T");
    RegCloseKey(create("SOFTWARE\\T\\abcd"));
    struct Case {
        DWORD sizeIn;
        LONG code;
        DWORD sizeOut;
    };
    for (const Case& c : {Case{5, ERROR_SUCCESS, 4}, Case{4, ERROR_MORE_DATA, 4}, Case{0, ERROR_MORE_DATA, 0}}) {
        char name[8] = "#######";
        DWORD n = c.sizeIn;
        EXPECT_EQ(RegEnumKeyExA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), c.code) << c.sizeIn;
        EXPECT_EQ(n, c.sizeOut == 0 ? c.sizeIn : c.sizeOut) << c.sizeIn;
        if (c.code == ERROR_SUCCESS) EXPECT_STREQ(name, "abcd");
        else EXPECT_EQ(name[0], '#') << "a name that does not fit must leave the buffer alone";
    }
    char name[8];
    DWORD n = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(k, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(k);
}

TEST_F(RegApi, ErrorCodesOfHandlesAndPaths) {
    HKEY k = nullptr;
    EXPECT_EQ(open("SOFTWARE\\Missing", k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    HKEY t = create("SOFTWARE\\T");
    ASSERT_EQ(RegCloseKey(t), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(t), ERROR_INVALID_HANDLE);  // closed twice
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(t, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined: stays usable
    EXPECT_EQ(open("SOFTWARE\\T", k), ERROR_SUCCESS);
    RegCloseKey(k);
    const char* badPaths[] = {"\\SOFTWARE", "SOFTWARE\\\\T"};
    for (const char* p : badPaths) {
        EXPECT_EQ(open(p, k), ERROR_BAD_PATHNAME) << p;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, p, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_BAD_PATHNAME)
            << p;
    }
    EXPECT_EQ(open("SOFTWARE\\T\\", k), ERROR_SUCCESS);  // one trailing backslash is fine
    RegCloseKey(k);
}

TEST_F(RegApi, NamesIgnoreCaseAndKeepIt) {
    HKEY k = create("SOFTWARE\\MixedCase");
    put(k, "Port", "80");
    RegCloseKey(k);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\MIXEDCASE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));  // same key, not a second one
    char buf[8] = {};
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(k, "PORT", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    put(k, "port", "81");  // replaces, keeping the first spelling
    EXPECT_EQ(valueNames(k), std::vector<std::string>{"Port"});
    RegCloseKey(k);
    HKEY sw;
    ASSERT_EQ(open("SOFTWARE", sw), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(sw), std::vector<std::string>{"MixedCase"});
    RegCloseKey(sw);
}

TEST_F(RegApi, SubkeysInCaseInsensitiveOrderValuesInCreationOrder) {
    HKEY k = create("SOFTWARE\\Order");
    for (const char* n : {"b", "C", "a", "B2", "A1"}) RegCloseKey(create((std::string("SOFTWARE\\Order\\") + n).c_str()));
    EXPECT_EQ(subkeys(k), (std::vector<std::string>{"a", "A1", "b", "B2", "C"}));
    for (const char* n : {"zeta", "Alpha", "mid"}) put(k, n, "x");
    put(k, "ALPHA", "replaced");  // a replaced value keeps its place
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
    // The handle's cached listing follows keys created and deleted through it.
    RegCloseKey(create("SOFTWARE\\Order\\aa"));
    EXPECT_EQ(RegDeleteKeyA(k, "b"), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(k), (std::vector<std::string>{"a", "A1", "aa", "B2", "C"}));
    RegCloseKey(k);
}

TEST_F(RegApi, DeleteRemovesTheWholeSubtreeAndStalesItsHandles) {
    HKEY top = create("SOFTWARE\\Top");
    HKEY leaf = create("SOFTWARE\\Top\\Mid\\Leaf");
    put(leaf, "v", "1");
    HKEY sw;
    ASSERT_EQ(open("SOFTWARE", sw), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(sw, "Top"), ERROR_SUCCESS);
    HKEY k;
    EXPECT_EQ(open("SOFTWARE\\Top\\Mid\\Leaf", k), ERROR_FILE_NOT_FOUND);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(leaf, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExA(top, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_KEY_DELETED);
    // A key made again under the same name is a new key: old handles stay stale.
    HKEY again = create("SOFTWARE\\Top");
    EXPECT_EQ(RegSetValueExA(top, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_KEY_DELETED);
    // The leaf had the highest id; the new key must not inherit it.
    EXPECT_EQ(RegQueryValueExA(leaf, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(top), ERROR_SUCCESS);  // a stale handle can still be released
    EXPECT_EQ(RegDeleteKeyA(sw, "Top\\Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(sw, ""), ERROR_INVALID_PARAMETER);  // never the key itself
    EXPECT_EQ(subkeys(sw), std::vector<std::string>{"Top"});
    RegCloseKey(again);
    RegCloseKey(leaf);
    RegCloseKey(sw);
}

TEST_F(RegApi, CreateMakesMissingLevelsAndTellsWhich) {
    DWORD disposition = 0;
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(k);
    HKEY b;
    ASSERT_EQ(open("SOFTWARE\\A\\B", b), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(b, "C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);
    RegCloseKey(b);
}

TEST_F(RegApi, LimitsOfNamesAndDepthFailClearly) {
    HKEY k = nullptr;
    std::string name255(255, 'k'), name256(256, 'k');
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, name255.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, name256.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_INVALID_PARAMETER);
    // Characters, not bytes: 255 two-byte letters are a legal name.
    std::string wide;
    for (int i = 0; i < 255; ++i) wide += "\xc3\xa9";
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, wide.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    std::string v16383(16383, 'v'), v16384(16384, 'v');
    EXPECT_EQ(RegSetValueExA(k, v16383.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, v16384.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
    std::string deep;
    for (int i = 0; i < REG_MAX_DEPTH; ++i) deep += (i ? "\\d" : "d");
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    HKEY deeper;
    EXPECT_EQ(RegCreateKeyExA(k, "e", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr), ERROR_BADKEY);
    RegCloseKey(k);
    HKEY top;
    ASSERT_EQ(open("d", top), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "d"), ERROR_SUCCESS);  // a deep subtree deletes whole
    EXPECT_EQ(RegCloseKey(top), ERROR_SUCCESS);
}

TEST_F(RegApi, HandleRightsAreChecked) {
    RegCloseKey(create("SOFTWARE\\T"));
    HKEY r;
    ASSERT_EQ(open("SOFTWARE\\T", r, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(r, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);
    HKEY k;
    EXPECT_EQ(RegCreateKeyExA(r, "sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(deleteValue(r, "v"), ERROR_ACCESS_DENIED);
    RegCloseKey(r);
    HKEY w;
    ASSERT_EQ(open("SOFTWARE\\T", w, KEY_SET_VALUE), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(w, "v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    char name[8];
    DWORD n = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(w, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(w);
}

TEST_F(RegApi, AMissingHiveIsEmptyAndIsMadePrivateOnFirstWrite) {
    path_ = dir_ + "/sub/folder/hive.db";
    ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
    closeHive();
    HKEY k;
    EXPECT_EQ(open("SOFTWARE", k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(open("", k, KEY_READ), ERROR_SUCCESS);  // the root itself is always there
    EXPECT_EQ(subkeys(k), std::vector<std::string>{});
    RegCloseKey(k);
    struct stat st;
    EXPECT_NE(::stat((dir_ + "/sub").c_str(), &st), 0) << "reading must create nothing";
    RegCloseKey(create("SOFTWARE\\Kelvad"));
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_ + "/sub/folder").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A loader lists a key, then opens each subkey and reads its values: those
// reads are served from one query over all the subkeys, which must answer
// exactly as a read of each would, and follow every write.
class ValuesWhileListing : public RegApi, public ::testing::WithParamInterface<bool> {};

std::string read(HKEY list, const char* sub, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(list, sub, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    char buf[64];
    DWORD n = sizeof buf;
    LONG e = RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &n);
    RegCloseKey(k);
    return e == ERROR_SUCCESS ? std::string(buf, n) : e == ERROR_FILE_NOT_FOUND ? "<none>" : "<error>";
}

TEST_P(ValuesWhileListing, AnswerAsSingleReadsAndFollowWrites) {
    bool scattered = GetParam();  // subkeys made far apart, with keys of another list between
    HKEY list = create("SOFTWARE\\List");
    const char* names[] = {"c", "a", "b", "d"};
    for (const char* n : names) {
        if (scattered)
            for (int i = 0; i < 40; ++i) RegCloseKey(create(("SOFTWARE\\Other\\" + std::string(n) + std::to_string(i)).c_str()));
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(list, n, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        if (*n != 'b') put(k, "P", std::string("p-") + n);
        if (*n == 'a') put(k, "Q", "q-a");
        RegCloseKey(k);
    }
    EXPECT_EQ(subkeys(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(read(list, "a", "p"), "p-a") << "names ignore case";
    EXPECT_EQ(read(list, "a", "Q"), "q-a");
    EXPECT_EQ(read(list, "b", "P"), "<none>") << "a subkey without values";
    EXPECT_EQ(read(list, "c", "P"), "p-c");
    EXPECT_EQ(read(list, "c", "Q"), "<none>");
    // Our own write, through another handle, in the middle of the reads.
    HKEY d;
    ASSERT_EQ(open("SOFTWARE\\List\\d", d), ERROR_SUCCESS);
    put(d, "P", "changed");
    EXPECT_EQ(read(list, "d", "P"), "changed");
    EXPECT_EQ(read(list, "a", "P"), "p-a");
    // Another writer's commit, seen once our reads have ended.
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE value SET data = CAST('other' AS BLOB) WHERE data = CAST('p-a' AS BLOB)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    idle();
    EXPECT_EQ(subkeys(list).size(), 4u);
    EXPECT_EQ(read(list, "c", "P"), "p-c");
    EXPECT_EQ(read(list, "a", "P"), "other");
    // A batch rolled back takes its writes with it.
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    put(d, "P", "rolled back");
    EXPECT_EQ(read(list, "c", "P"), "p-c");
    EXPECT_EQ(read(list, "d", "P"), "rolled back");
    rollbackBatch();
    EXPECT_EQ(read(list, "a", "P"), "other");
    EXPECT_EQ(read(list, "d", "P"), "changed");
    RegCloseKey(d);
    RegCloseKey(list);
}

INSTANTIATE_TEST_SUITE_P(Ids, ValuesWhileListing, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Scattered" : "Together"; });

TEST_F(RegApi, AFileThatIsNotAHiveReadsAsDamaged) {
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs("this is not a database, just some text that is long enough to look like a header", f);
    std::fclose(f);
    HKEY k;
    EXPECT_EQ(open("SOFTWARE", k, KEY_READ), ERROR_REGISTRY_CORRUPT);
}

}  // namespace
