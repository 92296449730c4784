#pragma once
// Reading and writing whole files: the one place where the system opens its files to write,
// writes, cuts, flushes, renames and closes them. A read that gives no bytes tells why (the
// system's error number: ENOENT for a missing file). Every writer follows one rule: a file is
// written over its old bytes in place and cut to its new length; only a regular file is written
// (a link at the name is not followed, a pipe not waited on); anything that cannot be opened,
// written, cut, flushed or closed throws std::runtime_error naming the file and the system's
// reason (a std::system_error where the system gave one, its what() as FileFailure words it:
// "<file> に書き込めません: <reason>…"); a rename that fails gives the system's error.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <sys/uio.h>

namespace gf {

// Whole file; nullopt when it cannot be read, `error` (when given) then holding the system's
// error number (ENOENT: missing); 0 after a read. Only a regular file is read (a link to one is
// followed): a folder gives EISDIR, anything else (a FIFO, a device, a socket), which could keep
// a read waiting or never end, kNotARegularFile. The open does not wait (O_NONBLOCK).
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, int* error = nullptr);
// The same bytes read into `buffer`, which only grows: a buffer kept for many files is neither
// allocated nor zero-filled again for each. The view is of `buffer`'s first bytes.
std::optional<std::string_view> ReadFileInto(const std::filesystem::path& path, std::string& buffer,
                                             int* error = nullptr);
// Opens a regular file to read as ReadFileInto does, `st` then describing it; -1 when it cannot,
// errno then telling why (EISDIR for a folder, kNotARegularFile for anything else not a file).
int OpenFileToRead(const std::filesystem::path& path, struct stat& st);
// The error a read gives for a name that is neither a regular file nor a folder.
inline constexpr int kNotARegularFile = -1;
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
// Renames a file over `to`; the system's error when it cannot.
std::error_code RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// For writers that keep a file open (record files): opens a regular file for writing under the
// rule above, `access` O_WRONLY or O_RDWR (O_APPEND may be added); made when missing.
int OpenFileToWrite(const std::filesystem::path& path, int access);
// Writes every piece (none of them empty) at the open file's position, in as few calls as it
// takes (a piece written in part goes on from where it stopped); false on a failure, errno then
// telling why.
bool WritePieces(int fd, std::span<const iovec> pieces);
// Writes the bytes at the file position `at`; 0, or the system's error number.
int WriteAt(int fd, std::string_view bytes, std::uintmax_t at);
// Closes a file opened for writing; 0, or the system's error number (a full disk may show only
// here).
int CloseFile(int fd);

// Tests only: called before every call above that opens a file to write, writes, cuts, flushes,
// renames or closes, with the call's name ("open", "write", "cut", "flush", "rename", "close"). A
// hook that returns an error number (ENOSPC) makes that call fail with it, as the system would.
void SetFileFaultHook(std::function<int(std::string_view call)> hook);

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

    // Opens a file for reading (closing one open before); false when it cannot be opened, with
    // the system's error number in `error` (when given).
    bool Open(const std::filesystem::path& path, int* error = nullptr);
    // The next line; nullopt at the end of the file, or when a read failed: Error() then holds
    // the system's error number (0 at the end).
    std::optional<std::string_view> Next();
    int Error() const { return error_; }

private:
    bool Fill();

    std::string buffer_;
    std::size_t pieceSize_, begin_ = 0, end_ = 0;
    int fd_ = -1, error_ = 0;
    bool atEnd_ = false;
};

}  // namespace gf

namespace gf {

// Copies a file whole or not at all, in bounded pieces through a ReplacingFile (so `to` is the
// old file or the whole copy). False, with the system's error number in `readError` (when
// given), when `from` cannot be opened or read; the old `to` then stays. A copy that cannot be
// written throws as ReplacingFile's Commit does.
bool CopyFileInPieces(const std::filesystem::path& from, const std::filesystem::path& to, int* readError = nullptr);

}  // namespace gf
