// The file an export is written to. The export holds the users' passwords
// and is often yesterday's backup being replaced, so it is written beside
// the file under a temporary name, private to its owner, synced, and only
// then renamed over it: an export that fails leaves the file as it was.
#pragma once

#include <fstream>
#include <string>

namespace kelvad_reg {

class ExportFile {
public:
    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~ExportFile();

    // Gets ready to write `path`. "" on success, else the message: the path
    // is the hive, or its -wal or -shm file (by device and inode, so
    // through any spelling or link), a folder, or its folder cannot take a
    // new file. A link is followed: the file it names is replaced. A file
    // that exists but is no regular file (a terminal, a pipe) is written
    // in place, since it cannot be replaced.
    std::string open(const std::string& path, const std::string& hive);

    // Where the export goes until commit().
    std::ostream& stream() { return out_; }

    // Flushes, syncs and renames the temporary file over the path, which
    // keeps its mode (a new one is 0600); "" or the message.
    std::string commit();

private:
    std::string path_;  // the file replaced, links followed
    std::string temp_;  // "" when writing in place
    std::ofstream out_;
    bool existed_ = false;
    unsigned mode_ = 0600;
    unsigned owner_ = 0, group_ = 0;
};

}  // namespace kelvad_reg
