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
