#include "common/FileIo.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gf {

namespace fs = std::filesystem;

namespace {

using FaultHookCall = std::function<int(std::string_view, const fs::path&)>;

FaultHookCall& FaultHook() {
    static FaultHookCall hook;
    return hook;
}

// The error the test hook gives the call on `file` (errno set to it), else 0.
int Fault(std::string_view call, const fs::path& file = {}) {
    const int error = FaultHook() ? FaultHook()(call, file) : 0;
    if (error != 0) errno = error;
    return error;
}

// A failure of the system's with the program's own words: code() the system's error, what()
// FileFailure's text (the reason last, then what to do).
class FileError : public std::system_error {
public:
    FileError(int error, std::string text) : std::system_error(error, std::generic_category()), text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

[[noreturn]] void Throw(const fs::path& path, std::string_view failed, int error) {
    throw FileError(error, FileFailure(path, failed, error));
}

constexpr std::string_view kCannotOpenToWrite = " を書き込み用に開けません";
constexpr std::string_view kCannotWrite = " に書き込めません";
constexpr std::string_view kCannotShorten = " を切り詰められません";

// Opens a regular file to write (made when missing, if `create`); -1 for a missing file not made.
// A file already there is opened without asking to create it, which spares the folder's lock.
int Open(const fs::path& path, int access, struct stat& st, bool create) {
    // A file-size limit gives an error (EFBIG) rather than the signal that would end the program.
    static const bool sizeLimitIsAnError = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeLimitIsAnError;
    const int flags = access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    if (Fault("open", path) == 0) {
        fd = ::open(path.c_str(), flags);
        if (fd < 0 && errno == ENOENT && create) fd = ::open(path.c_str(), flags | O_CREAT, 0666);
    }
    const int error = fd < 0 ? errno : 0;
    if (fd < 0) {
        if (error == ENOENT && !create) return -1;
        // ELOOP: a link at the name; ENXIO: a pipe no program reads.
        if (error == ELOOP || error == ENXIO)
            throw std::runtime_error(FileFailure(path, kCannotOpenToWrite, kNotARegularFile));
        Throw(path, kCannotOpenToWrite, error);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(FileFailure(path, kCannotOpenToWrite, kNotARegularFile));
    }
    return fd;
}

// Cuts the open file `path` to `length`; 0, or the system's error number.
int Cut(const fs::path& path, int fd, std::uintmax_t length) {
    if (Fault("cut", path) != 0) return errno;
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

// Writes the pieces, then (when the file was longer) cuts it to their length, and closes it.
void WriteOpenFile(const fs::path& path, int fd, std::span<const iovec> pieces, std::uintmax_t cutTo) {
    int error = WritePieces(fd, pieces);
    if (error == 0 && cutTo != UINTMAX_MAX) error = Cut(path, fd, cutTo);
    const int closed = CloseFile(fd);
    if (error == 0) error = closed;
    if (error != 0) Throw(path, kCannotWrite, error);
}

}  // namespace

void SetFileFaultHook(std::function<int(std::string_view call, const fs::path& file)> hook) {
    FaultHook() = std::move(hook);
}

void SetFileFaultHook(std::function<int(std::string_view call)> hook) {
    if (!hook) {
        FaultHook() = nullptr;
        return;
    }
    FaultHook() = [hook = std::move(hook)](std::string_view call, const fs::path&) {
        return call == "read" || call == "open-to-read" ? 0 : hook(call);
    };
}

void SetFileFaultHook(std::nullptr_t) { FaultHook() = nullptr; }

std::string ReadError::Message() const { return CannotRead(file, code); }

void ReadError::Throw() const { throw FileError(code, Message()); }

// Opened without waiting (a FIFO would wait for a writer), then refused unless a regular file: a
// FIFO or a device could keep a read waiting or never let it end.
int OpenFileToRead(const fs::path& path, struct stat& st) {
    if (Fault("open-to-read", path) != 0) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    const bool looked = ::fstat(fd, &st) == 0;
    if (looked && S_ISREG(st.st_mode)) return fd;
    const int cause = !looked ? errno : S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile;
    ::close(fd);
    errno = cause;
    return -1;
}

ReadResult<std::string_view> ReadFileInto(const fs::path& path, std::string& buffer) {
    struct stat st;
    const int fd = OpenFileToRead(path, st);
    if (fd < 0) return ReadError{path, errno};
    // Sized by the file, read in as few calls as it takes; a file that grows meanwhile is read on.
    std::size_t want = 65536, size = 0;
    if (st.st_size > 0) {
        size = static_cast<std::size_t>(st.st_size);
        want = size + 1;
    }
    if (buffer.size() < want) buffer.resize(want);
    std::size_t got = 0;
    for (;;) {
        if (got == buffer.size()) buffer.resize(buffer.size() * 2);
        const std::size_t asked = buffer.size() - got;
        const ssize_t n = Fault("read", path) != 0 ? -1 : ::read(fd, buffer.data() + got, asked);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            // A read of a file that stops short of what was asked has met its end: when that
            // is the size the file had, no further read is needed to see it.
            if (size > 0 && got == size && static_cast<std::size_t>(n) < asked) break;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int cause = errno;
            ::close(fd);
            return ReadError{path, cause};
        }
    }
    ::close(fd);
    return std::string_view(buffer.data(), got);
}

ReadResult<std::string> ReadFileBytes(const fs::path& path) {
    std::string out;
    const auto bytes = ReadFileInto(path, out);
    if (!bytes) return bytes.Error();
    out.resize(bytes->size());
    return out;
}

std::string ReasonFor(int error) {
    if (error == kNotARegularFile) return "通常のファイルではありません";
    return std::error_code(error, std::generic_category()).message();
}

std::string FileFailure(const fs::path& path, std::string_view failed, int error) {
    std::string text = path.string();
    text += failed;
    text += ": ";
    text += ReasonFor(error);
    switch (error) {
        case ENOSPC:
        case EDQUOT: text += "（このファイルのあるディスクの空きを増やしてから、やり直してください）"; break;
        case EISDIR:
        case kNotARegularFile: text += "（この名前にあるものを別の場所に移してから、やり直してください）"; break;
        case EACCES:
        case EPERM: text += "（このファイルとそのフォルダの権限を確かめてください）"; break;
        default: break;
    }
    return text;
}

std::string CannotRead(const fs::path& path, int error) { return FileFailure(path, " を読み込めません", error); }

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
    WriteFileParts(path, std::span<const std::string_view>(&bytes, 1));
}

// Over the old bytes in place, then cut to the new length: emptying the file first would make
// some file systems (ext4) flush it at its close and wait for its earlier writes when it is
// emptied again, and deleting it would free its blocks, costs every rewritten file of a run
// would pay.
void WriteFileParts(const fs::path& path, std::span<const std::string_view> parts) {
    struct stat st;
    const int fd = Open(path, O_WRONLY, st, true);
    // Parts that lie one after another in memory go as one piece.
    std::vector<iovec> pieces;
    std::size_t total = 0;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        total += part.size();
        if (!pieces.empty() && static_cast<const char*>(pieces.back().iov_base) + pieces.back().iov_len == part.data())
            pieces.back().iov_len += part.size();
        else
            pieces.push_back({const_cast<char*>(part.data()), part.size()});
    }
    WriteOpenFile(path, fd, pieces, static_cast<std::uintmax_t>(st.st_size) > total ? total : UINTMAX_MAX);
}

void AppendFileBytes(const fs::path& path, std::string_view bytes) {
    struct stat st;
    const int fd = Open(path, O_WRONLY | O_APPEND, st, true);
    const iovec piece{const_cast<char*>(bytes.data()), bytes.size()};
    WriteOpenFile(path, fd, {&piece, bytes.empty() ? 0u : 1u}, UINTMAX_MAX);
}

void CutFile(const fs::path& path, std::uintmax_t length) {
    struct stat st;
    const int fd = Open(path, O_WRONLY, st, false);
    int error = fd < 0 ? ENOENT : Cut(path, fd, length);
    if (fd >= 0) {
        const int closed = CloseFile(fd);
        if (error == 0) error = closed;
    }
    if (error != 0) Throw(path, kCannotShorten, error);
}

bool CutFileEnd(const fs::path& path, std::string_view end) {
    struct stat st;
    const int fd = Open(path, O_RDWR, st, false);
    if (fd < 0) return false;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    std::string tail(end.size(), '\0');
    std::size_t got = 0;
    while (size >= end.size() && got < tail.size()) {
        const ssize_t n = Fault("read", path) != 0
                              ? -1
                              : ::pread(fd, tail.data() + got, tail.size() - got, static_cast<off_t>(size - end.size() + got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            Throw(path, " を読み込めません", error);
        }
    }
    const bool cut = size >= end.size() && tail == end;
    int error = cut ? Cut(path, fd, size - end.size()) : 0;
    const int closed = CloseFile(fd);
    if (error == 0) error = closed;
    if (error != 0) Throw(path, kCannotShorten, error);
    return cut;
}

void FlushToDisk(const fs::path& path) {
    // Not waiting on a pipe put at the name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    const bool ok = fd >= 0 && Fault("flush", path) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) Throw(path, " をディスクに書き出せません", error);
}

int RenameFile(const fs::path& from, const fs::path& to) {
    if (const int error = Fault("rename", from)) return error;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int OpenFileToWrite(const fs::path& path, int access) {
    struct stat st;
    return Open(path, access, st, true);
}

int WritePieces(int fd, std::span<const iovec> pieces) {
    std::size_t i = 0, done = 0;  // piece i, `done` of its bytes written
    std::array<iovec, IOV_MAX> batch;
    while (i < pieces.size()) {
        std::size_t count = 0;
        for (std::size_t k = i; k < pieces.size() && count < batch.size(); ++k) batch[count++] = pieces[k];
        batch[0].iov_base = static_cast<char*>(batch[0].iov_base) + done;
        batch[0].iov_len -= done;
        if (const int error = Fault("write")) return error;
        const ssize_t n = ::writev(fd, batch.data(), static_cast<int>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return EIO;
        if (n < 0) return errno;
        for (std::size_t left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t rest = pieces[i].iov_len - done;
            if (left < rest) {
                done += left;
                break;
            }
            left -= rest;
            ++i;
            done = 0;
        }
    }
    return 0;
}

int WriteAt(int fd, std::string_view bytes, std::uintmax_t at) {
    std::size_t put = 0;
    while (put < bytes.size()) {
        if (Fault("write") != 0) return errno;
        const ssize_t n = ::pwrite(fd, bytes.data() + put, bytes.size() - put, static_cast<off_t>(at + put));
        if (n > 0)
            put += static_cast<std::size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

int CloseFile(int fd) {
    const int injected = Fault("close");
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return injected != 0 ? injected : closed;
}

}  // namespace gf

namespace gf {

ReplacingFile::ReplacingFile(fs::path path, std::size_t bufferSize)
    : path_(std::move(path)), temporary_(path_.string() + ".part"), bufferSize_(bufferSize > 0 ? bufferSize : 1) {
    buffer_.reserve(bufferSize_);
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    if (opened_ && !committed_) fs::remove(temporary_, ec);
}

void ReplacingFile::Fail(const fs::path& path, std::string_view failed, int error) {
    if (!failed_.empty()) return;
    failed_ = FileFailure(path, failed, error);
    failedError_ = error;
}

bool ReplacingFile::OpenTemporary() {
    if (fd_ >= 0 || !failed_.empty()) return failed_.empty();
    struct stat st;
    try {
        fd_ = Open(temporary_, O_WRONLY, st, true);
    } catch (const std::system_error& e) {
        Fail(temporary_, kCannotOpenToWrite, e.code().value());
        return false;
    } catch (const std::runtime_error& e) {
        if (failed_.empty()) failed_ = e.what();
        return false;
    }
    opened_ = true;
    // A temporary left by a writer that was stopped is written over and cut at the commit.
    oldSize_ = static_cast<std::uintmax_t>(st.st_size);
    return true;
}

void ReplacingFile::Put(std::string_view bytes) {
    if (bytes.empty() || !OpenTemporary()) return;
    const iovec piece{const_cast<char*>(bytes.data()), bytes.size()};
    if (const int error = WritePieces(fd_, {&piece, 1})) Fail(path_, kCannotWrite, error);
    written_ += bytes.size();
}

void ReplacingFile::Write(std::string_view bytes) {
    if (!failed_.empty()) return;
    if (buffer_.size() + bytes.size() > bufferSize_) {
        Put(buffer_);
        buffer_.clear();
        // A piece as large as the buffer goes straight from where it lies.
        if (bytes.size() >= bufferSize_) {
            Put(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

void ReplacingFile::Commit() {
    if (committed_) return;
    Put(buffer_);
    buffer_.clear();
    if (OpenTemporary() && oldSize_ > written_)
        if (const int error = Cut(temporary_, fd_, written_)) Fail(path_, kCannotWrite, error);
    if (fd_ >= 0) {
        const int closed = CloseFile(fd_);
        fd_ = -1;
        if (closed != 0) Fail(path_, kCannotWrite, closed);
    }
    if (failed_.empty())
        if (const int error = RenameFile(temporary_, path_)) Fail(temporary_, " を置き換えられません", error);
    if (!failed_.empty()) {
        if (failedError_ != 0) throw FileError(failedError_, failed_);
        throw std::runtime_error(failed_);
    }
    committed_ = true;
}

FileLines::FileLines(std::size_t pieceSize) : pieceSize_(pieceSize > 0 ? pieceSize : 1) {}

FileLines::~FileLines() {
    if (fd_ >= 0) ::close(fd_);
}

ReadResult<void> FileLines::Open(const fs::path& path) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    begin_ = end_ = 0;
    struct stat st;
    fd_ = OpenFileToRead(path, st);
    error_ = fd_ < 0 ? errno : 0;
    atEnd_ = fd_ < 0;
    if (fd_ >= 0 && buffer_.size() < pieceSize_) buffer_.resize(pieceSize_);
    return Status();
}

ReadResult<void> FileLines::Status() const {
    if (error_ != 0) return ReadError{path_, error_};
    return {};
}

// Reads the next piece behind the bytes not yet given, which first move to the buffer's start;
// false at the end of the file or on a failure.
bool FileLines::Fill() {
    if (atEnd_) return false;
    if (begin_ > 0) {
        std::char_traits<char>::move(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    for (;;) {
        const ssize_t n = Fault("read", path_) != 0 ? -1 : ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        error_ = n < 0 ? errno : 0;
        atEnd_ = true;
        return false;
    }
}

std::optional<std::string_view> FileLines::Next() {
    std::size_t searched = 0;  // bytes after begin_ known to hold no LF
    for (;;) {
        const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
        if (const std::size_t lf = rest.find('\n', searched); lf != std::string_view::npos) {
            begin_ += lf + 1;
            return rest.substr(0, lf);
        }
        searched = end_ - begin_;
        if (!Fill()) break;
    }
    if (error_ != 0 || begin_ == end_) return std::nullopt;
    const std::string_view last(buffer_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return last;
}

}  // namespace gf

namespace gf {

ReadResult<void> CopyFileInPieces(const fs::path& from, const fs::path& to) {
    struct stat st;
    const int fd = OpenFileToRead(from, st);
    if (fd < 0) return ReadError{from, errno};
    constexpr std::size_t kPiece = 64 * 1024;
    ReplacingFile copy(to, kPiece);
    std::string piece(kPiece, '\0');
    for (;;) {
        const ssize_t n = Fault("read", from) != 0 ? -1 : ::read(fd, piece.data(), piece.size());
        if (n > 0) {
            copy.Write(std::string_view(piece.data(), static_cast<std::size_t>(n)));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return ReadError{from, error};
        }
    }
    ::close(fd);
    copy.Commit();
    return {};
}

}  // namespace gf
