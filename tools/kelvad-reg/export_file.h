// The file an export is written to. The export holds the users' passwords
// and is often yesterday's backup being replaced, so it is written into an
// unnamed file in the file's folder, private to its owner, synced, and only
// then given the file's name: an export that fails or is killed leaves the
// file as it was and nothing else behind.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace kelvad_reg {

// A write's errno as the user reads it: a full disk or quota, and the file
// size limit, in words of their own.
const char* reason(int error);

// An output buffer over a file descriptor that keeps the errno of the
// first write that failed, so the failure can be named.
class FdBuffer : public std::streambuf {
public:
    void attach(int fd) { fd_ = fd; }
    int error() const { return error_; }
    bool drain();

protected:
    int_type overflow(int_type c) override;
    int sync() override { return drain() ? 0 : -1; }

private:
    char bytes_[1 << 16];
    int fd_ = -1;
    int error_ = 0;
};

class ExportFile {
public:
    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    // Drops what was written unless commit() succeeded.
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

    // Flushes and syncs the export and gives it the path's name, keeping
    // the mode of the file it replaces (a new one is 0600); "" or the
    // message.
    std::string commit();

private:
    std::string openUnnamed();
    std::string openNamed();
    std::string linkUnder();

    std::string path_;  // the file replaced, links followed
    std::string temp_;  // the named temporary file, where the folder takes no unnamed one
    int fd_ = -1;
    bool inPlace_ = false;
    FdBuffer buffer_;
    std::ostream out_{&buffer_};
    bool existed_ = false;
    unsigned mode_ = 0600;
    unsigned owner_ = 0, group_ = 0;
};

}  // namespace kelvad_reg
