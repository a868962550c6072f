// What callers of the Reg* functions rely on: limits and the NUL, codes,
// letter case, order, recursive delete, stale handles, the hive's file.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

// Helpers shared by the tests below, which run against the hive at path_. They come in two kinds:
// create, put, subkeys and valueNames check the codes of their own calls, so a test can use them
// as plain steps, while open hands its code back for the test to judge. Handles that create and
// open give out belong to the test, which closes them with RegCloseKey.
class RegApi : public TempHive {
protected:
    // Creates `path` below HKLM and returns an open handle to it.
    HKEY create(const char* path) {
        // Starts as null because EXPECT_EQ reports a failure and goes on: after a failed create
        // the caller gets whatever the call left here, not an indeterminate pointer.
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS)
            << path;
        return h;
    }
    // Writes exactly bytes.size() bytes, so text goes in without a terminator and embedded NULs
    // survive. The ASSERT_EQ leaves only this helper when it fails; the calling test goes on with
    // its next line.
    void put(HKEY h, const char* name, const std::string& bytes, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    // Returns the code unchecked, since many tests expect the open to fail. The rights default to
    // full access; a test of rights passes its own `sam`.
    LONG open(const char* path, HKEY& h, REGSAM sam = KEY_ALL_ACCESS) {
        return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, sam, &h);
    }
    // Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS, so the result shows the
    // enumeration order as callers meet it.
    std::vector<std::string> subkeys(HKEY h) {
        std::vector<std::string> out;
        char name[300];
        for (DWORD i = 0;; ++i) {
            // Set again for each index: the call takes the room in the buffer, NUL included, and
            // replaces it with the length of the name. Kept from the round before, a short name
            // would leave too little room for a longer one.
            DWORD n = sizeof name;
            LONG e = RegEnumKeyExA(h, i, name, &n, nullptr, nullptr, nullptr, nullptr);
            if (e == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(e, ERROR_SUCCESS);
            // Another error would come back for every index, so the loop ends here after reporting
            // it once instead of running on.
            if (e) break;
            out.emplace_back(name, n);
        }
        return out;
    }
    // Goes through listValues and not RegEnumValueA, so the order of values is checked by another
    // route than the enumeration tests use.
    std::vector<std::string> valueNames(HKEY h) {
        std::vector<Value> vs;
        EXPECT_EQ(listValues(h, vs), ERROR_SUCCESS);
        std::vector<std::string> out;
        for (auto& v : vs) out.push_back(v.name);
        return out;
    }
};

// The size passed in is the room in the buffer and the size passed back is the stored length,
// whether or not it fit. Text gets a NUL only when a byte is left for it: "abc" with a limit of 8
// fills four bytes, with a limit of 3 just three, and both report 3.
TEST_F(RegApi, QueryHonoursTheLimitAndTheNul) {
    struct Case {
        std::string stored;
        DWORD limit;
        LONG code;
        DWORD sizeAfter;
        const char* bufferAfter;  // 8 bytes shown, '#' where untouched
    };
    // The limit, not the real size of the buffer, decides: the buffer has 8 bytes in each case.
    // The '#' bytes in the expected text therefore also prove that nothing was written past the
    // limit.
    const Case cases[] = {
        {"abc", 8, ERROR_SUCCESS, 3, "abc\0####"},                     // NUL added after unterminated text
        {"abc", 3, ERROR_SUCCESS, 3, "abc#####"},                      // exactly the limit: no room, no NUL
        {std::string("abc\0", 4), 4, ERROR_SUCCESS, 4, "abc\0####"},   // stored NUL counts towards it
        {std::string("abc\0", 4), 3, ERROR_MORE_DATA, 4, "########"},  // one byte over: buffer untouched
        {"abcdef", 5, ERROR_MORE_DATA, 6, "########"},
        {"", 4, ERROR_SUCCESS, 0, "\0#######"},  // empty value reads as empty text
        {"", 0, ERROR_SUCCESS, 0, "########"},
    };
    HKEY k = create("SOFTWARE\\T");
    for (const Case& c : cases) {
        // The same value is replaced for each case, so a case also shows that nothing of a longer
        // or shorter predecessor is left.
        put(k, "v", c.stored);
        char buf[8];
        std::memset(buf, '#', sizeof buf);
        DWORD size = c.limit, type = 0;
        EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), c.code)
            << "stored " << c.stored.size() << " bytes, limit " << c.limit;
        EXPECT_EQ(size, c.sizeAfter) << "limit " << c.limit;
        // Both sides are built with an explicit length of 8, because the bytes after an embedded
        // NUL matter here and a comparison as C strings would stop before them.
        EXPECT_EQ(std::string(buf, 8), std::string(c.bufferAfter, 8)) << "limit " << c.limit;
    }
    // A null buffer asks for the size only; the type comes back as stored.
    put(k, "raw", std::string("\x01\x02\x03", 3), REG_BINARY);
    DWORD size = 0, type = 0;
    // With a null buffer even a size of 0 is a success, not ERROR_MORE_DATA, so a caller can ask
    // for the size first and allocate afterwards.
    EXPECT_EQ(RegQueryValueExA(k, "raw", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    char b[4];
    // A buffer without a size is refused, as nothing tells the call how much fits.
    EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(b), nullptr), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

// A write adds no terminator, which is why the query has to supply one when there is room. The
// test reads through listValues, where the stored bytes are seen without that addition.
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
    // Null data is an error only when the size says there are bytes to read. With size 0 it stores
    // an empty value, as the next call shows.
    EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_SZ, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(k, "empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(k);
}

// The size passed in counts the terminator, the size passed back does not: "abcd" needs 5 and
// reports 4.
TEST_F(RegApi, EnumSizeCountsTheNul) {
    HKEY k = create("SOFTWARE\\T");
    RegCloseKey(create("SOFTWARE\\T\\abcd"));
    struct Case {
        DWORD sizeIn;
        LONG code;
        DWORD sizeOut;
    };
    // On ERROR_MORE_DATA the size stays as it was passed, 4 or 0 here. It does not say how much
    // room the name needs, so a caller cannot size its buffer from a failed call.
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

// Each kind of misuse has its own code: a missing key, a released or invented handle, a missing
// out pointer and a malformed path must stay distinguishable to callers.
TEST_F(RegApi, ErrorCodesOfHandlesAndPaths) {
    HKEY k = nullptr;
    EXPECT_EQ(open("SOFTWARE\\Missing", k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    HKEY t = create("SOFTWARE\\T");
    ASSERT_EQ(RegCloseKey(t), ERROR_SUCCESS);
    // The handle value must still be recognised as released after the first close, both by a
    // second close and by the query below.
    EXPECT_EQ(RegCloseKey(t), ERROR_INVALID_HANDLE);  // closed twice
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(t, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    // Closing a predefined key succeeds without effect; the open on the next line goes through it
    // again to prove that.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // predefined: stays usable
    EXPECT_EQ(open("SOFTWARE\\T", k), ERROR_SUCCESS);
    RegCloseKey(k);
    // A leading backslash and an empty level in the middle make a path malformed even though
    // SOFTWARE\T exists, and create refuses them just as open does. An empty level at the very end
    // is let through, as the open after the loop shows.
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

// Lookup ignores letter case for keys and values alike, and the spelling used first is the one
// kept. The create and the put in other letter case must therefore find "MixedCase" and "Port"
// rather than add a second of either.
TEST_F(RegApi, NamesIgnoreCaseAndKeepIt) {
    HKEY k = create("SOFTWARE\\MixedCase");
    put(k, "Port", "80");
    RegCloseKey(k);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\MIXEDCASE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              &disposition),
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

// Subkeys are sorted without regard to case, values are not sorted at all. By plain byte order the
// five keys would come as A1, B2, C, a, b; the expected order is a, A1, b, B2, C, where a name
// also goes before a longer one it begins.
TEST_F(RegApi, SubkeysInCaseInsensitiveOrderValuesInCreationOrder) {
    HKEY k = create("SOFTWARE\\Order");
    for (const char* n : {"b", "C", "a", "B2", "A1"})
        RegCloseKey(create((std::string("SOFTWARE\\Order\\") + n).c_str()));
    EXPECT_EQ(subkeys(k), (std::vector<std::string>{"a", "A1", "b", "B2", "C"}));
    for (const char* n : {"zeta", "Alpha", "mid"}) put(k, n, "x");
    put(k, "ALPHA", "replaced");  // a replaced value keeps its place
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
    // The handle's cached listing follows keys created and deleted through it.
    RegCloseKey(create("SOFTWARE\\Order\\aa"));
    // The key "aa" was made by its full path from HKEY_LOCAL_MACHINE, while "b" goes through k
    // itself. The listing k has already given must follow both changes.
    EXPECT_EQ(RegDeleteKeyA(k, "b"), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(k), (std::vector<std::string>{"a", "A1", "aa", "B2", "C"}));
    RegCloseKey(k);
}

// Deleting a key takes everything below it and leaves the handles to all those keys stale, at
// whatever depth. Stale is a state of its own: calls answer ERROR_KEY_DELETED, not
// ERROR_INVALID_HANDLE, and the handle still has to be closed.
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
    // A create below a deleted key must fail instead of bringing the key back or making one that
    // no path leads to.
    EXPECT_EQ(RegCreateKeyExA(top, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_KEY_DELETED);
    // A key made again under the same name is a new key: old handles stay stale.
    HKEY again = create("SOFTWARE\\Top");
    EXPECT_EQ(RegSetValueExA(top, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_KEY_DELETED);
    // The leaf had the highest id; the new key must not inherit it.
    EXPECT_EQ(RegQueryValueExA(leaf, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(top), ERROR_SUCCESS);  // a stale handle can still be released
    // Top exists again by now, so this fails for the missing last level. The listing further down
    // proves that a delete which misses its target leaves the parent alone.
    EXPECT_EQ(RegDeleteKeyA(sw, "Top\\Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(sw, ""), ERROR_INVALID_PARAMETER);  // never the key itself
    EXPECT_EQ(subkeys(sw), std::vector<std::string>{"Top"});
    RegCloseKey(again);
    RegCloseKey(leaf);
    RegCloseKey(sw);
}

// All missing levels are made in one call, and the disposition speaks of the last level only.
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
    // The same key reached by a relative path from its parent: B was made on the way to C, and C
    // must be found, not made anew.
    ASSERT_EQ(RegCreateKeyExA(b, "C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(k);
    RegCloseKey(b);
}

// Each limit is tried from both sides, the largest size that works and the next one that does not:
// 255 and 256 characters for a key name, 16383 and 16384 for a value name, and REG_MAX_DEPTH
// levels and one more for depth.
TEST_F(RegApi, LimitsOfNamesAndDepthFailClearly) {
    HKEY k = nullptr;
    std::string name255(255, 'k'), name256(256, 'k');
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, name255.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, name256.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_INVALID_PARAMETER);
    // Characters, not bytes: 255 two-byte letters are a legal name.
    std::string wide;
    // Each letter takes two bytes in UTF-8, so the name is 510 bytes long and would fail if the
    // limit of 255 counted bytes.
    for (int i = 0; i < 255; ++i) wide += "\xc3\xa9";
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, wide.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    std::string v16383(16383, 'v'), v16384(16384, 'v');
    EXPECT_EQ(RegSetValueExA(k, v16383.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(k, v16384.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
    std::string deep;
    // Joins REG_MAX_DEPTH levels named "d" with a backslash before each but the first, so the path
    // has no leading one, which would make it malformed.
    for (int i = 0; i < REG_MAX_DEPTH; ++i) deep += (i ? "\\d" : "d");
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    HKEY deeper;
    // Depth is counted from the root, not from the handle: a single level below k already lies too
    // deep, though the path given here is one letter long.
    EXPECT_EQ(RegCreateKeyExA(k, "e", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr), ERROR_BADKEY);
    RegCloseKey(k);
    HKEY top;
    ASSERT_EQ(open("d", top), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "d"), ERROR_SUCCESS);  // a deep subtree deletes whole
    EXPECT_EQ(RegCloseKey(top), ERROR_SUCCESS);
}

// Rights belong to the handle and not to the key: the same key is opened once for reading and once
// for setting values, and each handle refuses what the other allows.
TEST_F(RegApi, HandleRightsAreChecked) {
    RegCloseKey(create("SOFTWARE\\T"));
    HKEY r;
    ASSERT_EQ(open("SOFTWARE\\T", r, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(r, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);
    HKEY k;
    EXPECT_EQ(RegCreateKeyExA(r, "sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_ACCESS_DENIED);
    // The value "v" was never stored, as the write above was refused. ERROR_ACCESS_DENIED instead
    // of ERROR_FILE_NOT_FOUND shows that rights are checked before the value is looked up; the
    // query through w below shows the same.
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

// Reading a hive that does not exist answers as an empty registry and leaves the disk untouched;
// the first write makes the missing folders and the file.
TEST_F(RegApi, AMissingHiveIsEmptyAndIsMadePrivateOnFirstWrite) {
    path_ = dir_ + "/sub/folder/hive.db";
    ::setenv("KELVAD_REGISTRY", path_.c_str(), 1);
    // The hive in use so far has to be closed, so that the next call takes up the path just set.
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
    // Only the owner may read or write the file, and only the owner may enter the folders made for
    // it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_ + "/sub/folder").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A loader lists a key, then opens each subkey and reads its values: those
// reads are served from one query over all the subkeys, which must answer
// exactly as a read of each would, and follow every write.
class ValuesWhileListing : public RegApi, public ::testing::WithParamInterface<bool> {};

// Opens the subkey anew for each read, as a loader does, and turns the outcome into text, so that
// one comparison tells a missing key, a missing value and any other failure apart. Data over 64
// bytes would come out as "<error>".
std::string read(HKEY list, const char* sub, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(list, sub, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
    char buf[64];
    DWORD n = sizeof buf;
    LONG e = RegQueryValueExA(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &n);
    RegCloseKey(k);
    return e == ERROR_SUCCESS ? std::string(buf, n) : e == ERROR_FILE_NOT_FOUND ? "<none>" : "<error>";
}

// Each read is checked after every way the answer can change: a write through another handle, a
// commit by another connection, a write in a batch, and the rollback of that batch.
TEST_P(ValuesWhileListing, AnswerAsSingleReadsAndFollowWrites) {
    bool scattered = GetParam();  // subkeys made far apart, with keys of another list between
    HKEY list = create("SOFTWARE\\List");
    const char* names[] = {"c", "a", "b", "d"};
    for (const char* n : names) {
        // Forty keys of another list go in before each entry, so the entries' ids lie at least
        // that far apart. Without them the entries are made one after another. The answers must be
        // the same either way.
        if (scattered)
            for (int i = 0; i < 40; ++i)
                RegCloseKey(create(("SOFTWARE\\Other\\" + std::string(n) + std::to_string(i)).c_str()));
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(list, n, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        // The entries differ on purpose: b has no values, a has two, the others one. A reading
        // over all subkeys at once must neither skip b nor let a neighbour's value stand in for
        // the one b lacks.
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
    // Exactly one row held "p-a"; any other count would mean the expectations below rest on a
    // different change than the one intended.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    // Ends our own reads first. A connection still inside a read would go on seeing the state from
    // before the other commit.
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
    // The rollback takes back only what the batch wrote: the other connection's "other" and our
    // earlier "changed" were committed before it began, so both must still be there.
    EXPECT_EQ(read(list, "a", "P"), "other");
    EXPECT_EQ(read(list, "d", "P"), "changed");
    RegCloseKey(d);
    RegCloseKey(list);
}

// An export lists a key, then each subkey's values and subkeys: served from
// the same reading of all the subkeys, each in its own order, and a subkey
// without subkeys answers without a query.
TEST_P(ValuesWhileListing, EnumerationOfEachSubkeyKeepsItsOrder) {
    bool scattered = GetParam();
    HKEY list = create("SOFTWARE\\List");
    for (const char* n : {"c", "a", "b"}) {
        if (scattered)
            for (int i = 0; i < 40; ++i)
                RegCloseKey(create(("SOFTWARE\\Other\\" + std::string(n) + std::to_string(i)).c_str()));
        HKEY k;
        ASSERT_EQ(RegCreateKeyExA(list, n, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        // Neither alphabetical nor reversed, so an order taken from the names instead of from
        // creation would show.
        for (const char* v : {"zeta", "Alpha", "mid"}) put(k, v, std::string(n) + v);
        if (*n == 'b') RegCloseKey(create("SOFTWARE\\List\\b\\Sub"));
        RegCloseKey(k);
    }
    EXPECT_EQ(subkeys(list), (std::vector<std::string>{"a", "b", "c"}));
    for (const char* n : {"a", "b", "c"}) {
        HKEY k;
        ASSERT_EQ(RegOpenKeyExA(list, n, 0, KEY_READ, &k), ERROR_SUCCESS);
        EXPECT_EQ(valueNames(k), (std::vector<std::string>{"zeta", "Alpha", "mid"})) << n;
        // Only b has a subkey. The empty lists of a and c matter as much as the one name: they
        // must not be given b's.
        EXPECT_EQ(subkeys(k), *n == 'b' ? std::vector<std::string>{"Sub"} : std::vector<std::string>{}) << n;
        RegCloseKey(k);
    }
    RegCloseKey(list);
}

// The returned text becomes part of each test's name, which GoogleTest requires to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ids, ValuesWhileListing, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Scattered" : "Together"; });

// Commits `sql` through a connection of its own, as another process would.
void commitElsewhere(const std::string& path, const char* sql) {
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // EXPECT and not ASSERT, so that a failing statement still reaches the close below and leaves
    // no second connection open on the file.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

using Enumerated = std::tuple<std::string, DWORD, std::string>;  // name, type, data

// Collects name, type and data of each value by index. The type starts at 99, so a call that
// succeeds without setting it shows up in the comparison. Both sizes are set anew for each index
// because the call overwrites them with lengths.
std::vector<Enumerated> enumValues(HKEY h) {
    std::vector<Enumerated> out;
    for (DWORD i = 0;; ++i) {
        char name[64], data[64];
        DWORD n = sizeof name, cb = sizeof data, type = 99;
        LONG e = RegEnumValueA(h, i, name, &n, nullptr, &type, reinterpret_cast<BYTE*>(data), &cb);
        if (e == ERROR_NO_MORE_ITEMS) break;
        EXPECT_EQ(e, ERROR_SUCCESS) << i;
        if (e) break;
        out.emplace_back(std::string(name, n), type, std::string(data, cb));
    }
    return out;
}

// The name and the data each have a limit of their own. The name is decided first: if it does not
// fit, no buffer is touched and the type stays unset. If only the data does not fit, the name and
// type are delivered all the same and the size tells how much is needed.
TEST_F(RegApi, EnumValueGivesValuesInCreationOrderAndHonoursBothLimits) {
    HKEY k = create("SOFTWARE\\T");
    put(k, "zeta", "z-data");
    put(k, "Alpha", std::string("\x01\x02", 2), REG_BINARY);
    put(k, "", "d");
    put(k, "mid", "");
    put(k, "ALPHA", std::string("\x01\0\x03", 3), REG_BINARY);  // keeps its place and its first spelling
    EXPECT_EQ(enumValues(k),
              (std::vector<Enumerated>{{"zeta", REG_SZ, "z-data"},
                                       {"Alpha", REG_BINARY, std::string("\x01\0\x03", 3)},
                                       {"", REG_SZ, "d"},
                                       {"mid", REG_SZ, ""}}));
    struct Case {
        DWORD nameSize;
        bool withData, withSize;
        DWORD limit;
        LONG code;
        const char* nameAfter;    // 8 bytes shown, '#' where untouched
        DWORD cchAfter, cbAfter;  // cbAfter 99: not given
        const char* dataAfter;
        bool typed;
    };
    // "zeta" needs a name size of 5 and "z-data" a limit of 6. With 5 and 5 the name arrives and
    // the size reports 6; with 4 and 8 nothing is copied, the name size stays 4, yet the data size
    // still comes back as 6.
    const Case cases[] = {
        {5, true, true, 8, ERROR_SUCCESS, "zeta\0###", 4, 6, "z-data\0#", true},
        {5, true, true, 6, ERROR_SUCCESS, "zeta\0###", 4, 6, "z-data##", true},     // exactly the limit: no NUL
        {5, true, true, 5, ERROR_MORE_DATA, "zeta\0###", 4, 6, "########", true},   // the name all the same
        {5, false, true, 0, ERROR_SUCCESS, "zeta\0###", 4, 6, "########", true},    // the size only
        {5, false, false, 0, ERROR_SUCCESS, "zeta\0###", 4, 99, "########", true},  // the name only
        {4, true, true, 8, ERROR_MORE_DATA, "########", 4, 6, "########", false},   // no room for the NUL
        {4, false, false, 0, ERROR_MORE_DATA, "########", 4, 99, "########", false},
        {0, true, true, 8, ERROR_MORE_DATA, "########", 0, 6, "########", false},
    };
    for (const Case& c : cases) {
        char name[8], data[8];
        std::memset(name, '#', sizeof name);
        std::memset(data, '#', sizeof data);
        // Where no size pointer is passed, cb keeps its 99, which is also what the table expects
        // there, so one comparison serves both kinds of case.
        DWORD cch = c.nameSize, cb = c.withSize ? c.limit : 99, type = 99;
        EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, &type, c.withData ? reinterpret_cast<BYTE*>(data) : nullptr,
                                c.withSize ? &cb : nullptr),
                  c.code)
            << "name size " << c.nameSize << ", limit " << c.limit;
        EXPECT_EQ(std::string(name, 8), std::string(c.nameAfter, 8)) << c.nameSize << "/" << c.limit;
        EXPECT_EQ(cch, c.cchAfter) << c.nameSize << "/" << c.limit;
        EXPECT_EQ(cb, c.cbAfter) << c.nameSize << "/" << c.limit;
        EXPECT_EQ(std::string(data, 8), std::string(c.dataAfter, 8)) << c.nameSize << "/" << c.limit;
        EXPECT_EQ(type, c.typed ? static_cast<DWORD>(REG_SZ) : 99u) << c.nameSize << "/" << c.limit;
    }
    char one[1] = {'#'};
    DWORD cch = 1;  // the default value's name needs the NUL alone
    // Index 2 is the default value, third in creation order after zeta and Alpha. With "mid" at
    // index 3, index 4 is the first past the end.
    EXPECT_EQ(RegEnumValueA(k, 2, one, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(cch, 0u);
    EXPECT_EQ(one[0], '\0');
    cch = 1;
    EXPECT_EQ(RegEnumValueA(k, 4, one, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(k);
}

// An index means a position in the list as it is now, not as it was when the enumeration began.
// After v0 goes, index 1 moves from v1 to v2. All the writes come through another handle or
// another connection, so nothing kept for k may outlive them.
TEST_F(RegApi, EnumValueSeesEveryWriteMadeBetweenItsCalls) {
    HKEY k = create("SOFTWARE\\T");
    for (const char* n : {"v0", "v1", "v2", "v3"}) put(k, n, n);
    HKEY other;
    ASSERT_EQ(open("SOFTWARE\\T", other), ERROR_SUCCESS);
    // Returns "name=data", or a marker for the end or an error, so that each step below checks the
    // code and the contents in one comparison.
    auto at = [&](DWORD i) -> std::string {
        char name[32], data[32];
        DWORD n = sizeof name, cb = sizeof data;
        LONG e = RegEnumValueA(k, i, name, &n, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &cb);
        if (e == ERROR_NO_MORE_ITEMS) return "<end>";
        return e ? "<error " + std::to_string(e) + ">" : std::string(name, n) + "=" + std::string(data, cb);
    };
    EXPECT_EQ(at(0), "v0=v0");
    EXPECT_EQ(at(1), "v1=v1");
    ASSERT_EQ(deleteValue(other, "v0"), ERROR_SUCCESS);
    EXPECT_EQ(at(1), "v2=v2");
    put(other, "v3", "replaced");
    EXPECT_EQ(at(2), "v3=replaced");
    put(other, "new", "n");
    EXPECT_EQ(at(3), "new=n");
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    put(other, "batch", "b");
    EXPECT_EQ(at(4), "batch=b");
    rollbackBatch();
    EXPECT_EQ(at(4), "<end>");
    // Another process's commits while our reads pause.
    idle();
    // The new row is appended after v1, v2, v3 and "new", so it must appear at index 4, the
    // position that has just answered as the end.
    commitElsewhere(path_,
                    "INSERT INTO value(key, name, type, data) "
                    "SELECT key, 'ext', 1, CAST('e' AS BLOB) FROM value WHERE name = 'v1'");
    EXPECT_EQ(at(4), "ext=e");
    idle();
    commitElsewhere(path_, "DELETE FROM value WHERE name = 'v1'");
    EXPECT_EQ(at(0), "v2=v2");
    RegCloseKey(other);
    RegCloseKey(k);
}

TEST_F(RegApi, EnumValueAndInfoCheckHandlesRightsAndArguments) {
    HKEY k = create("SOFTWARE\\T");
    put(k, "v", "x");
    HKEY setOnly, enumOnly, readable;
    ASSERT_EQ(open("SOFTWARE\\T", setOnly, KEY_SET_VALUE), ERROR_SUCCESS);
    ASSERT_EQ(open("SOFTWARE\\T", enumOnly, KEY_ENUMERATE_SUB_KEYS), ERROR_SUCCESS);
    ASSERT_EQ(open("SOFTWARE\\T", readable, KEY_READ), ERROR_SUCCESS);
    // Closed before `gone` is opened. Should the released handle value be given out again at once,
    // the cases for a closed handle would meet the deleted key and get ERROR_KEY_DELETED instead.
    HKEY closed = create("SOFTWARE\\Closed");
    RegCloseKey(closed);
    HKEY gone = create("SOFTWARE\\T\\Gone");
    ASSERT_EQ(RegDeleteKeyA(k, "Gone"), ERROR_SUCCESS);
    char name[8];
    BYTE data[8];
    // The flags choose which size pointers are passed and which are null, so that one lambda
    // covers both the valid call and each missing argument.
    auto enumValue = [&](HKEY h, char* nameBuffer, bool nameSize, bool dataSize) {
        DWORD n = sizeof name, cb = sizeof data;
        return RegEnumValueA(h, 0, nameBuffer, nameSize ? &n : nullptr, nullptr, nullptr, data,
                             dataSize ? &cb : nullptr);
    };
    auto info = [](HKEY h) {
        DWORD subkeys, values;
        return RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                                nullptr, nullptr);
    };
    struct Case {
        const char* what;
        LONG got, want;
    };
    // The calls run while the table is being built, in the order written, and the loop afterwards
    // only compares. All of them happen outside a batch, so a refusal here has no effect on the
    // later part of the test.
    const Case cases[] = {
        {"enum with KEY_READ", enumValue(readable, name, true, true), ERROR_SUCCESS},
        {"info with KEY_READ", info(readable), ERROR_SUCCESS},
        {"enum without KEY_QUERY_VALUE", enumValue(setOnly, name, true, true), ERROR_ACCESS_DENIED},
        {"info with KEY_ENUMERATE_SUB_KEYS alone", info(enumOnly), ERROR_ACCESS_DENIED},
        {"enum, closed handle", enumValue(closed, name, true, true), ERROR_INVALID_HANDLE},
        {"info, closed handle", info(closed), ERROR_INVALID_HANDLE},
        {"info, no handle at all", info(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE},
        {"enum, deleted key", enumValue(gone, name, true, true), ERROR_KEY_DELETED},
        {"info, deleted key", info(gone), ERROR_KEY_DELETED},
        {"enum, no name buffer", enumValue(readable, nullptr, true, true), ERROR_INVALID_PARAMETER},
        {"enum, no name size", enumValue(readable, name, false, true), ERROR_INVALID_PARAMETER},
        {"enum, data without its size", enumValue(readable, name, true, false), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // In a batch the enumeration's answers spoil nothing; a refusal is kept.
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    DWORD n = 1;
    // ERROR_MORE_DATA and ERROR_NO_MORE_ITEMS are ordinary answers of an enumeration. Were they
    // kept as the batch's error, no batch could enumerate to the end and still commit.
    EXPECT_EQ(RegEnumValueA(k, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    n = sizeof name;
    EXPECT_EQ(RegEnumValueA(k, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    put(k, "w", "1");
    EXPECT_EQ(commitBatch(), ERROR_SUCCESS);
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    EXPECT_EQ(info(enumOnly), ERROR_ACCESS_DENIED);
    // This write would be allowed on its own, as k has full access. It gets the earlier refusal
    // back, the commit returns it too, and "later" is not in the final list, while "w" from the
    // batch before is.
    EXPECT_EQ(RegSetValueExA(k, "later", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(commitBatch(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(valueNames(k), (std::vector<std::string>{"v", "w"}));
    for (HKEY h : {setOnly, enumOnly, readable, gone, k}) RegCloseKey(h);
}

using Info = std::array<DWORD, 5>;  // subkeys, longest subkey name, values, longest value name, longest data

// Filled with 99 beforehand, so a number the call fails to write cannot pass for a count of zero.
Info queryInfo(HKEY h) {
    Info i;
    i.fill(99);
    EXPECT_EQ(
        RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &i[0], &i[1], nullptr, &i[2], &i[3], &i[4], nullptr, nullptr),
        ERROR_SUCCESS);
    return i;
}

// Counts take in direct subkeys only, and lengths are in bytes: the seven-letter name made of
// two-byte characters counts as 14 and so beats the 12 of "longest name".
TEST_F(RegApi, InfoCountsDirectSubkeysAndValuesAndTheirLongestInBytes) {
    HKEY k = create("SOFTWARE\\Info");
    const std::string e7 = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";  // 7 letters, 14 bytes
    put(k, "", "abc");
    put(k, "longest name", "12");
    // The literal is split after \0 because an escape takes up to three octal digits: written in
    // one piece, \056 would be read as a single character. The length is given, since the text
    // would otherwise end at the NUL.
    put(k, "b",
        std::string("0123\0"
                    "56789",
                    10),
        REG_BINARY);
    put(k, e7.c_str(), "x");
    for (std::string sub : {"a", "Longer", "Longer\\deep\\deeper", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"})
        RegCloseKey(create(("SOFTWARE\\Info\\" + sub).c_str()));
    struct Case {
        const char* path;
        Info info;
    };
    const Case cases[] = {
        {"SOFTWARE\\Info", {3, 8, 4, 14, 10}},
        {"SOFTWARE\\Info\\Longer", {1, 4, 0, 0, 0}},  // "deeper" is not its own
        {"SOFTWARE\\Info\\a", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HKEY h;
        ASSERT_EQ(open(c.path, h, KEY_READ), ERROR_SUCCESS);
        Info i;
        DWORD maxClass = 99, security = 99, cch = 4;
        char cls[4] = "##";
        FILETIME written{7, 7};
        EXPECT_EQ(
            RegQueryInfoKeyA(h, cls, &cch, nullptr, &i[0], &i[1], &maxClass, &i[2], &i[3], &i[4], &security, &written),
            ERROR_SUCCESS);
        EXPECT_EQ(i, c.info) << c.path;
        EXPECT_EQ(std::string(cls), "") << c.path;
        // One sum for five results, each preset to something other than zero. They are unsigned
        // and small, so the sum is zero only if each of them was set to zero.
        EXPECT_EQ(cch + maxClass + security + written.dwLowDateTime + written.dwHighDateTime, 0u) << c.path;
        RegCloseKey(h);
    }
    // Each out pointer may be null; a class buffer of no size is left alone.
    EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    // With a class size of 0 there is no room even for a NUL, so the buffer must stay as it is,
    // while the rest of the query is answered as usual.
    char cls = '#';
    DWORD cch = 0, values = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k, &cls, &cch, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                               nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(cls, '#');
    EXPECT_EQ(values, 4u);
    ASSERT_EQ(deleteValue(k, "b"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(k, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"), ERROR_SUCCESS);
    // Without "b" the longest data is the 3 bytes of "abc", and without the 8-byte subkey the
    // longest name is "Longer" with 6. The maxima must shrink on a delete and not just grow on a
    // write.
    EXPECT_EQ(queryInfo(k), (Info{2, 6, 3, 14, 3}));
    RegCloseKey(k);
}

// A loader lists a key, then opens each subkey, reads its values and asks
// it for anything more: those answers come from a query or two over all
// the subkeys, and must be exactly those of plain queries, whatever ids the
// subkeys have and whatever is written meanwhile.
using Infos = std::map<std::string, Info>;

// Lists `path` afresh and asks each subkey as the loaders do; `between`
// runs between reading entry i's value and asking it for its info.
// With `listBelow`, each entry's own subkeys are listed too before it is
// asked about, as the groups loader lists each group's members.
Infos loaderPass(const char* path, bool readValue, const std::function<void(DWORD)>& between = {},
                 bool listBelow = false) {
    // Keyed by name, so the result compares directly with plainAnswers whatever order the entries
    // were visited in.
    Infos out;
    HKEY list;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &list), ERROR_SUCCESS);
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD n = sizeof name;
        LONG e = RegEnumKeyExA(list, i, name, &n, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS) break;
        EXPECT_EQ(e, ERROR_SUCCESS);
        HKEY k;
        // The open is tried only when the enumeration gave a name, and any failure ends the pass:
        // no handle would be there to ask or close.
        if (e || RegOpenKeyExA(list, name, 0, KEY_READ, &k) != ERROR_SUCCESS) {
            ADD_FAILURE() << "entry " << i;
            break;
        }
        DWORD size = 0;
        if (readValue) RegQueryValueExA(k, "P", nullptr, nullptr, nullptr, &size);
        // Runs when this entry's value has been read but its info has not. A change made here must
        // therefore show in the info of this entry and of all later ones, even if their answers
        // were fetched before.
        if (between) between(i);
        if (listBelow) {
            std::vector<std::string> below;
            EXPECT_EQ(listSubkeys(k, below), ERROR_SUCCESS);
            for (const std::string& b : below) {
                HKEY sub;
                if (RegOpenKeyExA(k, b.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
                    ADD_FAILURE() << b;
                    continue;
                }
                char n2[64];
                DWORD n2size = sizeof n2;
                // Called for its effect alone: it has each key below the entry asked for its own
                // subkeys too, which must not disturb what the entry itself answers next.
                RegEnumKeyExA(sub, 0, n2, &n2size, nullptr, nullptr, nullptr, nullptr);
                RegCloseKey(sub);
            }
        }
        out[name] = queryInfo(k);
        RegCloseKey(k);
    }
    RegCloseKey(list);
    return out;
}

// The same from the listings of each subkey's values and subkeys.
Infos plainAnswers(const char* path) {
    // Works the numbers out from the listings themselves, by counting and taking the longest name
    // and data, without a call to RegQueryInfoKeyA. That makes it the measure against which
    // loaderPass is checked.
    Infos out;
    HKEY list;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &list), ERROR_SUCCESS);
    std::vector<std::string> names;
    EXPECT_EQ(listSubkeys(list, names), ERROR_SUCCESS);
    for (const std::string& name : names) {
        HKEY k;
        EXPECT_EQ(RegOpenKeyExA(list, name.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
        std::vector<Value> vs;
        std::vector<std::string> subs;
        EXPECT_EQ(listValues(k, vs), ERROR_SUCCESS);
        EXPECT_EQ(listSubkeys(k, subs), ERROR_SUCCESS);
        Info i{static_cast<DWORD>(subs.size()), 0, static_cast<DWORD>(vs.size()), 0, 0};
        for (const std::string& s : subs) i[1] = std::max(i[1], static_cast<DWORD>(s.size()));
        for (const Value& v : vs) {
            i[3] = std::max(i[3], static_cast<DWORD>(v.name.size()));
            i[4] = std::max(i[4], static_cast<DWORD>(v.data.size()));
        }
        out[name] = i;
        RegCloseKey(k);
    }
    RegCloseKey(list);
    return out;
}

// How the ids of the list's entries lie to each other. Answers may be fetched for many entries
// together, so what lies between them must not leak into the result.
enum class Layout {
    Together,     // the entries' ids close together, with their own subkeys between
    Interleaved,  // a few keys of another list between, which have subkeys too
    Scattered,    // the entries far apart
};

class InfoWhileListing : public RegApi, public ::testing::WithParamInterface<Layout> {};

// Compares the loader's way of asking with the plain listings in four states: at rest, while a
// batch writes in the middle of a pass, after that batch is rolled back, and while another
// connection commits in the middle of a pass.
TEST_P(InfoWhileListing, AnswersAsPlainQueriesAndFollowsWrites) {
    struct Entry {
        const char* name;
        std::vector<const char*> values, subkeys;
    };
    // Made in the order c, a, b, d, e but enumerated by name, so ids and positions do not agree.
    // The entries cover values without subkeys, subkeys without values, both, and neither;
    // "x\\deep" adds a level that must not count for "a".
    const Entry entries[] = {
        {"c", {"P"}, {}},   {"a", {"P", "Longer Q"}, {"x", "longname", "x\\deep"}},
        {"b", {}, {}},      {"d", {"P", "Q"}, {}},
        {"e", {}, {"one"}},
    };
    // Each extra key brings two subkeys of its own, so three keys go between two entries when
    // interleaved and 120 when scattered.
    int others = GetParam() == Layout::Interleaved ? 1 : GetParam() == Layout::Scattered ? 40 : 0;
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (const Entry& e : entries) {
        for (int i = 0; i < others; ++i) {
            std::string o = "SOFTWARE\\Other\\" + std::string(e.name) + std::to_string(i);
            RegCloseKey(create((o + "\\sub1").c_str()));
            RegCloseKey(create((o + "\\sub2").c_str()));
        }
        std::string path = "SOFTWARE\\List\\" + std::string(e.name);
        HKEY k = create(path.c_str());
        for (const char* v : e.values) put(k, v, std::string(v) + "-" + e.name);
        for (const char* s : e.subkeys) RegCloseKey(create((path + "\\" + s).c_str()));
        RegCloseKey(k);
    }
    RegCloseKey(create("SOFTWARE\\List\\c\\late"));  // an id past every entry's
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);

    const char* list = "SOFTWARE\\List";
    const Infos before = plainAnswers(list);
    // "a" has the direct subkeys x and longname, so 2 with a longest of 8. Its values are P and
    // "Longer Q", 8 bytes, and the longest data is "Longer Q-a" with 10.
    EXPECT_EQ(before.at("a"), (Info{2, 8, 2, 8, 10}));
    EXPECT_EQ(before.at("c"), (Info{1, 4, 1, 1, 3}));
    EXPECT_EQ(before.at("b"), (Info{0, 0, 0, 0, 0}));
    EXPECT_EQ(loaderPass(list, false), before) << "asked without reading values first";
    EXPECT_EQ(plainAnswers(list), before);
    EXPECT_EQ(loaderPass(list, true), before);
    EXPECT_EQ(loaderPass(list, true, {}, true), before) << "the entries' own subkeys listed on the way";

    // Writes in a batch halfway through a pass, to entries not asked yet
    // (entry 2 is "c").
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    // At entry 2 the answers for a and b have been given and are left unchanged, while c, d and e
    // are changed before they are asked. So the pass must equal a plain reading made after the
    // writes, with no entry showing its old numbers.
    Infos during = loaderPass(list, true, [&](DWORD i) {
        if (i != 2) return;
        HKEY d;
        ASSERT_EQ(open("SOFTWARE\\List\\d", d), ERROR_SUCCESS);
        put(d, "a much longer name", std::string(40, 'd'));
        RegCloseKey(d);
        RegCloseKey(create("SOFTWARE\\List\\c\\batch"));
        ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\List\\e\\one"), ERROR_SUCCESS);
    });
    const Infos written = plainAnswers(list);
    EXPECT_EQ(written.at("c"), (Info{2, 5, 1, 1, 3}));
    // d now holds P, Q and the new value, whose name has 18 bytes and whose data has 40.
    EXPECT_EQ(written.at("d"), (Info{0, 0, 3, 18, 40}));
    EXPECT_EQ(written.at("e"), (Info{0, 0, 0, 0, 0}));
    EXPECT_EQ(during, written);
    EXPECT_EQ(loaderPass(list, true), written);
    EXPECT_EQ(loaderPass(list, true, {}, true), written);
    rollbackBatch();
    EXPECT_EQ(loaderPass(list, true), before);

    // Another process commits halfway through a pass, while our reads pause;
    // the entry it adds is enumerated too.
    Infos seen = loaderPass(list, true, [&](DWORD i) {
        if (i != 2) return;
        idle();
        // Each statement changes another part of the info: a subkey for d, a value for c, a long
        // value for e, one value fewer for d. The entry "f" sorts after e, so a pass that has
        // reached c must still come to it. New ids start 100 past the highest, clear of the
        // existing ones.
        commitElsewhere(path_,
                        "INSERT INTO key(id, parent, name) SELECT (SELECT max(id) FROM key) + 100, id, 'ext' "
                        "FROM key WHERE name = 'd';"
                        "INSERT INTO value(key, name, type, data) SELECT id, 'R', 1, CAST('r' AS BLOB) "
                        "FROM key WHERE name = 'c';"
                        "INSERT INTO value(key, name, type, data) "
                        "SELECT id, 'external value', 1, CAST('0123456789abcdef' AS BLOB) FROM key WHERE name = 'e';"
                        "DELETE FROM value WHERE name = 'Q' AND key = (SELECT id FROM key WHERE name = 'd');"
                        "INSERT INTO key(id, parent, name) SELECT (SELECT max(id) FROM key) + 100, id, 'f' "
                        "FROM key WHERE name = 'List'");
    });
    const Infos committed = plainAnswers(list);
    EXPECT_EQ(committed.at("c"), (Info{1, 4, 2, 1, 3}));
    // d has gained the subkey "ext" and lost Q, so P with the 3 bytes of "P-d" is all that is left
    // of its values.
    EXPECT_EQ(committed.at("d"), (Info{1, 3, 1, 1, 3}));
    EXPECT_EQ(committed.at("e"), (Info{1, 3, 1, 14, 16}));
    EXPECT_EQ(committed.at("f"), (Info{0, 0, 0, 0, 0}));
    EXPECT_EQ(seen, committed);
    // A listing kept on a handle follows such a commit as well.
    HKEY h;
    ASSERT_EQ(open(list, h, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(h), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    idle();
    commitElsewhere(path_,
                    "INSERT INTO key(id, parent, name) SELECT (SELECT max(id) FROM key) + 100, id, 'g' "
                    "FROM key WHERE name = 'List'");
    // The same handle has listed its subkeys before the commit, so this answer must come from a
    // fresh look and not from the listing it kept.
    EXPECT_EQ(subkeys(h), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    RegCloseKey(h);
}

INSTANTIATE_TEST_SUITE_P(Ids, InfoWhileListing,
                         ::testing::Values(Layout::Together, Layout::Interleaved, Layout::Scattered),
                         [](const auto& i) {
                             // Each layout gets its own name, as GoogleTest does not accept two
                             // tests of one suite with the same one.
                             return i.param == Layout::Together   ? "Together"
                                 : i.param == Layout::Interleaved ? "Interleaved"
                                                                  : "Scattered";
                         });

// A read that fails answers with the failure, never with counts of nothing,
// whether the prefetch or a plain query would have answered.
TEST_F(RegApi, ReadFailuresOfEnumValueAndInfoReachTheCaller) {
    fault_vfs::install();
    HKEY entries[3];
    for (int i = 0; i < 3; ++i) {
        entries[i] = create(("SOFTWARE\\List\\" + std::string(1, char('a' + i))).c_str());
        put(entries[i], "P", "p");
    }
    HKEY list;
    ASSERT_EQ(open("SOFTWARE\\List", list, KEY_READ), ERROR_SUCCESS);
    ASSERT_EQ(subkeys(list).size(), 3u);
    // Only the first two entries are asked here. The third is left for the calls below, which are
    // made to fail at a point where its answer could come from the prefetch.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(queryInfo(entries[i]), (Info{0, 0, 1, 1, 1}));  // the prefetch is read
    // Each call alone while no read can begin: a failed read makes the next
    // call check its key first, which would fail before the call's own read.
    auto refused = [&](const std::function<LONG()>& call) {
        // Ends the current read before the failure is armed. A call made inside a read already
        // open would have no read to begin and would not meet the failure.
        idle();
        fault_vfs::arm(fault_vfs::Kind::Lock, 1, true);
        LONG e = call();
        fault_vfs::disarm();
        // The results are ignored: `list` has no value "P" at all. What matters is that each
        // handle completes a working read, so the next refused call fails in its own read and not
        // in a check left over from this one.
        for (HKEY h : {entries[0], entries[1], entries[2], list}) {  // reads that work settle every handle
            DWORD size = 0;
            RegQueryValueExA(h, "P", nullptr, nullptr, nullptr, &size);
        }
        return e;
    };
    DWORD values = 99;
    // Returns a callable so that the query itself runs inside `refused`, while reads are failing.
    // `values` is captured by reference and keeps its 99 unless a call writes to it.
    auto info = [&](HKEY h) {
        return [&values, h] {
            return RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                                    nullptr, nullptr);
        };
    };
    auto enumValue = [](HKEY h) {
        return [h] {
            char name[8];
            DWORD n = sizeof name;
            return RegEnumValueA(h, 0, name, &n, nullptr, nullptr, nullptr, nullptr);
        };
    };
    EXPECT_EQ(refused(info(entries[2])), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(values, 99u) << "nothing is written on a failure";
    EXPECT_EQ(refused([&] {
                  DWORD size = 0;
                  return RegQueryValueExA(entries[2], "P", nullptr, nullptr, nullptr, &size);
              }),
              ERROR_REGISTRY_IO_FAILED)
        << "as a value read fails";
    EXPECT_EQ(refused(info(list)), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(refused(enumValue(entries[2])), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(values, 99u);
    // Once reads work again the true numbers must come back, with nothing left over from the
    // failures.
    EXPECT_EQ(queryInfo(entries[2]), (Info{0, 0, 1, 1, 1}));
    for (HKEY h : entries) RegCloseKey(h);
    RegCloseKey(list);
}

// Ids are SQLite's rowids: another tool may have put a key anywhere up to
// 2^63. It reads as any other, and the file in memory makes no room for
// ids that are not there.
TEST_F(RegApi, AKeyOfAFarIdReadsAsAnyOther) {
    // The key and its value are both put in with ids of many digits, so a store that reserved a
    // place for each id up to the highest would need room for quintillions of them.
    HKEY list = create("SOFTWARE\\List");
    put(list, "v", "near");
    RegCloseKey(list);
    commitElsewhere(path_,
                    "INSERT INTO key(id, parent, name) SELECT 9000000000000000000, id, 'far' FROM key "
                    "WHERE name = 'List';"
                    "INSERT INTO value(id, key, name, type, data) VALUES(8000000000000000000, "
                    "9000000000000000000, 'w', 1, CAST('x' AS BLOB))");
    ASSERT_EQ(open("SOFTWARE\\List", list, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(subkeys(list), std::vector<std::string>{"far"});
    EXPECT_EQ(read(list, "far", "w"), "x");
    RegCloseKey(list);
}

// A handle opened from a listing in memory reads its key where it lies
// there. Once the file is read into memory again, after another program's
// commit or our own write, keys lie elsewhere: each open handle must still
// read its own key, never the one now lying where its key lay.
TEST_F(RegApi, HandlesReadTheirOwnKeysWhenTheFileIsReadIntoMemoryAgain) {
    setImageListing(1);
    // The names leave gaps on purpose: a, c and 0 are added later and sort before or between
    // these, so the places of b, d and f shift each time.
    for (const char* e : {"b", "d", "f"}) {
        HKEY k = create((std::string("SOFTWARE\\L\\") + e).c_str());
        put(k, "P", e);
        RegCloseKey(k);
    }
    RegCloseKey(create("SOFTWARE\\L\\d\\Members\\x"));
    HKEY list;
    ASSERT_EQ(open("SOFTWARE\\L", list, KEY_READ), ERROR_SUCCESS);
    ASSERT_EQ(subkeys(list), (std::vector<std::string>{"b", "d", "f"}));
    // These handles, like `members`, stay open through both changes below. They are what is being
    // tested, while the expected value of each is its own name.
    std::map<std::string, HKEY> entries;
    for (const char* e : {"b", "d", "f"}) ASSERT_EQ(RegOpenKeyExA(list, e, 0, KEY_READ, &entries[e]), ERROR_SUCCESS);
    HKEY members;
    ASSERT_EQ(RegOpenKeyExA(entries["d"], "Members", 0, KEY_READ, &members), ERROR_SUCCESS);
    auto value = [](HKEY k) {
        char buf[16] = {};
        DWORD n = sizeof buf;
        return RegQueryValueExA(k, "P", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &n) == ERROR_SUCCESS
            ? std::string(buf)
            : "<none>";
    };
    // Two ways to make the file be read again. The other connection's commit adds a and c beside
    // the open entries and w before x below Members; our own write then adds 0 ahead of all of
    // them.
    const std::function<void()> moves[] = {
        [&] {
            idle();
            commitElsewhere(path_,
                            "INSERT INTO key(parent, name) SELECT id, 'a' FROM key WHERE name = 'L';"
                            "INSERT INTO key(parent, name) SELECT id, 'c' FROM key WHERE name = 'L';"
                            "INSERT INTO value(key, name, type, data) SELECT id, 'P', 1, CAST('a' AS BLOB) "
                            "FROM key WHERE name = 'a';"
                            "INSERT INTO value(key, name, type, data) SELECT id, 'P', 1, CAST('c' AS BLOB) "
                            "FROM key WHERE name = 'c';"
                            "INSERT INTO key(parent, name) SELECT id, 'w' FROM key WHERE name = 'Members'");
        },
        [&] { RegCloseKey(create("SOFTWARE\\L\\0")); },
    };
    for (const auto& move : moves) {
        move();
        HKEY again;
        ASSERT_EQ(open("SOFTWARE\\L", again, KEY_READ), ERROR_SUCCESS);
        // There are five entries after the first change (a, b, c, d, f) and six after the second.
        // The listing is made through a new handle, so the old ones are still as they were when
        // they are read next.
        EXPECT_GE(subkeys(again).size(), 5u);  // read into memory again
        RegCloseKey(again);
        for (const auto& [name, k] : entries) EXPECT_EQ(value(k), name);
        // d has one subkey, "Members" with 7 letters, and one value with a name and data of one
        // byte each. Its neighbours have no subkeys, so an answer taken from one of them would
        // differ.
        EXPECT_EQ(queryInfo(entries["d"]), (Info{1, 7, 1, 1, 1}));
        EXPECT_EQ(subkeys(members), (std::vector<std::string>{"w", "x"}));
    }
    for (const auto& [name, k] : entries) RegCloseKey(k);
    RegCloseKey(members);
    RegCloseKey(list);
}

// A file that is there but is no database must not pass for an empty hive: the code differs from
// the ERROR_FILE_NOT_FOUND a missing hive gives for the same key, so callers can tell damage from
// a first start.
TEST_F(RegApi, AFileThatIsNotAHiveReadsAsDamaged) {
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fputs("this is not a database, just some text that is long enough to look like a header", f);
    std::fclose(f);
    HKEY k;
    EXPECT_EQ(open("SOFTWARE", k, KEY_READ), ERROR_REGISTRY_CORRUPT);
}

}  // namespace
