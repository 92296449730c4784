#pragma once
// Which files a stage of the road opens and flushes to disk: the benchmark's own open, openat,
// fopen, fsync and fdatasync stand in front of the C library's while a trace is on and note each
// path with its access. Used to find the files a stage reads and flushes, for its floor; off,
// they cost one flag test per call.
#include <string>
#include <vector>

namespace gfbench {

struct OpenedFile {
    std::string path;  // as passed (relative to the working folder when relative)
    bool read = false;   // opened with read access
    bool write = false;  // opened with write access, for appending or truncating
    bool truncate = false;
    bool flush = false;  // not an open: the file or folder was flushed to disk (path as the system names it)
};

// False in sanitizer builds, where the sanitizer runtime owns these functions.
bool FileTraceAvailable();
void StartFileTrace();
// Stops the trace and gives the opens in call order.
std::vector<OpenedFile> StopFileTrace();

}  // namespace gfbench
