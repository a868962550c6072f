#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/reg_parser.h"
#include "tools/kelvad-reg/registry_scope.h"

namespace kelvad_reg {

namespace {

// The bytes of an open file. When `copy` is given, every byte read is
// written there too, so that a pipe can be read a second time.
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd, int copy = -1) : fd_(fd), copy_(copy) {}

    long read(char* buffer, std::size_t size) override {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0 && copy_ >= 0 && !writeAll(buffer, static_cast<std::size_t>(n))) {
            copyError_ = errno;
            return 0;  // the copy is short: nothing more is read
        }
        return static_cast<long>(n);
    }
    // 0, or why the copy could not be written.
    int copyError() const { return copyError_; }

private:
    bool writeAll(const char* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(copy_, bytes, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    int fd_, copy_;
    int copyError_ = 0;
};

// A file descriptor closed when its owner goes.
struct FileDescriptor {
    int fd = -1;
    FileDescriptor() = default;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens the file to import: "" or the reason it cannot be read. Only a
// regular file or a pipe is read: a folder cannot be, and a device such as
// /dev/zero would never end. `regular` tells which it is.
std::string openInput(const std::string& path, FileDescriptor& file, bool& regular) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a folder, not a .reg file";
        if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "is no regular file or pipe";
    }
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) return std::strerror(errno);
    if (::fstat(file.fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a folder, not a .reg file";
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) return "is no regular file or pipe";
    regular = S_ISREG(st.st_mode);
    return std::string();
}

// A file of our own with no name, for the copy of a pipe: only this
// process can reach it, and it goes when the import ends however it ends.
std::string openCopy(FileDescriptor& copy) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/kelvad-reg-import-XXXXXX";
    copy.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (copy.fd < 0)
        return "cannot make a copy of the pipe in " + pattern.substr(0, pattern.rfind('/')) + ": " +
            std::strerror(errno);
    ::unlink(pattern.c_str());
    return std::string();
}

// Removes the key of a [-...] line. A key that is not there, or whose parent
// is not there, is no failure.
LONG deleteKey(const std::string& path) {
    const auto [parentPath, leaf] = splitLastLevel(path);
    KeyHandle parent;
    LONG rc = openKey(parentPath, KEY_ALL_ACCESS, parent);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegDeleteKeyA(parent.get(), std::string(leaf).c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// A key path with its ASCII letters folded, as the hive compares names.
std::string folded(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The shallowest keys a file creates: those with no other key of the file
// above them, gathered as the file is read. A key met later may lie above
// keys met before it: it takes their place.
class TopLevelKeys {
public:
    void add(const std::string& path) {
        const std::string key = folded(path);
        if (tops_.count(key) > 0 || tops_.count(std::string()) > 0) return;
        for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
            if (tops_.count(key.substr(0, at)) > 0) return;
        if (key.empty()) {
            tops_.clear();
        } else {
            const std::string below = key + '\\';
            auto it = tops_.lower_bound(below);
            while (it != tops_.end() && it->first.compare(0, below.size(), below) == 0) it = tops_.erase(it);
        }
        tops_.emplace(key, path);
    }

    // Folded path to the path as the file first wrote it.
    const std::map<std::string, std::string>& paths() const { return tops_; }

private:
    std::map<std::string, std::string> tops_;
};

// Empties a key: every value and every subkey with its subtree goes, the key
// itself stays where it is among its siblings. A key that is not there is
// no failure: the import creates it.
LONG clearKey(const std::string& path) {
    KeyHandle key;
    LONG rc = openKey(path, KEY_ALL_ACCESS, key);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::string> subkeys;
    if ((rc = platform::registry::listSubkeys(key.get(), subkeys)) != ERROR_SUCCESS) return rc;
    for (const std::string& name : subkeys)
        if ((rc = RegDeleteKeyA(key.get(), name.c_str())) != ERROR_SUCCESS) return rc;
    std::vector<platform::registry::Value> values;
    if ((rc = platform::registry::listValues(key.get(), values)) != ERROR_SUCCESS) return rc;
    for (const platform::registry::Value& value : values)
        if ((rc = platform::registry::deleteValue(key.get(), value.name.c_str())) != ERROR_SUCCESS) return rc;
    return ERROR_SUCCESS;
}

// The first reading of the file: every line is checked before anything is
// written, and the keys that --replace empties are gathered.
std::string checkFile(const std::string& file, ByteSource& source, TopLevelKeys* tops) {
    RegParser parser(source);
    Operation op{OperationKind::CreateKey, 0};
    while (parser.next(op))
        if (tops != nullptr && op.kind == OperationKind::CreateKey) tops->add(op.keyPath);
    if (const auto& error = parser.error()) return file + ":" + std::to_string(error->line) + ": " + error->message;
    return std::string();
}

}  // namespace

// The file is read twice, a line at a time: once to check it whole, once to
// write it, so that memory goes by its longest line, not by its size. A pipe
// is copied to a file of our own on the first reading.
int runImport(const std::string& file, bool replace) {
    FileDescriptor input, copy;
    bool regular = false;
    if (std::string problem = openInput(file, input, regular); !problem.empty()) return fail(file + ": " + problem);
    if (!regular)
        if (std::string problem = openCopy(copy); !problem.empty()) return fail(file + ": " + problem);

    TopLevelKeys tops;
    {
        FileSource source(input.fd, copy.fd);
        const std::string problem = checkFile(file, source, replace ? &tops : nullptr);
        if (source.copyError() != 0)
            return fail(file + ": cannot copy the pipe to read it again: " + std::strerror(source.copyError()));
        if (!problem.empty()) return fail(problem);
    }
    const int again = regular ? input.fd : copy.fd;
    if (::lseek(again, 0, SEEK_SET) != 0) return fail(file + ": cannot read it again: " + std::strerror(errno));

    // A file of any size imports in bounded memory: the batch writes what it
    // holds into its transaction whenever that passes 16 MiB.
    platform::registry::setBatchMemory(size_t(16) << 20);
    // Nor is the hive held in memory to read it faster.
    platform::registry::setImageMemory(0);
    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError(file, batch.startStatus()));

    // Emptied in the same batch as the writes, so a failure later in the
    // file rolls the emptying back too.
    for (const auto& [key, path] : tops.paths()) {
        const LONG rc = clearKey(path);
        if (rc != ERROR_SUCCESS) return fail(registryError(file + ": " + printable(fullKeyName(path)), rc));
    }

    // The key of the latest key line stays open for the values under it, so
    // a value costs one call, not an open and a close.
    FileSource source(again);
    RegParser parser(source);
    KeyHandle current;
    Operation op{OperationKind::CreateKey, 0};
    while (parser.next(op)) {
        LONG rc = ERROR_SUCCESS;
        switch (op.kind) {
            case OperationKind::CreateKey: rc = createKey(op.keyPath, current); break;
            case OperationKind::DeleteKey:
                current.reset();
                rc = deleteKey(op.keyPath);
                break;
            case OperationKind::SetValue:
                rc = RegSetValueExA(current.get(), op.valueName.c_str(), 0, op.type,
                                    reinterpret_cast<const BYTE*>(op.data.data()), static_cast<DWORD>(op.data.size()));
                break;
            case OperationKind::DeleteValue:
                rc = platform::registry::deleteValue(current.get(), op.valueName.c_str());
                if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
                break;
        }
        if (rc != ERROR_SUCCESS) return fail(registryError(file + ":" + std::to_string(op.line), rc));
    }
    current.reset();
    // The file changed since its first reading.
    if (const auto& error = parser.error())
        return fail(file + ":" + std::to_string(error->line) + ": " + error->message);

    const LONG rc = batch.commit();
    if (rc != ERROR_SUCCESS) return fail(registryError(file, rc));
    return 0;
}

}  // namespace kelvad_reg
