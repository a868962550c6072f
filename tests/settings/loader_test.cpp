// GETREGISTRYDATA on trees at and past its limits: which fields of
// KELVADDATA it fills, which it leaves empty, and how often it shows the
// registry error message.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "settings/kelvad_data.h"
#include "shell/load_tree.h"
#include "tests/settings/settings_steps.h"
#include "tests/support/editor_run.h"

namespace {

// The fields GETREGISTRYDATA fills, in the order of the tree, with what the
// base tree below loads into each.
struct Loaded {
    const char* name;
    const char* field;
    const char* value;
};

const Loaded kFields[] = {
    {"dnsEntry", KELVADDATA.dnsEntry, "kelvad.test"},
    {"port", KELVADDATA.port, "80"},
    {"indexFileName", KELVADDATA.indexFileName, "index.html"},
    {"errorPath", KELVADDATA.errorPath, "/var/lib/kelvad/errors"},
    {"cgiPipes", KELVADDATA.cgiPipes, "/var/lib/kelvad/pipes"},
    {"initialProcesses", KELVADDATA.initialProcesses, "5"},
    {"maxProcesses", KELVADDATA.maxProcesses, "20"},
    {"freeProcesses", KELVADDATA.freeProcesses, "2"},
    {"processTimeToLive", KELVADDATA.processTimeToLive, "300"},
    {"timeToLiveChecking", KELVADDATA.timeToLiveChecking, "10"},
    {"logPath", KELVADDATA.logPath, "/var/log/kelvad"},
    {"commonEnabled", KELVADDATA.commonEnabled, "1"},
    {"commonFileName", KELVADDATA.commonFileName, "access.log"},
    {"reverseDnsLookup", KELVADDATA.reverseDnsLookup, "0"},
    {"countEnabled", KELVADDATA.countEnabled, "1"},
    {"countFileName", KELVADDATA.countFileName, "count.log"},
    {"countFiles", KELVADDATA.countFiles, "1"},
    {"countConnects", KELVADDATA.countConnects, "1"},
    {"countKbytes", KELVADDATA.countKbytes, "1"},
    {"referenceEnabled", KELVADDATA.referenceEnabled, "0"},
    {"referenceFileName", KELVADDATA.referenceFileName, "reference.log"},
};
constexpr int kAll = sizeof kFields / sizeof kFields[0];

// The default tree with a DNS entry that is not empty, so that a loaded
// entry and an empty one differ.
std::string baseTree() { return defaultTree() + "\n" + kRoot + "\"DNS Entry\"=\"kelvad.test\"\n"; }

// Texts as long as the loader reads of the index file name and of the DNS entry.
const std::string kIndexAtLimit(settingRow("\\HTTPd", "Index File Name").limit, 'i');
const std::string kDnsAtLimit(settingRow("", "DNS Entry").limit, 'd');

struct LoaderCase {
    const char* name;
    std::string lines;                             // .reg lines over the base tree
    int filled;                                    // the first `filled` fields of kFields load; the rest stay empty
    std::map<std::string, std::string> otherwise;  // fields that hold something else
    int errors;                                    // registry error messages shown
};

const LoaderCase kCases[] = {
    {"WholeTree", "", kAll, {}, 0},
    {"NoRootKey", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n", 0, {}, 1},
    {"PortOfFiveDigits", kHttpd + "\"Port\"=\"65535\"\n", kAll, {{"port", "65535"}}, 0},
    {"PortOfSixDigits", kHttpd + "\"Port\"=\"123456\"\n", 1, {}, 1},
    {"IndexAtItsLimit",
     kHttpd + "\"Index File Name\"=\"" + kIndexAtLimit + "\"\n",
     kAll,
     {{"indexFileName", kIndexAtLimit}},
     0},
    // One byte past it with the terminator. "Processes" was read before it,
    // into the field "Initial Processes" replaces later.
    {"IndexAtItsLimitAndTerminator",
     kHttpd + "\"Index File Name\"=" + terminated(kIndexAtLimit) + "\n",
     2,
     {{"initialProcesses", "20"}},
     1},
    {"DnsEntryAtItsLimit", kRoot + "\"DNS Entry\"=\"" + kDnsAtLimit + "\"\n", kAll, {{"dnsEntry", kDnsAtLimit}}, 0},
    {"DnsEntryPastItsLimit", kRoot + "\"DNS Entry\"=\"" + kDnsAtLimit + "d\"\n", 0, {}, 1},
    {"ProcessesMissing", kHttpd + "\"Processes\"=-\n", 2, {}, 1},
    {"InitialProcessesReplacesProcesses",
     kHttpd + "\"Processes\"=\"20\"\n\"Initial Processes\"=\"3\"\n",
     kAll,
     {{"initialProcesses", "3"}},
     0},
    {"FlagOfOneByte", kReference + "\"Enabled\"=\"1\"\n", kAll, {{"referenceEnabled", "1"}}, 0},
    {"FlagOfOneCharacterAndTerminator",
     kReference + "\"Enabled\"=" + terminated("1") + "\n",
     kAll,
     {{"referenceEnabled", "1"}},
     0},
    {"FlagOfTwoCharactersKeepsTheFirst", kReference + "\"Enabled\"=\"10\"\n", kAll, {{"referenceEnabled", "1"}}, 0},
    {"FlagOfThreeBytes", kCommon + "\"Enabled\"=\"100\"\n", 11, {}, 1},
    // Raw bytes of other types load as they are: "8181", and 33 39 00 00.
    {"BinaryValueThatFits", kHttpd + "\"Port\"=hex:38,31,38,31\n", kAll, {{"port", "8181"}}, 0},
    {"DwordValueThatFits", kHttpd + "\"Free Processes\"=dword:00003933\n", kAll, {{"freeProcesses", "39"}}, 0},
    {"BinaryValueTooLong", kHttpd + "\"Port\"=hex:31,32,33,34,35,36\n", 1, {}, 1},
    {"ReferenceKeyMissing", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Reference]\n", 19, {}, 1},
    // Every key from "Logs" on is missing: still one message.
    {"LogsKeyMissing", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs]\n", 10, {}, 1},
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class Loader : public EditorRun, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(Loader, FillsWhatItReadsAndReportsTheFirstFailureOnce) {
    const LoaderCase& c = GetParam();
    tree(baseTree() + "\n" + c.lines);
    // Without its root key the tree is offered the defaults first; declined.
    if (c.lines.starts_with("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]"))
        script_.then([](Script& s) { answerFirstRun(s, "No"); });
    int shown = 0;
    for (int i = 0; i < c.errors; ++i)
        script_.then([&shown](Script& s) {
            ++shown;
            closeRegistryError(s);
        });
    GETREGISTRYDATA();  // a message box no step expects ends the process with a failure
    EXPECT_EQ(shown, c.errors);
    for (int i = 0; i < kAll; ++i) {
        const Loaded& f = kFields[i];
        auto other = c.otherwise.find(f.name);
        std::string expected = other != c.otherwise.end() ? other->second : i < c.filled ? f.value : "";
        EXPECT_EQ(std::string(f.field), expected) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, Loader, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoaderCase>& i) { return std::string(i.param.name); });

}  // namespace
