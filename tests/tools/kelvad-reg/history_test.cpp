// kelvad-reg history and undo, run as a user runs them, on a fresh hive per case.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_hive.h"
#include "tests/tools/kelvad-reg/tool_runner.h"

namespace {

// Paths in two spellings: commands take K, without a root name, while .reg text and the change
// lines of one round carry HK. The one-line summaries in the list drop K altogether, so a change
// below it reads "HTTPd\Port".
const std::string K = "SOFTWARE\\MELDRIX\\Kelvad";
const std::string HK = "HKEY_LOCAL_MACHINE\\" + K;

// A user with a password and a subkey, beside a few settings.
const std::string kTree =
    "Windows Registry Editor Version 5.00\n\n"
    "[" +
    HK +
    "\\HTTPd]\n\"Port\"=\"80\"\n\"Timeout\"=dword:0000001e\n\n"
    "[" +
    HK +
    "\\Users]\n\"Number of Users\"=\"1\"\n\n"
    "[" +
    HK +
    "\\Users\\alice]\n\"Password\"=\"s3cret\"\n\"Email\"=\"a@x\"\n\n"
    "[" +
    HK + "\\Users\\alice\\Keys]\n\"k\"=hex:01,02\n\n";

// The newline that ends the text adds no empty element, so size() is the number of lines printed.
// Callers index with at() where they have not checked the size, and output that is too short then
// fails the test by an exception.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each command that changes the hive becomes one round of the journal, numbered from 1; queries,
// exports and listings take no number. The tests rely on this to name rounds by counting their own
// writes.
class History : public TempHive {
protected:
    // Hands back the exit code, output and error text unjudged, so that refusals can be tested as
    // well as successes.
    ToolRun run(const std::vector<std::string>& args) { return runKelvadReg(args, path_, dir_); }

    // ASSERT_EQ leaves only this function, not the test that called it: a failed step is recorded
    // and the test runs on.
    void ok(const std::vector<std::string>& args) {
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    }

    // The stream is a temporary, so the file is flushed and closed before the import reads it.
    // Every call overwrites the same in.reg, whose name the round's command line then shows.
    void importOk(const std::string& text) {
        const std::string file = dir_ + "/in.reg";
        std::ofstream(file, std::ios::binary) << text;
        ok({"import", file});
    }

    // The text is compared before and after an undo, which covers keys, their spelling, values and
    // their order in one check.
    std::string exportAll() { return run({"export"}).out; }

    // The base key first, so that what the tests write lies below it.
    void SetUp() override {
        // This write is round 1, so a test's own first write is round 2. It also keeps the making
        // of K out of the tests' imports, whose change counts would otherwise include it.
        TempHive::SetUp();
        ok({"set", K, "DNS Entry", ""});
    }
};

// The rounds are 1 from SetUp, 2 the import, 3 the set and 4 the delete, so listed[i] is round 4 -
// i.
TEST_F(History, ListsRoundsNewestFirstAndOneRoundsChanges) {
    importOk(kTree);
    ok({"set", K + "\\HTTPd", "Port", "8080"});
    ok({"delete", K + "\\Users\\alice"});

    const ToolRun all = run({"history"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> listed = lines(all.out);
    ASSERT_EQ(listed.size(), 4u) << all.out;
    const std::regex heading(R"(\d+  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d  \S+  kelvad-reg .*)");
    for (const std::string& l : listed) EXPECT_TRUE(std::regex_match(l, heading)) << l;
    // Summaries count direct children, not single changes: the import of ten keys and values reads
    // "2 added", for HTTPd and Users, and the delete of alice with all she holds reads "1
    // removed". Arguments that are empty or hold a space are quoted. Only line ends are compared,
    // as times and the temporary directory differ from run to run.
    const std::string ends[] = {
        "delete " + K + "\\Users\\alice  \u2014  Users: 1 removed",
        "set " + K + "\\HTTPd Port 8080  \u2014  HTTPd\\Port 80 \u2192 8080",
        "in.reg  \u2014  " + K + ": 2 added",
        "set " + K + " 'DNS Entry' ''  \u2014  DNS Entry (new) \"\"",
    };
    for (std::size_t i = 0; i < 4; ++i) {
        // rfind with position 0 tests for a prefix. The two spaces belong to it, so that id 4 does
        // not match 40.
        EXPECT_EQ(listed[i].rfind(std::to_string(4 - i) + "  ", 0), 0u) << listed[i];
        EXPECT_TRUE(listed[i].ends_with(ends[i])) << listed[i];
    }

    // One round: its heading, then its changes as the tool writes keys and data elsewhere.
    const ToolRun one = run({"history", "4"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const std::vector<std::string> shown = lines(one.out);
    // One heading and five changes: the keys alice and Keys, and the values Password, Email and k.
    ASSERT_EQ(shown.size(), 6u) << one.out;
    // The heading of a single round is its line in the list, cut before the dash that starts the
    // summary.
    EXPECT_EQ(shown[0], listed[0].substr(0, listed[0].find("  \u2014  ")));
    const std::vector<std::string> changes(shown.begin() + 1, shown.end());
    // A key comes before its values and those before its subkeys, the order in which an undo can
    // make them again.
    EXPECT_EQ(changes,
              (std::vector<std::string>{
                  "- key " + HK + "\\Users\\alice",
                  "- " + HK + "\\Users\\alice \"Password\": ********",
                  "- " + HK + "\\Users\\alice \"Email\": \"a@x\"",
                  "- key " + HK + "\\Users\\alice\\Keys",
                  "- " + HK + "\\Users\\alice\\Keys \"k\": hex:01,02",
              }));
    EXPECT_EQ(lines(run({"history", "3"}).out).at(1), "~ " + HK + "\\HTTPd \"Port\": \"80\" \u2192 \"8080\"");
    EXPECT_NE(run({"history", "4", "--secrets"}).out.find("\"Password\": \"s3cret\""), std::string::npos);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"history", "99"}, "kelvad-reg: no round 99 in the journal\n"},
        {{"history", "0"}, "kelvad-reg: \"0\" is not a round's id (1, 2, ...)\n"},
        {{"history", "--all"}, "kelvad-reg: unknown option \"--all\"\n"},
        {{"undo", "99"}, "kelvad-reg: no round 99 in the journal\n"},
        {{"undo", "-f"}, "kelvad-reg: unknown option \"-f\"\n"},
    };
    for (const auto& c : refused) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[1];
        // Only the first line of the error text is compared, so more may follow it. Without a
        // newline, npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.args[1];
    }
}

// The name is in capitals here and "Password" in kTree; both must be masked. Rounds 2 and 3 set
// data that share the prefix "hunter", so one search finds either, and round 3 holds both as old
// and new data.
TEST_F(History, PasswordsAreMaskedUnlessSecretsAreAskedFor) {
    ok({"set", K + "\\Users\\bob", "PASSWORD", "hunter2"});
    ok({"set", K + "\\Users\\bob", "PASSWORD", "hunter3"});
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"history"}, {"history", "3"}, {"history", "--json"}, {"history", "3", "--json"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Neither the changes nor the command line that set it show the password.
        EXPECT_EQ(r.out.find("hunter"), std::string::npos) << r.out;
        // Without this check, output that left the change out altogether would pass.
        EXPECT_NE(r.out.find("********"), std::string::npos) << r.out;
    }
    EXPECT_NE(run({"history"}).out.find("bob\\PASSWORD ******** \u2192 ********"), std::string::npos);
    // The values with --secrets; the command line was kept without the password.
    const std::string shown = run({"history", "--secrets"}).out;
    EXPECT_NE(shown.find("PASSWORD ********  \u2014  Users\\bob\\PASSWORD hunter2 \u2192 hunter3"), std::string::npos)
        << shown;
    // Looks for the name and its data side by side with a NUL between, as a command line's
    // arguments would lie. The length 15 is 8 + 1 + 6 and has to be given, since a plain literal
    // would end at the NUL. Searching for "hunter" alone would not do, as the journal keeps the
    // values for --secrets.
    for (const std::string& file : {path_, path_ + "-wal"}) {
        std::ifstream hive(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(std::string("PASSWORD\0hunter", 15)), std::string::npos) << file;
    }
}

// Every line a JSON object that a JSON parser reads; names and data that
// are no clean text survive in it.
TEST_F(History, JsonLinesParse) {
    // \xff is never valid in UTF-8, \x1b and \x07 are control characters, and \xc2\x9b is the
    // UTF-8 form of the control character U+009B.
    ok({"set", "A\\k\xff", "v\x1b", "x\x07\xc2\x9b"});
    ok({"delete", "A\\k\xff", "v\x1b"});
    const std::string file = dir_ + "/out.json";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"history", "--json"}, {"history", "3", "--json", "--secrets"}}) {
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::ofstream(file, std::ios::binary) << r.out;
        // Each line parsed and written back with its keys sorted, ASCII only.
        const std::string parse =
            "/usr/bin/python3 -c 'import json,sys\n"
            "for l in open(sys.argv[1], encoding=\"utf-8\"):\n"
            "  print(json.dumps(json.loads(l), sort_keys=True))' " +
            file;
        FILE* p = ::popen(parse.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string parsed;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, p)) parsed += buffer;
        // Python ends with a nonzero status if a line is not JSON or the file is not UTF-8, so a
        // status of 0 means that every line was read.
        ASSERT_EQ(::pclose(p), 0) << r.out;
        if (args.size() == 2) {
            ASSERT_EQ(lines(parsed).size(), 3u) << parsed;
            EXPECT_NE(parsed.find("\"command\": [\"kelvad-reg\", \"delete\", \"A\\\\k\\udcff\", \"v\\u001b\"]"),
                      std::string::npos)
                << parsed;
            // Sorted keys put id, summary and time next to each other, so one search covers all
            // three.
            EXPECT_NE(parsed.find("\"id\": 3, \"summary\": \"A\\\\k\\udcff\\\\v\\u001b x\\u0007\\u009b (deleted)\", "
                                  "\"time\": \"20"),
                      std::string::npos)
                << parsed;
            EXPECT_NE(parsed.find("\"undoes\": null, \"undone_by\": null"), std::string::npos) << parsed;
        } else {
            EXPECT_EQ(lines(parsed).at(1),
                      "{\"key\": \"HKEY_LOCAL_MACHINE\\\\A\\\\k\\udcff\", \"kind\": \"value_deleted\", \"name\": "
                      "\"v\\u001b\", \"old\": {\"text\": \"x\\u0007\\u009b\", \"type\": 1}}");
        }
    }
}

// A terminal sees control characters as the tool's other output shows
// them; a pipe gets the bytes.
TEST_F(History, ATerminalSeesControlCharactersAsEscapes) {
    // Key, name and data each carry a control character, so each has to be escaped on its own.
    ok({"set", "A\\k\x1b[5m", "title\x07", "\x1b]0;pwned\x07"});
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"history"}, {"history", "2"}, {"history", "--json"}}) {
        const ToolRun shown = runKelvadRegOnTerminal(args, path_, dir_);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(shown.out.find_first_of("\x1b\x07"), std::string::npos) << shown.out;
        const std::string piped = run(args).out;
        // Only the plain list is compared in both forms, since JSON writes control characters as
        // escapes on a pipe too.
        if (args.size() == 1) {
            // On the terminal the escape character is the four characters \x1b; on the pipe it is
            // the single byte.
            EXPECT_NE(shown.out.find("A\\k\\x1b[5m"), std::string::npos) << shown.out;
            EXPECT_NE(piped.find("A\\k\x1b[5m"), std::string::npos) << piped;
        }
    }
    EXPECT_NE(run({"history", "2"}).out.find("\"title\x07\": \"\x1b]0;pwned\x07\""), std::string::npos);
}

// Undos are rounds as well: 3 is the set, 4 its undo, 5 the delete, 6 its undo, and 7 the undo of
// the import.
TEST_F(History, UndoGivesBackTheTreeOfASetAnImportAndADeleteOfASubtree) {
    const std::string before = exportAll();
    importOk(kTree);
    const std::string imported = exportAll();
    ok({"set", K + "\\HTTPd", "Port", "8080"});
    EXPECT_EQ(run({"undo"}).out, "undid round 3: 1 change\n");
    EXPECT_EQ(exportAll(), imported);
    // The key comes back before its values, its values in their order, its subkeys after it.
    ok({"delete", K + "\\Users\\alice"});
    EXPECT_EQ(run({"undo"}).out, "undid round 5: 5 changes\n");
    EXPECT_EQ(exportAll(), imported);
    // Ten changes are the four keys and six values of kTree. The round is named, and it can be
    // undone because rounds 3 and 5, which touched its keys, are undone already.
    EXPECT_EQ(run({"undo", "2"}).out, "undid round 2: 10 changes\n");
    EXPECT_EQ(exportAll(), before);

    const std::vector<std::string> listed = lines(run({"history"}).out);
    ASSERT_EQ(listed.size(), 7u);
    // The newest line is round 7 and listed[5] is round 2, so the link between the two shows from
    // both ends.
    EXPECT_NE(listed[0].find("kelvad-reg undo 2  [undo of 2]"), std::string::npos) << listed[0];
    EXPECT_NE(listed[5].find("[undone by 7]"), std::string::npos) << listed[5];
}

TEST_F(History, RepeatedUndoWalksBackAndAnUndoOfAnUndoRedoes) {
    // Rounds 2, 3 and 4 set P to 1, 2 and 3. A bare undo takes the newest round that is neither an
    // undo nor undone: round 5 undoes 4 and leaves 2, round 6 undoes 3 and leaves 1.
    for (const char* port : {"1", "2", "3"}) ok({"set", "A", "P", port});
    const char* left[] = {"2", "1"};
    for (const char* p : left) {
        ok({"undo"});
        EXPECT_EQ(run({"query", "A", "P"}).out, std::string(p) + "\n");
    }
    ok({"undo"});  // round 7 undoes round 2, which made the key
    EXPECT_EQ(run({"query", "A"}).exitCode, 1);
    ok({"undo"});  // round 8 undoes round 1, the base key
    const ToolRun none = run({"undo"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("nothing to undo: every round in the journal is an undo or undone"), std::string::npos)
        << none.err;
    // Undoing those undos makes the keys again.
    ok({"undo", "8"});
    ok({"undo", "7"});
    EXPECT_EQ(run({"query", "A", "P"}).out, "1\n");
    // The value holds an empty string, so the query prints just the newline.
    EXPECT_EQ(run({"query", K, "DNS Entry"}).out, "\n");
    EXPECT_NE(lines(run({"history"}).out).at(0).find("[undo of 7]"), std::string::npos);
}

TEST_F(History, UndoOfARenameSpellsTheKeyBack) {
    importOk(kTree);
    const std::string before = exportAll();
    // Deleting alice and making Alice with the same content in one import is journaled as a
    // rename, not as a removal and an addition.
    importOk("REGEDIT4\n[-" + HK + "\\Users\\alice]\n[" + HK + "\\Users\\Alice]\n\"Password\"=\"s3cret\"\n" +
             "\"Email\"=\"a@x\"\n[" + HK + "\\Users\\Alice\\Keys]\n\"k\"=hex:01,02\n");
    EXPECT_EQ(lines(run({"history", "3"}).out).at(1), "~ key " + HK + "\\Users\\alice renamed to Alice");
    ok({"undo"});
    EXPECT_EQ(exportAll(), before);
}

// A save that writes an entry's values in another order than the file held
// them moves the values; undoing it gives back what they held, in the
// order they lie now.
TEST_F(History, UndoOfASaveThatMovedValuesGivesBackWhatTheyHeld) {
    importOk(kTree);
    // Email now comes before Password and has new data. Only the data counts as a change, hence "1
    // change" below, and the values are queried one by one because the export would show the new
    // order.
    importOk("REGEDIT4\n[-" + HK + "\\Users\\alice]\n[" + HK + "\\Users\\alice]\n\"Email\"=\"b@x\"\n" +
             "\"Password\"=\"s3cret\"\n[" + HK + "\\Users\\alice\\Keys]\n\"k\"=hex:01,02\n");
    EXPECT_NE(lines(run({"history"}).out).at(0).find("Users\\alice\\Email a@x \u2192 b@x"), std::string::npos);
    EXPECT_EQ(run({"undo"}).out, "undid round 3: 1 change\n");
    EXPECT_EQ(run({"query", K + "\\Users\\alice", "Email"}).out, "a@x\n");
    EXPECT_EQ(run({"query", K + "\\Users\\alice", "Password"}).out, "s3cret\n");
}

// Each case: the round it undoes is the second of `writes`; the third has
// overtaken it. The undo refuses, says what stands in the way and who put
// it there, and changes nothing.
TEST_F(History, UndoRefusesWhenLaterWritesConflict) {
    // Round 1 is SetUp, 2 the import, and 3 and 4 the two writes. `says` stops at the bracket
    // after the round number, before details that vary by run.
    struct Case {
        std::vector<std::vector<std::string>> writes;
        std::string says;
    } cases[] = {
        {{{"set", K + "\\HTTPd", "Port", "8080"}, {"set", K + "\\HTTPd", "Port", "9090"}},
         HK + "\\HTTPd \"Port\": now holds \"9090\", not \"8080\"; changed by round 4 ("},
        {{{"delete", K + "\\HTTPd", "Port"}, {"set", K + "\\HTTPd", "Port", "5"}},
         HK + "\\HTTPd \"Port\": now holds \"5\"; changed by round 4 ("},
        {{{"set", K + "\\Users\\bob", "Password", "x"}, {"set", K + "\\Users\\bob", "Email", "y"}},
         "key " + HK + "\\Users\\bob: now holds value \"Email\"; changed by round 4 ("},
        {{{"delete", K + "\\Users\\alice"}, {"set", K + "\\Users\\alice", "Password", "new"}},
         "key " + HK + "\\Users\\alice: exists again; changed by round 4 ("},
        {{{"delete", K + "\\Users", "Number of Users"}, {"delete", K + "\\Users"}},
         HK + "\\Users \"Number of Users\": its key no longer exists; changed by round 4 ("},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh hive, or its writes would not be rounds 3 and 4. The calls stay
        // paired with the framework's own SetUp before the test and TearDown after it.
        TearDown();
        SetUp();
        importOk(kTree);
        for (const auto& w : c.writes) ok(w);
        const std::string before = exportAll();
        const ToolRun r = run({"undo", "3"});
        EXPECT_EQ(r.exitCode, 1) << c.says;
        // One conflict in every case, even for the deleted alice, whose round has five changes:
        // the key that exists again is reported once for all that lay in it.
        EXPECT_NE(r.err.find("kelvad-reg: round 3 cannot be undone: 1 of its changes conflicts"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("\n  " + c.says), std::string::npos) << r.err;
        EXPECT_EQ(exportAll(), before) << c.says;
        // Still four rounds: a refused undo leaves no entry in the journal.
        EXPECT_EQ(lines(run({"history"}).out).size(), 4u) << c.says;
    }
}

// What later writes put below a key the round added stays, and so does the key.
TEST_F(History, UndoForcedUndoesTheRestAndSaysWhatItSkipped) {
    importOk(kTree);
    const std::string more = K + "\\Users\\alice\\Keys\\more";
    // Round 3 makes four changes: Port, Timeout, and the keys more and deeper, the first of them
    // made only because deeper lies below it.
    importOk("REGEDIT4\n[" + HK + "\\HTTPd]\n\"Port\"=\"8080\"\n\"Timeout\"=dword:00000005\n[HKEY_LOCAL_MACHINE\\" +
             more + "\\deeper]\n");
    ok({"set", K + "\\HTTPd", "Port", "9090"});
    ok({"set", more + "\\deeper", "x", "y"});
    const ToolRun r = run({"undo", "3", "--force"});
    // With --force, skipped changes do not make the exit code a failure.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> said = lines(r.out);
    ASSERT_EQ(said.size(), 4u) << r.out;
    // Only Timeout can go back. Port was overtaken by round 4, deeper holds x from round 5, and
    // more has to stay because deeper does.
    EXPECT_EQ(said[0], "undid round 3: 1 of 4 changes; skipped:");
    const std::string says[] = {
        HK + "\\HTTPd \"Port\": now holds \"9090\", not \"8080\"; changed by round 4 (",
        "key HKEY_LOCAL_MACHINE\\" + more + ": holds what later writes changed below it; changed by round 5 (",
        "key HKEY_LOCAL_MACHINE\\" + more + "\\deeper: now holds value \"x\"; changed by round 5 (",
    };
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(said[i + 1].rfind("  " + says[i], 0), 0u) << said[i + 1];
    // 0x1e from kTree, printed in decimal.
    EXPECT_EQ(run({"query", K + "\\HTTPd", "Timeout"}).out, "30\n");
    EXPECT_EQ(run({"query", K + "\\HTTPd", "Port"}).out, "9090\n");
    EXPECT_EQ(run({"query", more + "\\deeper", "x"}).out, "y\n");
}

}  // namespace
