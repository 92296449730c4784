#pragma once
// Reading and writing whole files: the one place where the system opens its files to write,
// writes, cuts, flushes, renames and closes them. A failure is told in one of three ways:
// - a read gives a ReadResult, its value or the ReadError saying why there is none (the file
//   and the system's error number: ENOENT for a missing file), which the caller must look at
//   to reach the value;
// - a writer throws std::runtime_error naming the file and the system's reason (a
//   std::system_error where the system gave one, its what() as FileFailure words it:
//   "<file> に書き込めません: <reason>…");
// - a call on an open file (and a rename) gives the system's error number, 0 when it did not
//   fail; OpenFileToRead, like the system's open, gives -1 and errno.
// Every writer follows one rule: a file is written over its old bytes in place and cut to its
// new length; only a regular file is written (a link at the name is not followed, a pipe not
// waited on).
#include "common/Problems.h"

#include <cerrno>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/uio.h>

namespace gf {

// The error a read gives for a name that is neither a regular file nor a folder.
inline constexpr int kNotARegularFile = -1;

// Why a read gave nothing: the file and the system's error number (ENOENT when it is missing,
// EISDIR for a folder, kNotARegularFile for anything else that is not a regular file, EIO, ...).
struct ReadError {
    std::filesystem::path file;
    int code = 0;

    bool Missing() const { return code == ENOENT; }
    // CannotRead's words: "<file> を読み込めません: <reason>…".
    std::string Message() const;
    // Throws the failure as a std::system_error (a std::runtime_error) whose what() is Message().
    [[noreturn]] void Throw() const;
};

// What a read gives: its value, or the ReadError saying why there is none. The value is reached
// only through a call that sees a failure: `*` and `->` throw it, OrEmptyWhenMissing takes a
// missing file for an empty one and throws (or reports) any other failure, and a caller that
// tells the cases apart itself tests the result and reads Error().
template <class T>
class [[nodiscard]] ReadResult {
public:
    ReadResult(T value) : value_(std::move(value)) {}
    ReadResult(ReadError error) : error_(std::move(error)) {}

    // The read gave its value.
    explicit operator bool() const { return value_.has_value(); }
    // It failed other than for a missing file.
    bool Unreadable() const { return !value_ && !error_.Missing(); }
    // Why it failed (code 0 when it did not).
    const ReadError& Error() const { return error_; }

    // The value; a failed read throws its error (ReadError::Throw). Of a result about to go the
    // value is moved out, so that it outlives the result (`for (x : *ReadItemFile(...))`).
    const T& operator*() const& { return Checked(); }
    T& operator*() & { return Checked(); }
    T operator*() && { return std::move(Checked()); }
    const T* operator->() const { return &Checked(); }
    T* operator->() { return &Checked(); }

    // The value, or an empty one (T{}) when the file is missing; any other failure throws.
    T OrEmptyWhenMissing() && {
        if (!value_ && error_.Missing()) return T{};
        return std::move(Checked());
    }
    // The same, but another failure is added to `problems` (its Message()) and gives T{} too.
    T OrEmptyWhenMissing(ProblemReport& problems) && {
        if (Unreadable()) problems.Add(error_.Message());
        return value_ ? std::move(*value_) : T{};
    }

    // Equal to a value only when the read gave one equal to it.
    template <class U>
        requires(!std::same_as<U, ReadResult>) && requires(const T& t, const U& u) {
            { t == u } -> std::convertible_to<bool>;
        }
    friend bool operator==(const ReadResult& r, const U& value) {
        return r.value_ && *r.value_ == value;
    }

private:
    T& Checked() {
        if (!value_) error_.Throw();
        return *value_;
    }
    const T& Checked() const {
        if (!value_) error_.Throw();
        return *value_;
    }

    std::optional<T> value_;
    ReadError error_;
};

// A read that gives no value: it was done, or the ReadError saying why not.
template <>
class [[nodiscard]] ReadResult<void> {
public:
    ReadResult() = default;
    ReadResult(ReadError error) : error_(std::move(error)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    bool Unreadable() const { return failed_ && !error_.Missing(); }
    const ReadError& Error() const { return error_; }

private:
    ReadError error_;
    bool failed_ = false;
};

// Whole file. Only a regular file is read (a link to one is followed): a folder gives EISDIR,
// anything else (a FIFO, a device, a socket), which could keep a read waiting or never end,
// kNotARegularFile. The open does not wait (O_NONBLOCK).
ReadResult<std::string> ReadFileBytes(const std::filesystem::path& path);
// The same bytes read into `buffer`, which only grows: a buffer kept for many files is neither
// allocated nor zero-filled again for each. The view is of `buffer`'s first bytes.
ReadResult<std::string_view> ReadFileInto(const std::filesystem::path& path, std::string& buffer);
// Opens a regular file to read as ReadFileInto does, `st` then describing it; -1 when it cannot,
// errno then telling why (EISDIR for a folder, kNotARegularFile for anything else not a file).
int OpenFileToRead(const std::filesystem::path& path, struct stat& st);
// The reason for a failure with `error`: the system's words (strerror), or ours for
// kNotARegularFile.
std::string ReasonFor(int error);
// "<file><failed>: <reason>", `failed` in the program's words (" に書き込めません"), then what to
// do where it is known: free space on a full disk, move away what is not a file, give rights.
std::string FileFailure(const std::filesystem::path& path, std::string_view failed, int error);
// FileFailure of a read ("<file> を読み込めません: <reason>…").
std::string CannotRead(const std::filesystem::path& path, int error);

// Writes a file over its old bytes: it is left holding exactly the parts, one after another
// (made when missing), written from where they lie.
void WriteFileParts(const std::filesystem::path& path, std::span<const std::string_view> parts);
// The same of one part.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// Appends bytes at the file's end (made when missing).
void AppendFileBytes(const std::filesystem::path& path, std::string_view bytes);
// Cuts the file to `length` bytes.
void CutFile(const std::filesystem::path& path, std::uintmax_t length);
// Cuts `end` off the file when the file ends with it; true when it did. A missing file is left
// missing (false).
bool CutFileEnd(const std::filesystem::path& path, std::string_view end);
// Flushes a file's or a folder's content to disk (fsync).
void FlushToDisk(const std::filesystem::path& path);
// Renames a file over `to`; 0, or the system's error number.
int RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// For writers that keep a file open (record files): opens a regular file for writing under the
// rule above, `access` O_WRONLY or O_RDWR (O_APPEND may be added); made when missing.
int OpenFileToWrite(const std::filesystem::path& path, int access);
// Writes every piece (none of them empty) at the open file's position, in as few calls as it
// takes (a piece written in part goes on from where it stopped); 0, or the system's error number.
int WritePieces(int fd, std::span<const iovec> pieces);
// Writes the bytes at the file position `at`; 0, or the system's error number.
int WriteAt(int fd, std::string_view bytes, std::uintmax_t at);
// Closes a file opened for writing; 0, or the system's error number (a full disk may show only
// here).
int CloseFile(int fd);

// Tests only: called before every call of this file that opens a file, reads, writes, cuts,
// flushes, renames or closes, with the call's name ("open-to-read", "read", "open" (to write),
// "write", "cut", "flush", "rename", "close") and the file where the call is given its name (an
// empty path for a write or close of an open file). A hook that returns an error number (EIO,
// ENOSPC) makes that call fail with it, as the system would.
void SetFileFaultHook(std::function<int(std::string_view call, const std::filesystem::path& file)> hook);
// A hook of the calls that write (every one but "open-to-read" and "read"), by their names.
void SetFileFaultHook(std::function<int(std::string_view call)> hook);
// No hook.
void SetFileFaultHook(std::nullptr_t);

}  // namespace gf

namespace gf {

// A file written whole or not at all, in bounded pieces: the bytes gather in a buffer of a fixed
// size and go from it to a temporary file beside the file (its name followed by ".part", made
// at the first piece), which Commit puts in the file's place with one rename. A reader meets the
// old file or the whole new one, never a part. The first failure is kept and what follows it is
// dropped; Commit then throws it under the writers' rule above (a write or close: "<file> に
// 書き込めません: <reason>…"; the rename: "<temporary> を置き換えられません: <reason>…"), and the old
// file stays. The temporary is not flushed to disk. Destroyed without a commit that succeeded, the
// writer removes its temporary.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path path, std::size_t bufferSize = 64 * 1024);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(std::string_view bytes);
    // Writes what is gathered, closes the temporary and renames it over the file (an empty file
    // when nothing was written).
    void Commit();
    const std::filesystem::path& Path() const { return path_; }

private:
    // Opens the temporary at the first piece; false once a failure is kept.
    bool OpenTemporary();
    void Put(std::string_view bytes);
    // Keeps the first failure: the file, what failed in the program's words, the system's error.
    void Fail(const std::filesystem::path& path, std::string_view failed, int error);

    std::filesystem::path path_, temporary_;
    std::string buffer_;
    std::size_t bufferSize_;
    int fd_ = -1;
    std::uintmax_t written_ = 0, oldSize_ = 0;
    std::string failed_;
    int failedError_ = 0;
    bool opened_ = false, committed_ = false;
};

// A file's lines read in bounded pieces: a buffer of a fixed size is filled from the file in
// turn and a line that crosses a piece's end is carried into the next (the buffer grows only for
// a line longer than it). A line ends at LF, which it does not hold; bytes after the last LF are
// a last line. A line's view lasts until the next call.
class FileLines {
public:
    explicit FileLines(std::size_t pieceSize = 64 * 1024);
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    // Opens a file for reading (closing one open before); the failure when it cannot be opened.
    ReadResult<void> Open(const std::filesystem::path& path);
    // The next line; nullopt at the end of the file, or when a read failed (Status() tells).
    std::optional<std::string_view> Next();
    // The failure of the open or of a read, once there was one; else done.
    ReadResult<void> Status() const;

private:
    bool Fill();

    std::filesystem::path path_;
    std::string buffer_;
    std::size_t pieceSize_, begin_ = 0, end_ = 0;
    int fd_ = -1, error_ = 0;
    bool atEnd_ = false;
};

}  // namespace gf

namespace gf {

// Copies a file whole or not at all, in bounded pieces through a ReplacingFile (so `to` is the
// old file or the whole copy). The failure when `from` cannot be opened or read; the old `to`
// then stays. A copy that cannot be written throws as ReplacingFile's Commit does.
ReadResult<void> CopyFileInPieces(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace gf
