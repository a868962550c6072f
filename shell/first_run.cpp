/*
 * Asks, when the root key does not exist, whether to build the tree from default.reg, and carries
 * the answer out. offerDefaultTree drives it: the file is located, read and parsed whole, and its
 * operations are then applied one at a time in file order. Failures travel upwards as text, an
 * empty string meaning success, and end in one message box.
 */
#include "shell/first_run.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "pages/globals.h"
#include "pages/registry_error.h"
#include "tools/kelvad-reg/reg_parser.h"

namespace {

// Only ERROR_FILE_NOT_FOUND counts as missing: a key that exists but fails to open for another
// reason brings no offer.
bool treeMissing() {
    HKEY key = nullptr;
    LONG e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT, 0, KEY_READ, &key);
    if (e == ERROR_SUCCESS) RegCloseKey(key);
    return e == ERROR_FILE_NOT_FOUND;
}

std::string programFolder() {
    char buf[4096];
    // readlink writes no NUL, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.find_last_of('/'));
}

// An empty file still succeeds, with `text` empty: only a failed open returns false.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

LONG apply(const kelvad_reg::Operation& op) {
    using kelvad_reg::OperationKind;
    HKEY key = nullptr;
    // Other kinds are refused before the registry is touched.
    if (op.kind != OperationKind::CreateKey && op.kind != OperationKind::SetValue) return ERROR_INVALID_PARAMETER;
    // Opens the key if it is already there, so several values can name the same key.
    LONG e =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, op.keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (e != ERROR_SUCCESS || op.kind == OperationKind::CreateKey) {
        if (e == ERROR_SUCCESS) RegCloseKey(key);
        return e;
    }
    e = RegSetValueExA(key, op.valueName.c_str(), 0, op.type, reinterpret_cast<const BYTE*>(op.data.data()),
                       static_cast<DWORD>(op.data.size()));
    RegCloseKey(key);
    return e;
}

void tellFailure(const std::string& why) {
    const std::string text = "The defaults were not imported: " + why;
    MessageBoxA(HWNDMAIN, text.c_str(), "Registry Error", MB_ICONERROR);
}

}  // namespace

std::string defaultTreeFile() {
    const std::string here = programFolder();
    for (const std::string& dir : {here, here + "/../../resources", here + "/../share/kelvad"}) {
        std::string p = dir + "/default.reg";
        // Tested by opening, so a file that exists but cannot be read is passed over for the next
        // folder.
        if (std::ifstream(p)) return p;
    }
    return {};
}

std::string importTree(const std::string& path) {
    std::string text;
    if (!readFile(path, text)) return path + " cannot be read.";
    kelvad_reg::ParseResult parsed = kelvad_reg::parseRegFile(text);
    if (parsed.error) return path + ", line " + std::to_string(parsed.error->line) + ": " + parsed.error->message + ".";
    // The first failure ends the loop, and its message names the operation's line in the file.
    for (const kelvad_reg::Operation& op : parsed.operations)
        if (LONG e = apply(op); e != ERROR_SUCCESS)
            return path + ", line " + std::to_string(op.line) + ": not written (error " + std::to_string(e) + ").";
    return {};
}

void offerDefaultTree() {
    // A hive this user may only read could not take the defaults: it is
    // shown as it is, read-only.
    if (!treeMissing() || RegIsHiveReadOnlyA(nullptr, 0)) return;
    const std::string question = "No configuration found in " + hivePath() + ". Create it from the defaults?";
    if (MessageBoxA(HWNDMAIN, question.c_str(), SZAPPNAME, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const std::string file = defaultTreeFile();
    if (file.empty()) return tellFailure("default.reg is neither beside the program nor in ../share/kelvad.");
    if (std::string why = importTree(file); !why.empty()) tellFailure(why);
}
