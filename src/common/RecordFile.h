#pragma once
// Fixed-length record files: records numbered from 1, count = length / record length
// (rounded half to even). A missing file reads as empty; reading never creates a file.
// Records are read and written by position; a run of writes to consecutive records is gathered
// and written in large pieces (before any read, count or other write, and at the close).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

class RecordFile {
public:
    RecordFile(std::filesystem::path path, std::size_t recordLength);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t RecordLength() const { return length_; }

    // Number of records: file length / record length, halves rounded to even; 0 when missing.
    std::size_t Count();
    // Record n (from 1). A partial record is padded with blanks; a record past the end is all
    // blanks. Throws std::invalid_argument for n = 0.
    std::string Read(std::size_t n);
    // Writes record n (from 1), cut or padded with blanks to the record length. Creates the
    // file when missing. Throws std::runtime_error naming the file on an I/O failure.
    void Write(std::size_t n, std::string_view record);
    // Writes at Count() + 1 and returns that number.
    std::size_t Append(std::string_view record);
    // Closes the file now (it is also closed by the destructor).
    void Close();
    // Closes the file, and throws std::runtime_error naming it when what was written could not
    // all be put on disk (a full disk may show only here).
    void Finish();

    // Count for a file of the given byte length.
    static std::size_t CountFor(std::uintmax_t bytes, std::size_t recordLength);

private:
    bool OpenForRead();
    void OpenForWrite();
    // Writes the gathered records; false (and the file marked failed) when they cannot be.
    bool Flush();

    std::filesystem::path path_;
    std::size_t length_;
    int fd_ = -1;
    bool writable_ = false;
    bool failed_ = false;         // gathered records that could not be written
    std::string pending_;         // consecutive records not written yet
    std::uintmax_t pendingAt_ = 0;  // the file position of pending_
};

// A record file read whole, for a job that reads many of its records: the records are those
// RecordFile::Read gives (count = length / record length, halves to even; a short last record
// padded with blanks; a file that cannot be read, blanks), without a read per record.
class RecordFileSnapshot {
public:
    RecordFileSnapshot(const std::filesystem::path& path, std::size_t recordLength);

    std::size_t Count() const { return count_; }
    std::size_t RecordLength() const { return length_; }
    // Record n (from 1): the bytes there, padded with blanks (past the end all blanks). Throws
    // std::invalid_argument for n = 0.
    std::string Read(std::size_t n) const;
    // Record n (1..Count()) as a view into the snapshot.
    std::string_view View(std::size_t n) const;

private:
    std::size_t length_;
    std::size_t count_ = 0;
    std::string bytes_;  // the file's bytes, padded with blanks to Count() whole records
};

}  // namespace gf
