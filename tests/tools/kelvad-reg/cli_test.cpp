// The built kelvad-reg against a fresh hive per case, as a user runs it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "platform/registry/registry.h"
#include "tests/support/temp_hive.h"
#include "tests/tools/kelvad-reg/tool_runner.h"

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\n\n";
const std::string kSample = std::string(kHeader) +
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n"
    "\"DNS Entry\"=\"\"\n"
    "@=\"default\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n"
    "\"Port\"=\"80\"\n"
    "\"Root\"=hex(2):25,00,48,00,25,00,00,00\n"
    "\"Aliases\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"Timeout\"=dword:0000001e\n"
    "\"Key\"=hex:01,ff\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs]\n"
    "\n";

class KelvadRegCli : public TempHive {
protected:
    ToolRun run(const std::vector<std::string>& args) { return runKelvadReg(args, path_, dir_); }
    ToolRun runOn(const std::string& hive, const std::vector<std::string>& args) {
        return runKelvadReg(args, hive, dir_);
    }

    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void importOk(const std::string& text, const std::string& hive = {}) {
        const ToolRun r = runOn(hive.empty() ? path_ : hive, {"import", writeFile("in.reg", text)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }

    // What a shell command line writes to standard output.
    static std::string shell(const std::string& command) {
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        return out;
    }

    std::string exportOk(const std::vector<std::string>& args = {"export"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    }
};

TEST_F(KelvadRegCli, ImportsAFileAndExportsItInTheSameLayout) {
    importOk(kSample);
    EXPECT_EQ(exportOk({"export", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad"}), kSample);
    // Keys are named as stored, however the KEY word spells them.
    EXPECT_EQ(exportOk({"export", "hklm\\software\\meldrix\\KELVAD"}), kSample);
    // The whole hive starts at the root and takes in the levels above.
    EXPECT_EQ(exportOk(),
              std::string(kHeader) +
                  "[HKEY_LOCAL_MACHINE]\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX]\n\n" +
                  kSample.substr(kHeader.size()));
    // To a file: the same bytes; "-" is standard output.
    const std::string file = dir_ + "/out.reg";
    EXPECT_EQ(exportOk({"export", "SOFTWARE\\MELDRIX\\Kelvad", file}), "");
    EXPECT_EQ(readFile(file), kSample);
    EXPECT_EQ(exportOk({"export", "SOFTWARE\\MELDRIX\\Kelvad", "-"}), kSample);

    // Deletion lines remove keys and values; missing ones are no fault.
    importOk(
        "REGEDIT4\n"
        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs]\n"
        "[-HKLM\\SOFTWARE\\Nowhere\\At\\All]\n"
        "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad]\n"
        "\"DNS Entry\"=-\n"
        "\"Never There\"=-\n");
    EXPECT_EQ(exportOk({"export", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad"}),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n"
              "@=\"default\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n"
              "\"Port\"=\"80\"\n"
              "\"Root\"=hex(2):25,00,48,00,25,00,00,00\n"
              "\"Aliases\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
              "\"Timeout\"=dword:0000001e\n"
              "\"Key\"=hex:01,ff\n\n");
}

TEST_F(KelvadRegCli, AFaultyFileLeavesTheHiveAsItWas) {
    importOk(kSample);
    const std::string before = exportOk();
    // Each file makes changes before its fault, which must all be undone.
    const std::string changes =
        "Windows Registry Editor Version 5.00\n"
        "[-HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\Logs]\n"
        "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n"
        "\"Port\"=\"8080\"\n"
        "\"Key\"=-\n"
        "[HKLM\\SOFTWARE\\New]\n"
        "\"x\"=\"y\"\n";
    std::string deep = "[HKLM";
    for (int i = 0; i < 513; ++i) deep += "\\d";
    deep += "]\n";
    struct Case {
        std::string tail;     // the file's lines 8 and on
        std::string message;  // after "kelvad-reg: FILE:8: "
    } cases[] = {
        {"\"bad\"=hex:1\n", "bad hex byte"},                  // found while parsing
        {"[HKCU\\Software]\n", "unknown root"},               // found while parsing
        {deep, platform::registry::errorText(ERROR_BADKEY)},  // refused by the registry
        {"[HKLM\\" + std::string(300, 'n') + "]\n", platform::registry::errorText(ERROR_INVALID_PARAMETER)},
    };
    for (const Case& c : cases) {
        const std::string file = writeFile("bad.reg", changes + c.tail);
        const ToolRun r = run({"import", file});
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err.rfind("kelvad-reg: " + file + ":8: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(exportOk(), before) << c.message;
    }
}

// Export, import the export into an empty hive, export again: the same bytes.
class KelvadRegRoundTrip : public KelvadRegCli, public ::testing::WithParamInterface<bool> {};

TEST_P(KelvadRegRoundTrip, ExportImportExportKeepsEveryByte) {
    const bool utf16 = GetParam();
    std::string binary = "hex:";
    for (int i = 0; i < 200; ++i) binary += (i ? "," : "") + std::string(i % 2 ? "ab" : "00");
    importOk(
        "Windows Registry Editor Version 5.00\n"
        "[HKLM]\n"
        "@=\"root\"\n"
        "[HKLM\\SOFTWARE\\Odd\\K\xFF\xC3(]\n"
        "@=\"\"\n"
        "\"plain\"=\"a \\\"q\\\" c:\\\\p ;]\"\n"
        "\"stray \xFE\"=\"\xFF\xC3(\"\n"
        "\"lines\"=hex(1):61,00,0d,00,0a,00,00,00\n"
        "\"expand\"=hex(2):25,00,41,00,ff,dc,00,00\n"
        "\"expand empty\"=hex(2):\n"
        "\"multi\"=hex(7):61,00,00,00,ac,20,00,00,00,00\n"
        "\"multi empty\"=hex(7):\n"
        "\"dword\"=dword:deadbeef\n"
        "\"dword short\"=hex(4):01\n"
        "\"bin\"=" +
        binary +
        "\n"
        "\"bin empty\"=hex:\n"
        "\"none\"=hex(0):\n"
        "\"qword\"=hex(b):01,02,03,04,05,06,07,08\n"
        "\"odd type\"=hex(12345678):ab\n"
        "[HKLM\\SOFTWARE\\Odd\\K\xFF\xC3(\\sub] ]\n"
        "\"@\"=\"not the default\"\n"
        "[HKLM\\SOFTWARE\\Odd\\Empty]\n");

    std::vector<std::string> exportArgs = {"export"};
    if (utf16) exportArgs.push_back("--utf16");
    const std::string first = exportOk(exportArgs);
    ASSERT_EQ(first.substr(0, 2) == "\xFF\xFE", utf16);

    const std::string second = dir_ + "/second.db";
    importOk(first, second);
    const ToolRun again = runOn(second, exportArgs);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, first);
    // Both hives hold the same tree, whichever encoding carried it.
    EXPECT_EQ(runOn(second, {"export"}).out, exportOk());
}

INSTANTIATE_TEST_SUITE_P(Encodings, KelvadRegRoundTrip, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Utf16" : "Utf8"; });

TEST_F(KelvadRegCli, QueryPrintsDataAndListsKeys) {
    importOk(kSample);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"query", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Port"}, "80\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Root"}, "%H%\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Aliases"}, "a\nb\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Timeout"}, "30\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Key"}, "hex:01,ff\n"},
        {{"query", "HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad", ""}, "default\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad"}, "\"DNS Entry\"=\"\"\n@=\"default\"\nHTTPd\\\nLogs\\\n"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad\\Logs"}, ""},
        {{"query", "HKLM"}, "SOFTWARE\\\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1] << (c.args.size() > 2 ? " " + c.args[2] : "");
    }
}

TEST_F(KelvadRegCli, SetAndDeleteChangeOneThing) {
    // set creates the missing levels and stores TEXT's bytes, no NUL added.
    ASSERT_EQ(run({"set", "HKLM\\A\\B\\C", "v", "say \"hi\" \\ \xFF"}).exitCode, 0);
    ASSERT_EQ(run({"set", "A\\B\\C", "", "dflt"}).exitCode, 0);
    ASSERT_EQ(run({"set", "A\\B", "w", "1"}).exitCode, 0);
    EXPECT_EQ(run({"query", "A\\B\\C", "v"}).out, "say \"hi\" \\ \xFF\n");
    EXPECT_EQ(exportOk({"export", "A"}),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\A]\n\n"
              "[HKEY_LOCAL_MACHINE\\A\\B]\n"
              "\"w\"=\"1\"\n\n"
              "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n"
              "\"v\"=hex(1):73,00,61,00,79,00,20,00,22,00,68,00,69,00,22,00,20,00,5c,00,20,00,\\\n"
              "  ff,dc\n"
              "@=\"dflt\"\n\n");
    // Setting again replaces the value in its place.
    ASSERT_EQ(run({"set", "A\\B\\C", "v", "new"}).exitCode, 0);
    EXPECT_EQ(run({"query", "A\\B\\C"}).out, "\"v\"=\"new\"\n@=\"dflt\"\n");

    ASSERT_EQ(run({"delete", "A\\B\\C", ""}).exitCode, 0);
    EXPECT_EQ(run({"query", "A\\B\\C"}).out, "\"v\"=\"new\"\n");
    ASSERT_EQ(run({"delete", "HKLM\\A\\B"}).exitCode, 0);  // with the subtree
    EXPECT_EQ(run({"query", "A"}).out, "");
    EXPECT_EQ(run({"query", "A\\B\\C"}).exitCode, 1);
}

TEST_F(KelvadRegCli, FailuresExitWithOneAndAMessage) {
    importOk(kSample);
    const std::string before = exportOk();
    const std::string out = dir_ + "/not-made.reg";
    struct Case {
        std::vector<std::string> args;
        std::string message;  // a part of standard error
    } cases[] = {
        {{"delete", "SOFTWARE\\Nowhere"}, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Nowhere: not found"},
        {{"delete", "SOFTWARE\\MELDRIX\\Kelvad", "Nope"}, "value \"Nope\": not found"},
        {{"delete", "SOFTWARE\\MELDRIX\\Kelvad\\Logs", ""}, "default value: not found"},
        {{"delete", "HKLM"}, "cannot be deleted"},
        {{"delete", "HKEY_LOCAL_MACHINE\\"}, "cannot be deleted"},
        {{"query", "SOFTWARE\\Nowhere"}, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Nowhere: not found"},
        {{"query", "SOFTWARE\\MELDRIX\\Kelvad", "Nope"}, "value \"Nope\": not found"},
        {{"query", "HKCU\\Software"}, "only keys of HKEY_LOCAL_MACHINE"},
        {{"set", "HKEY_CURRENT_USER\\Software", "v", "t"}, "only keys of HKEY_LOCAL_MACHINE"},
        {{"export", "HKEY_USERS"}, "only keys of HKEY_LOCAL_MACHINE"},
        {{"delete", "A\\\\B"}, "empty key name"},
        {{"export", "SOFTWARE\\Nowhere", out}, "not found"},
        {{"import", dir_ + "/missing.reg"}, "missing.reg: No such file or directory"},
        {{"import", dir_}, dir_ + ": "},
        {{}, "usage: kelvad-reg"},
        {{"import"}, "usage: kelvad-reg"},
        {{"set", "A", "v"}, "usage: kelvad-reg"},
        {{"query", "A", "v", "w"}, "usage: kelvad-reg"},
        {{"export", "A", "f", "g"}, "usage: kelvad-reg"},
        {{"export", "--utf8"}, "unknown option"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const Case& c : cases) {
        const std::string shown =
            c.args.empty() ? "(no words)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("kelvad-reg: ", 0) == 0 || r.err.rfind("usage: ", 0) == 0, true)
            << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));  // a missing key does not make the file
    EXPECT_EQ(exportOk(), before);

    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: kelvad-reg", 0), 0u);
    EXPECT_EQ(help.err, "");
}

// A name holding a line break is refused on the way in, by set and by
// import alike, before anything is written.
TEST_F(KelvadRegCli, SetAndImportRefuseNamesWithLineBreaks) {
    importOk(kSample);
    const std::string before = exportOk();
    const struct {
        std::vector<std::string> args;
        std::string message;  // a part of standard error
    } sets[] = {
        {{"set", "A\\line\nbreak", "v", "x"},
         "HKEY_LOCAL_MACHINE\\A\\line\\nbreak: a key name cannot hold a line break"},
        {{"set", "A\\cr\r", "v", "x"}, "HKEY_LOCAL_MACHINE\\A\\cr\\r: a key name cannot hold a line break"},
        {{"set", "A", "line\nbreak", "x"}, "HKEY_LOCAL_MACHINE\\A: a value name cannot hold a line break"},
        {{"set", "A", "cr\r", "x"}, "HKEY_LOCAL_MACHINE\\A: a value name cannot hold a line break"},
    };
    for (const auto& c : sets) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // In a file an LF ends the line: a CR is what a name can hold as it is.
    const std::string changes = "Windows Registry Editor Version 5.00\n[HKLM\\New]\n\"x\"=\"y\"\n";
    const struct {
        std::string tail;   // after line 3
        std::string where;  // ":LINE: what"
    } files[] = {
        {"[HKLM\\New\\cr\r]\n", ":4: a key name cannot hold a CR"},
        {"[HKLM\\New]\n\"cr\r\"=\"x\"\n", ":5: a value name cannot hold a CR"},
        {"[HKLM\\New]\n@=\"x\"\n\"a\rb\"=-\n", ":6: a value name cannot hold a CR"},
    };
    for (const auto& c : files) {
        const std::string file = writeFile("line-break.reg", changes + c.tail);
        const ToolRun r = run({"import", file});
        EXPECT_EQ(r.exitCode, 1) << c.where;
        EXPECT_EQ(r.err.rfind("kelvad-reg: " + file + c.where, 0), 0u) << r.err;
    }
    EXPECT_EQ(exportOk(), before);
}

// A program may still make such names through the registry: the export
// writes them escaped, and an import of that makes them again.
TEST_F(KelvadRegCli, NamesWithLineBreaksMadeThroughTheRegistryExportAndComeBack) {
    const struct {
        const char* key;
        const char* value;
    } names[] = {
        {"A\\line\nbreak", "v"},
        {"A\\cr\r", ""},
        {"A", "lf\n, cr\r"},
        {"A\\\"q\" ] \\\r\n", "\n"},
        {"A\\not\\n a break", "\\n \\r \\\"q"},  // only backslashes and letters
    };
    for (const auto& n : names) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, n.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, n.value, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    platform::registry::closeHive();

    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16LE" : "UTF-8");
        std::vector<std::string> exportArgs = {"export"};
        if (utf16) exportArgs.push_back("--utf16");
        const std::string first = exportOk(exportArgs);
        const std::string copy = dir_ + (utf16 ? "/wide.db" : "/copy.db");
        importOk(first, copy);
        EXPECT_EQ(runOn(copy, exportArgs).out, first);
        EXPECT_EQ(runOn(copy, {"export"}).out, exportOk());
    }
    EXPECT_EQ(exportOk({"export", "A"}),
              std::string(kHeader) +
                  "[HKEY_LOCAL_MACHINE\\A]\n"
                  "\"lf\\n, cr\\r\"=\"x\"\n\n"
                  "[HKEY_LOCAL_MACHINE\\A\\\"q\" ] ]\n\n"
                  "[\"HKEY_LOCAL_MACHINE\\\\A\\\\\\\"q\\\" ] \\\\\\r\\n\"]\n"
                  "\"\\n\"=\"x\"\n\n"
                  "[\"HKEY_LOCAL_MACHINE\\\\A\\\\cr\\r\"]\n"
                  "@=\"x\"\n\n"
                  "[\"HKEY_LOCAL_MACHINE\\\\A\\\\line\\nbreak\"]\n"
                  "\"v\"=\"x\"\n\n"
                  "[HKEY_LOCAL_MACHINE\\A\\not]\n\n"
                  "[HKEY_LOCAL_MACHINE\\A\\not\\n a break]\n"
                  "\"\\\\n \\\\r \\\\\\\"q\"=\"x\"\n\n");
    // query reads them, and lists values in the export's form.
    EXPECT_EQ(run({"query", "A\\cr\r", ""}).out, "x\n");
    EXPECT_EQ(run({"query", "A"}).out.rfind("\"lf\\n, cr\\r\"=\"x\"\n", 0), 0u);
}

// A value that would set the window title, hide the cursor and clear the
// screen is shown as escapes on a terminal, and kept exact in a pipe.
TEST_F(KelvadRegCli, ATerminalSeesControlCharactersAsEscapesAndAPipeTheBytes) {
    const std::string evil =
        "\x1b]0;pwned\x07\x1b[?25l\x1b[2J\xc2\x9b"
        "1m\tend";
    const std::string shown = "\\x1b]0;pwned\\x07\\x1b[?25l\\x1b[2J\\xc2\\x9b1m\\tend";
    ASSERT_EQ(run({"set", "A\\k\x1b[5m", "title\x07", evil}).exitCode, 0);
    const struct {
        std::vector<std::string> args;
        std::string onTerminal, inPipe;
    } cases[] = {
        {{"query", "A\\k\x1b[5m", "title\x07"}, shown + "\n", evil + "\n"},
        {{"query", "A\\k\x1b[5m"}, "\"title\\x07\"=\"" + shown + "\"\n", "\"title\x07\"=\"" + evil + "\"\n"},
        {{"query", "A"}, "k\\x1b[5m\\\n", "k\x1b[5m\\\n"},
        {{"export", "A"},
         std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\n[HKEY_LOCAL_MACHINE\\A\\k\\x1b[5m]\n\"title\\x07\"=\"" +
             shown + "\"\n\n",
         std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\n[HKEY_LOCAL_MACHINE\\A\\k\x1b[5m]\n\"title\x07\"=\"" +
             evil + "\"\n\n"},
    };
    for (const auto& c : cases) {
        const ToolRun shownRun = runKelvadRegOnTerminal(c.args, path_, dir_);
        EXPECT_EQ(shownRun.exitCode, 0) << shownRun.err;
        EXPECT_EQ(shownRun.out, c.onTerminal) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(run(c.args).out, c.inPipe) << c.args[0] << " " << c.args[1];
    }
    const ToolRun wide = runKelvadRegOnTerminal({"export", "--utf16", "A"}, path_, dir_);
    EXPECT_EQ(wide.exitCode, 0) << wide.err;
    EXPECT_EQ(wide.out.find_first_of("\x1b\x07\x9b"), std::string::npos);
    EXPECT_NE(wide.out.find("\\\0x\0"
                            "1\0b\0",
                            0, 8),
              std::string::npos);
}

// Messages on standard error show control characters of names, file names
// and file text as escapes, whatever the path to them.
TEST_F(KelvadRegCli, MessagesShowControlCharactersAsEscapes) {
    ASSERT_EQ(run({"set", "A", "v", "x"}).exitCode, 0);
    const std::string badName = dir_ + "/bad\x1b]0;x\x07.reg";
    std::ofstream(badName, std::ios::binary) << "REGEDIT4\n[HKCU\xc2\x9b\x9b]\n";
    const struct {
        std::vector<std::string> args;
        std::string message;  // a part of standard error
    } cases[] = {
        {{"query", "A\x1b[2J"}, "HKEY_LOCAL_MACHINE\\A\\x1b[2J: not found"},
        {{"query", "A", "v\xc2\x9b"}, "value \"v\\xc2\\x9b\": not found"},
        {{"delete", "A", "\x7f"}, "value \"\\x7f\": not found"},
        {{"set", "HKCU\\\x1b[2J", "v", "x"}, "\"HKCU\\\\x1b[2J\": only keys"},
        {{"import", dir_ + "/missing\x1b[2J.reg"}, "missing\\x1b[2J.reg: No such file"},
        {{"import", badName}, "bad\\x1b]0;x\\x07.reg:2: unknown root \"HKCU\\xc2\\x9b\\x9b\""},
        {{"export", "A", dir_ + "/no\x1b[2J/out.reg"}, "no\\x1b[2J"},
        {{"frobnicate\x1b[2J"}, "unknown command \"frobnicate\\x1b[2J\""},
        {{"export", "-\x1b[2J"}, "unknown option \"-\\x1b[2J\""},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find_first_of("\x1b\x07\x7f\x9b\r"), std::string::npos) << r.err;
    }
}

// An export over yesterday's backup that fails leaves the backup, also
// when it is reached through a link, and no temporary file behind.
TEST_F(KelvadRegCli, AFailedExportLeavesTheFileItWouldReplace) {
    // The export of 40000 bytes takes three times as many characters: under
    // a file size limit between the two, the hive can be read and the export
    // cannot be written.
    std::string big = "hex:ab";
    for (int i = 1; i < 40000; ++i) big += ",ab";
    importOk("REGEDIT4\n[HKLM\\A]\n\"big\"=" + big + "\n");
    const auto exportUnderLimit = [&](const std::string& target) {
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        rlimit limited = was;
        limited.rlim_cur = 80000;
        // SIGXFSZ keeps its default here: the tool itself must ignore it.
        const auto handler = std::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &limited);
        const ToolRun r = run({"export", "A", target});
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, handler);
        return r;
    };
    const std::string backup = writeFile("backup.reg", "yesterday");
    const std::string link = dir_ + "/latest.reg";
    std::filesystem::create_symlink(backup, link);
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) before.insert(entry.path().string());
    for (const std::string& target : {backup, link, dir_ + "/new.reg"}) {
        const ToolRun r = exportUnderLimit(target);
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_NE(r.err.find(": the file size limit was reached"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(backup), "yesterday") << target;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Nothing new in the folder but what catches the tool's output.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("hive.db", 0) == 0 || name.rfind("tool.", 0) == 0) continue;
        EXPECT_TRUE(before.count(entry.path().string())) << entry.path();
    }

    // To standard output, the same limit fails with the same words.
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit limited = was;
    limited.rlim_cur = 80000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const std::string said = shell("KELVAD_REGISTRY='" + path_ + "' '" + KELVAD_REG_BINARY + "' export A 2>&1 >'" +
                                   dir_ + "/out.reg'; echo \"exit $?\"");
    ::setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_EQ(said, "kelvad-reg: standard output: the file size limit was reached\nexit 1\n");
}

// A write to the hive past the file size limit says so, and leaves the
// tree as it was: nothing of the import is in it.
TEST_F(KelvadRegCli, AnImportPastTheFileSizeLimitSaysSoAndWritesNothing) {
    importOk("REGEDIT4\n[HKLM\\Kept]\n\"v\"=\"1\"\n");
    std::string big = "hex:ab";
    for (int i = 1; i < 400000; ++i) big += ",ab";
    const std::string file = writeFile("big.reg", "REGEDIT4\n[HKLM\\A]\n\"big\"=" + big + "\n");
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit limited = was;
    limited.rlim_cur = 200000;
    const auto handler = std::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const ToolRun r = run({"import", file});
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "kelvad-reg: " + file + ": the file size limit was reached\n");
    EXPECT_EQ(run({"query", "HKLM\\A"}).exitCode, 1);
    EXPECT_EQ(run({"query", "HKLM\\Kept"}).out, "\"v\"=\"1\"\n");
}

// A full disk is told in the words an import uses for it: written in place
// (a device), to standard output, and into a small file system that fills
// up, where the file the export would replace stays and nothing is left
// beside it.
TEST_F(KelvadRegCli, AnExportOntoAFullDiskSaysSo) {
    std::string big = "hex:ab";
    for (int i = 1; i < 40000; ++i) big += ",ab";
    importOk("REGEDIT4\n[HKLM\\A]\n\"big\"=" + big + "\n");
    const ToolRun r = run({"export", "A", "/dev/full"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "kelvad-reg: /dev/full: the disk is full\n");
    const std::string tool = "KELVAD_REGISTRY='" + path_ + "' '" + KELVAD_REG_BINARY + "' export A";
    EXPECT_EQ(shell(tool + " 2>&1 >/dev/full; echo \"exit $?\""),
              "kelvad-reg: standard output: the disk is full\nexit 1\n");

    // A file system of 64 KiB, of this user's own where user namespaces let
    // one be mounted: the export of 120000 bytes cannot fit.
    const std::string small = dir_ + "/small";
    std::filesystem::create_directory(small);
    const std::string said =
        shell("unshare -rm sh -c \"mount -t tmpfs -o size=64k tmpfs '" + small +
              "' 2>/dev/null || exit 3; echo yesterday >'" + small + "/backup.reg'; for t in backup new; do " + tool +
              " '" + small + "/'\\$t.reg; echo exit \\$?; done; cat '" + small + "/backup.reg'; ls -A '" + small +
              "'\" 2>&1; echo \"status $?\"");
    if (said == "status 3\n") GTEST_SKIP() << "no file system of our own can be mounted here";
    EXPECT_EQ(said,
              "kelvad-reg: " + small + "/backup.reg: the disk is full\nexit 1\n" + "kelvad-reg: " + small +
                  "/new.reg: the disk is full\nexit 1\nyesterday\nbackup.reg\nstatus 0\n");
}

// Exporting onto the hive itself, by its name or through a link, is refused
// before anything is written.
TEST_F(KelvadRegCli, AnExportNeverReplacesTheHive) {
    importOk(kSample);
    const std::string before = readFile(path_);
    const std::string link = dir_ + "/hive-link.db";
    std::filesystem::create_symlink(path_, link);
    for (const std::string& target : {path_, link, dir_ + "/./hive.db"}) {
        const ToolRun r = run({"export", "HKLM", target});
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_NE(r.err.find("is the hive itself"), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile(path_), before);
    EXPECT_EQ(exportOk({"export", "SOFTWARE\\MELDRIX\\Kelvad"}), kSample);
}

// An export holds the passwords: a new file is its owner's alone whatever
// the umask; a file replaced keeps the mode it had.
TEST_F(KelvadRegCli, ExportsArePrivateAndAReplacedFileKeepsItsMode) {
    importOk(kSample);
    const mode_t was = ::umask(0);
    const std::string fresh = dir_ + "/new.reg";
    const ToolRun r = run({"export", "HKLM", fresh});
    const std::string kept = writeFile("kept.reg", "old");
    ::chmod(kept.c_str(), 0640);
    const ToolRun again = run({"export", "SOFTWARE\\MELDRIX\\Kelvad", kept});
    ::umask(was);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;
    struct stat st;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(kept), kSample);
}

// A file that is no regular file (a pipe, a terminal, /dev/null) is written
// as it is, never replaced by a regular file.
TEST_F(KelvadRegCli, APipeIsWrittenNotReplaced) {
    importOk(kSample);
    const std::string fifo = dir_ + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = readFile(fifo); });
    const ToolRun r = run({"export", "SOFTWARE\\MELDRIX\\Kelvad", fifo});
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(got, kSample);
    struct stat st;
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace

namespace {

// A backup restored with --replace takes away what was added since, below
// the keys the file names and nowhere else; plain import only merges.
TEST_F(KelvadRegCli, ImportReplaceRestoresABackupExactly) {
    importOk(kSample);
    importOk("REGEDIT4\n[HKLM\\SOFTWARE\\MELDRIX\\Later]\n[HKLM\\SOFTWARE\\Other]\n\"keep\"=\"1\"\n");
    const std::string backup = dir_ + "/backup.reg";
    ASSERT_EQ(exportOk({"export", "HKLM\\SOFTWARE\\MELDRIX\\Kelvad", backup}), "");
    const std::string whole = exportOk();

    const auto addSinceBackup = [&] {
        ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\Logs\\Added", "x", "1"}).exitCode, 0);
        ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Extra", "2"}).exitCode, 0);
        ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Port", "8080"}).exitCode, 0);
        ASSERT_EQ(run({"delete", "SOFTWARE\\MELDRIX\\Kelvad", "DNS Entry"}).exitCode, 0);
        ASSERT_EQ(run({"set", "SOFTWARE\\Other", "new", "3"}).exitCode, 0);  // outside: stays
    };
    addSinceBackup();
    ToolRun r = run({"import", backup});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(run({"query", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Extra"}).out, "2\n");  // merged, not replaced

    r = run({"import", "--replace", backup});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(exportOk({"export", "SOFTWARE\\MELDRIX\\Kelvad"}), readFile(backup));
    EXPECT_EQ(run({"query", "SOFTWARE\\Other", "new"}).out, "3\n");
    // Everything else, and the order of the keys beside the replaced one.
    ASSERT_EQ(run({"delete", "SOFTWARE\\Other", "new"}).exitCode, 0);
    EXPECT_EQ(exportOk(), whole);

    // Two unrelated keys, one below the other's sibling: both subtrees go,
    // the keys between them stay; a key the hive lacks is simply made.
    importOk("REGEDIT4\n[HKLM\\A\\Old]\n[HKLM\\B\\C\\Old]\n\"v\"=\"1\"\n[HKLM\\B\\Beside]\n\"w\"=\"2\"\n");
    const std::string two = writeFile("two.reg",
                                      "REGEDIT4\n"
                                      "[HKLM\\a\\New]\n"  // caseless: below [HKLM\A], not a top of its own
                                      "[HKLM\\A]\n"
                                      "\"x\"=\"1\"\n"
                                      "[HKLM\\B\\C]\n"
                                      "[HKLM\\Fresh\\Key]\n");
    r = run({"import", "--replace", two});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(run({"query", "A"}).out, "\"x\"=\"1\"\nNew\\\n");
    EXPECT_EQ(run({"query", "B\\C"}).out, "");
    EXPECT_EQ(run({"query", "B\\Beside"}).out, "\"w\"=\"2\"\n");
    EXPECT_EQ(run({"query", "Fresh"}).out, "Key\\\n");

    // A backup of the whole hive names the root: the whole tree is the file's.
    const std::string all = dir_ + "/all.reg";
    ASSERT_EQ(exportOk({"export", "HKLM", all}), "");
    addSinceBackup();
    ASSERT_EQ(run({"set", "Top", "t", "1"}).exitCode, 0);
    r = run({"import", "--replace", all});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(exportOk(), readFile(all));
}

// A pipe is read as a file is: checked whole first, then written, the
// emptying of --replace included.
TEST_F(KelvadRegCli, APipeIsImportedAsAFileIs) {
    importOk(kSample);
    const std::string backup = dir_ + "/backup.reg";
    ASSERT_EQ(exportOk({"export", "HKLM", backup}), "");
    ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\HTTPd", "Extra", "2"}).exitCode, 0);
    const auto pipe = [&](const std::string& file, const std::string& options) {
        const std::string command = "export TMPDIR='" + dir_ + "' KELVAD_REGISTRY='" + path_ + "'; cat '" + file +
            "' | '" + KELVAD_REG_BINARY + "' import " + options + " /dev/stdin 2>&1; echo \"exit $?\"";
        return shell(command);
    };
    const std::string before = exportOk(), saved = readFile(backup);
    EXPECT_EQ(pipe(writeFile("bad.reg", saved + "[HKLM\\Z]\n\"v\"=dword:x\n"), "--replace"),
              "kelvad-reg: /dev/stdin:" + std::to_string(std::count(saved.begin(), saved.end(), '\n') + 2) +
                  ": bad dword \"x\": expected 1 to 8 hex digits\nexit 1\n");
    EXPECT_EQ(exportOk(), before);
    EXPECT_EQ(pipe(backup, "--replace"), "exit 0\n");
    EXPECT_EQ(exportOk(), readFile(backup));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("kelvad-reg-import"), std::string::npos) << entry.path();
}

// Whatever fails, before or after the emptying, nothing changes.
TEST_F(KelvadRegCli, AFaultyReplaceLeavesTheHiveAsItWas) {
    importOk(kSample);
    ASSERT_EQ(run({"set", "SOFTWARE\\MELDRIX\\Kelvad\\Logs\\Added", "x", "1"}).exitCode, 0);
    const std::string before = exportOk();
    std::string deep = "[HKLM\\SOFTWARE\\MELDRIX\\Kelvad";
    for (int i = 0; i < 513; ++i) deep += "\\d";
    deep += "]\n";
    struct Case {
        std::vector<std::string> args;  // "FILE" stands for the file of `tail`
        std::string tail;               // after the sample's lines
        std::string message;
    } cases[] = {
        {{"import", "--replace", "FILE"}, "\"bad\"=hex:1\n", "bad hex byte"},
        {{"import", "FILE", "--replace"}, deep, platform::registry::errorText(ERROR_BADKEY)},
        {{"import", "--replace"}, "", "usage: kelvad-reg import [--replace] FILE"},
        {{"import", "--replace", "FILE", "FILE"}, "", "usage: kelvad-reg"},
        {{"import", "--replce", "FILE"}, "", "unknown option \"--replce\""},
    };
    for (Case c : cases) {
        const std::string file = writeFile("bad.reg", kSample + c.tail);
        for (std::string& word : c.args)
            if (word == "FILE") word = file;
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(exportOk(), before) << c.message;
    }
}

// A database of another program, run over by a read or a write: refused by
// its path, left byte for byte and in its journal mode. With no hive yet
// (no file, or an empty one), a read says so and makes nothing.
TEST_F(KelvadRegCli, WhatIsNoHiveIsRefusedByItsPathAndLeftAsItLies) {
    auto sqlite = [](const std::string& path, const char* sql, std::string* first = nullptr) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        auto row = [](void* out, int, char** cols, char**) {
            if (out && cols[0]) *static_cast<std::string*>(out) = cols[0];
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(db, sql, row, first, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    auto journalMode = [&](const std::string& path) {
        std::string mode;
        if (std::filesystem::exists(path)) sqlite(path, "PRAGMA journal_mode", &mode);
        return mode;
    };
    struct Case {
        const char* what;
        const char* sql;  // nullptr: an empty file; "": no file
        const char* says;
    } cases[] = {
        {"tables of its own", "CREATE TABLE t(x); INSERT INTO t VALUES('a');", "not a Kelvad hive"},
        {"tables of its own, WAL", "PRAGMA journal_mode = WAL; CREATE TABLE t(x);", "not a Kelvad hive"},
        {"another application id", "PRAGMA application_id = 7; CREATE TABLE key(id);", "not a Kelvad hive"},
        {"a user_version", "PRAGMA user_version = 3;", "not a Kelvad hive"},
        {"an empty file", nullptr, "the hive is missing (no file there, or an empty one)"},
        {"no file", "", "the hive is missing (no file there, or an empty one)"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path_);
        if (!c.sql) {
            std::ofstream(path_).close();
            ::chmod(path_.c_str(), 0644);
        } else if (*c.sql) {
            sqlite(path_, c.sql);
        }
        const bool there = std::filesystem::exists(path_);
        const std::string bytes = there ? readFile(path_) : "", mode = journalMode(path_);
        const bool writes = c.sql && *c.sql;  // a write makes a hive of the others
        std::vector<std::vector<std::string>> commands = {{"query", "HKLM"}, {"export"}, {"query", "A", "v"}};
        if (writes) commands.push_back({"set", "A", "v", "x"});
        for (const auto& args : commands) {
            const ToolRun r = run(args);
            EXPECT_EQ(r.exitCode, 1) << c.what << ": " << args[0];
            EXPECT_EQ(r.out, "") << c.what << ": " << args[0];
            EXPECT_EQ(r.err, "kelvad-reg: " + path_ + ": " + c.says + "\n") << c.what << ": " << args[0];
        }
        EXPECT_EQ(std::filesystem::exists(path_), there) << c.what;
        if (there) {
            EXPECT_EQ(readFile(path_), bytes) << c.what;
            EXPECT_EQ(journalMode(path_), mode) << c.what;
            struct stat st;
            ASSERT_EQ(::stat(path_.c_str(), &st), 0);
            if (!c.sql) {
                EXPECT_EQ(st.st_mode & 0777, 0644u) << c.what;
            }
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path_ + suffix)) << c.what << suffix;
    }
}

TEST_F(KelvadRegCli, ASetMakesAnEmptyFileAPrivateHive) {
    std::ofstream(path_).close();
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    const ToolRun set = run({"set", "A", "v", "x"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    struct stat st;
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(run({"query", "A", "v"}).out, "x\n");
}

TEST_F(KelvadRegCli, AHivePathThatIsADirectoryOrADanglingLinkSaysSo) {
    const std::string folder = dir_ + "/folder", link = dir_ + "/link.db";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir_ + "/nowhere.db").c_str(), link.c_str()), 0);
    for (const auto& [hive, says] : {std::pair{folder, "directory"}, std::pair{link, "link"}}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"query", "A"}, {"set", "A", "v", "x"}}) {
            const ToolRun r = runOn(hive, args);
            EXPECT_EQ(r.exitCode, 1) << hive << " " << args[0];
            EXPECT_EQ(r.err.rfind("kelvad-reg: " + hive + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("access denied"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/nowhere.db"));
}

// Import reads only regular files and pipes: a device such as /dev/zero
// would never end, a folder is no file. It reads a line at a time, so a
// file far larger than the memory it may use is read within it, and a line
// longer than any value could need is refused at its line, never a crash.
TEST_F(KelvadRegCli, ImportRefusesWhatItCannotReadWithinBounds) {
    struct Case {
        std::string file, message;
    };
    for (const Case& c : {Case{"/dev/zero", "/dev/zero: is no regular file or pipe"},
                          Case{dir_, dir_ + ": is a folder, not a .reg file"}}) {
        const ToolRun r = run({"import", c.file});
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_EQ(r.err, "kelvad-reg: " + c.message + "\n");
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
    const std::string big = dir_ + "/big.reg";  // sparse: no disk is used
    std::filesystem::resize_file(writeFile("big.reg", ""), 2ull << 30);
    // A header, then one value whose data goes on for 65 MiB of
    // continuation lines, 60 bytes of data each (the first line's "hex:00,"
    // 7): the limit is passed on the line that takes it past 64 MiB.
    const std::string part = "  00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\n";
    std::string longData = "REGEDIT4\n[HKLM\\K]\n\"v\"=hex:00,\\\n";
    for (std::size_t k = 0; k < (65u << 20) / 60; ++k) longData += part;
    const std::string continued = writeFile("continued.reg", longData + "  00\n");
    longData.clear();
    longData.shrink_to_fit();
    const std::size_t pastLimit = 3 + ((64u << 20) - 7) / 60 + 1;

    // How sh runs the import ($REG is the tool), and what it says; "" for
    // the continued data.
    for (const auto& [how, says] :
         {Case{"$REG import '" + big + "'", big + ":1: line longer than 64 MiB"},
          Case{"$REG import /dev/stdin < '" + big + "'", "/dev/stdin:1: line longer than 64 MiB"},
          Case{"cat /dev/zero | $REG import /dev/stdin", "/dev/stdin:1: line longer than 64 MiB"},
          Case{"$REG import '" + continued + "'", ""}}) {
        const std::string command = "ulimit -v 1048576; export TMPDIR='" + dir_ + "' KELVAD_REGISTRY='" + path_ +
            "'; REG='" + KELVAD_REG_BINARY + "'; " + how + " 2>&1; echo \"exit $?\"";
        const std::string out = shell(command);
        if (says.empty()) {
            EXPECT_EQ(out,
                      "kelvad-reg: " + continued + ":" + std::to_string(pastLimit) +
                          ": value data longer than 64 MiB with its continuation lines\nexit 1\n");
        } else {
            EXPECT_EQ(out, "kelvad-reg: " + says + "\nexit 1\n") << how;
        }
        EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing was written";
    }
    // The copy of a pipe goes with the import.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("kelvad-reg-import"), std::string::npos) << entry.path();
}

}  // namespace
