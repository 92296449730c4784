#include "common/FileStamp.h"

#include <cerrno>
#include <ctime>

namespace gf {

namespace {

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

}  // namespace

FileStamp StampOf(const struct stat& st) {
    return {true,
            static_cast<long long>(st.st_size),
            Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim),
            static_cast<unsigned long long>(st.st_ino),
            static_cast<unsigned long long>(st.st_dev)};
}

std::optional<FileStamp> SettledFileStamp(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileStamp{};
        return std::nullopt;
    }
    const FileStamp stamp = StampOf(st);
    // File times come from the coarse clock: a modification time not before its present
    // reading may be given again to the next write.
    timespec now;
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || stamp.modified >= Nanoseconds(now)) return std::nullopt;
    return stamp;
}

}  // namespace gf
