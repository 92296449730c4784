/*
 * Reads and writes fixed-length records in two ways: RecordFile works on an open descriptor
 * through a write buffer, while RecordFileImage holds the whole file in memory until Save.
 * RecordFile::Write collects adjacent records in pending_ and Flush puts them on disk; Read
 * flushes first and Count adds the buffer's extent, so a job sees its own writes at once. The
 * first write error stays in error_ for Finish, the first read error in readError_ until the job
 * asks for it. The image keeps the file's real length in size_ and its records in count_, because
 * bytes_ may be longer than either.
 */
#include "common/RecordFile.h"

#include "common/FileIo.h"
#include "common/Layout.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gf {

namespace {

// Gathered writes are put on disk from this size on.
constexpr std::size_t kGatherLimit = std::size_t(1) << 20;

}  // namespace

RecordFile::RecordFile(std::filesystem::path path, std::size_t recordLength)
    : path_(std::move(path)), length_(recordLength) {
    if (recordLength == 0) throw std::invalid_argument("record length 0 for " + path_.string());
}

RecordFile::~RecordFile() {
    // A job finishes what it wrote (Finish); only one left by an exception, whose failure is the
    // one reported, leaves a written file to be closed here without a word.
    assert(!writable_ || std::uncaught_exceptions() > 0);
    // With assertions compiled out, this still writes the gathered records, but an error in doing
    // so is lost.
    Release();
}

RecordFile::RecordFile(RecordFile&& o) noexcept
    : path_(std::move(o.path_)),
      length_(o.length_),
      fd_(o.fd_),
      writable_(o.writable_),
      error_(o.error_),
      readError_(o.readError_),
      gather_(o.gather_),
      pending_(std::move(o.pending_)),
      pendingAt_(o.pendingAt_) {
    // The source gives up the descriptor, the writable mark and the gathered bytes; otherwise its
    // destructor would close a descriptor now owned here, or fail the assertion.
    o.fd_ = -1;
    o.writable_ = false;
    o.pending_.clear();
}

// The buffer is emptied even when the write fails: the records in it are dropped, not tried again,
// and the kept error is what lets Finish report the loss later.
bool RecordFile::Flush() {
    if (pending_.empty()) return true;
    const int error = fd_ >= 0 ? WriteAt(fd_, pending_, pendingAt_) : EBADF;
    pending_.clear();
    if (error != 0 && error_ == 0) error_ = error;
    return error == 0;
}

std::string RecordFile::Failure(const std::string& what) const { return FileFailure(path_, what, error_); }

void RecordFile::Release() {
    Flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writable_ = false;
}

void RecordFile::Finish() {
    if (fd_ < 0) return;
    const bool wrote = writable_;
    Flush();
    const int closed = wrote ? CloseFile(fd_) : (::close(fd_), 0);
    if (error_ == 0) error_ = closed;
    fd_ = -1;
    writable_ = false;
    // The text is built before error_ is cleared, since Failure reads it. Clearing it lets the
    // object be opened and written again.
    const std::string failure = error_ != 0 ? Failure(" に書き込めません") : std::string();
    error_ = 0;
    if (wrote && !failure.empty()) throw std::runtime_error(failure);
}

std::size_t RecordFile::CountFor(std::uintmax_t bytes, std::size_t L) {
    // With L = 100, 250 bytes are a tie and q = 2 is even, so 2 records; 350 bytes tie at the odd
    // 3 and give 4; 251 bytes are past the half and give 3.
    std::uintmax_t q = bytes / L, r = bytes % L;
    if (2 * r > L || (2 * r == L && (q % 2) == 1)) ++q;
    return static_cast<std::size_t>(q);
}

bool RecordFile::OpenForRead() {
    if (fd_ >= 0) return true;
    struct stat st;
    fd_ = OpenFileToRead(path_, st);
    if (fd_ < 0) KeepReadFailure(errno);
    return fd_ >= 0;
}

// Nothing here resets readError_, so one failure stays with the object through later successful
// reads and through Finish.
void RecordFile::KeepReadFailure(int error) {
    if (error != 0 && error != ENOENT && readError_ == 0) readError_ = error;
}

std::string RecordFile::ReadFailure() const { return readError_ != 0 ? CannotRead(path_, readError_) : std::string(); }

void RecordFile::ReportReadFailure(ProblemReport& problems) const {
    if (readError_ != 0) problems.Add(ReadFailure());
}

void RecordFile::OpenForWrite() {
    if (fd_ >= 0 && writable_) return;
    Release();  // opened to read: nothing written
    fd_ = OpenFileToWrite(path_, O_RDWR);
    writable_ = true;
}

std::size_t RecordFile::Count() {
    struct stat st;
    if (fd_ >= 0) {
        if (::fstat(fd_, &st) != 0) {
            KeepReadFailure(errno);
            return 0;
        }
        std::uintmax_t size = static_cast<std::uintmax_t>(st.st_size);
        // Gathered records extend the file as they will when written.
        if (!pending_.empty()) size = std::max<std::uintmax_t>(size, pendingAt_ + pending_.size());
        return CountFor(size, length_);
    }
    if (::stat(path_.c_str(), &st) != 0) {
        KeepReadFailure(errno);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        KeepReadFailure(S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile);
        return 0;
    }
    return CountFor(static_cast<std::uintmax_t>(st.st_size), length_);
}

std::string RecordFile::Read(std::size_t n) {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    std::string rec(length_, ' ');
    if (!OpenForRead()) return rec;
    // Gathered records must be on disk before pread can see them. A failure here does not stop the
    // read; it waits in error_ for Finish.
    Flush();
    // One positioned read; bytes not read stay blank.
    std::size_t got = 0;
    const off_t at = static_cast<off_t>((n - 1) * length_);
    // pread may deliver less than asked, so the loop goes on from `got`. A result of 0 is the end
    // of the file, which is no failure.
    while (got < length_) {
        const ssize_t r = ::pread(fd_, rec.data() + got, length_ - got, at + static_cast<off_t>(got));
        if (r > 0)
            got += static_cast<std::size_t>(r);
        else if (r < 0 && errno == EINTR)
            continue;
        else {
            if (r < 0) KeepReadFailure(errno);
            break;
        }
    }
    return rec;
}

void RecordFile::Write(std::size_t n, std::string_view record) {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    OpenForWrite();
    const std::uintmax_t at = static_cast<std::uintmax_t>(n - 1) * length_;
    // A record that does not follow the gathered ones sends them first.
    if (!pending_.empty() && at != pendingAt_ + pending_.size() && !Flush())
        throw std::runtime_error(Failure(" のレコード " + std::to_string(n) + " を書き込めません"));
    if (pending_.empty()) pendingAt_ = at;
    const std::string_view cut = record.substr(0, length_);
    pending_ += cut;
    pending_.append(length_ - cut.size(), ' ');
    // The message names record n, but the bytes that failed may belong to any record gathered
    // before it.
    if ((!gather_ || pending_.size() >= kGatherLimit) && !Flush())
        throw std::runtime_error(Failure(" のレコード " + std::to_string(n) + " を書き込めません"));
}

RecordFileImage::RecordFileImage(std::size_t recordLength) : length_(recordLength) {
    if (recordLength == 0) throw std::invalid_argument("record length 0");
}

RecordFileImage::RecordFileImage(const std::filesystem::path& path, std::size_t recordLength)
    : RecordFileImage(recordLength) {
    Load(path);
}

bool RecordFileImage::Load(const std::filesystem::path& path, int* error) {
    path_ = path;
    changed_ = false;
    const auto bytes = ReadFileInto(path, bytes_);
    const int failure = bytes ? 0 : bytes.Error().code;
    if (error) *error = failure;
    readError_ = failure == ENOENT ? 0 : failure;
    size_ = bytes ? bytes->size() : 0;
    std::error_code ec;
    // An unreadable file leaves size_ at 0 but is still counted by its length on disk: 300 bytes
    // at length 100 give three blank records. When the length fails too, ec forces the count to 0.
    const std::uintmax_t length = bytes ? size_ : std::filesystem::file_size(path, ec);
    count_ = ec ? 0 : RecordFile::CountFor(length, length_);
    const std::size_t whole = count_ * length_;
    if (bytes_.size() < whole) bytes_.resize(whole);
    if (size_ < whole) std::memset(bytes_.data() + size_, ' ', whole - size_);
    return static_cast<bool>(bytes);
}

std::string RecordFileImage::ReadFailure() const {
    return readError_ != 0 ? CannotRead(path_, readError_) : std::string();
}

void RecordFileImage::ReportReadFailure(ProblemReport& problems) const {
    if (readError_ != 0) problems.Add(ReadFailure());
}

// The old buffer is left as it is, since size_ and count_ decide what is read. Changed() is true
// at once, even with no record written.
void RecordFileImage::MakeEmpty(const std::filesystem::path& path) {
    path_ = path;
    readError_ = 0;
    size_ = count_ = 0;
    changed_ = true;
}

std::string RecordFileImage::Read(std::size_t n) const {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    // Bytes past the counted records are read as a record read reads them.
    const std::string_view held(bytes_.data(), std::max(size_, count_ * length_));
    std::string record(Slice(held, (n - 1) * length_, length_));
    record.resize(length_, ' ');
    return record;
}

std::string_view RecordFileImage::View(std::size_t n) const {
    if (n == 0 || n > count_) throw std::out_of_range("record " + std::to_string(n) + " of " + std::to_string(count_));
    return std::string_view(bytes_).substr((n - 1) * length_, length_);
}

// The span points into bytes_, so a later Record, Write or Load that grows the buffer makes it
// invalid.
std::span<char> RecordFileImage::Record(std::size_t n) {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    const std::size_t at = (n - 1) * length_, end = at + length_;
    if (size_ < end) {
        if (bytes_.size() < end) bytes_.resize(end);
        // For length 100 and a 120-byte file, Record(5) puts zero bytes at 120 to 399 and blanks
        // at 400 to 499; the length becomes 500 and the count 5.
        if (size_ < at) std::memset(bytes_.data() + size_, '\0', at - size_);
        const std::size_t from = std::max(size_, at);
        std::memset(bytes_.data() + from, ' ', end - from);
        size_ = end;
        count_ = n;
    }
    // Set when the record is handed out, whether or not the caller then alters it.
    changed_ = true;
    return {bytes_.data() + at, length_};
}

void RecordFileImage::Write(std::size_t n, std::string_view record) {
    const std::span<char> to = Record(n);
    const std::string_view cut = record.substr(0, length_);
    std::memcpy(to.data(), cut.data(), cut.size());
    std::memset(to.data() + cut.size(), ' ', length_ - cut.size());
}

// Bytes() stops at size_, so the blanks padding an unchanged short last record are not saved: a
// 270-byte file stays 270 bytes.
void RecordFileImage::Save() const { WriteFileBytes(path_, Bytes()); }

// The count includes gathered records, so repeated appends stay consecutive and are gathered too.
// A trailing part that rounds down is overwritten: at length 100 a 120-byte file counts 1, and the
// new record starts at byte 100.
std::size_t RecordFile::Append(std::string_view record) {
    std::size_t n = Count() + 1;
    // A file whose length could not be learnt is not written over from its first record.
    if (readError_ != 0) throw std::runtime_error(ReadFailure());
    Write(n, record);
    return n;
}

}  // namespace gf
