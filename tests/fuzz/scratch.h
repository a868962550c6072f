// What both fuzz targets need: a fresh folder for each input, hives in it,
// and the registry tool's import and export run in this process.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A temporary folder for one input, removed with everything in it when the
// owner goes. It is made on /dev/shm where there is one: every save of a
// hive is synced, and a sync there costs nothing.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Makes the hive file `name` of the folder the one in use
    // (KELVAD_REGISTRY, after closing the hive open before). It is created
    // by the first write.
    void useHive(const std::string& name);
    // The path of file `name` of the folder.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// Writes `bytes` to the file `path`.
void writeFile(const std::string& path, std::string_view bytes);

// `kelvad-reg import` of the file, into the hive in use: true on success.
// The tool's messages are dropped.
bool importFile(const std::string& path);

// `kelvad-reg export [--utf16] KEY` of the hive in use, through the file
// `path`: the bytes, or nothing when the export fails (a key not there).
std::optional<std::string> exportKey(const std::string& key, const std::string& path, bool utf16 = false);

// The key at `path` below HKEY_LOCAL_MACHINE ("" the machine's own) and its
// subtree in the hive in use: every name, type and byte, as text to compare.
// Nothing when the key is not there. Unlike an export it takes any name.
std::optional<std::string> dumpKey(const std::string& path);
