#pragma once
// A folder kept open while files in it are made or looked at by names relative to it.
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace gf {

// Opened only as a place (O_PATH): the *at calls work relative to it, and like a path it needs
// no more than search permission. -1 in `fd` when the folder cannot be opened.
struct OpenFolder {
    explicit OpenFolder(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd;
};

}  // namespace gf
