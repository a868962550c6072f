// The journal: each committed write records its net changes as one round,
// in the same transaction; nothing else does.

#include <sqlite3.h>

#include <chrono>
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

// The code comes back to the caller, but the callers here drop it: a call that fails shows up only
// in what the journal holds afterwards.
LONG run(const Operation& op) { return runOperation(op); }

// Runs the calls .reg text makes, each on its own or all in one batch.
void calls(const std::string& regText, bool batch) {
    // The header line is put in front here, so callers pass only the keys and values.
    kelvad_reg::ParseResult parsed = kelvad_reg::parseRegFile("REGEDIT4\n" + regText);
    // An ASSERT in a helper returns from the helper alone: the test that called it is marked as
    // failed but runs on.
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
    if (batch) {
        ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    }
    // Without a batch of its own, each operation commits by itself, unless the caller has already
    // begun a batch: then the operations join that one, which several tests below rely on.
    for (const Operation& op : parsed.operations) run(op);
    if (batch) {
        ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    }
}

// A change as one short line: "+key A\B", "-value A\B x=1", "~value A\B x 1>2".
std::string line(const Change& c) {
    // Text is shown as it is; other data as the type's number, a colon and the stored bytes in
    // hex, so that a DWORD of 1 reads "4:01000000", low byte first.
    auto data = [](DWORD type, const std::string& d) {
        if (type == REG_SZ) return d;
        std::string out = std::to_string(type) + ":";
        for (char byte : d) {
            // Where char is signed, a byte from 0x80 up would be negative and its shift would
            // index in front of the digits.
            const auto b = static_cast<unsigned char>(byte);
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 15];
        }
        return out;
    };
    // There is no default label, so a compiler can warn when a kind is added to the enum and not
    // here; the "?" after the switch covers a value outside the enum.
    switch (c.kind) {
        case ChangeKind::keyAdded: return "+key " + c.key;
        case ChangeKind::keyDeleted: return "-key " + c.key;
        case ChangeKind::keyRenamed: return "rename " + c.key + " " + c.name;
        case ChangeKind::valueAdded: return "+value " + c.key + " " + c.name + "=" + data(c.newType, c.newData);
        case ChangeKind::valueDeleted: return "-value " + c.key + " " + c.name + "=" + data(c.oldType, c.oldData);
        case ChangeKind::valueChanged:
            return "~value " + c.key + " " + c.name + " " + data(c.oldType, c.oldData) + ">" +
                data(c.newType, c.newData);
    }
    return "?";
}

// Keeps the order of the changes, which the comparisons below therefore check too.
std::vector<std::string> lines(const std::vector<Change>& changes) {
    std::vector<std::string> out;
    for (const Change& c : changes) out.push_back(line(c));
    return out;
}

// Gives 0 when no round is recorded, which is why tests on a fresh journal pass 0 as the id to
// compare with.
int64_t latest() {
    int64_t id = -1;
    EXPECT_EQ(latestRound(id), ERROR_SUCCESS);
    return id;
}

// The newest round's changes; none when no round was added since `since`.
std::vector<std::string> newest(int64_t since) {
    const int64_t id = latest();
    // An unmoved id is how the tests see that a write recorded nothing. Only the last round is
    // read below, so two rounds added since would show just the second; a test that cares also
    // checks the id or the list of rounds.
    if (id == since) return {};
    Round r;
    std::vector<Change> changes;
    EXPECT_EQ(readRound(id, r, &changes), ERROR_SUCCESS);
    return lines(changes);
}

// The state each parameterized case starts from. This is a raw string, so its backslashes stand
// single, unlike those in the texts further down.
constexpr const char* kList = R"(
[HKEY_LOCAL_MACHINE\SOFTWARE\L]
"Count"="2"
[HKEY_LOCAL_MACHINE\SOFTWARE\L\alice]
"Email"="a@x"
"Phone"="1"
[HKEY_LOCAL_MACHINE\SOFTWARE\L\bob]
"Email"="b@x"
"Phone"="2"
)";

// The list deleted and written again, as the editor saves it, with `entries`.
std::string rewritten(const std::string& count, const std::string& entries) {
    // The section with the minus deletes the key and all below it, and the next one makes it
    // again. In one batch the two cancel out wherever the new entries equal the old. The count is
    // written as given, not worked out from the entries.
    return "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\L]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\L]\n\"Count\"=\"" + count + "\"\n" +
        entries;
}

// `calls` is run on top of kList, and `recorded` holds the lines expected in order; an empty list
// means that no round may be added.
struct Case {
    const char* name;
    std::string calls;
    std::vector<std::string> recorded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// These two repeat the entries of kList exactly; a difference would turn up as a change in the
// cases that expect none. They must also stay above kCases, since globals in one source file are
// initialized from top to bottom.
const std::string kAlice = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\alice]\n\"Email\"=\"a@x\"\n\"Phone\"=\"1\"\n";
const std::string kBob = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\bob]\n\"Email\"=\"b@x\"\n\"Phone\"=\"2\"\n";

// A new name counts as a rename only if it differs in letter case alone: bob made again as Bob
// gives one rename line and no values, while bob to robert gives a deletion and an addition, each
// with its values.
const Case kCases[] = {
    {"a list written anew unchanged", rewritten("2", kAlice + kBob), {}},
    {"a list written anew with one entry added",
     rewritten("3", kAlice + kBob + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\carol]\n\"Email\"=\"c@x\"\n"),
     {"~value SOFTWARE\\L Count 2>3", "+key SOFTWARE\\L\\carol", "+value SOFTWARE\\L\\carol Email=c@x"}},
    {"a list written anew with every entry changed",
     rewritten("2",
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\alice]\n\"Email\"=\"A@x\"\n\"Phone\"=\"1\"\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\bob]\n\"Email\"=\"B@x\"\n\"Phone\"=\"2\"\n"),
     {"~value SOFTWARE\\L\\alice Email a@x>A@x", "~value SOFTWARE\\L\\bob Email b@x>B@x"}},
    {"an entry renamed",
     rewritten("2", kAlice + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\robert]\n\"Email\"=\"b@x\"\n\"Phone\"=\"2\"\n"),
     {"-key SOFTWARE\\L\\bob", "-value SOFTWARE\\L\\bob Email=b@x", "-value SOFTWARE\\L\\bob Phone=2",
      "+key SOFTWARE\\L\\robert", "+value SOFTWARE\\L\\robert Email=b@x", "+value SOFTWARE\\L\\robert Phone=2"}},
    {"a value's type changed",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\alice]\n\"Phone\"=dword:00000001\n",
     {"~value SOFTWARE\\L\\alice Phone 1>4:01000000"}},
    {"a key deleted with its subtree",
     "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\L]\n",
     {"-key SOFTWARE\\L", "-value SOFTWARE\\L Count=2", "-key SOFTWARE\\L\\alice", "-key SOFTWARE\\L\\bob",
      "-value SOFTWARE\\L\\alice Email=a@x", "-value SOFTWARE\\L\\alice Phone=1", "-value SOFTWARE\\L\\bob Email=b@x",
      "-value SOFTWARE\\L\\bob Phone=2"}},
    {"a value deleted and a key's letter case changed",
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\alice]\n\"Phone\"=-\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\bob]\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\Bob]\n\"Email\"=\"b@x\"\n\"Phone\"=\"2\"\n",
     {"-value SOFTWARE\\L\\alice Phone=1", "rename SOFTWARE\\L\\bob Bob"}},
};

class Recorded : public TempHive, public ::testing::WithParamInterface<Case> {};

// The list is written before the id is taken, so its own round cannot pass for the one under test.
TEST_P(Recorded, ABatchRecordsItsNetChangeAsOneRoundOrNothing) {
    calls(kList, true);
    const int64_t before = latest();
    calls(GetParam().calls, true);
    EXPECT_EQ(newest(before), std::vector<std::string>(GetParam().recorded.begin(), GetParam().recorded.end()));
}

TEST_P(Recorded, AReviewOfTheBatchSeesWhatItsCommitWouldRecordAndLeavesNothing) {
    calls(kList, true);
    const int64_t before = latest();
    kelvad_reg::ParseResult parsed = kelvad_reg::parseRegFile("REGEDIT4\n" + GetParam().calls);
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    for (const Operation& op : parsed.operations) run(op);
    std::vector<Change> pending;
    // Has to come before the rollback, which discards the changes it is to report.
    ASSERT_EQ(pendingChanges(pending), ERROR_SUCCESS);
    rollbackBatch();
    EXPECT_EQ(lines(pending), std::vector<std::string>(GetParam().recorded.begin(), GetParam().recorded.end()));
    EXPECT_EQ(latest(), before);
}

// Test names may hold only letters, digits and underscores and must differ, so the other
// characters of a case's name become underscores, and two cases must not differ in punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, Recorded, ::testing::ValuesIn(kCases), [](const auto& i) {
    std::string n = i.param.name;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

using Journal = TempHive;

TEST_F(Journal, EachWriteOnItsOwnIsARoundAndOneThatChangesNothingIsNone) {
    calls(R"([HKEY_LOCAL_MACHINE\SOFTWARE\A\B]
"x"="1"
)",
          false);
    std::vector<Round> rounds;
    ASSERT_EQ(listRounds(SIZE_MAX, rounds), ERROR_SUCCESS);
    ASSERT_EQ(rounds.size(), 2u);  // the keys made, then the value set
    // The newest round comes first.
    EXPECT_GT(rounds[0].id, rounds[1].id);
    const int64_t before = latest();
    // Passing one less than the latest id makes newest() read that latest round instead of taking
    // it as already seen.
    EXPECT_EQ(newest(before - 1), std::vector<std::string>{"+value SOFTWARE\\A\\B x=1"});
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"x\"=\"1\"\n", false);
    EXPECT_EQ(latest(), before);
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"x\"=-\n", false);
    EXPECT_EQ(newest(before), std::vector<std::string>{"-value SOFTWARE\\A\\B x=1"});
    calls("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n", false);
    // Deleting x took the id before + 1, so only a later round counts as new. Neither line names a
    // value, because x was already gone, and SOFTWARE stays.
    EXPECT_EQ(newest(before + 1), (std::vector<std::string>{"-key SOFTWARE\\A", "-key SOFTWARE\\A\\B"}));
}

TEST_F(Journal, ARoundSaysWhoWhenAndWithWhatAndWhatItUndoes) {
    setCommandLine({"kelvad-reg", "set", "A", "x", "1"});
    const auto start = std::chrono::system_clock::now();
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n", true);
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    // Not a batch of its own: one is already open, and the deletion has to land in the round that
    // markUndo marks.
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=-\n", false);
    // Called inside the batch, before its commit, so latest() still names the round being undone
    // and not the one being made.
    markUndo(latest());
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    std::vector<Round> rounds;
    ASSERT_EQ(listRounds(SIZE_MAX, rounds), ERROR_SUCCESS);
    ASSERT_EQ(rounds.size(), 2u);
    // Both references point into `rounds`, which the later listRounds call fills anew, so neither
    // may be used after it.
    const Round& undo = rounds[0];
    const Round& done = rounds[1];
    EXPECT_EQ(undo.undoes, done.id);
    EXPECT_EQ(done.undoneBy, undo.id);
    EXPECT_EQ(done.command, (std::vector<std::string>{"kelvad-reg", "set", "A", "x", "1"}));
    EXPECT_FALSE(done.user.empty());
    // Taken before the write and rounded down, so the round's time cannot lie below it; the minute
    // allowed above leaves room for a slow machine.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count();
    EXPECT_GE(done.time, ms);
    EXPECT_LT(done.time, ms + 60'000);
    EXPECT_EQ(done.changes, 3);  // two keys and a value
    // The mark is for one round only.
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"y\"=\"2\"\n", true);
    ASSERT_EQ(listRounds(1, rounds), ERROR_SUCCESS);
    EXPECT_EQ(rounds[0].undoes, 0);
    setCommandLine({});
}

TEST_F(Journal, ARolledBackOrFailedBatchRecordsNothing) {
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n", true);
    const int64_t before = latest();
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"2\"\n", false);
    rollbackBatch();
    EXPECT_EQ(latest(), before);
    Round r;
    // The id the next round would have had: a rollback leaves no record there.
    EXPECT_EQ(readRound(before + 1, r), ERROR_FILE_NOT_FOUND);
}

TEST_F(Journal, KeepsTheNewestRoundsWithinItsBoundsAndCutsOneLargerThanThem) {
    setJournalBounds(3, 1 << 20);
    for (int i = 0; i < 5; ++i) calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"" + std::to_string(i) + "\"\n", true);
    std::vector<Round> rounds;
    ASSERT_EQ(listRounds(SIZE_MAX, rounds), ERROR_SUCCESS);
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_EQ(rounds[0].id, latest());
    // Five rounds were written and three kept, with ids that follow one another, so it was the two
    // oldest that went.
    EXPECT_EQ(rounds[2].id, latest() - 2);

    // 100 values of 1,000 bytes do not fit in 20,000 bytes: recorded in part.
    setJournalBounds(1000, 20'000);
    std::string big = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big]\n";
    for (int i = 0; i < 100; ++i) big += "\"v" + std::to_string(i) + "\"=\"" + std::string(1000, 'x') + "\"\n";
    calls(big, true);
    ASSERT_EQ(listRounds(1, rounds), ERROR_SUCCESS);
    EXPECT_TRUE(rounds[0].cut);
    EXPECT_GT(rounds[0].changes, 5);
    // One key and at most 20 values of 1,000 bytes fit in 20,000, which makes 21 changes; the
    // lower bound shows that a useful part is kept.
    EXPECT_LE(rounds[0].changes, 21);
    std::vector<Change> changes;
    ASSERT_EQ(readRound(rounds[0].id, rounds[0], &changes), ERROR_SUCCESS);
    // The count of a cut round is that of the changes stored, not of those made.
    EXPECT_EQ(static_cast<int64_t>(changes.size()), rounds[0].changes);
    // The rounds before it that no longer fit beside it are gone.
    std::string bigger = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Big]\n";
    // These eight values exist already, so each change carries 1,000 old and 1,000 new bytes:
    // about 16,000 in all, which fits uncut but leaves no room for the round before.
    for (int i = 0; i < 8; ++i) bigger += "\"v" + std::to_string(i) + "\"=\"" + std::string(1000, 'y') + "\"\n";
    calls(bigger, true);
    ASSERT_EQ(listRounds(SIZE_MAX, rounds), ERROR_SUCCESS);
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_FALSE(rounds[0].cut);
    // Gives the tests that follow wide bounds again.
    setJournalBounds(1000, size_t(64) << 20);
}

TEST_F(Journal, AHiveWithoutTheJournalReadsAsBeforeAndGainsItOnItsFirstWrite) {
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n", true);
    // The hive is let go first, so that the tables are dropped from a file this process does not
    // hold open and the next call opens it afresh.
    closeHive();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE journal_round; DROP TABLE journal_change;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    std::vector<Round> rounds;
    EXPECT_EQ(listRounds(SIZE_MAX, rounds), ERROR_SUCCESS);
    EXPECT_TRUE(rounds.empty());
    EXPECT_EQ(latest(), 0);
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &k), ERROR_SUCCESS);
    RegCloseKey(k);
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"2\"\n", true);
    // The old value 1 comes from the hive's own data, which dropping the journal tables did not
    // touch.
    EXPECT_EQ(newest(0), std::vector<std::string>{"~value SOFTWARE\\A x 1>2"});
}

TEST_F(Journal, TablesMadeByARoundRolledBackAreMadeAgainByTheNext) {
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n", false);
    std::vector<Change> pending;
    ASSERT_EQ(pendingChanges(pending), ERROR_SUCCESS);
    rollbackBatch();
    calls("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"x\"=\"1\"\n", true);
    // Both keys are listed as added again, so the rollback took them back along with the journal's
    // tables.
    EXPECT_EQ(newest(0), (std::vector<std::string>{"+key SOFTWARE", "+key SOFTWARE\\A", "+value SOFTWARE\\A x=1"}));
}

TEST_F(Journal, ABatchWrittenAheadOfItsCommitIsStillOneRound) {
    setBatchMemory(1);  // every call's writes go into the transaction at once
    calls(kList, true);
    const int64_t before = latest();
    ASSERT_EQ(beginBatch(), ERROR_SUCCESS);
    calls(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\alice]\n\"Email\"=\"A@x\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\L\\bob]\n"
        "\"Email\"=\"B@x\"\n",
        false);
    std::vector<Change> pending;
    ASSERT_EQ(pendingChanges(pending), ERROR_SUCCESS);
    ASSERT_EQ(commitBatch(), ERROR_SUCCESS);
    // Back to a large limit, so that later batches are not written ahead.
    setBatchMemory(size_t(1) << 30);
    const std::vector<std::string> both{"~value SOFTWARE\\L\\alice Email a@x>A@x",
                                        "~value SOFTWARE\\L\\bob Email b@x>B@x"};
    EXPECT_EQ(lines(pending), both);
    EXPECT_EQ(newest(before), both);
    // newest() alone would miss a round split in two; the id having moved by exactly one shows
    // that both writes went into a single round.
    EXPECT_EQ(latest(), before + 1);
}

}  // namespace
