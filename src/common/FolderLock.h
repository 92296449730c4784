#pragma once
// One program per installation folder: an advisory lock (flock) on a file in the folder, held
// for the life of the object. The system drops it when the process ends, however it ends, so no
// stale lock is left behind. The holder's process id is written in the file for the message of
// a second start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// The lock file's name in the installation folder.
inline constexpr std::string_view kFolderLockName = ".gablefern.lock";

// Why the lock was not taken.
struct FolderLockRefusal {
    bool inUse = false;  // another process holds it; otherwise the lock file could not be opened or locked
    std::string holder;  // the holder's process id, when it has written it
    std::string text;    // the reason, naming the folder (and the holder when known)
    // In use, and no holder named: the lock file is not a regular file (a FIFO, a device), which
    // holds no process id.
    bool notRegularFile = false;
};

class FolderLock {
public:
    // Takes the lock of `folder`; nullopt with the reason in `refusal` when another process
    // holds it or the lock file cannot be opened. A refused attempt writes nothing.
    static std::optional<FolderLock> Take(const std::filesystem::path& folder, FolderLockRefusal& refusal);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace gf
