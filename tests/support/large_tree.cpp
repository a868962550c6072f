#include "tests/support/large_tree.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"

namespace {

namespace reg = platform::registry;
using kelvad_reg::Operation;
using kelvad_reg::OperationKind;

constexpr const char* ROOT = "SOFTWARE\\MELDRIX\\Kelvad";
// The keys inList() holds back from the default file, because the writers below fill these lists
// themselves.
const char* const LISTS[] = {"Directory Mappings", "Users", "Groups", "MIME"};

// Counts every failure of the batch's calls; the batch keeps the first.
struct Writer {
    // Once false it stays false; the loops run on and the flag is looked at when the writing is
    // over.
    bool ok = true;

    // The caller closes the handle returned. It is null when the call failed, and close() passes
    // over a null.
    HKEY create(HKEY parent, const std::string& name) {
        HKEY k = nullptr;
        if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr) != ERROR_SUCCESS)
            ok = false;
        return k;
    }
    void set(HKEY key, const char* name, const std::string& text) {
        if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size())) != ERROR_SUCCESS)
            ok = false;
    }
    void close(HKEY key) {
        if (key) RegCloseKey(key);
    }
};

// Whether `path` is one of the list keys or lies below one.
bool inList(std::string_view path) {
    for (const char* list : LISTS) {
        std::string key = std::string(ROOT) + "\\" + list;
        // Registry key names ignore letter case, so the prefix is compared without it.
        if (path.size() < key.size() || !kelvad_reg::equalsAsciiNoCase(path.substr(0, key.size()), key)) continue;
        // The prefix must end at a whole name: "...\Users" and "...\Users\x" are in the list,
        // "...\Users2" is not.
        if (path.size() == key.size() || path[key.size()] == '\\') return true;
    }
    return false;
}

// The settings of resources/default.reg, as its import would write them.
bool writeDefaults(Writer& w) {
    std::ifstream in(KELVAD_DEFAULT_REG, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    kelvad_reg::ParseResult parsed = kelvad_reg::parseRegFile(text.str());
    // A file that cannot be opened leaves the stream failed and the text empty, so the stream is
    // tested beside the parser's result.
    if (!in || parsed.error) {
        std::fprintf(stderr, "large tree: %s cannot be read\n", KELVAD_DEFAULT_REG);
        return false;
    }
    HKEY current = nullptr;
    for (const Operation& op : parsed.operations) {
        // A skipped key leaves `current` on the last key outside the lists. That does no harm
        // because the values are tested by their key path as well and are skipped with it.
        if (inList(op.keyPath)) continue;
        switch (op.kind) {
            case OperationKind::CreateKey:
                // One key is open at a time, and values go into the key created last; the first
                // pass closes a null, which does nothing.
                w.close(current);
                current = w.create(HKEY_LOCAL_MACHINE, op.keyPath);
                break;
            case OperationKind::SetValue:
                if (RegSetValueExA(current, op.valueName.c_str(), 0, op.type,
                                   reinterpret_cast<const BYTE*>(op.data.data()),
                                   static_cast<DWORD>(op.data.size())) != ERROR_SUCCESS)
                    w.ok = false;
                break;
            case OperationKind::DeleteKey:
            case OperationKind::DeleteValue: break;  // a fresh install's file removes nothing
        }
    }
    w.close(current);
    return w.ok;
}

// numbered("user", 7, 1) gives "user0000001". A number wider than `width` is written in full, and
// text beyond 39 characters is cut.
std::string numbered(const char* prefix, int width, int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

// Indexes count from 0 and names from 1. The zeros in front make the order of the names the order
// of the numbers, up to 9,999,999 users.
std::string userName(int i) { return numbered("user", 7, i + 1); }
std::string groupName(int i) { return numbered("group", 5, i + 1); }

// The i-th extension of a .. z, aa .. zz, aaa .. zzz, aaaa .. zzzz: distinct
// in any letter case, 475,254 of them.
std::string extension(int i) {
    // The loop takes off the shorter blocks until i falls inside one length, and the rest is
    // written in base 26. For i = 27, taking off the 26 single letters leaves 1 at length 2, which
    // gives "ab"; i = 26 gives "aa".
    int length = 1;
    long block = 26;
    while (i >= block) {
        i -= static_cast<int>(block);
        block *= 26;
        ++length;
    }
    std::string e(static_cast<size_t>(length), 'a');
    for (int at = length - 1; at >= 0; --at, i /= 26) e[static_cast<size_t>(at)] = static_cast<char>('a' + i % 26);
    return e;
}

void writeUsers(Writer& w, HKEY root, int n) {
    HKEY users = w.create(root, "Users");
    w.set(users, "Number of Users", std::to_string(n));
    for (int i = 0; i < n; ++i) {
        // Each entry's key is closed before the next is opened, so the number of open handles does
        // not grow with n.
        HKEY u = w.create(users, userName(i));
        w.set(u, "Password", numbered("pw", 7, i + 1));
        w.close(u);
    }
    w.close(users);
}

void writeMime(Writer& w, HKEY root, int n) {
    HKEY mime = w.create(root, "MIME");
    w.set(mime, "MIME Types", std::to_string(n));
    for (int i = 0; i < n; ++i) {
        // One string serves as key name and as part of the description, so an entry read back can
        // be checked against itself.
        std::string e = extension(i);
        HKEY k = w.create(mime, e);
        w.set(k, "MIME Description", "type/x-" + e);
        w.close(k);
    }
    w.close(mime);
}

void writeMappings(Writer& w, HKEY root, const TreeSize& size) {
    static const char* const LOCATIONS[] = {"Anywhere", "Class A Subnet", "Class B Subnet", "Class C Subnet",
                                            "Class D Subnet"};
    HKEY mappings = w.create(root, "Directory Mappings");
    w.set(mappings, "Number of Directories", std::to_string(size.mappings));
    for (int i = 0; i < size.mappings; ++i) {
        std::string path = numbered("/dir", 7, i + 1);
        // The user goes round in threes: anyone, a user, a group. The modulo keeps each name
        // within those the tree holds: with 10 users, mapping 4 gets userName(4) and mapping 13
        // gets userName(3). When the list is empty, "Anyone" stays.
        std::string who = "Anyone";
        if (i % 3 == 1 && size.users > 0) who = userName(i % size.users);
        if (i % 3 == 2 && size.groups > 0) who = groupName(i % size.groups);
        HKEY m = w.create(mappings, path);
        // In the order the paths store writes them.
        w.set(m, "Local Directory", "/srv/www" + path);
        w.set(m, "Authorized User", who);
        // The cycles of 2, 4 and 5 used here, with the 3 above, bring the same mix of settings
        // back only after 60 mappings.
        w.set(m, "Allow Directory Listings", i % 2 ? "1" : "0");
        w.set(m, "Scripting", i % 4 == 3 ? "CGI" : "None");
        w.set(m, "Authorized Location", LOCATIONS[i % 5]);
        w.close(m);
    }
    w.close(mappings);
}

void writeGroups(Writer& w, HKEY root, const TreeSize& size) {
    // Members are subkeys named after users, so a group cannot hold more of them than there are
    // users. Without users the count is 0, and the modulo by size.users below is never reached.
    int members = size.users > 0 ? std::min(size.members, size.users) : 0;
    HKEY groups = w.create(root, "Groups");
    w.set(groups, "Number of Groups", std::to_string(size.groups));
    for (int g = 0; g < size.groups; ++g) {
        HKEY group = w.create(groups, groupName(g));
        w.set(group, "Number of Members", std::to_string(members));
        HKEY list = w.create(group, "Members");
        w.close(group);
        // With 10 users and 4 members, group 0 takes users 0 to 3, group 1 takes 4 to 7, and group
        // 2 takes 8, 9, 0 and 1. The product is formed as a long because groups times members can
        // pass the range of int.
        for (int j = 0; j < members; ++j) {
            // Consecutive users from a start that moves on with each group.
            int user = static_cast<int>((static_cast<long>(g) * members + j) % size.users);
            // A member is a key without values; its name says it all.
            w.close(w.create(list, userName(user)));
        }
        w.close(list);
    }
    w.close(groups);
}

// ---------------------------------------------------------------------------
// The realistic tree.

// A seeded generator of its own (splitmix64): the standard library's
// distributions differ between libraries, and the tree must not.
struct Random {
    // The fixed start makes each run draw the same tree.
    uint64_t state = 0x6b656c766164ull;

    uint64_t next() {
        // The additions and multiplications wrap around in 64 bits, which is well defined for
        // unsigned numbers.
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // n must not be 0, which would divide by zero, nor above 2^32, since the result is cut to 32
    // bits. The callers check for empty lists first.
    uint32_t below(uint64_t n) { return static_cast<uint32_t>(next() % n); }
};

// A fixed mix of a code, for the choices that follow from a name alone.
uint64_t mixed(uint64_t code) {
    // The code replaces the default start, so the answer depends on it alone and takes nothing
    // from the main sequence of draws.
    Random r{code};
    return r.next();
}

// The codes below index these tables, so adding, removing or moving a word changes the names of
// the whole realistic tree. The name parts for users and groups hold no digits, which keeps the
// number at the end of a name unambiguous.
const char* const FIRST[] = {
    "nils",  "ada",   "maria", "jon",   "li",    "omar", "sofia", "ken",  "ines", "pavel", "anna",  "lars",  "mei",
    "tomas", "eva",   "raj",   "yuki",  "hana",  "paul", "sara",  "ivan", "lena", "amir",  "chloe", "diego", "elif",
    "farid", "greta", "hugo",  "irene", "jakob", "kira", "leo",   "mira", "noah", "olga",  "pia",   "quinn", "rosa",
    "sven",  "tara",  "uwe",   "vera",  "wim",   "xena", "yara",  "zoe",  "arne", "bea",   "carl",  "dina",  "emil",
    "fay",   "gil",   "hedda", "ilse",  "jens",  "kai",  "lotte", "mats", "nora", "otto",  "petra", "rune"};
const char* const LAST[] = {
    "clark",  "berg",   "okafor", "tanaka", "novak",  "silva", "haddad",  "lund",   "meyer",   "rossi",   "kowal",
    "dubois", "jensen", "ito",    "garcia", "smith",  "brown", "khan",    "nagy",   "costa",   "weber",   "moreau",
    "olsen",  "sato",   "lopez",  "walker", "hall",   "ali",   "horvat",  "santos", "fischer", "laurent", "nilsen",
    "kato",   "perez",  "young",  "king",   "hassan", "szabo", "pereira", "wagner", "girard",  "strand",  "mori",
    "diaz",   "wright", "scott",  "rahman", "toth",   "alves", "becker",  "roux",   "holm",    "ueda",    "ruiz",
    "green",  "baker",  "aziz",   "varga",  "lima",   "wolf",  "blanc",   "dahl",   "abe"};
const char* const WORDS[] = {"staff",   "web",     "devs",    "ops",      "sales",  "support", "design",   "editors",
                             "authors", "interns", "admins",  "finance",  "legal",  "market",  "research", "qa",
                             "build",   "docs",    "media",   "press",    "alumni", "guests",  "partners", "students",
                             "faculty", "library", "archive", "intranet", "wiki",   "mail",    "shop",     "blog"};
const char* const SUFFIXES[] = {"", "-team", "-admins", "-readers", "-writers", "-ext", "_old", "-eu"};
const char* const FOLDERS[] = {"projects", "alpha",   "beta",     "docs",    "images", "static", "cgi",     "archive",
                               "public",   "private", "intranet", "wiki",    "shop",   "blog",   "media",   "downloads",
                               "reports",  "api",     "v2",       "legacy",  "team",   "assets", "scripts", "uploads",
                               "news",     "events",  "help",     "staging", "www",    "home",   "data",    "files"};

constexpr int kFirst = sizeof FIRST / sizeof FIRST[0], kLast = sizeof LAST / sizeof LAST[0];
constexpr int kWords = sizeof WORDS / sizeof WORDS[0], kSuffixes = sizeof SUFFIXES / sizeof SUFFIXES[0];
constexpr int kFolders = sizeof FOLDERS / sizeof FOLDERS[0];
// A user's number runs to 999 and a group's to 9,999; 0 writes none.
constexpr uint32_t kUserNumbers = 1000, kGroupNumbers = 10000;
// 64 first names, 64 last names and 1,000 numbers make 4,096,000 codes, which fit the 32 bits a
// code is kept in.
constexpr uint64_t kUserCodes = uint64_t{kFirst} * kLast * kUserNumbers;
// 32 words, 8 suffixes and 10,000 numbers make 2,560,000 codes.
constexpr uint64_t kGroupCodes = uint64_t{kWords} * kSuffixes * kGroupNumbers;

// A name of each list is kept as a code, its parts' numbers in one: a
// million of them take 4 MB, their texts far more. Two codes never give
// one name, in any letter case.
std::string realUserName(uint32_t code) {
    // Code 65002 splits into number 2 and 65; 65 is last name 1 and first name 1, so the name is
    // "ada.berg2". Code 65000 gives "ada.berg" without a number.
    uint32_t number = code % kUserNumbers, last = code / kUserNumbers % kLast, first = code / kUserNumbers / kLast;
    std::string name = std::string(FIRST[first]) + "." + LAST[last];
    if (number) name += std::to_string(number);
    return name;
}

// No user's name: a group's has no dot.
std::string realGroupName(uint32_t code) {
    // Code 110007 splits into number 7 and 11; 11 is suffix 3 and word 1, which gives
    // "web-readers7".
    uint32_t number = code % kGroupNumbers, suffix = code / kGroupNumbers % kSuffixes,
             word = code / kGroupNumbers / kSuffixes;
    std::string name = std::string(WORDS[word]) + SUFFIXES[suffix];
    if (number) name += std::to_string(number);
    // About one name in eight starts with a capital. The choice comes from the code and not from
    // the running generator, because scatterRows() builds the same names again later. The
    // arithmetic relies on words that begin with a small letter.
    if (mixed(code) % 8 == 0) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// `n` distinct codes below `space`, in the order drawn.
std::vector<uint32_t> distinctCodes(Random& r, int n, uint64_t space) {
    // n must not exceed `space`, or the loop would look for a free code without end.
    std::vector<uint32_t> codes;
    if (n <= 0) return codes;
    codes.reserve(static_cast<size_t>(n));
    // One bit for each possible code: 512,000 bytes for the users' 4,096,000.
    std::vector<bool> taken(space);
    while (codes.size() < static_cast<size_t>(n)) {
        uint32_t c = r.below(space);
        // A code drawn before is drawn again, which stays cheap while n is well below `space`.
        if (taken[c]) continue;
        taken[c] = true;
        codes.push_back(c);
    }
    return codes;
}

// The extensions: of 1 to 4 characters from `alphabet`, the i-th in the
// order of extension() above.
std::string realExtension(uint32_t i, std::string_view alphabet) {
    // The loops below use i up, and the choice of letter case needs the number as it came in.
    const uint32_t index = i;
    const uint32_t base = static_cast<uint32_t>(alphabet.size());
    int length = 1;
    uint64_t block = base;
    // The same counting as in extension(), with the alphabet's size as the base: in one of 36
    // characters, 36 is the first of length 2, "aa".
    while (i >= block) {
        i -= static_cast<uint32_t>(block);
        block *= base;
        ++length;
    }
    std::string e(static_cast<size_t>(length), ' ');
    for (int at = length - 1; at >= 0; --at, i /= base) e[static_cast<size_t>(at)] = alphabet[i % base];
    // About one extension in twenty is in capitals. This cannot make two of them equal, since they
    // already differ without regard to case.
    if (mixed(index) % 20 == 0)
        for (char& c : e)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return e;
}

// `n` extensions drawn without repeats: letters alone while they suffice.
std::vector<std::string> realExtensions(Random& r, int n) {
    std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz";
    auto space = [](uint64_t base) { return base + base * base + base * base * base + base * base * base * base; };
    // 26 + 676 + 17,576 + 456,976 makes 475,254 extensions of letters alone; with the digits there
    // are 1,727,604. A negative n turns huge in the cast and picks the larger alphabet, but the
    // function returns before that matters.
    if (static_cast<uint64_t>(n) > space(alphabet.size())) alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> out;
    if (n <= 0) return out;
    // The first n of a shuffle of every extension there is.
    std::vector<uint32_t> all(space(alphabet.size()));
    for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
    out.reserve(static_cast<size_t>(n));
    // Stops early when n is more than all there are; the caller notices by the size of the result.
    for (size_t i = 0; i < static_cast<size_t>(n) && i < all.size(); ++i) {
        // Place i is filled from those at i or behind it, so what was drawn before cannot come
        // again. No draw is wasted, even when n is all of them.
        std::swap(all[i], all[i + r.below(all.size() - i)]);
        out.push_back(realExtension(all[i], alphabet));
    }
    return out;
}

// `n` distinct HTTP paths of 1 to 4 levels, the last with a number mostly:
// 42 characters at most, of a limit of 49.
std::vector<std::string> realPaths(Random& r, int n) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    // A negative n becomes 0 here; cast to size_t as it is, it would be a huge number.
    while (out.size() < static_cast<size_t>(std::max(n, 0))) {
        int levels = 1 + static_cast<int>(r.below(4));
        std::string path;
        // The longest folder name has 9 letters, so four levels make at most 4 × 10 characters,
        // and the number adds two.
        for (int l = 0; l < levels; ++l) path += std::string("/") + FOLDERS[r.below(kFolders)];
        // One path in a hundred draws 0 and gets no number.
        if (uint32_t number = r.below(100)) path += std::to_string(number);
        // insert() reports false for a path already there, and the loop draws another in its
        // place.
        if (seen.insert(path).second) out.push_back(path);
    }
    return out;
}

// The names of a realistic tree, in the order they were drawn and written.
struct Drawn {
    std::vector<uint32_t> users, groups;
    std::vector<std::string> paths, mime;
    long keys = 0;  // below the four lists
};

void writeRealistic(Writer& w, HKEY root, const TreeSize& size, Drawn& d) {
    static const char* const LOCATIONS[] = {"Anywhere", "Class A Subnet", "Class B Subnet", "Class C Subnet",
                                            "Class D Subnet"};
    // All names are drawn before the first entry is written, from this one generator. Adding or
    // moving a draw changes everything that is drawn after it.
    Random r;
    // The references name the vectors inside `d`, so the names outlive this function and
    // scatterRows() can use them.
    const std::vector<uint32_t>& users = d.users = distinctCodes(r, size.users, kUserCodes);
    const std::vector<uint32_t>& groups = d.groups = distinctCodes(r, size.groups, kGroupCodes);
    const std::vector<std::string>& paths = d.paths = realPaths(r, size.mappings);
    const std::vector<std::string>& mime = d.mime = realExtensions(r, size.mime);
    if (mime.size() != static_cast<size_t>(std::max(size.mime, 0))) w.ok = false;  // more than there are
    // A group counts twice, for its own key and its "Members" key; the members are added as each
    // group is written. Two users, one group of two members, three paths and one type give 2 + 2 +
    // 3 + 1 = 8 here and 10 in the end.
    d.keys = static_cast<long>(users.size() + 2 * groups.size() + paths.size() + mime.size());

    HKEY userKey = w.create(root, "Users"), groupKey = w.create(root, "Groups");
    HKEY mappingKey = w.create(root, "Directory Mappings"), mimeKey = w.create(root, "MIME");
    w.set(mappingKey, "Number of Directories", std::to_string(size.mappings));
    w.set(userKey, "Number of Users", std::to_string(size.users));
    w.set(groupKey, "Number of Groups", std::to_string(size.groups));
    w.set(mimeKey, "MIME Types", std::to_string(size.mime));
    // The loop runs to the end of the longest list, and shorter ones drop out on the way. Each
    // round writes one entry of every list that still has one, the order scatterRows() repeats.
    const size_t most = std::max({users.size(), groups.size(), paths.size(), mime.size()});
    const int memberLimit = std::min(size.members, size.users);
    std::vector<uint32_t> members;
    for (size_t i = 0; i < most; ++i) {
        if (i < users.size()) {
            HKEY u = w.create(userKey, realUserName(users[i]));
            w.set(u, "Password", numbered("pw", 7, static_cast<int>(i) + 1));
            w.close(u);
        }
        if (i < groups.size()) {
            // 1 to memberLimit distinct users.
            members.clear();
            // Where there can be members at all, a group gets at least one: with a limit of 5 the
            // draw gives 0 to 4, and the group 1 to 5.
            const uint32_t want = memberLimit > 0 ? 1 + r.below(static_cast<uint64_t>(memberLimit)) : 0;
            // The loop ends because the users are distinct and `want` is never more than their
            // number.
            while (members.size() < want) {
                uint32_t m = users[r.below(users.size())];
                if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
            }
            HKEY group = w.create(groupKey, realGroupName(groups[i]));
            w.set(group, "Number of Members", std::to_string(members.size()));
            HKEY list = w.create(group, "Members");
            w.close(group);
            for (uint32_t m : members) w.close(w.create(list, realUserName(m)));
            d.keys += static_cast<long>(members.size());
            w.close(list);
        }
        if (i < paths.size()) {
            std::string who = "Anyone";
            uint32_t pick = r.below(3);
            // The test for an empty list leaves "Anyone" in place and also keeps below() from
            // being called with 0.
            if (pick == 1 && !users.empty()) who = realUserName(users[r.below(users.size())]);
            if (pick == 2 && !groups.empty()) who = realGroupName(groups[r.below(groups.size())]);
            HKEY m = w.create(mappingKey, paths[i]);
            w.set(m, "Local Directory", "/srv/www" + paths[i]);
            w.set(m, "Authorized User", who);
            w.set(m, "Allow Directory Listings", r.below(2) ? "1" : "0");
            w.set(m, "Scripting", r.below(4) == 3 ? "CGI" : "None");
            w.set(m, "Authorized Location", LOCATIONS[r.below(5)]);
            w.close(m);
        }
        if (i < mime.size()) {
            HKEY k = w.create(mimeKey, mime[i]);
            w.set(k, "MIME Description", "type/x-" + mime[i]);
            w.close(k);
        }
    }
    for (HKEY k : {userKey, groupKey, mappingKey, mimeKey}) w.close(k);
}

// A batch gives the keys it adds their ids in the order of the tree, a list
// after the other and each in the order of its names. A tree that grew entry
// by entry has them in the order the entries came: the written rows are
// given the ids (and their values the value ids) that writing the entries
// one at a time, in turn as they were drawn, would have left. The ids are
// those the batch gave, shuffled among the same keys, so the hive's mark of
// the highest id stays true.
bool scatterRows(const Drawn& d) {
    sqlite3* db = nullptr;
    const std::string path = reg::hivePath();
    // Opened without SQLITE_OPEN_CREATE, so a wrong path fails instead of leaving an empty
    // database there.
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // After the first failure the later statements are passed over, so the list below needs no
    // test at each step and the message names the statement that failed.
    auto exec = [&](const char* sql) {
        if (ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "large tree: %s: %s\n", sql, sqlite3_errmsg(db));
            ok = false;
        }
    };
    // A missing key gives -1 and clears `ok`, so the nested calls below stop looking after the
    // first miss. Finalizing a null statement does nothing.
    auto child = [&](int64_t parent, const char* name) -> int64_t {
        sqlite3_stmt* s = nullptr;
        int64_t id = -1;
        if (ok &&
            sqlite3_prepare_v2(db, "SELECT id FROM key WHERE parent = ?1 AND name = ?2", -1, &s, nullptr) ==
                SQLITE_OK) {
            sqlite3_bind_int64(s, 1, parent);
            sqlite3_bind_text(s, 2, name, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) id = sqlite3_column_int64(s, 0);
        }
        sqlite3_finalize(s);
        if (id < 0) ok = false;
        return id;
    };
    if (ok) sqlite3_busy_timeout(db, 5000);
    // Takes the write lock before the first read, so that no other writer can change the ids
    // between reading and replacing them.
    exec("BEGIN IMMEDIATE");
    // Walks down from the row with id 1, the parent of SOFTWARE, one name at a time.
    int64_t root = child(child(child(1, "SOFTWARE"), "MELDRIX"), "Kelvad");
    // In the order the entries were written: a user, a group, a mapping, a MIME type.
    const int64_t lists[] = {child(root, "Users"), child(root, "Groups"), child(root, "Directory Mappings"),
                             child(root, "MIME")};
    // The primary key ignores letter case as registry names do, so a name that came twice in one
    // list would fail the insert.
    exec("CREATE TEMP TABLE turn(list INTEGER, name TEXT COLLATE NOCASE, seq INTEGER, PRIMARY KEY(list, name))");
    sqlite3_stmt* in = nullptr;
    if (ok && sqlite3_prepare_v2(db, "INSERT INTO temp.turn VALUES(?1, ?2, ?3)", -1, &in, nullptr) != SQLITE_OK)
        ok = false;
    const size_t most = std::max({d.users.size(), d.groups.size(), d.paths.size(), d.mime.size()});
    for (size_t i = 0; ok && i < most; ++i)
        for (int l = 0; l < 4; ++l) {
            std::string name;
            if (l == 0 && i < d.users.size()) name = realUserName(d.users[i]);
            else if (l == 1 && i < d.groups.size()) name = realGroupName(d.groups[i]);
            else if (l == 2 && i < d.paths.size()) name = d.paths[i];
            else if (l == 3 && i < d.mime.size()) name = d.mime[i];
            else continue;
            sqlite3_bind_int64(in, 1, lists[l]);
            // SQLITE_TRANSIENT makes SQLite take its own copy, since `name` lives for one pass of
            // the loop.
            sqlite3_bind_text(in, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            // User 0 gets turn 0, group 0 turn 1, mapping 0 turn 2, type 0 turn 3, and user 1 turn
            // 4. A list that has run out leaves gaps, which do no harm because only the order
            // counts.
            sqlite3_bind_int64(in, 3, static_cast<int64_t>(4 * i) + l);
            if (sqlite3_step(in) != SQLITE_DONE) ok = false;
            sqlite3_reset(in);
        }
    sqlite3_finalize(in);
    // Each key below the lists with the turn of its entry (a group's
    // members' keys lie two levels below it), then the ids renumbered.
    exec(
        "CREATE TEMP TABLE placed AS "
        "SELECT k.id AS id, t.seq AS seq, 0 AS depth FROM temp.turn t JOIN key k ON k.parent = t.list AND k.name = "
        "t.name "
        "UNION ALL SELECT m.id, t.seq, 1 FROM temp.turn t JOIN key g ON g.parent = t.list AND g.name = t.name "
        "JOIN key m ON m.parent = g.id "
        "UNION ALL SELECT x.id, t.seq, 2 FROM temp.turn t JOIN key g ON g.parent = t.list AND g.name = t.name "
        "JOIN key m ON m.parent = g.id JOIN key x ON x.parent = m.id");
    exec("CREATE TEMP TABLE remap(old INTEGER PRIMARY KEY, new INTEGER NOT NULL)");
    // Pairs the keys in the order of their turns with the same ids in rising order. If ids 10, 11
    // and 12 have turns 1, 0 and 2, then 11 becomes 10, 10 becomes 11 and 12 stays. Within a turn,
    // depth puts a group before its "Members" key and that before the members, whose batch order
    // the id keeps.
    exec(
        "INSERT INTO temp.remap SELECT a.id, b.id FROM "
        "(SELECT id, row_number() OVER (ORDER BY seq, depth, id) AS n FROM temp.placed) a JOIN "
        "(SELECT id, row_number() OVER (ORDER BY id) AS n FROM temp.placed) b ON a.n = b.n");
    if (ok) {
        sqlite3_stmt* q = nullptr;
        int64_t placed = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM temp.remap", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            placed = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        // Compares the rows found with the keys counted while writing. A difference means that
        // names and rows do not match, and renumbering part of the tree would mix up entries.
        if (placed != d.keys) {
            std::fprintf(stderr, "large tree: %lld of %ld keys placed\n", static_cast<long long>(placed), d.keys);
            ok = false;
        }
    }
    // The parent of a user, group, mapping or type is the list key, which is not renumbered and
    // has no row in remap; ifnull then keeps its id. Deeper keys follow their parent to its new
    // id.
    exec(
        "CREATE TEMP TABLE keys2 AS SELECT r.new AS id, ifnull(p.new, k.parent) AS parent, k.name AS name "
        "FROM key k JOIN temp.remap r ON r.old = k.id LEFT JOIN temp.remap p ON p.old = k.parent");
    // A key's values keep their order; the value ids go to the keys in their new order.
    exec(
        "CREATE TEMP TABLE values1 AS SELECT v.id AS old, r.new AS key, v.name AS name, v.type AS type, "
        "v.data AS data FROM value v JOIN temp.remap r ON r.old = v.key");
    // If values 5 and 6 belong to key 20 and value 7 to key 10, key 10 comes first: 7 becomes 5, 5
    // becomes 6 and 6 becomes 7.
    exec(
        "CREATE TEMP TABLE values2 AS SELECT b.old AS id, a.key, a.name, a.type, a.data FROM "
        "(SELECT *, row_number() OVER (ORDER BY key, old) AS n FROM temp.values1) a JOIN "
        "(SELECT old, row_number() OVER (ORDER BY old) AS n FROM temp.values1) b ON a.n = b.n");
    // The new ids are the old ones in another order, so updating rows in place would run into ids
    // still in use. The complete copies are in the temporary tables by now, and the old rows can
    // go.
    exec("DELETE FROM value WHERE key IN (SELECT old FROM temp.remap)");
    exec("DELETE FROM key WHERE id IN (SELECT old FROM temp.remap)");
    // Rising ids put each parent in before its children, since a group's new id is below those of
    // the keys under it.
    exec("INSERT INTO key(id, parent, name) SELECT id, parent, name FROM temp.keys2 ORDER BY id");
    exec("INSERT INTO value(id, key, name, type, data) SELECT id, key, name, type, data FROM temp.values2 ORDER BY id");
    if (ok) exec("COMMIT");
    else sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Closing drops the temporary tables and rolls back a transaction whose COMMIT failed.
    sqlite3_close(db);
    return ok;
}

}  // namespace

static bool writeLargeTreeUnrecorded(const TreeSize& size) {
    if (reg::beginBatch() != ERROR_SUCCESS) {
        reg::rollbackBatch();
        return false;
    }
    Writer w;
    Drawn drawn;
    LONG gone = RegDeleteKeyA(HKEY_LOCAL_MACHINE, ROOT);
    if (gone != ERROR_SUCCESS && gone != ERROR_FILE_NOT_FOUND) w.ok = false;
    if (writeDefaults(w)) {
        HKEY root = w.create(HKEY_LOCAL_MACHINE, ROOT);
        if (size.realistic) {
            writeRealistic(w, root, size, drawn);
        } else {
            writeMappings(w, root, size);
            writeUsers(w, root, size.users);
            writeGroups(w, root, size);
            writeMime(w, root, size.mime);
        }
        w.close(root);
    }
    if (!w.ok) {
        reg::rollbackBatch();
        return false;
    }
    if (reg::commitBatch() != ERROR_SUCCESS) return false;
    if (!size.realistic) return true;
    reg::closeHive();  // what the registry knows of the file is about to change
    return scatterRows(drawn);
}

// A tree that grew over years holds a journal of its last saves, not one
// round of its whole making: written as that, the first save after it would
// pay for dropping 64 MiB of journal that no grown tree holds.
bool writeLargeTree(const TreeSize& size) {
    reg::setJournalRecording(false);
    const bool ok = writeLargeTreeUnrecorded(size);
    reg::setJournalRecording(true);
    return ok;
}
