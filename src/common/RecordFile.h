#pragma once
// Fixed-length record files: records numbered from 1, count = length / record length
// (rounded half to even). A missing file reads as empty; reading never creates a file. A read
// that fails otherwise (a folder or a FIFO at the name, an I/O error) gives blanks as well, and
// the file keeps the first such failure for its job to report (ReadFailure).
// Records are read and written by position; a run of writes to consecutive records is gathered
// and written in large pieces (before any read, count or other write, and at the close).
// A file written to is closed by Finish, which reports a write that failed; the destructor
// closes it only for a job left by an exception, whose own failure is the one reported.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/Problems.h"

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
    // file when missing; only a regular file is written (OpenFileToWrite). Throws
    // std::runtime_error naming the file and the system's reason on an I/O failure.
    void Write(std::size_t n, std::string_view record);
    // Writes at Count() + 1 and returns that number; throws std::runtime_error (ReadFailure())
    // when a read of the file failed, its count then unknown.
    std::size_t Append(std::string_view record);
    // Consecutive records written are gathered and put on disk in large pieces (about 90,000
    // records of ① in some sixty writes). Off, each record is written at once: the same bytes,
    // slower, for checking the gathering.
    void GatherWrites(bool on) { gather_ = on; }
    // The first read or count that failed other than for a missing file, as CannotRead words it
    // (the file and the system's reason); "" when none did.
    std::string ReadFailure() const;
    // Adds ReadFailure(), when there is one, to a job's problems.
    void ReportReadFailure(ProblemReport& problems) const;
    // Closes the file (a file only read may also be left to the destructor). After writes it
    // throws std::runtime_error naming the file and the system's reason when what was written
    // could not all be put on disk (a full disk may show only here); every job that writes a
    // record file ends it here.
    void Finish();

    // Count for a file of the given byte length.
    static std::size_t CountFor(std::uintmax_t bytes, std::size_t recordLength);

private:
    // Writes what is gathered and closes the file without a word: for a file opened to read, or
    // left by an exception.
    void Release();
    bool OpenForRead();
    void KeepReadFailure(int error);
    void OpenForWrite();
    // Writes the gathered records; false (the system's reason kept) when they cannot be.
    bool Flush();
    // "<file><what>: <the reason of the first failed write>…" (FileFailure).
    std::string Failure(const std::string& what) const;

    std::filesystem::path path_;
    std::size_t length_;
    int fd_ = -1;
    bool writable_ = false;
    int error_ = 0;               // why gathered records could not be written (errno); 0: none failed
    int readError_ = 0;           // why the first failed read failed (ReadFileInto's numbers); 0: none
    bool gather_ = true;
    std::string pending_;         // consecutive records not written yet
    std::uintmax_t pendingAt_ = 0;  // the file position of pending_
};

// A record file read whole into one buffer, for a job that reads or changes many of its
// records: the records are those RecordFile::Read gives (count = length / record length, halves
// to even; a short last record padded with blanks; a file that cannot be read, blanks), a record
// changed in place is saved as RecordFile::Write leaves it (a record past the end after zero
// bytes, a record not changed as it was), and the file is saved over its old bytes in one write.
// An image loaded file after file keeps its buffer.
class RecordFileImage {
public:
    // An image of an empty file (nothing read).
    explicit RecordFileImage(std::size_t recordLength);
    RecordFileImage(const std::filesystem::path& path, std::size_t recordLength);

    // Reads the file, in place of what the image held; false when it cannot be read (a missing
    // file has no records, another counts its records by its length, all blanks), `error` (when
    // given) then holding the system's error number.
    bool Load(const std::filesystem::path& path, int* error = nullptr);
    // The last Load's failure other than a missing file, as RecordFile::ReadFailure gives it.
    std::string ReadFailure() const;
    void ReportReadFailure(ProblemReport& problems) const;

    const std::filesystem::path& Path() const { return path_; }
    std::size_t Count() const { return count_; }
    std::size_t RecordLength() const { return length_; }
    // Record n (from 1) as RecordFile::Read gives it (past the end all blanks). Throws
    // std::invalid_argument for n = 0.
    std::string Read(std::size_t n) const;
    // Record n (1..Count()) as a view into the image.
    std::string_view View(std::size_t n) const;
    // Record n (from 1) to change in place: its bytes as Read gives them, the file made at least
    // that long (zero bytes before it where the file ended earlier).
    std::span<char> Record(std::size_t n);
    // Record n cut or padded with blanks to the record length, as RecordFile::Write puts it.
    void Write(std::size_t n, std::string_view record);
    // Whether a record was changed since the image was loaded.
    bool Changed() const { return changed_; }
    // The file's bytes as they now stand.
    std::string_view Bytes() const { return std::string_view(bytes_.data(), size_); }
    // Makes the image that of an empty file at `path`, not read and to be saved as made anew.
    void MakeEmpty(const std::filesystem::path& path);
    // Writes the file over its old bytes at Path() (WriteFileBytes).
    void Save() const;

private:
    std::filesystem::path path_;
    std::size_t length_;
    std::size_t count_ = 0;
    std::size_t size_ = 0;  // the file's length
    bool changed_ = false;
    int readError_ = 0;  // why the last Load failed, but for a missing file; 0: it did not
    // The file's bytes, then blanks to Count() whole records; longer when kept from a longer file.
    std::string bytes_;
};

}  // namespace gf
