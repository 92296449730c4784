#include "common/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gf {

namespace {

// The process id the holder wrote, or an empty text while it has not written it yet.
std::string HolderPid(int fd) {
    char text[24] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    return pid;
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, FolderLockRefusal& refusal) {
    const std::filesystem::path file = folder / kFolderLockName;
    // Opening an existing lock file changes nothing in it; only the holder writes.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        refusal = {false, {}, "cannot open the lock file " + file.string() + ": " + std::strerror(errno)};
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            refusal = {false, {}, "cannot lock " + file.string() + ": " + std::strerror(error)};
            return std::nullopt;
        }
        refusal.inUse = true;
        refusal.holder = HolderPid(fd);
        struct stat st {};
        refusal.notRegularFile = refusal.holder.empty() && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
        ::close(fd);
        refusal.text = "the installation folder " + folder.string() + " is in use by another program";
        if (!refusal.holder.empty())
            refusal.text += " (process " + refusal.holder + ")";
        if (refusal.notRegularFile)
            refusal.text += "; its lock file " + file.string() + " is " + (S_ISFIFO(st.st_mode) ? "a FIFO" : "not a regular file") +
                            ", which holds no process id: fuser or lsof on it names the processes that have it open";
        return std::nullopt;
    }
    // Without the note the lock still holds; a second start then names no process.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return FolderLock(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace gf
