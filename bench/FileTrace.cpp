/*
 * Each wrapped call passes its path and access through NoteFlags, NoteMode or NoteFlush into Note,
 * which appends to one process-wide list, and then goes on to the definition dlsym finds next. An
 * atomic flag turns noting on and off, and the mutex guards the list and each change of the flag.
 * StartFileTrace empties the list and StopFileTrace hands it over, so traces follow one another
 * and do not nest. The note comes before the real call, so an open that fails is listed too.
 */
#include "FileTrace.h"

#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define GF_BENCH_NO_TRACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GF_BENCH_NO_TRACE 1
#endif
#endif

namespace gfbench {

namespace {

std::atomic<bool> tracing{false};
std::mutex traceMutex;
// Built on first use, so the order of static initialization does not matter. Callers hold
// traceMutex while they use the reference.
std::vector<OpenedFile>& Trace() {
    static std::vector<OpenedFile> trace;
    return trace;
}

}  // namespace

#ifdef GF_BENCH_NO_TRACE
bool FileTraceAvailable() { return false; }
#else
bool FileTraceAvailable() { return true; }
#endif

void StartFileTrace() {
    std::lock_guard lock(traceMutex);
    Trace().clear();
    tracing = true;
}

std::vector<OpenedFile> StopFileTrace() {
    std::lock_guard lock(traceMutex);
    tracing = false;
    // Trace() gives a reference, so without the move the list would be copied. The next start
    // clears whatever the move leaves.
    return std::move(Trace());
}

void Note(const char* path, bool read, bool write, bool truncate, bool flush = false) {
    // This test without the lock keeps untraced calls off the mutex; the second one catches a stop
    // that came in between.
    if (!tracing || !path) return;
    std::lock_guard lock(traceMutex);
    if (tracing) Trace().push_back({path, read, write, truncate, flush});
}

}  // namespace gfbench

#ifndef GF_BENCH_NO_TRACE
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void NoteFlags(const char* path, int flags) {
    if (!gfbench::tracing) return;
    const int access = flags & O_ACCMODE;
    // The access mode is a value, not a set of bits, hence the comparisons. O_RDONLY | O_TRUNC
    // counts as read, write and truncate, since it empties the file.
    gfbench::Note(path, access != O_WRONLY, access != O_RDONLY || (flags & O_TRUNC) != 0, (flags & O_TRUNC) != 0);
}

void NoteMode(const char* path, const char* mode) {
    if (!gfbench::tracing || !mode) return;
    const bool plus = std::strchr(mode, '+') != nullptr;
    const bool read = mode[0] == 'r' || plus;
    // "r+" gives read and write, "a" write alone, "w+" read, write and truncate.
    const bool write = mode[0] != 'r' || plus;
    gfbench::Note(path, read, write, mode[0] == 'w');
}

void NoteFlush(int fd) {
    if (!gfbench::tracing) return;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink adds no terminator, so one byte is held back for it. When the link cannot be read
    // the flush goes unnoted but still takes place.
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = '\0';
    gfbench::Note(path, false, false, false, true);
}

template <class F>
F Next(const char* name) {
    // RTLD_NEXT skips the definition in this program; a plain lookup could find the wrapper again
    // and recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t ModeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    NoteFlags(path, flags);
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    NoteFlags(path, flags);
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    NoteFlags(path, flags);
    return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    NoteFlags(path, flags);
    return real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    static auto real = Next<FILE* (*)(const char*, const char*)>("fopen");
    NoteMode(path, mode);
    return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static auto real = Next<FILE* (*)(const char*, const char*)>("fopen64");
    NoteMode(path, mode);
    return real(path, mode);
}

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    NoteFlush(fd);
    return real(fd);
}

int fdatasync(int fd) {
    static auto real = Next<int (*)(int)>("fdatasync");
    NoteFlush(fd);
    return real(fd);
}

}  // extern "C"
#endif
