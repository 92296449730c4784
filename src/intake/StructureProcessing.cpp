#include "intake/StructureProcessing.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "common/TextMap.h"
#include "intake/StartUp.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include <sys/stat.h>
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
            const FieldDef& field = layout.Find(name);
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

std::function<void(std::string_view)>& WriteHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

// Called before each file the job changes.
void BeforeWrite(const fs::path& path) {
    if (WriteHook()) WriteHook()(path.string());
}

void RemoveFile(const fs::path& path) {
    BeforeWrite(path);
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw std::runtime_error(FileFailure(path, " を削除できません", ec.value()));
}

// Store files read whole into pieces of memory of whole records, each file into the pieces the
// file before was read into. Pieces rather than one block of the file's length: the memory a
// program holds free after it has run a while is in pieces, and a block of a week's race file
// (7 MB) would be taken anew from the system, its pages coming in one by one, which costs more
// than the read.
class StoreRecords {
public:
    // Every record of the file, numbered from 1 (position 0 empty), as views into the pieces
    // (valid until the next Read): the records a RecordFileImage of the file holds, a short
    // last record counted as RecordFile counts it and filled out with blanks. A file that cannot
    // be read (a missing one is not made) fails the step.
    std::vector<std::string_view> Read(const fs::path& path, std::size_t length) {
        struct stat st;
        const int fd = OpenFileToRead(path, st);
        if (fd < 0) throw std::runtime_error(CannotRead(path, errno));
        const std::size_t pieceBytes = std::max<std::size_t>(1, kPiece / length) * length;
        // Piece after piece to the end: a file that grows meanwhile is read on.
        std::size_t size = 0, got = 0;
        do {
            char* piece = Piece(size / pieceBytes, pieceBytes);
            got = 0;
            while (got < pieceBytes) {
                const ssize_t n = ::read(fd, piece + got, pieceBytes - got);
                if (n > 0) {
                    got += static_cast<std::size_t>(n);
                } else if (n == 0) {
                    break;
                } else if (errno != EINTR) {
                    const int error = errno;
                    ::close(fd);
                    throw std::runtime_error(CannotRead(path, error));
                }
            }
            size += got;
        } while (got == pieceBytes);
        ::close(fd);
        const std::size_t count = RecordFile::CountFor(size, length);
        std::vector<std::string_view> records(count + 1);
        for (std::size_t n = 1; n <= count; ++n) {
            const std::size_t at = (n - 1) * length;  // in the file; a record lies in one piece
            char* record = pieces_[at / pieceBytes].bytes.get() + at % pieceBytes;
            if (at + length > size) std::fill(record + (size - at), record + length, ' ');
            records[n] = std::string_view(record, length);
        }
        return records;
    }

private:
    static constexpr std::size_t kPiece = 1 << 20;

    // Piece `p`, of at least `bytes` bytes; its bytes are not set.
    char* Piece(std::size_t p, std::size_t bytes) {
        if (p == pieces_.size()) pieces_.emplace_back();
        Held& piece = pieces_[p];
        if (piece.size < bytes) {
            piece.size = std::max(kPiece, bytes);
            piece.bytes = std::make_unique_for_overwrite<char[]>(piece.size);
        }
        return piece.bytes.get();
    }

    struct Held {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    std::vector<Held> pieces_;
};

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

// Makes each file hold exactly the kept records, numbered from 1 (`parts` is the buffer of the
// write, reused).
std::size_t WriteKept(const std::vector<std::string_view>& records, const std::vector<long>& kept,
                      std::initializer_list<fs::path> outputs, std::vector<std::string_view>& parts) {
    parts.clear();
    for (long r : kept) parts.push_back(records[static_cast<std::size_t>(r)]);
    for (const fs::path& out : outputs) {
        BeforeWrite(out);
        WriteFileParts(out, parts);
    }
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
        const std::string problem = StoreProblem(folder_.path(), {kWeekRaceDetails, kWeekHorseRuns, kWeekHorseMasters});
        if (!problem.empty()) {
            // A store that is not one whole week is left as it is: nothing is made from it.
            host_.Message("今週開催データが揃っていないため、" + std::string(StepJob(RoadStep::Structure)) +
                          "を行いません。" + problem + "今週開催取得をやり直して下さい。");
            Fail(problem);
            EndTexts();
            return result_;
        }
        // Until the job ends without a failure, the later steps refuse its part-rewritten files.
        StepRun step(folder_.path(), RoadStep::Structure);
        if (!step.Refusal().empty()) {
            host_.Message(step.Refusal());
            Fail(step.Refusal());
            EndTexts();
            return result_;
        }
        Step(kStepNoteName, [&] { step.Begin(); });
        if (result_.failures.Any()) {
            host_.Message(std::string(StepJob(RoadStep::Structure)) + "を行いません。" + result_.failures.First());
            EndTexts();
            return result_;
        }
        // Each store file is read into the memory the one before it was read into (store_): the
        // masters come before the runs, whose records stay in use until the run files.
        Step(kWeekRaceDetails.name, [&] { Races(); });
        Step(kWeekHorseMasters.name, [&] { Masters(); });
        Step(kWeekHorseRuns.name, [&] { StripEntries(); });
        Step(kHorseRuns.name, [&] { Runs(); });
        Step(kHorseRunFolder, [&] { HorseRunFiles(); });
        // Every file that scratch processing and ④ change is made anew here too: their notes go
        // as well (StepRun::End), and the week is recorded.
        if (result_.failures.Any())
            step.Stopped(result_.failures.First());
        else
            Step(kStepNoteName, [&] { step.End(); });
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
        const std::vector<std::string_view> records =
            store_.Read(At(kWeekRaceDetails.name), kWeekRaceDetails.recordLength);
        Keys keys(records, RaceSortKey());
        result_.raceRecords = WriteKept(records, keys.SortAndKeepLast(), {At(kRaceDetails.name), At(kRaceDetailsAll.name)},
                                        parts_);
    }

    // Entries out: the entry-list runs (data category "1") leave SETHISWEEKN.dat. The remaining
    // runs are written whole beside it, flushed and renamed over it, so that a run cut off at
    // any point leaves either the old file or the new one; TEMPORARY, which the rewrite once
    // went through, goes as before. The runs stay in memory for the sorted run files.
    void StripEntries() {
        const fs::path weekly = At(kWeekHorseRuns.name);
        std::vector<std::string_view> runs = store_.Read(weekly, kWeekHorseRuns.recordLength);
        std::erase_if(runs, [](std::string_view run) { return !run.empty() && RunCategory()(run) == "1"; });
        BeforeWrite(weekly);
        ReplaceFileWhole(weekly, std::span(runs).subspan(1));
        weeklyRuns_ = std::move(runs);
        RemoveFile(At("TEMPORARY"));
    }

    // The sorted run files: the remaining runs, one per key. They are those the entries step
    // left in memory, or when it failed those of the weekly file.
    void Runs() {
        if (weeklyRuns_.empty())
            weeklyRuns_ = store_.Read(At(kWeekHorseRuns.name), kWeekHorseRuns.recordLength);
        Keys keys(weeklyRuns_, RunnerSortKey());
        const std::vector<long> kept = keys.SortAndKeepLast();
        WriteKept(weeklyRuns_, kept, {At(kHorseRuns.name)}, parts_);
        // SETHISWEEKNNEW.dat now holds these runs: the run files take them from memory.
        sortedRuns_.assign(1, std::string_view());
        sortedRuns_.insert(sortedRuns_.end(), parts_.begin(), parts_.end());
        BeforeWrite(At(kHorseRunsAll.name));
        WriteFileParts(At(kHorseRunsAll.name), parts_);
        result_.runRecords = kept.size();
    }

    // The horse masters: one master per horse with the horse list, and the dam list.
    void Masters() {
        const std::vector<std::string_view> records =
            store_.Read(At(kWeekHorseMasters.name), kWeekHorseMasters.recordLength);
        Keys horseKeys(records, MasterPedigree());
        Keys damKeys(records, DamBreedingNumber());

        auto kept = horseKeys.SortAndKeepLast();
        Step(kHorseMasters.name, [&] {
            result_.horseRecords = WriteKept(records, kept, {At(kHorseMasters.name)}, parts_);
        });
        Step(kHorseList.name, [&] {
            std::string list;
            for (long r : kept) list += ListLine(MasterPedigree()(records[static_cast<std::size_t>(r)]));
            BeforeWrite(At(kHorseList.name));
            WriteFileBytes(At(kHorseList.name), list);
        });
        Step(kDamList.name, [&] {
            std::string dams;
            std::size_t lines = 0;
            for (long r : damKeys.SortAndKeepLast()) {
                dams += ListLine(DamBreedingNumber()(records[static_cast<std::size_t>(r)]));
                ++lines;
            }
            BeforeWrite(At(kDamList.name));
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
        const std::string list = ReadFileBytes(At(kHorseList.name)).OrEmptyWhenMissing();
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

        StoreRecords file;
        const std::vector<std::string_view> runs =
            sortedRuns_.empty() ? file.Read(At(kHorseRuns.name), kHorseRuns.recordLength) : std::move(sortedRuns_);
        const FieldDef& pedigree = HorseRunRecordLayout().Find("PedigreeNumber");
        for (std::size_t r = 1; r < runs.size(); ++r) {
            host_.PumpEvents();
            auto found = byNumber.find(Slice(runs[r], pedigree.OffsetOf(0), pedigree.width));
            if (found == byNumber.end() || found->second == kNone) continue;
            horses[found->second].Place(runs[r]);
        }

        for (const Horse& horse : horses) {
            parts_.clear();
            for (const auto& run : horse.runs) parts_.push_back(run.first);
            try {
                BeforeWrite(At(HorseRunFileName(horse.number)));
                WriteFileParts(At(HorseRunFileName(horse.number)), parts_);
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
    std::vector<std::string_view> parts_;  // the records of the file being written
    // The race file's records, then the masters', then the weekly runs', in the same memory:
    // each step is done with its records before the next reads. The weekly runs are read by the
    // entries step (or, when it failed, by the run step); the runs it kept (records 1..N) and the
    // sorted runs of SETHISWEEKNNEW.dat are views into them.
    StoreRecords store_;
    std::vector<std::string_view> weeklyRuns_;
    std::vector<std::string_view> sortedRuns_;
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

void SetStructureWriteHook(std::function<void(std::string_view file)> hook) { WriteHook() = std::move(hook); }

StructureResult RunStructureProcessing(Host& host, const AppFolder& folder, const StructureOptions& options) {
    return Job(host, folder, options).Run();
}

}  // namespace gf
