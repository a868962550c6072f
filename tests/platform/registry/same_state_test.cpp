// A read shared among connections sees one state of the file, however often
// another writer commits meanwhile: each image read on four connections at
// once is compared row by row with the same state read on the first
// connection alone, in the same transaction.

#include "platform/registry/same_state.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/file_image.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tests/support/temp_hive.h"

namespace {

using namespace platform::registry;

class SameState : public TempHive {};

// Two lists, one of even and one of odd parent id, so that the image reads
// their keys on two connections; their values lie in the two halves of the
// value table, read on two others.
void makeTree() {
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (const char* list : {"Even", "Odd"}) {
        for (int i = 0; i < 300; ++i) {
            std::string name = std::string(list) + "\\k" + std::to_string(1000 + i);
            HKEY k;
            ASSERT_EQ(
                RegCreateKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                ERROR_SUCCESS);
            for (const char* v : {"a", "b"}) RegSetValueExA(k, v, 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
            RegCloseKey(k);
        }
    }
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    closeHive();
}

// Every key below `id` and every value, in the image's order.
void rows(const FileImage& im, KeyId id, std::string& out) {
    for (uint32_t i = 0; i < im.valueCount(id); ++i) {
        FileImage::Value v = im.valueAt(id, i);
        out += std::to_string(id) + " " + std::to_string(v.row) + " " + std::string(v.name) + "=" +
            std::string(v.data) + "\n";
    }
    for (uint32_t i = 0; i < im.childCount(id); ++i) {
        FileImage::Child c = im.childAt(id, i);
        out += std::to_string(id) + "/" + std::string(c.name) + " " + std::to_string(c.id) + "\n";
        rows(im, c.id, out);
    }
}

std::vector<std::string> rows(const FileImage& im) {
    std::string all;
    rows(im, kRootId, all);
    std::vector<std::string> out;
    for (size_t at = 0, end; at < all.size(); at = end + 1)
        out.push_back(all.substr(at, (end = all.find('\n', at)) - at));
    return out;
}

// The first row that differs, as "together | alone"; empty when none does.
std::string firstDifference(const std::vector<std::string>& together, const std::vector<std::string>& alone) {
    for (size_t i = 0; i < std::max(together.size(), alone.size()); ++i) {
        const std::string a = i < together.size() ? together[i] : "(none)", b = i < alone.size() ? alone[i] : "(none)";
        if (a != b) return a + " | " + b;
    }
    return "";
}

// Commits until told to stop, each commit touching what each of the four
// connections reads: a value in either half of the table, and a key of
// either list renamed.
void commitInALoop(const std::string& path, const std::atomic<bool>& stop) {
    sqlite3* w = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &w), SQLITE_OK);
    sqlite3_busy_timeout(w, 5000);
    sqlite3_exec(w, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    for (int n = 1; !stop; ++n) {
        const std::string sql =
            "BEGIN IMMEDIATE;"
            "UPDATE value SET data = '" +
            std::to_string(n) +
            "' WHERE id IN ((SELECT min(id) FROM value), (SELECT max(id) FROM value));"
            "UPDATE key SET name = 'moved" +
            std::to_string(n) +
            "' WHERE id IN ((SELECT min(id) FROM key WHERE parent IN (SELECT id FROM key WHERE name = 'Even')),"
            "               (SELECT min(id) FROM key WHERE parent IN (SELECT id FROM key WHERE name = 'Odd')));"
            "COMMIT;";
        ASSERT_EQ(sqlite3_exec(w, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(w);
    }
    sqlite3_close(w);
}

TEST_F(SameState, ReadersBesideTheFirstReadItsStateWhileAnotherWriterCommits) {
    makeTree();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto begin = [db] {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return sqlite3_exec(db, "BEGIN; SELECT count(*) FROM key WHERE id = 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    std::atomic<bool> stop{false};
    std::thread writer(commitInALoop, path_, std::cref(stop));
    struct Stop {
        std::atomic<bool>& stop;
        std::thread& writer;
        ~Stop() {
            stop = true;
            writer.join();
        }
    } stopAtEnd{stop, writer};
    int shared = 0;
    for (int tries = 0; shared < 200 && tries < 20000; ++tries) {
        std::vector<sqlite3*> more = sameStateReaders("file:" + path_, 3, begin);
        if (more.empty()) continue;  // a commit landed: the caller reads on one connection
        ++shared;
        std::unique_ptr<FileImage> together, alone;
        ASSERT_EQ(FileImage::read(db, more, size_t(1) << 20, together), SQLITE_OK);
        closeReaders(more);
        ASSERT_EQ(FileImage::read(db, {}, size_t(1) << 20, alone), SQLITE_OK);
        ASSERT_EQ(firstDifference(rows(*together), rows(*alone)), "") << "read together " << shared;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_GT(shared, 0) << "no read was ever shared among connections";
}

}  // namespace
