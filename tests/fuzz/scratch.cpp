#include "tests/fuzz/scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "tools/kelvad-reg/commands.h"

namespace {

// Drops what the tool writes on standard error while it lives: a rejected
// input is the common case, and its message is of no interest.
struct Quiet {
    std::streambuf* was = std::cerr.rdbuf(nullptr);
    ~Quiet() {
        std::cerr.rdbuf(was);
        std::cerr.clear();
    }
};

}  // namespace

// The process's own folder, made once: each input's folder is made anew
// inside it at the same path, so that KELVAD_REGISTRY takes the same few
// texts in every run (the C library keeps every text it was ever set to).
const std::string& processFolder() {
    static const std::string* folder = new std::string([] {
        struct stat st {};
        std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/kelvad-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(processFolder(), ignored);
        });
        return tmpl;
    }());
    return *folder;
}

Scratch::Scratch() : dir_(processFolder() + "/input") {
    platform::registry::closeHive();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    if (!std::filesystem::create_directory(dir_, ignored)) {
        std::fprintf(stderr, "cannot make %s\n", dir_.c_str());
        std::abort();
    }
}

Scratch::~Scratch() {
    platform::registry::closeHive();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void Scratch::useHive(const std::string& name) {
    platform::registry::closeHive();
    ::setenv("KELVAD_REGISTRY", path(name).c_str(), 1);
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool importFile(const std::string& path) {
    Quiet quiet;
    return kelvad_reg::runImport(path) == 0;
}

std::optional<std::string> exportKey(const std::string& key, const std::string& path, bool utf16) {
    {
        Quiet quiet;
        if (kelvad_reg::runExport(utf16, key, path) != 0) return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// Writes the key `name` (open as `key`) and its subtree, depth first, into
// `out`.
void walk(HKEY key, const std::string& name, std::string& out) {
    auto add = [&](const std::string& text) { out += std::to_string(text.size()) + ":" + text + " "; };
    out += "[";
    add(name);
    std::vector<platform::registry::Value> values;
    if (platform::registry::listValues(key, values) != ERROR_SUCCESS) out += "(values unreadable)";
    for (const platform::registry::Value& v : values) {
        add(v.name);
        out += std::to_string(v.type) + " " + std::to_string(v.data.size()) + ":" + v.data + "\n";
    }
    std::vector<std::string> subkeys;
    if (platform::registry::listSubkeys(key, subkeys) != ERROR_SUCCESS) out += "(subkeys unreadable)";
    for (const std::string& s : subkeys) {
        HKEY child;
        if (RegOpenKeyExA(key, s.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) {
            out += "(cannot open " + s + ")";
            continue;
        }
        walk(child, s, out);
        RegCloseKey(child);
    }
    out += "]\n";
}

std::optional<std::string> walkFrom(const std::string& path) {
    HKEY key = HKEY_LOCAL_MACHINE;
    if (!path.empty() && RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::string out;
    walk(key, path, out);
    if (key != HKEY_LOCAL_MACHINE) RegCloseKey(key);
    return out;
}

}  // namespace

std::optional<std::string> dumpKey(const std::string& path) { return walkFrom(path); }
