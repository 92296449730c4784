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
    return std::move(Trace());
}

void Note(const char* path, bool read, bool write, bool truncate) {
    if (!tracing || !path) return;
    std::lock_guard lock(traceMutex);
    if (tracing) Trace().push_back({path, read, write, truncate});
}

}  // namespace gfbench

#ifndef GF_BENCH_NO_TRACE
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

void NoteFlags(const char* path, int flags) {
    if (!gfbench::tracing) return;
    const int access = flags & O_ACCMODE;
    gfbench::Note(path, access != O_WRONLY, access != O_RDONLY || (flags & O_TRUNC) != 0, (flags & O_TRUNC) != 0);
}

void NoteMode(const char* path, const char* mode) {
    if (!gfbench::tracing || !mode) return;
    const bool plus = std::strchr(mode, '+') != nullptr;
    const bool read = mode[0] == 'r' || plus;
    const bool write = mode[0] != 'r' || plus;
    gfbench::Note(path, read, write, mode[0] == 'w');
}

template <class F>
F Next(const char* name) {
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

}  // extern "C"
#endif
