#include "tools/kelvad-reg/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/kelvad-reg/diagnostics.h"

namespace kelvad_reg {

namespace {

std::string failure(const std::string& path, const char* what) { return printable(path) + ": " + what; }

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sameFile(const struct stat& a, const std::string& other) {
    struct stat b;
    return ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Syncs what was written to `path` (a file or a folder) to the disk.
bool synced(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

ExportFile::~ExportFile() {
    if (temp_.empty()) return;
    out_.close();
    ::unlink(temp_.c_str());
}

std::string ExportFile::open(const std::string& path, const std::string& hive) {
    path_ = path;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (sameFile(st, hive + suffix)) return failure(path, "is the hive itself; an export cannot replace it");
        }
        if (S_ISDIR(st.st_mode)) return failure(path, "is a folder");
        if (!S_ISREG(st.st_mode)) {
            // A terminal, a pipe or a device: written as it is.
            out_.open(path, std::ios::binary | std::ios::trunc);
            return out_ ? std::string() : failure(path, std::strerror(errno));
        }
        // A link to a file replaces the file, and the link stays.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) path_ = resolved;
        existed_ = true;
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }
    const std::string base = path_.substr(path_.find_last_of('/') + 1);
    std::string name = folderOf(path_) + "/." + base + ".XXXXXX";
    const int fd = ::mkstemp(name.data());  // 0600, whatever the umask
    if (fd < 0) return failure(path, std::strerror(errno));
    ::close(fd);
    temp_ = name;
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    return out_ ? std::string() : failure(path, std::strerror(errno));
}

std::string ExportFile::commit() {
    out_.flush();
    const bool written = static_cast<bool>(out_);
    out_.close();
    if (!written || !out_) return failure(path_, "write failed");
    if (temp_.empty()) return {};
    if (!synced(temp_, O_RDONLY)) return failure(path_, std::strerror(errno));
    if (existed_) {
        // The file replaced keeps its mode and, where we may, its owner.
        if (::chmod(temp_.c_str(), mode_) != 0) return failure(path_, std::strerror(errno));
        // Only root may hand a file to another owner: otherwise it stays ours.
        [[maybe_unused]] int handedOver = ::chown(temp_.c_str(), owner_, group_);
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return failure(path_, std::strerror(errno));
    temp_.clear();
    synced(folderOf(path_), O_RDONLY | O_DIRECTORY);  // the rename itself; the file is whole either way
    return {};
}

}  // namespace kelvad_reg
