#include "intake/StructureProcessing.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/OpenFolder.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "common/TextMap.h"
#include "intake/StartUp.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace gf {

namespace fs = std::filesystem;

namespace {

// The quicksort and the de-duplicating write over keys of any string type: the same
// comparisons and exchanges whatever holds the bytes.
template <class Key>
void SortKeys(std::vector<Key>& keys, std::vector<long>& index, long first, long last) {
    const Key pivot = keys[static_cast<std::size_t>((first + last) / 2)];
    long i = first;
    long j = last;
    for (;;) {
        while (keys[static_cast<std::size_t>(i)] < pivot) ++i;
        while (keys[static_cast<std::size_t>(j)] > pivot) --j;
        if (i >= j) break;
        std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
        std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
        ++i;
        --j;
    }
    if (first < i - 1) SortKeys(keys, index, first, i - 1);
    if (j + 1 < last) SortKeys(keys, index, j + 1, last);
}

template <class Key>
std::vector<long> SortKeepLast(std::vector<Key>& keys) {
    std::vector<long> kept;
    if (keys.size() < 2) return kept;  // nothing but the empty position 0
    const long n = static_cast<long>(keys.size()) - 1;
    std::vector<long> index(keys.size());
    for (long p = 0; p <= n; ++p) index[static_cast<std::size_t>(p)] = p;
    SortKeys(keys, index, 1, n);
    // The de-duplicating write: a new key takes the next number, an equal key overwrites it.
    for (long p = 0; p < n; ++p) {
        const auto at = static_cast<std::size_t>(p);
        if (p == 0 || keys[at + 1] != keys[at])
            kept.push_back(index[at + 1]);
        else
            kept.back() = index[at + 1];
    }
    return kept;
}

}  // namespace

void SortKeysWithIndex(std::vector<std::string>& keys, std::vector<long>& index, long first, long last) {
    SortKeys(keys, index, first, last);
}

std::vector<long> SortAndKeepLast(std::vector<std::string>& keys) { return SortKeepLast(keys); }

namespace {

constexpr std::size_t kWindow = 200;  // stored runs of a horse compared with a new one

// A key made of several fields of one layout, concatenated.
class KeyMaker {
public:
    KeyMaker(const RecordLayout& layout, std::initializer_list<std::string_view> fields,
             std::initializer_list<std::size_t> indexes = {}) {
        auto idx = indexes.begin();
        for (std::string_view name : fields) {
            const FieldSpec& field = layout.Find(name);
            std::size_t i = idx != indexes.end() ? *idx++ : 0;
            parts_.emplace_back(field.OffsetOf(i), field.width);
        }
    }
    std::string operator()(std::string_view record) const {
        std::string key;
        for (auto [offset, width] : parts_) key += Slice(record, offset, width);
        return key;
    }
    void AppendTo(std::string& out, std::string_view record) const {
        for (auto [offset, width] : parts_) out += Slice(record, offset, width);
    }
    // Whether two records have the same key.
    bool Same(std::string_view a, std::string_view b) const {
        for (auto [offset, width] : parts_)
            if (Slice(a, offset, width) != Slice(b, offset, width)) return false;
        return true;
    }

private:
    std::vector<std::pair<std::size_t, std::size_t>> parts_;
};

const KeyMaker& RaceSortKey() {
    static const KeyMaker k(RaceDetailRecordLayout(),
                            {"RaceYear", "RaceMonthDay", "DataCategory", "VenueCode", "RaceNumber"});
    return k;
}
const KeyMaker& RunnerSortKey() {
    static const KeyMaker k(HorseRunRecordLayout(), {"RaceYear", "RaceMonthDay", "DataCategory", "VenueCode",
                                                     "RaceNumber", "HorseNumber", "PedigreeNumber"});
    return k;
}
// A run's version date, and its identity (race date, race number, horse number, pedigree number).
const KeyMaker& RunVersionDate() {
    static const KeyMaker k(HorseRunRecordLayout(), {"CreationDate"});
    return k;
}
const KeyMaker& RunIdentity() {
    static const KeyMaker k(HorseRunRecordLayout(),
                            {"RaceYear", "RaceMonthDay", "RaceNumber", "HorseNumber", "PedigreeNumber"});
    return k;
}
const KeyMaker& RunCategory() {
    static const KeyMaker k(HorseRunRecordLayout(), {"DataCategory"});
    return k;
}
const KeyMaker& MasterPedigree() {
    static const KeyMaker k(HorseMasterRecordLayout(), {"PedigreeNumber"});
    return k;
}
const KeyMaker& DamBreedingNumber() {  // Pedigree entry 2
    static const KeyMaker k(HorseMasterRecordLayout(), {"Pedigree.BreedingNumber"}, {1});
    return k;
}

void RemoveFile(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw std::runtime_error("cannot delete " + path.string() + ": " + ec.message());
}

// Reads a whole file into `bytes` without first filling it: one size check and reads to the end
// (a file that grows meanwhile is read on). False when it cannot be opened or read.
bool ReadWhole(const fs::path& path, std::unique_ptr<char[]>& bytes, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::size_t capacity = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    bytes = std::make_unique_for_overwrite<char[]>(capacity);
    size = 0;
    for (;;) {
        if (size == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::copy(bytes.get(), bytes.get() + size, larger.get());
            bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + size, capacity - size);
        if (n > 0) {
            size += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

// Every record of a file, numbered from 1 (position 0 empty), read in one go; a last partial
// record is padded with blanks. A missing file is not made: it cannot be read. The records are
// views into the file's bytes, which the object keeps.
class FileRecords {
public:
    FileRecords(const fs::path& path, std::size_t length) {
        std::size_t size = 0;
        if (!ReadWhole(path, bytes_, size)) throw std::runtime_error("cannot read " + path.string());
        const std::size_t n = RecordFile::CountFor(size, length);
        if (size < n * length) {
            auto padded = std::make_unique_for_overwrite<char[]>(n * length);
            std::copy(bytes_.get(), bytes_.get() + size, padded.get());
            std::fill(padded.get() + size, padded.get() + n * length, ' ');
            bytes_ = std::move(padded);
        }
        records_.resize(n + 1);
        for (std::size_t p = 1; p <= n; ++p) records_[p] = std::string_view(bytes_.get() + (p - 1) * length, length);
    }
    FileRecords(const FileRecords&) = delete;
    FileRecords& operator=(const FileRecords&) = delete;

    std::size_t size() const { return records_.size(); }
    std::string_view operator[](std::size_t p) const { return records_[p]; }
    const std::vector<std::string_view>& Views() const { return records_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::vector<std::string_view> records_;
};

// The bytes of a file as pieces lying in memory, adjacent pieces joined: records are written
// from where they were read, without first copying them into one buffer.
class Pieces {
public:
    void Add(std::string_view bytes) {
        if (bytes.empty()) return;
        size_ += bytes.size();
        if (!pieces_.empty()) {
            iovec& last = pieces_.back();
            if (static_cast<const char*>(last.iov_base) + last.iov_len == bytes.data()) {
                last.iov_len += bytes.size();
                return;
            }
        }
        pieces_.push_back({const_cast<char*>(bytes.data()), bytes.size()});
    }
    void Clear() {
        pieces_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }

    // The pieces as views, in order.
    std::vector<std::string_view> Views() const {
        std::vector<std::string_view> views;
        for (const iovec& piece : pieces_) views.emplace_back(static_cast<const char*>(piece.iov_base), piece.iov_len);
        return views;
    }

    // Writes every piece at the file's position; false on a failure.
    bool WriteTo(int fd) const { return WritePieces(fd, pieces_); }

private:
    std::vector<iovec> pieces_;
    std::size_t size_ = 0;
};

// Opens an existing regular file for writing in place, its status in `st`; -1 when there is no
// such file or the name is of another kind (a link is not followed, nor a pipe waited on).
// `name` is relative to the folder open as `dir`, or a path when `dir` is AT_FDCWD.
int OpenRegularForWriting(int dir, const char* name, struct stat& st) {
    const int fd = ::openat(dir, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

// Writes bytes over the start of a file (made when missing) and, when `cut`, ends the file there.
// Unlike deleting and creating the file anew this frees no disk blocks when the length stays
// the same, which keeps a repeated run from paying for the release of every old run file; a
// file already no longer than the bytes is not cut. Anything else of that name (a link, a
// folder, a read-only file) is deleted and a new file made. `name`, when given, is the file's
// name in the folder open as `dir`, which spares the walk along the whole path.
void WriteOver(const fs::path& path, const Pieces& bytes, bool cut, int dir = AT_FDCWD, const char* name = nullptr) {
    struct stat st;
    const char* at = name ? name : path.c_str();
    int fd = OpenRegularForWriting(dir, at, st);
    if (fd < 0 && errno == ENOENT) {
        fd = ::openat(dir, at, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        st.st_size = 0;
    }
    if (fd < 0) {
        std::error_code ec;
        const auto status = fs::symlink_status(path, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) RemoveFile(path);
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 && fs::exists(status)) {
            RemoveFile(path);  // say a read-only file: replaced, as before
        }
        if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw std::runtime_error("cannot open " + path.string() + " for writing");
        if (::fstat(fd, &st) != 0) st.st_size = 0;
    }
    bool ok = bytes.WriteTo(fd);
    if (ok && cut && static_cast<std::uintmax_t>(st.st_size) > bytes.size())
        ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) throw std::runtime_error("cannot write " + path.string());
}

// Keys 1..N of the records (position 0 empty), as views into one buffer the object keeps.
class Keys {
public:
    Keys(const std::vector<std::string_view>& records, const KeyMaker& key) {
        std::vector<std::size_t> ends(records.size(), 0);
        for (std::size_t p = 1; p < records.size(); ++p) {
            key.AppendTo(bytes_, records[p]);
            ends[p] = bytes_.size();
        }
        keys_.resize(records.size());
        for (std::size_t p = 1; p < records.size(); ++p)
            keys_[p] = std::string_view(bytes_).substr(ends[p - 1], ends[p] - ends[p - 1]);
    }
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;

    // The kept record numbers, as SortAndKeepLast gives them.
    std::vector<long> SortAndKeepLast() { return SortKeepLast(keys_); }
    std::string_view operator[](std::size_t p) const { return keys_[p]; }

private:
    std::string bytes_;
    std::vector<std::string_view> keys_;
};

// Makes each file hold exactly the kept records, numbered from 1 (`pieces` is the buffer of
// the write, reused).
std::size_t WriteKept(const std::vector<std::string_view>& records, const std::vector<long>& kept,
                      std::initializer_list<fs::path> outputs, Pieces& pieces) {
    pieces.Clear();
    for (long r : kept) pieces.Add(records[static_cast<std::size_t>(r)]);
    for (const fs::path& out : outputs) WriteOver(out, pieces, true);
    return kept.size();
}

std::string ListLine(std::string_view key) { return ItemLine().Text(key).Line(); }

// The number a version date stands for (its leading digits; blanks give 0).
long long VersionDate(std::string_view key) { return static_cast<long long>(Val(Slice(key, 0, 8))); }
long long VersionDateOf(std::string_view run) { return VersionDate(RunVersionDate()(run)); }

// Where a run of version date `date` goes among a horse's `count` stored runs, stored(k) giving
// the k-th (0-based) and its version date: the first of the first 200 with the same identity and
// a version date not later than its own; `count` (a new last run) when there is none.
template <class Stored>
std::size_t RunPlace(std::size_t count, std::string_view run, long long date, Stored stored) {
    const std::size_t window = std::min(count, kWindow);
    for (std::size_t k = 0; k < window; ++k) {
        const auto [other, otherDate] = stored(k);
        if (otherDate <= date && RunIdentity().Same(other, run)) return k;
    }
    return count;
}

class Job {
public:
    Job(Host& host, const AppFolder& folder, const StructureOptions& options)
        : host_(host), folder_(folder), options_(options) {}

    StructureResult Run() {
        CheckFactorWeight();
        host_.SetText(kMainText4, kStructureStartText);
        host_.PumpEvents();
        const std::string problem = StoreProblem(At(kWeekRaceDetails.name).parent_path(),
                                                 {kWeekRaceDetails, kWeekHorseRuns, kWeekHorseMasters});
        if (!problem.empty()) {
            // A store that is not one whole week is left as it is: nothing is made from it.
            host_.Message("今週開催データが揃っていないため、構造体処理を行いません。" + problem +
                          "今週開催取得をやり直して下さい。");
            Fail(problem);
            EndTexts();
            return result_;
        }
        Step(kWeekRaceDetails.name, [&] { Races(); });
        Step(kWeekHorseRuns.name, [&] { StripEntries(); });
        Step(kHorseRuns.name, [&] { Runs(); });
        Step(kWeekHorseMasters.name, [&] { Masters(); });
        Step(kHorseRunFolder, [&] { HorseRunFiles(); });
        EndTexts();
        return result_;
    }

private:
    fs::path At(std::string_view name) const { return folder_ / name; }

    void Fail(std::string what) {
        result_.failures.Add(std::move(what));
    }

    template <class F>
    void Step(std::string_view what, F&& work) {
        try {
            work();
        } catch (const std::exception& e) {
            Fail(std::string(what) + ": " + e.what());
        }
    }

    void CheckFactorWeight() {
        if (auto made = FileModifiedTime(At(kFactorWeightMarker))) {
            host_.SetColor(kLabel1, kLabelGreen);
            host_.SetText(kLabel1, "予想因子ウエイトは展開されています。作成日は " + DateTimeText(*made) +
                                       " です。これより新しい日付の予想因子ウエイトがあれば展開して上書きして下さい。"
                                       "無ければそのまま続行して下さい。");
            return;
        }
        if (!InstallerPresent(folder_, options_.installer)) {
            host_.Message(folder_.str() + std::string(kNoFactorWeightMessage));
            return;
        }
        host_.Message(folder_.str() +
                      "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。");
        host_.StartProgram(At(options_.installer).string());
    }

    // The sorted race files: every race record, whatever its data category, one per key.
    void Races() {
        const FileRecords records(At(kWeekRaceDetails.name), kWeekRaceDetails.recordLength);
        Keys keys(records.Views(), RaceSortKey());
        result_.raceRecords = WriteKept(records.Views(), keys.SortAndKeepLast(),
                                        {At(kRaceDetails.name), At(kRaceDetailsAll.name)}, pieces_);
    }

    // Entries out: the entry-list runs (data category "1") leave SETHISWEEKN.dat. The remaining
    // runs are written whole beside it, flushed and renamed over it, so that a run cut off at
    // any point leaves either the old file or the new one; TEMPORARY, which the rewrite once
    // went through, goes as before. The runs stay in memory for the sorted run files.
    void StripEntries() {
        const fs::path weekly = At(kWeekHorseRuns.name);
        auto records = std::make_unique<FileRecords>(weekly, kWeekHorseRuns.recordLength);
        std::vector<std::string_view> runs{std::string_view()};
        runs.reserve(records->size());
        pieces_.Clear();
        for (std::size_t p = 1; p < records->size(); ++p) {
            if (RunCategory()((*records)[p]) == "1") continue;
            runs.push_back((*records)[p]);
            pieces_.Add((*records)[p]);
        }
        ReplaceFileWhole(weekly, pieces_.Views());
        weeklyRecords_ = std::move(records);
        weeklyRuns_ = std::move(runs);
        RemoveFile(At("TEMPORARY"));
    }

    // The sorted run files: the remaining runs, one per key. They are those the entries step
    // left in memory, or when it failed those of the weekly file.
    void Runs() {
        std::unique_ptr<FileRecords> read;
        if (!weeklyRecords_) read = std::make_unique<FileRecords>(At(kWeekHorseRuns.name), kWeekHorseRuns.recordLength);
        const std::vector<std::string_view>& records = read ? read->Views() : std::as_const(weeklyRuns_);
        Keys keys(records, RunnerSortKey());
        const std::vector<long> kept = keys.SortAndKeepLast();
        pieces_.Clear();
        for (long r : kept) pieces_.Add(records[static_cast<std::size_t>(r)]);
        WriteOver(At(kHorseRuns.name), pieces_, true);
        // SETHISWEEKNNEW.dat now holds these runs: the run files take them from memory.
        if (read) weeklyRecords_ = std::move(read);
        sortedRuns_.assign(1, std::string_view());
        for (long r : kept) sortedRuns_.push_back(records[static_cast<std::size_t>(r)]);
        haveSortedRuns_ = true;
        WriteOver(At(kHorseRunsAll.name), pieces_, true);
        result_.runRecords = kept.size();
    }

    // The horse masters: one master per horse with the horse list, and the dam list.
    void Masters() {
        const FileRecords records(At(kWeekHorseMasters.name), kWeekHorseMasters.recordLength);
        Keys horseKeys(records.Views(), MasterPedigree());
        Keys damKeys(records.Views(), DamBreedingNumber());

        auto kept = horseKeys.SortAndKeepLast();
        Step(kHorseMasters.name, [&] {
            result_.horseRecords = WriteKept(records.Views(), kept, {At(kHorseMasters.name)}, pieces_);
        });
        Step(kHorseList.name, [&] {
            std::string list;
            for (long r : kept) list += ListLine(MasterPedigree()(records[static_cast<std::size_t>(r)]));
            WriteFileBytes(At(kHorseList.name), list);
        });
        Step(kDamList.name, [&] {
            std::string dams;
            std::size_t lines = 0;
            for (long r : damKeys.SortAndKeepLast()) {
                dams += ListLine(DamBreedingNumber()(records[static_cast<std::size_t>(r)]));
                ++lines;
            }
            WriteFileBytes(At(kDamList.name), dams);
            result_.damLines = lines;
        });
    }

    // The per-horse run files: each listed horse's file made anew from SETHISWEEKNNEW.dat. The
    // runs of every horse are placed in memory and each file is written once, at the end.
    void HorseRunFiles() {
        // The runs of a horse with the version date of each, worked out once.
        struct Horse {
            std::string number;
            std::vector<std::pair<std::string_view, long long>> runs;  // run, version date

            void Place(std::string_view run) {
                const long long date = VersionDateOf(run);
                const std::size_t k = RunPlace(runs.size(), run, date, [&](std::size_t i) { return runs[i]; });
                if (k < runs.size())
                    runs[k] = {run, date};
                else
                    runs.emplace_back(run, date);
            }
        };
        std::vector<Horse> horses;
        TextMap<std::size_t> byNumber;  // -> horse
        constexpr std::size_t kNone = SIZE_MAX;

        std::error_code ec;
        fs::create_directories(At(kHorseRunFolder), ec);
        const auto list = ReadFileBytes(At(kHorseList.name)).value_or("");
        for (std::string_view line : SplitLines(list)) {
            if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
            std::string number(line);
            if (byNumber.count(number)) continue;
            if (!PedigreeNumber::From(number)) {
                // Never part of a path: a number of another form could name a file elsewhere.
                result_.skippedHorses.Add(number);
                byNumber.emplace(std::move(number), kNone);
                continue;
            }
            byNumber.emplace(number, horses.size());
            horses.push_back({std::move(number), {}});
        }

        std::unique_ptr<FileRecords> read;
        if (!haveSortedRuns_) read = std::make_unique<FileRecords>(At(kHorseRuns.name), kHorseRuns.recordLength);
        const std::vector<std::string_view>& runs = read ? read->Views() : std::as_const(sortedRuns_);
        const FieldSpec& pedigree = HorseRunRecordLayout().Find("PedigreeNumber");
        for (std::size_t r = 1; r < runs.size(); ++r) {
            host_.PumpEvents();
            auto found = byNumber.find(Slice(runs[r], pedigree.OffsetOf(0), pedigree.width));
            if (found == byNumber.end() || found->second == kNone) continue;
            horses[found->second].Place(runs[r]);
        }

        const OpenFolder folder(At(kHorseRunFolder));
        std::string name;
        for (const Horse& horse : horses) {
            pieces_.Clear();
            for (const auto& run : horse.runs) pieces_.Add(run.first);
            name = horse.number + ".dat";
            try {
                if (folder.fd >= 0)
                    WriteOver(At(HorseRunFileName(horse.number)), pieces_, true, folder.fd, name.c_str());
                else
                    WriteOver(At(HorseRunFileName(horse.number)), pieces_, true);
                ++result_.horseRunFiles;
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
    }

    void EndTexts() {
        std::size_t masters = RecordFile(At(kWeekHorseMasters.name), kWeekHorseMasters.recordLength).Count();
        result_.masterRecords = masters;
        std::string text = std::string(kStructureEndText) + "  " + std::to_string(masters);
        if (result_.skippedHorses.Any())
            text += "  血統番号不正 " + std::to_string(result_.skippedHorses.count) + " 件（" +
                    Cp932ToUtf8Lossy(result_.skippedHorses.First()) + "）";  // the list's bytes are CP932
        if (result_.failures.Any())
            text += "  失敗 " + std::to_string(result_.failures.count) + " 件（" + result_.failures.First() + "）";
        host_.SetText(kMainText4, text);
        host_.SetText(kKouzouText1, kStructureText1);
    }

    Host& host_;
    const AppFolder& folder_;
    const StructureOptions& options_;
    StructureResult result_;
    Pieces pieces_;  // the pieces of the file being written
    // The weekly runs read by the entries step (or, when it failed, by the run step), the runs
    // it kept (records 1..N) and the sorted runs of SETHISWEEKNNEW.dat, all views into them.
    std::unique_ptr<FileRecords> weeklyRecords_;
    std::vector<std::string_view> weeklyRuns_;
    std::vector<std::string_view> sortedRuns_;
    bool haveSortedRuns_ = false;
};

}  // namespace

std::size_t PlaceHorseRun(std::vector<std::string>& runs, std::string run) {
    const std::size_t k = RunPlace(runs.size(), run, VersionDateOf(run), [&](std::size_t i) {
        return std::pair<std::string_view, long long>(runs[i], VersionDateOf(runs[i]));
    });
    if (k == runs.size())
        runs.push_back(std::move(run));
    else
        runs[k] = std::move(run);
    return k + 1;
}

StructureResult RunStructureProcessing(Host& host, const AppFolder& folder, const StructureOptions& options) {
    return Job(host, folder, options).Run();
}

}  // namespace gf
