/*
 * Prepares hive files for the bench and opens them through the registry layer, which takes its
 * path from the KELVAD_REGISTRY environment variable. The open hive is state of the whole process,
 * so the functions here close it before they copy a file or turn to another path. loadAsEditor
 * leaves its hive open, while writeBaseHive and newestRoundChanges close theirs.
 */
#include "bench/journal_bench/hives.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/editor_bench/fail.h"
#include "groups/group_store.h"
#include "mime/mime_store.h"
#include "pages/registry_error.h"
#include "paths/dir_store.h"
#include "platform/registry/registry.h"
#include "platform/win32.h"
#include "shell/load_tree.h"
#include "users/user_store.h"

namespace {

void setPort(const char* port) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KELVAD_ROOT "\\HTTPd", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        die("no HTTPd key in the tree");
    LONG e = RegSetValueExA(key, "Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port),
                            static_cast<DWORD>(std::strlen(port)));
    RegCloseKey(key);
    if (e != ERROR_SUCCESS) die("the port could not be set");
}

// Closing drops the hive open until now, so that the next registry call goes to the new path.
void openHive(const std::string& path) {
    ::setenv("KELVAD_REGISTRY", path.c_str(), 1);
    platform::registry::closeHive();
}

}  // namespace

void writeBaseHive(const Tree& tree, const std::string& path) {
    platform::registry::setJournalRecording(false);
    writeHive(tree, path);
    platform::registry::setJournalRecording(true);
    openHive(path);
    // Each call is a round of its own, outside a batch. The check below expects round 2 as the
    // latest, which also shows that the tree went in unrecorded.
    setPort("8080");
    setPort("80");
    int64_t latest = 0;
    if (platform::registry::latestRound(latest) != ERROR_SUCCESS || latest != 2)
        die("the journal did not record the port's two rounds");
    platform::registry::closeHive();
}

void freshCopy(const std::string& base, const std::string& copy) {
    platform::registry::closeHive();
    std::filesystem::copy_file(base, copy, std::filesystem::copy_options::overwrite_existing);
    // SQLite would take a log left beside the file as belonging to the new copy. Removing a file
    // that is not there is no error.
    std::filesystem::remove(copy + "-wal");
    std::filesystem::remove(copy + "-shm");
}

void loadAsEditor(const std::string& hive) {
    openHive(hive);
    GETREGISTRYDATA();
    for (ListStore* list : {&dirList(), &userList(), &groupList(), &mimeList()})
        if (list->incomplete()) die(std::string("a list did not load: ") + list->desc().key);
}

int64_t newestRoundChanges(const std::string& hive) {
    openHive(hive);
    int64_t id = 0;
    platform::registry::Round round;
    if (platform::registry::latestRound(id) != ERROR_SUCCESS ||
        platform::registry::readRound(id, round) != ERROR_SUCCESS)
        die("the journal of " + hive + " could not be read");
    platform::registry::closeHive();
    return round.changes;
}
