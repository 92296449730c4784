#pragma once
// Makes the writes of one file fail, as a failing or full disk would. The fault hook is told only
// the call, so the file is the one this process holds open to write (Linux's /proc/self/fd).
#include "common/FileIo.h"

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace gf::test {

// Whether a file whose path holds `part` is open to write in this process.
inline bool OpenToWrite(std::string_view part) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code unlinked;
        const std::string target = std::filesystem::read_symlink(fd.path(), unlinked).string();
        if (unlinked || target.find(part) == std::string::npos) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string key, value; info >> key >> value;)
            if (key == "flags:") {
                const int access = static_cast<int>(std::stol(value, nullptr, 8)) & O_ACCMODE;
                if (access == O_WRONLY || access == O_RDWR) return true;
                break;
            }
    }
    return false;
}

// From now on the calls named `call` ("write", "close") fail with `error` while a file whose path
// holds `part` is open to write; `part` "" fails every such call, as a full disk. With `once` only
// the first of them fails. `armed`, when given, tells whether the calls fail yet. Undone by
// SetFileFaultHook({}).
inline void FailWritesOf(std::string part, std::string call, int error, bool once,
                         std::function<bool()> armed = {}) {
    SetFileFaultHook([=, failed = false](std::string_view made) mutable {
        if (made != call || (once && failed) || (armed && !armed())) return 0;
        if (!part.empty() && !OpenToWrite(part)) return 0;
        failed = true;
        return error;
    });
}

}  // namespace gf::test
