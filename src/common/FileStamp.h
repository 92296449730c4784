#pragma once
// What tells one version of a file from the next without reading it: its size, its modification
// and change times to the nanosecond, its inode and device (a file replaced by a rename is
// another inode).
#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace gf {

struct FileStamp {
    bool exists = false;
    long long size = 0, modified = 0, changed = 0;
    unsigned long long inode = 0, device = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const struct stat& st);

// The stamp of the file at `path` (of a missing file, one that does not exist), when it can be
// trusted to change with the file's next rewrite: nullopt when the file cannot be looked at, or
// when it was changed within the present tick of the clock that file times are taken from (a
// rewrite of the same size in the same tick would leave the same stamp).
std::optional<FileStamp> SettledFileStamp(const std::filesystem::path& path);

}  // namespace gf
