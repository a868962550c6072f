// The built kelvad-reg against a fresh hive per case, as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    ToolRun runOn(const std::string& hive, const std::vector<std::string>& args) { return runKelvadReg(args, hive, dir_); }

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
    EXPECT_EQ(exportOk(), std::string(kHeader) +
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
    importOk("REGEDIT4\n"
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
        std::string tail;      // the file's lines 8 and on
        std::string message;   // after "kelvad-reg: FILE:8: "
    } cases[] = {
        {"\"bad\"=hex:1\n", "bad hex byte"},                                   // found while parsing
        {"[HKCU\\Software]\n", "unknown root"},                                 // found while parsing
        {deep, platform::registry::errorText(ERROR_BADKEY)},                    // refused by the registry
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
    importOk("Windows Registry Editor Version 5.00\n"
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
             "\"bin\"=" + binary + "\n"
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
                         [](const auto& info) { return info.param ? "Utf16" : "Utf8"; });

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
    EXPECT_EQ(exportOk({"export", "A"}), "Windows Registry Editor Version 5.00\n\n"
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
        const std::string shown = c.args.empty() ? "(no words)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("kelvad-reg: ", 0) == 0 || r.err.rfind("usage: ", 0) == 0, true) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));  // a missing key does not make the file
    EXPECT_EQ(exportOk(), before);

    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: kelvad-reg", 0), 0u);
    EXPECT_EQ(help.err, "");
}

TEST_F(KelvadRegCli, ExportRefusesNamesWithLineBreaks) {
    // Names a .reg line cannot carry; the registry itself takes them.
    for (const std::string& bad : {std::string("A\\line\nbreak"), std::string("B")}) {
        ASSERT_EQ(run({"set", bad, bad == "B" ? "cr\r" : "v", "x"}).exitCode, 0) << bad;
    }
    const std::string file = dir_ + "/partial.reg";
    ToolRun r = run({"export", "A", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("HKEY_LOCAL_MACHINE\\A\\line\\nbreak"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(file));  // no half-written export is left behind

    r = run({"export", "--utf16", "B"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("HKEY_LOCAL_MACHINE\\B"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cr\\r"), std::string::npos) << r.err;
}

// An export over yesterday's backup that fails leaves the backup, also
// when it is reached through a link, and no temporary file behind.
TEST_F(KelvadRegCli, AFailedExportLeavesTheFileItWouldReplace) {
    ASSERT_EQ(run({"set", "A\\line\nbreak", "v", "x"}).exitCode, 0);
    const std::string backup = writeFile("backup.reg", "yesterday");
    const std::string link = dir_ + "/latest.reg";
    std::filesystem::create_symlink(backup, link);
    for (const std::string& target : {backup, link}) {
        const ToolRun r = run({"export", "A", target});
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_EQ(readFile(backup), "yesterday") << target;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".backup.reg.", 0), 0u) << entry.path();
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
