#include "tests/support/large_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"

namespace {

namespace reg = platform::registry;
using kelvad_reg::Operation;
using kelvad_reg::OperationKind;

constexpr const char* ROOT = "SOFTWARE\\MELDRIX\\Kelvad";
const char* const LISTS[] = {"Directory Mappings", "Users", "Groups", "MIME"};

// Counts every failure of the batch's calls; the batch keeps the first.
struct Writer {
    bool ok = true;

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
        if (path.size() < key.size() || !kelvad_reg::equalsAsciiNoCase(path.substr(0, key.size()), key)) continue;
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
    if (!in || parsed.error) {
        std::fprintf(stderr, "large tree: %s cannot be read\n", KELVAD_DEFAULT_REG);
        return false;
    }
    HKEY current = nullptr;
    for (const Operation& op : parsed.operations) {
        if (inList(op.keyPath)) continue;
        switch (op.kind) {
            case OperationKind::CreateKey:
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

std::string numbered(const char* prefix, int width, int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
    return text;
}

std::string userName(int i) { return numbered("user", 7, i + 1); }
std::string groupName(int i) { return numbered("group", 5, i + 1); }

// The i-th extension of a .. z, aa .. zz, aaa .. zzz, aaaa .. zzzz: distinct
// in any letter case, 475,254 of them.
std::string extension(int i) {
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
        std::string who = "Anyone";
        if (i % 3 == 1 && size.users > 0) who = userName(i % size.users);
        if (i % 3 == 2 && size.groups > 0) who = groupName(i % size.groups);
        HKEY m = w.create(mappings, path);
        // In the order the paths store writes them.
        w.set(m, "Local Directory", "/srv/www" + path);
        w.set(m, "Authorized User", who);
        w.set(m, "Allow Directory Listings", i % 2 ? "1" : "0");
        w.set(m, "Scripting", i % 4 == 3 ? "CGI" : "None");
        w.set(m, "Authorized Location", LOCATIONS[i % 5]);
        w.close(m);
    }
    w.close(mappings);
}

void writeGroups(Writer& w, HKEY root, const TreeSize& size) {
    int members = size.users > 0 ? std::min(size.members, size.users) : 0;
    HKEY groups = w.create(root, "Groups");
    w.set(groups, "Number of Groups", std::to_string(size.groups));
    for (int g = 0; g < size.groups; ++g) {
        HKEY group = w.create(groups, groupName(g));
        w.set(group, "Number of Members", std::to_string(members));
        HKEY list = w.create(group, "Members");
        w.close(group);
        for (int j = 0; j < members; ++j) {
            // Consecutive users from a start that moves on with each group.
            int user = static_cast<int>((static_cast<long>(g) * members + j) % size.users);
            w.close(w.create(list, userName(user)));
        }
        w.close(list);
    }
    w.close(groups);
}

}  // namespace

bool writeLargeTree(const TreeSize& size) {
    if (reg::beginBatch() != ERROR_SUCCESS) {
        reg::rollbackBatch();
        return false;
    }
    Writer w;
    LONG gone = RegDeleteKeyA(HKEY_LOCAL_MACHINE, ROOT);
    if (gone != ERROR_SUCCESS && gone != ERROR_FILE_NOT_FOUND) w.ok = false;
    if (writeDefaults(w)) {
        HKEY root = w.create(HKEY_LOCAL_MACHINE, ROOT);
        writeMappings(w, root, size);
        writeUsers(w, root, size.users);
        writeGroups(w, root, size);
        writeMime(w, root, size.mime);
        w.close(root);
    }
    if (!w.ok) {
        reg::rollbackBatch();
        return false;
    }
    return reg::commitBatch() == ERROR_SUCCESS;
}
