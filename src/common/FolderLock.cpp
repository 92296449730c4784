#include "common/FolderLock.h"

#include "common/FileIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
        refusal = {false, {}, "ロックファイル " + FileFailure(file, " を開けません", errno)};
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            refusal = {false, {}, "ロックファイル " + FileFailure(file, " をロックできません", error)};
            return std::nullopt;
        }
        refusal.inUse = true;
        refusal.holder = HolderPid(fd);
        struct stat st {};
        refusal.notRegularFile = refusal.holder.empty() && ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
        ::close(fd);
        refusal.text = "インストールフォルダ " + folder.string() + " は別のプログラム" +
                       (refusal.holder.empty() ? "" : "（プロセス " + refusal.holder + "）") + "が使用中です";
        if (refusal.notRegularFile)
            refusal.text += "。ロックファイル " + file.string() + " は" + (S_ISFIFO(st.st_mode) ? " FIFO である" : "通常のファイルではない") +
                            "ため、使用中のプロセスの番号が書かれていません。fuser または lsof でこのファイルを開いているプロセスを確かめられます";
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
