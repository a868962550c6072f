// Fuzz target: a tree below HKEY_LOCAL_MACHINE\SOFTWARE\MELDRIX\Kelvad is
// loaded as the editor starts, every page of the sheet is shown (so each
// page's apply runs) and OK is pressed, in this process, on the scripted
// front end; a message box that comes up is answered with Enter.
//
// The input is either .reg text (it starts with a header line, or with the
// UTF-16LE mark), imported into the fresh hive, or else a compact encoding
// of a tree, read as a stream of edits over an empty tree or the default one.
// The encoding is there because nearly every mutation of .reg text breaks
// its syntax and is refused before it reaches a loader, while every byte
// string is a valid encoded tree: counts one off, names and values at and
// around each read limit, missing values, keys and members come in a few
// bytes.
//
//   byte 0     bit 0: start from resources/default.reg, else from nothing
//   then, until the input ends, an edit: one byte op (op % 12) and its
//   arguments; L is a list (byte % 4: Directory Mappings, Users, Groups,
//   MIME), T a text:
//     0 i T   set setting i (byte % 22, in loading order); bit 7 of i: REG_BINARY
//     1 i     delete setting i
//     2 k     delete the key HTTPd, Logs, Logs\HTTPd Common, Count, Reference, or the root
//     3 L n   set the list's count to the decimal text of n - 8
//     4 L T   set the list's count to T
//     5 L     delete the list's count
//     6 L     delete the list's key
//     7 L T   add an entry named T with sound values, and count the entries
//     8 L f T set (f < 128) or delete (f >= 128) value f of the list's last entry
//     9 T     add member T to the last group, and count its members
//    10 L T   add an entry named T with no values
//    11 p T T set a value named T to T in the root (p % 3 == 0), the list's key
//             (1) or its last entry (2)
//   T: a byte b; b < 0xA0: the next b % 64 bytes; b < 0xC0: a word the
//   editor gives a meaning to (b % 32: the deleted-group marker, "Anyone",
//   a name in two spellings ...); otherwise the next byte repeated to a
//   length chosen by b % 32 from those around the read limits.
//
// What must hold, beyond no crash and no sanitizer report:
//   1. Each list ("Directory Mappings", "Users", "Groups", "MIME") either was
//      shown as incomplete and its key is, byte for byte, what was stored; or
//      it was saved whole: its loader alone reads the saved key without a
//      message and gives the very entries the editor held (and a key that
//      was stored is not gone).
//   2. The saved tree loads again: when the first load showed no message,
//      GETREGISTRYDATA on the saved tree shows none either and reads the
//      settings as the first load read them: the run edits nothing, so no
//      setting is written. When it showed some (the tree was broken),
//      a list or setting left as stored may still be broken, and a load
//      that now gets further may meet such a list; but every setting the
//      first load had read (up to its first message) is read again with the
//      same text, so nothing the editor wrote stops the load earlier. (Two
//      values share the field of the initial processes: a load that gets
//      further reads "Initial Processes" over "Processes", so that field is
//      held to this only when the first load showed no message. A flag's
//      check box shows any text as ticked or not, and saves "1" or "0": a
//      flag is read again in the same state.)
//   3. A setting the load did not read (noted so when the sheet shows) is
//      not written: its stored bytes are the same after OK.
//   4. No message after OK (a save that failed), and WinMain returns 0.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "settings/kelvad_data.h"
#include "shell/load_tree.h"
#include "tests/fuzz/scratch.h"
#include "tests/support/editor_reset.h"
#include "tests/support/script.h"
#include "users/user_store.h"

namespace {

const std::string ROOTKEY = "SOFTWARE\\MELDRIX\\Kelvad";
const std::string MACHINE = "HKEY_LOCAL_MACHINE\\";

// ---------------------------------------------------------------------------
// The tree, from the compact encoding
// ---------------------------------------------------------------------------

// The settings in the loader's order: the key below the root, the value.
const char* const SETTINGS[][2] = {
    {"", "DNS Entry"},
    {"\\HTTPd", "Port"},
    {"\\HTTPd", "Processes"},
    {"\\HTTPd", "Index File Name"},
    {"\\HTTPd", "Error Path"},
    {"\\HTTPd", "CGI Pipes"},
    {"\\HTTPd", "Initial Processes"},
    {"\\HTTPd", "Max Processes"},
    {"\\HTTPd", "Free Processes"},
    {"\\HTTPd", "Process Time-To-Live"},
    {"\\HTTPd", "Time-To-Live Checking"},
    {"\\Logs", "Log Path"},
    {"\\Logs\\HTTPd Common", "Enabled"},
    {"\\Logs\\HTTPd Common", "File Name"},
    {"\\Logs\\HTTPd Common", "Reverse DNS Lookup"},
    {"\\Logs\\HTTPd Count", "Enabled"},
    {"\\Logs\\HTTPd Count", "File Name"},
    {"\\Logs\\HTTPd Count", "Count Files"},
    {"\\Logs\\HTTPd Count", "Count Connects"},
    {"\\Logs\\HTTPd Count", "Count Kbytes"},
    {"\\Logs\\HTTPd Reference", "Enabled"},
    {"\\Logs\\HTTPd Reference", "File Name"},
};
constexpr size_t SETTINGCOUNT = sizeof SETTINGS / sizeof SETTINGS[0];

// The field each setting is saved from ("Processes" holds the maximum).
char* const WRITTENFROM[SETTINGCOUNT] = {
    KELVADDATA.dnsEntry,           KELVADDATA.port,
    KELVADDATA.maxProcesses,       KELVADDATA.indexFileName,
    KELVADDATA.errorPath,          KELVADDATA.cgiPipes,
    KELVADDATA.initialProcesses,   KELVADDATA.maxProcesses,
    KELVADDATA.freeProcesses,      KELVADDATA.processTimeToLive,
    KELVADDATA.timeToLiveChecking, KELVADDATA.logPath,
    KELVADDATA.commonEnabled,      KELVADDATA.commonFileName,
    KELVADDATA.reverseDnsLookup,   KELVADDATA.countEnabled,
    KELVADDATA.countFileName,      KELVADDATA.countFiles,
    KELVADDATA.countConnects,      KELVADDATA.countKbytes,
    KELVADDATA.referenceEnabled,   KELVADDATA.referenceFileName,
};

// The stored bytes of a setting, or nothing when it is not there.
std::optional<std::string> storedSetting(size_t i) {
    HKEY k;
    std::string key = ROOTKEY + SETTINGS[i][0];
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
    DWORD size = 0;
    std::optional<std::string> out;
    if (RegQueryValueExA(k, SETTINGS[i][1], nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (RegQueryValueExA(k, SETTINGS[i][1], nullptr, nullptr, reinterpret_cast<LPBYTE>(data.data()), &size) ==
            ERROR_SUCCESS)
            out = data.substr(0, size);
    }
    RegCloseKey(k);
    return out;
}

const char* const SETTINGKEYS[] = {
    "\\HTTPd", "\\Logs", "\\Logs\\HTTPd Common", "\\Logs\\HTTPd Count", "\\Logs\\HTTPd Reference", ""};

struct ValueRow {
    const char* name;
    const char* sound;  // a value the loader takes
};

struct ListRow {
    const char* key;    // below the root
    const char* count;  // the count's value
    std::vector<ValueRow> values;
};

const ListRow LISTS[] = {
    {"Directory Mappings",
     "Number of Directories",
     {{"Local Directory", "/var/www"},
      {"Allow Directory Listings", "1"},
      {"Scripting", "CGI"},
      {"Authorized User", "Anyone"},
      {"Authorized Location", "Anywhere"}}},
    {"Users", "Number of Users", {{"Password", "secret"}}},
    {"Groups", "Number of Groups", {{"Number of Members", "0"}}},
    {"MIME", "MIME Types", {{"MIME Description", "text/html"}}},
};
constexpr int GROUPS = 2;

// Lengths of repeated texts: around every read limit and capacity.
const size_t LENGTHS[32] = {0,  1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  19,  20,  21,  28,
                            29, 30, 31, 48, 49, 50, 51, 126, 127, 128, 149, 150, 151, 199, 200, 201};

// Words the editor reads a meaning into, and names in two spellings.
const char* const WORDS[32] = {"__FunkelSkuzzy",
                               "__funkelskuzzy",
                               "Members",
                               "Anyone",
                               "Anywhere",
                               "Class A Subnet",
                               "Class D Subnet",
                               "CGI",
                               "None",
                               "1",
                               "0",
                               "-1",
                               "",
                               "alice",
                               "ALICE",
                               "staff",
                               "Staff",
                               "/",
                               "/docs",
                               "/DOCS",
                               "html",
                               "HTML",
                               "Password",
                               "Number of Members",
                               "Number of Users",
                               "Directory Mappings",
                               "Users",
                               "Groups",
                               "MIME",
                               " 1",
                               "1 ",
                               "00"};

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool done() const { return p_ >= end_; }
    uint8_t byte() { return done() ? 0 : *p_++; }
    std::string text() {
        uint8_t b = byte();
        if (b >= 0xC0) return std::string(LENGTHS[b % 32], static_cast<char>(byte()));
        if (b >= 0xA0) return WORDS[b % 32];
        size_t n = std::min<size_t>(b % 64, static_cast<size_t>(end_ - p_));
        std::string t(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return t;
    }
    // A key name: one level (no backslash), cut at a NUL as the API does.
    std::string name() {
        std::string t = text();
        t = t.substr(0, t.find('\0'));
        for (char& c : t)
            if (c == '\\') c = '|';
        return t.empty() ? "_" : t;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

std::string full(const std::string& below) { return ROOTKEY + below; }

void setValue(const std::string& key, const std::string& name, const std::string& data, DWORD type = REG_SZ) {
    HKEY k;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(k);
}

void deleteValue(const std::string& key, const std::string& name) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    platform::registry::deleteValue(k, name.c_str());
    RegCloseKey(k);
}

void createKey(const std::string& key) {
    HKEY k;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
        ERROR_SUCCESS)
        RegCloseKey(k);
}

void deleteKey(const std::string& key) {
    size_t cut = key.rfind('\\');
    HKEY parent;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.substr(0, cut).c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return;
    RegDeleteKeyA(parent, key.substr(cut + 1).c_str());
    RegCloseKey(parent);
}

// Writes the encoded tree into the hive in use, in one batch.
void writeEncodedTree(Input& in) {
    platform::registry::beginBatch();
    std::vector<std::string> entries[4];  // the names added to each list
    int members = 0;                      // of the last group added
    while (!in.done()) {
        uint8_t op = in.byte() % 12;
        switch (op) {
            case 0: {
                uint8_t i = in.byte();
                const char* const* s = SETTINGS[i % SETTINGCOUNT];
                setValue(full(s[0]), s[1], in.text(), (i & 0x80) ? REG_BINARY : REG_SZ);
                break;
            }
            case 1: {
                const char* const* s = SETTINGS[in.byte() % SETTINGCOUNT];
                deleteValue(full(s[0]), s[1]);
                break;
            }
            case 2: {
                const char* k = SETTINGKEYS[in.byte() % 6];
                deleteKey(full(k));
                break;
            }
            case 3: {
                const ListRow& l = LISTS[in.byte() % 4];
                setValue(full(std::string("\\") + l.key), l.count, std::to_string(static_cast<int>(in.byte()) - 8));
                break;
            }
            case 4: {
                const ListRow& l = LISTS[in.byte() % 4];
                setValue(full(std::string("\\") + l.key), l.count, in.text());
                break;
            }
            case 5: {
                const ListRow& l = LISTS[in.byte() % 4];
                deleteValue(full(std::string("\\") + l.key), l.count);
                break;
            }
            case 6: {
                int l = in.byte() % 4;
                deleteKey(full(std::string("\\") + LISTS[l].key));
                entries[l].clear();
                break;
            }
            case 7:
            case 10: {
                int l = in.byte() % 4;
                std::string name = in.name();
                std::string listKey = full(std::string("\\") + LISTS[l].key);
                std::string key = listKey + "\\" + name;
                createKey(key);
                if (op == 7) {
                    for (const ValueRow& v : LISTS[l].values) setValue(key, v.name, v.sound);
                    if (l == GROUPS) createKey(key + "\\Members");
                }
                entries[l].push_back(name);
                if (l == GROUPS) members = 0;
                setValue(listKey, LISTS[l].count, std::to_string(entries[l].size()));
                break;
            }
            case 8: {
                int l = in.byte() % 4;
                uint8_t f = in.byte();
                if (entries[l].empty()) break;
                std::string key = full(std::string("\\") + LISTS[l].key + "\\" + entries[l].back());
                const std::vector<ValueRow>& values = LISTS[l].values;
                size_t at = (f & 0x7f) % (values.size() + (l == GROUPS ? 1 : 0));
                if (at == values.size()) {
                    // The Members key of the group.
                    if (f & 0x80) deleteKey(key + "\\Members");
                    else createKey(key + "\\Members");
                } else if (f & 0x80) {
                    deleteValue(key, values[at].name);
                } else {
                    setValue(key, values[at].name, in.text());
                }
                break;
            }
            case 9: {
                std::string name = in.name();
                if (entries[GROUPS].empty()) break;
                std::string group = full(std::string("\\Groups\\") + entries[GROUPS].back());
                createKey(group + "\\Members\\" + name);
                setValue(group, "Number of Members", std::to_string(++members));
                break;
            }
            case 11: {
                uint8_t p = in.byte();
                int l = p / 3 % 4;
                std::string name = in.text();
                std::string data = in.text();
                std::string key = full("");
                if (p % 3 == 1) key = full(std::string("\\") + LISTS[l].key);
                if (p % 3 == 2) {
                    if (entries[l].empty()) break;
                    key = full(std::string("\\") + LISTS[l].key + "\\" + entries[l].back());
                }
                setValue(key, name.substr(0, name.find('\0')), data);
                break;
            }
        }
    }
    platform::registry::commitBatch();
}

// ---------------------------------------------------------------------------
// What the editor holds, as comparable text
// ---------------------------------------------------------------------------

template <size_t N>
std::string text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Each list's entries, one line each, in table order (live groups only).
std::vector<std::string> entriesOf(int list) {
    std::vector<std::string> out;
    switch (list) {
        case 0:
            for (const auto& d : DIRINFO)
                out.push_back(text(d->httpPath) + "|" + text(d->localDirectory) + "|" + text(d->allowListing) + "|" +
                              text(d->scripting) + "|" + text(d->authorizedUser) + "|" + text(d->authorizedLocation));
            break;
        case 1:
            for (const auto& u : USERINFO) out.push_back(text(u->userName) + "|" + text(u->password));
            break;
        case 2:
            for (const auto& group : GROUPINFO) {
                const GroupEntry& g = *group;
                if (!liveGroup(g)) continue;
                std::string line = text(g.groupName) + "|" + std::to_string(g.memberCount);
                for (const auto& m : g.members) line += "|" + std::string(m.data(), strnlen(m.data(), m.size()));
                out.push_back(line);
            }
            break;
        case 3:
            for (const auto& m : MIMEINFO) out.push_back(text(m->extension) + "|" + text(m->description));
            break;
    }
    return out;
}

bool incomplete(int list) {
    switch (list) {
        case 0: return dirList().incomplete();
        case 1: return userList().incomplete();
        case 2: return groupList().incomplete();
        default: return mimeList().incomplete();
    }
}

void loadList(int list) {
    switch (list) {
        case 0: GETPATHDATA(); break;
        case 1: GETUSERDATA(); break;
        case 2: GETGROUPSDATA(); break;
        default: GETMIMEDATA(); break;
    }
}

// The record's 21 settings and its four counts.
std::vector<std::string> recordOf() {
    const KelvadDataRecord& r = KELVADDATA;
    return {text(r.dnsEntry),          text(r.port),
            text(r.indexFileName),     text(r.errorPath),
            text(r.cgiPipes),          text(r.initialProcesses),
            text(r.maxProcesses),      text(r.freeProcesses),
            text(r.processTimeToLive), text(r.timeToLiveChecking),
            text(r.logPath),           text(r.commonEnabled),
            text(r.reverseDnsLookup),  text(r.commonFileName),
            text(r.countEnabled),      text(r.countConnects),
            text(r.countKbytes),       text(r.countFiles),
            text(r.countFileName),     text(r.referenceEnabled),
            text(r.referenceFileName), text(r.numberOfDirectories),
            text(r.numberOfUsers),     text(r.numberOfGroups),
            text(r.numberOfMimeTypes)};
}
constexpr size_t SETTINGFIELDS = 21;  // the record's fields before the counts
constexpr size_t SHAREDFIELD = 5;     // initialProcesses: "Processes", then "Initial Processes"

// The on/off flags: a check box shows any text, and saves it as "1" or "0".
bool isFlag(size_t field) {
    for (size_t f : {11u, 12u, 14u, 15u, 16u, 17u, 19u})
        if (f == field) return true;
    return false;
}

// The same setting: the same text, or for a flag the same state.
bool sameSetting(size_t field, const std::string& a, const std::string& b) {
    return isFlag(field) ? (std::atol(a.c_str()) != 0) == (std::atol(b.c_str()) != 0) : a == b;
}

// ---------------------------------------------------------------------------
// Running the editor and the loaders
// ---------------------------------------------------------------------------

// The message boxes met, and the record as it stood when the first came up
// (or at the end, when none did).
struct Boxes {
    std::vector<std::string> seen;
    std::vector<std::string> recordAtFirst;
};

std::string boxText(Script& s) {
    return s.caption() + (s.shows("Corrupted Registry - ReInstall Kelvad") ? ": Corrupted Registry" : "");
}

// Queues `n` steps that close every message box with Enter, noting it.
void answerBoxes(Script& script, Boxes& boxes, int n) {
    for (int i = 0; i < n; ++i)
        script.then([&boxes](Script& s) {
            if (boxes.seen.empty()) boxes.recordAtFirst = recordOf();
            boxes.seen.push_back(boxText(s));
            s.key(VK_RETURN);
        });
}

// What one run of the editor met.
struct Run {
    Boxes atLoad;                    // before the sheet first showed
    std::vector<std::string> later;  // after it: a failed save
    int exitCode = -1;
    bool everyPageShown = false;
    bool unread[SETTINGCOUNT] = {};   // noted as not read, when the sheet showed
    std::vector<std::string> loaded;  // the record when the sheet first showed, before any page saved
};

// The sheet as a user goes through it: each message box closed with Enter,
// then every page shown in turn (Ctrl+PgDn), then OK. Should OK not close
// the sheet (a save that failed), Esc ends it.
void runEditor(Run& run) {
    bool sheetSeen = false;
    int oks = 0;
    Script script;
    for (int i = 0; i < 16; ++i)
        script.then([&](Script& s) {
            std::string caption = s.caption();
            if (caption != "Kelvad HTTP Server Properties") {
                if (!sheetSeen) {
                    if (run.atLoad.seen.empty()) run.atLoad.recordAtFirst = recordOf();
                    run.atLoad.seen.push_back(boxText(s));
                } else {
                    run.later.push_back(boxText(s));
                }
                s.key(VK_RETURN);
                return;
            }
            if (!sheetSeen) {
                sheetSeen = true;
                run.loaded = recordOf();
                for (size_t i = 0; i < SETTINGCOUNT; ++i) run.unread[i] = unreadSetting(WRITTENFROM[i]);
                for (int p = 0; p < 7; ++p) s.key(VK_NEXT, false, true);
                return;
            }
            if (oks == 0) run.everyPageShown = s.shows("[MIME]");
            if (oks++ < 2) s.click(GetDlgItem(s.active(), IDOK));
            else s.key(VK_ESCAPE);
        });
    char line[] = "";
    run.exitCode = WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL);
    if (run.atLoad.seen.empty()) run.atLoad.recordAtFirst = recordOf();
    platform::registry::closeHive();
}

// ---------------------------------------------------------------------------
// The checks
// ---------------------------------------------------------------------------

std::string describe(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out.empty() ? "  (none)\n" : out;
}

// The tree below the root as an export shows it, or as dumped when a name
// holding a line break makes the export fail.
std::string shown(Scratch& scratch) {
    if (auto e = exportKey(MACHINE + ROOTKEY, scratch.path("shown.reg"))) return *e;
    return dumpKey(ROOTKEY).value_or("(no root key)");
}

struct Report {
    std::string tree;  // the tree as stored before the run
    Run run;

    [[noreturn]] void fail(const std::string& what) const {
        std::fprintf(stderr, "loaders_fuzz: %s\nmessages at load:\n%sthe tree before:\n%s\n", what.c_str(),
                     describe(run.atLoad.seen).c_str(), tree.c_str());
        std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch scratch;
    scratch.useHive("hive.db");
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("REGEDIT4") || bytes.starts_with("Windows Registry Editor Version 5.00") ||
        bytes.starts_with("\xFF\xFE")) {
        writeFile(scratch.path("input.reg"), bytes);
        if (!importFile(scratch.path("input.reg"))) return -1;  // not a tree: keep it out of the corpus
    } else {
        Input in(data, size);
        if (in.byte() & 1) importFile(KELVAD_SOURCE_DIR "/resources/default.reg");
        writeEncodedTree(in);
    }
    platform::registry::closeHive();

    Report report;
    report.tree = shown(scratch);
    std::optional<std::string> before[4];
    for (int l = 0; l < 4; ++l) before[l] = dumpKey(ROOTKEY + "\\" + LISTS[l].key);
    std::optional<std::string> settingsBefore[SETTINGCOUNT];
    for (size_t i = 0; i < SETTINGCOUNT; ++i) settingsBefore[i] = storedSetting(i);

    // The run: load, every page, OK.
    resetEditor();
    runEditor(report.run);
    const Run& run = report.run;
    if (run.exitCode != 0) report.fail("WinMain returned " + std::to_string(run.exitCode));
    if (!run.everyPageShown) report.fail("the sheet did not reach its last page");
    if (!run.later.empty()) report.fail("a message after OK:\n" + describe(run.later));
    std::vector<std::string> saved[4];
    bool left[4];
    for (int l = 0; l < 4; ++l) {
        saved[l] = entriesOf(l);
        left[l] = incomplete(l);
    }
    // KELVAD_FUZZ_TRACE=1: what the run met, to look at one input.
    if (const char* v = std::getenv("KELVAD_FUZZ_TRACE"); v && *v == '1') {
        std::fprintf(stderr, "the tree:\n%s\nmessages at load:\n%s", report.tree.c_str(),
                     describe(run.atLoad.seen).c_str());
        for (size_t i = 0; i < SETTINGCOUNT; ++i)
            if (run.unread[i]) std::fprintf(stderr, "not read: %s\n", SETTINGS[i][1]);
        for (int l = 0; l < 4; ++l)
            std::fprintf(stderr, "%s: %s, %zu entries\n%s", LISTS[l].key, left[l] ? "left as stored" : "saved",
                         saved[l].size(), describe(saved[l]).c_str());
    }

    // 3. What was not read is not written.
    for (size_t i = 0; i < SETTINGCOUNT; ++i) {
        if (!run.unread[i] || !settingsBefore[i]) continue;
        std::optional<std::string> after = storedSetting(i);
        if (after != settingsBefore[i])
            report.fail(std::string("the unread setting \"") + SETTINGS[i][1] + "\" was written: \"" +
                        after.value_or("(gone)") + "\"");
    }

    // 1. Each list left exactly as stored, or saved whole.
    for (int l = 0; l < 4; ++l) {
        std::optional<std::string> after = dumpKey(ROOTKEY + "\\" + LISTS[l].key);
        std::string name = LISTS[l].key;
        if (left[l]) {
            if (after != before[l])
                report.fail("the incomplete list \"" + name + "\" was changed; now:\n" + after.value_or("(gone)"));
            continue;
        }
        if (!after) {
            if (before[l]) report.fail("the list \"" + name + "\" was stored and is gone");
            continue;  // no root key to save it in
        }
        resetEditor();
        Boxes boxes;
        {
            Script script;
            answerBoxes(script, boxes, 4);
            loadList(l);
        }
        if (!boxes.seen.empty() || incomplete(l))
            report.fail("the saved list \"" + name + "\" does not load again:\n" + describe(boxes.seen) + *after);
        if (entriesOf(l) != saved[l])
            report.fail("the saved list \"" + name + "\" loads other entries; held:\n" + describe(saved[l]) +
                        "loaded:\n" + describe(entriesOf(l)));
    }

    // 2. The saved tree loads again as a whole.
    resetEditor();
    Boxes again;
    {
        Script script;
        answerBoxes(script, again, 8);
        GETREGISTRYDATA();
    }
    if (again.seen.empty()) again.recordAtFirst = recordOf();
    std::string now = shown(scratch);
    if (run.atLoad.seen.empty()) {
        if (!again.seen.empty())
            report.fail("a tree that loaded cleanly was saved so that it shows messages:\n" + describe(again.seen) +
                        "saved:\n" + now);
        // The run edits nothing, so a save writes no setting: the tree
        // loads as it did at the start, whatever the pages normalised
        // (an empty flag shown unticked is held as "0" and left as stored).
        if (recordOf() != run.loaded)
            report.fail("the saved settings load otherwise:\nat the start:\n" + describe(run.loaded) + "loaded:\n" +
                        describe(recordOf()) + "saved tree:\n" + now);
    } else {
        for (size_t i = 0; i < SETTINGFIELDS; ++i) {
            if (i == SHAREDFIELD) continue;
            const std::string& read = run.atLoad.recordAtFirst[i];
            if (!read.empty() && !sameSetting(i, read, again.recordAtFirst[i]))
                report.fail("setting " + std::to_string(i) + " was read as \"" + read + "\" and reads \"" +
                            again.recordAtFirst[i] + "\" from the saved tree:\n" + now);
        }
    }
    resetEditor();
    return 0;
}
