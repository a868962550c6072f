/*
 * Runs the editor inside the test process and the command-line registry tool in a child process,
 * so a test can store a tree, drive the editor over it and read back the result. The fixture's
 * methods close this process's hive before they start the tool, so that both work from the stored
 * data. The step helpers only queue lambdas on the Script; these act while the editor runs, so
 * they must be queued before runEditor().
 */
#include "tests/support/editor_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "groups/group_store.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "settings/kelvad_data.h"
#include "shell/load_tree.h"
#include "users/user_store.h"

namespace {

// The exit status is dropped, so callers judge a command by its text; the 2>&1 they append brings
// error messages into it.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

}  // namespace

void EditorRun::tree(const std::string& regText) {
    std::string file = dir_ + "/tree.reg";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(file) << "Windows Registry Editor Version 5.00\n\n" << regText << "\n";
    platform::registry::closeHive();
    std::string cmd = std::string(KELVAD_REG_BINARY) + " import " + file + " 2>&1";
    std::string out = run(cmd);
    ASSERT_TRUE(out.empty()) << out;
}

int EditorRun::runEditor() {
    platform::registry::closeHive();
    char line[] = "";
    int code = WinMain(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x400000)), nullptr, line, SW_SHOWNORMAL);
    platform::registry::closeHive();
    return code;
}

std::string EditorRun::exported() {
    platform::registry::closeHive();
    return exportTree();
}

std::string kelvadReg(const std::string& args) { return run(std::string(KELVAD_REG_BINARY) + " " + args + " 2>&1"); }

std::string exportTree() {
    return run(std::string(KELVAD_REG_BINARY) + " export 'HKLM\\SOFTWARE\\MELDRIX\\Kelvad' 2>&1");
}

// The load runs in a forked child, so the tables it fills and an exit it may cause leave the test
// process as it was.
bool EditorRun::loadsWithoutMessage() {
    platform::registry::closeHive();
    pid_t pid = ::fork();
    if (pid == 0) {
        // A fresh start: the tables and the record as the program begins.
        KELVADDATA = KelvadDataRecord{};
        USERINFO.clear();
        GROUPINFO.clear();
        Script none;  // a message box would find no step and end this process with 1
        GETREGISTRYDATA();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string EditorRun::value(const std::string& key, const std::string& name) {
    HKEY k;
    std::string path = "SOFTWARE\\MELDRIX\\Kelvad" + key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<missing>";
    char buf[512] = {};
    DWORD size = sizeof buf - 1;
    LONG e = RegQueryValueExA(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    // The length is the reported size, so a terminator counted in it stays: "80" stored with one
    // gives three characters and differs from "80".
    return e == ERROR_SUCCESS ? std::string(buf, size) : "<missing>";
}

void stepTab(Script& s, const char* tab) {
    std::string t = tab;
    s.then([t](Script& ui) { ui.clickText(t); });
}

void stepPress(Script& s, int id) {
    s.then([id](Script& ui) {
        ASSERT_TRUE(ui.find(id)) << "no control " << id << "\n" << ui.screenText();
        SetFocus(ui.find(id));
        ui.key(VK_RETURN);
    });
}

void stepSelect(Script& s, int list, const std::string& text) {
    s.then([list, text](Script& ui) {
        HWND h = ui.find(list);
        LRESULT at =
            SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(at, 0) << text << "\n" << ui.screenText();
        SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the parent is told here, as after a
        // user's choice.
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
    });
}

void stepOk(Script& s, int focus) {
    s.then([focus](Script& ui) {
        SetFocus(ui.find(focus));
        ui.key(VK_RETURN);
    });
}

std::string defaultTree() {
    std::ifstream in(KELVAD_SOURCE_DIR "/resources/default.reg");
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // With no '[' in the text, as when the file could not be read, find() gives npos and substr()
    // throws std::out_of_range.
    return text.substr(text.find('['));  // without the header
}
