#include "tools/kelvad-reg/export_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/registry/registry.h"
#include "tools/kelvad-reg/diagnostics.h"

namespace kelvad_reg {

// A full disk in the words an import uses for it.
const char* reason(int error) {
    if (error == EFBIG) return "the file size limit was reached";
    if (error == ENOSPC || error == EDQUOT) return platform::registry::errorText(ERROR_DISK_FULL);
    return std::strerror(error);
}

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

// Syncs a folder's entries (a new name in it) to the disk.
void syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A named temporary file, where one is needed, is removed on every signal
// that can be caught and would end the program.
char namedTemp[PATH_MAX];
volatile std::sig_atomic_t haveNamedTemp = 0;

void removeNamedTemp(int sig) {
    if (haveNamedTemp) ::unlink(namedTemp);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr int kEnding[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr size_t kEndingCount = sizeof kEnding / sizeof kEnding[0];
struct sigaction before[kEndingCount];
bool armed = false;

// Only where the signal would end the program as it is: one ignored on the
// way in (nohup) stays ignored, and one the program handles itself (the
// fuzzer's alarm, say) stays its own. Until restoreSignals().
void removeOnSignals() {
    if (armed) return;
    for (size_t i = 0; i < kEndingCount; ++i) {
        if (sigaction(kEnding[i], nullptr, &before[i]) != 0) before[i] = {};
        if (before[i].sa_handler == SIG_DFL && !(before[i].sa_flags & SA_SIGINFO))
            std::signal(kEnding[i], removeNamedTemp);
    }
    armed = true;
}

void restoreSignals() {
    if (!armed) return;
    for (size_t i = 0; i < kEndingCount; ++i) sigaction(kEnding[i], &before[i], nullptr);
    armed = false;
}

// Called with signals held, so that none comes between the file and this.
void noteNamedTemp(const std::string& name) {
    std::memcpy(namedTemp, name.c_str(), name.size() + 1);
    haveNamedTemp = 1;
}

class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &was_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &was_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t was_;
};

// An export that replaces a file links its whole copy beside it as
// .NAME.PID.N and renames it over NAME; a SIGKILL between the two, which no
// handler sees, leaves that copy. The next export of NAME removes those of
// exporters no longer running.
void removeDeadCopies(const std::string& folder, const std::string& base) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const std::string prefix = "." + base + ".";
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(rest.substr(0, dot).c_str()));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

// Gives the unnamed file open as `fd` the name `path`, which must be free.
bool linkNamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

bool FdBuffer::drain() {
    const char* at = pbase();
    while (at < pptr()) {
        const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!error_) error_ = n < 0 ? errno : EIO;
            return false;
        }
        at += n;
    }
    setp(bytes_, bytes_ + sizeof bytes_);
    return true;
}

FdBuffer::int_type FdBuffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

ExportFile::~ExportFile() {
    if (fd_ >= 0) ::close(fd_);
    SignalsHeld held;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    haveNamedTemp = 0;
    restoreSignals();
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
            inPlace_ = true;
            fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            buffer_.attach(fd_);
            return fd_ >= 0 ? std::string() : failure(path, reason(errno));
        }
        // A link to a file replaces the file, and the link stays.
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) path_ = resolved;
        existed_ = true;
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }
    std::string refused = openUnnamed();
    if (fd_ < 0 && refused.empty()) refused = openNamed();
    buffer_.attach(fd_);
    return refused;
}

// "" with fd_ open, or with fd_ -1 where the file system has no unnamed
// files; else the message.
std::string ExportFile::openUnnamed() {
    fd_ = ::open(folderOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ >= 0 || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {};
    return failure(path_, reason(errno));
}

std::string ExportFile::openNamed() {
    const std::string base = path_.substr(path_.find_last_of('/') + 1);
    std::string name = folderOf(path_) + "/." + base + ".XXXXXX";
    if (name.size() >= sizeof namedTemp) return failure(path_, "the name is too long");
    removeOnSignals();
    SignalsHeld held;                          // so that no signal comes between the file and its removal
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);  // 0600, whatever the umask
    if (fd_ < 0) return failure(path_, reason(errno));
    temp_ = name;
    noteNamedTemp(name);
    return {};
}

std::string ExportFile::commit() {
    out_.flush();
    if (!out_ || !buffer_.drain()) return failure(path_, buffer_.error() ? reason(buffer_.error()) : "write failed");
    if (inPlace_) return ::close(std::exchange(fd_, -1)) == 0 ? std::string() : failure(path_, reason(errno));
    if (::fsync(fd_) != 0) return failure(path_, reason(errno));
    // The file replaced keeps its mode and, where we may, its owner.
    if (::fchmod(fd_, existed_ ? mode_ : 0600) != 0) return failure(path_, reason(errno));
    // Only root may hand a file to another owner: otherwise it stays ours.
    if (existed_) [[maybe_unused]]
        int handedOver = ::fchown(fd_, owner_, group_);
    std::string refused = linkUnder();
    if (!refused.empty()) return refused;
    syncFolder(folderOf(path_));  // the name itself; the file is whole either way
    return {};
}

// Gives the whole export the path's name, replacing any file there.
std::string ExportFile::linkUnder() {
    if (temp_.empty()) {
        if (!existed_ && linkNamed(fd_, path_)) return {};
        if (errno != EEXIST && !existed_) return failure(path_, reason(errno));
        // A file to replace: a whole export is linked beside it, then renamed over it.
        removeOnSignals();
        const std::string base = path_.substr(path_.find_last_of('/') + 1);
        removeDeadCopies(folderOf(path_), base);
        for (int attempt = 0; temp_.empty() && attempt < 100; ++attempt) {
            std::string name =
                folderOf(path_) + "/." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
            if (name.size() >= sizeof namedTemp) return failure(path_, "the name is too long");
            SignalsHeld held;
            if (linkNamed(fd_, name)) {
                temp_ = name;
                noteNamedTemp(name);
            } else if (errno != EEXIST) {
                return failure(path_, reason(errno));
            }
        }
        if (temp_.empty()) return failure(path_, "no free name beside it");
    }
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return failure(path_, reason(errno));
    SignalsHeld held;
    temp_.clear();
    haveNamedTemp = 0;
    return {};
}

}  // namespace kelvad_reg
