#include "common/RecordFile.h"

#include "common/ItemText.h"
#include "common/Layout.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace gf {

RecordFile::RecordFile(std::filesystem::path path, std::size_t recordLength)
    : path_(std::move(path)), length_(recordLength) {
    if (recordLength == 0) throw std::invalid_argument("record length 0 for " + path_.string());
}

RecordFile::~RecordFile() { Close(); }

RecordFile::RecordFile(RecordFile&& o) noexcept
    : path_(std::move(o.path_)), length_(o.length_), file_(o.file_), writable_(o.writable_) {
    o.file_ = nullptr;
}

void RecordFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    writable_ = false;
}

void RecordFile::Finish() {
    if (!file_) return;
    const bool wrote = writable_;
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    writable_ = false;
    if (wrote && !(flushed && closed)) throw std::runtime_error("cannot write " + path_.string());
}

std::size_t RecordFile::CountFor(std::uintmax_t bytes, std::size_t L) {
    std::uintmax_t q = bytes / L, r = bytes % L;
    if (2 * r > L || (2 * r == L && (q % 2) == 1)) ++q;
    return static_cast<std::size_t>(q);
}

bool RecordFile::OpenForRead() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "rb");
    return file_ != nullptr;
}

void RecordFile::OpenForWrite() {
    if (file_ && writable_) return;
    Close();
    file_ = std::fopen(path_.c_str(), "r+b");
    if (!file_) file_ = std::fopen(path_.c_str(), "w+b");
    if (!file_) throw std::runtime_error("cannot open " + path_.string() + " for writing");
    writable_ = true;
}

std::size_t RecordFile::Count() {
    if (file_) {
        std::fflush(file_);
        struct stat st;
        if (fstat(fileno(file_), &st) == 0) return CountFor(static_cast<std::uintmax_t>(st.st_size), length_);
        return 0;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    return ec ? 0 : CountFor(size, length_);
}

std::string RecordFile::Read(std::size_t n) {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    std::string rec(length_, ' ');
    if (!OpenForRead()) return rec;
    if (writable_) std::fflush(file_);
    // One positioned read, past the stream's buffer (writes are flushed above); bytes not read
    // stay blank.
    const int fd = fileno(file_);
    std::size_t got = 0;
    const off_t at = static_cast<off_t>((n - 1) * length_);
    while (got < length_) {
        const ssize_t r = ::pread(fd, rec.data() + got, length_ - got, at + static_cast<off_t>(got));
        if (r > 0)
            got += static_cast<std::size_t>(r);
        else if (r < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return rec;
}

void RecordFile::Write(std::size_t n, std::string_view record) {
    if (n == 0) throw std::invalid_argument("record number 0 in " + path_.string());
    OpenForWrite();
    std::string rec(record.substr(0, length_));
    rec.resize(length_, ' ');
    if (std::fseek(file_, static_cast<long>((n - 1) * length_), SEEK_SET) != 0 ||
        std::fwrite(rec.data(), 1, length_, file_) != length_)
        throw std::runtime_error("cannot write record " + std::to_string(n) + " of " + path_.string());
}

RecordFileSnapshot::RecordFileSnapshot(const std::filesystem::path& path, std::size_t recordLength)
    : length_(recordLength) {
    if (recordLength == 0) throw std::invalid_argument("record length 0 for " + path.string());
    if (auto bytes = ReadFileBytes(path)) {
        bytes_ = std::move(*bytes);
        count_ = RecordFile::CountFor(bytes_.size(), length_);
    } else {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        count_ = ec ? 0 : RecordFile::CountFor(size, length_);
    }
    if (bytes_.size() < count_ * length_) bytes_.resize(count_ * length_, ' ');
}

std::string RecordFileSnapshot::Read(std::size_t n) const {
    if (n == 0) throw std::invalid_argument("record number 0");
    // Bytes past the counted records are read as a record read reads them.
    std::string record(Slice(bytes_, (n - 1) * length_, length_));
    record.resize(length_, ' ');
    return record;
}

std::string_view RecordFileSnapshot::View(std::size_t n) const {
    if (n == 0 || n > count_) throw std::out_of_range("record " + std::to_string(n) + " of " + std::to_string(count_));
    return std::string_view(bytes_).substr((n - 1) * length_, length_);
}

std::size_t RecordFile::Append(std::string_view record) {
    std::size_t n = Count() + 1;
    Write(n, record);
    return n;
}

}  // namespace gf
