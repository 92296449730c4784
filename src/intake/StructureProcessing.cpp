#include "intake/StructureProcessing.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "intake/StartUp.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

#include <fcntl.h>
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
const KeyMaker& HorseRunKey() {
    static const KeyMaker k(HorseRunRecordLayout(),
                            {"CreationDate", "RaceYear", "RaceMonthDay", "RaceNumber", "HorseNumber", "PedigreeNumber"});
    return k;
}
const KeyMaker& RunPedigree() {
    static const KeyMaker k(HorseRunRecordLayout(), {"PedigreeNumber"});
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

// Every record of a file, numbered from 1 (position 0 empty), read in one go. A missing file is
// created empty, as opening it for record access does; a last partial record is padded with blanks.
// The records are views into the file's bytes, which the object keeps.
class FileRecords {
public:
    FileRecords(const fs::path& path, std::size_t length) {
        if (!fs::exists(path)) AppendFileBytes(path, "");
        auto bytes = ReadFileBytes(path);
        if (!bytes) throw std::runtime_error("cannot read " + path.string());
        bytes_ = std::move(*bytes);
        const std::size_t n = RecordFile::CountFor(bytes_.size(), length);
        if (bytes_.size() < n * length) bytes_.resize(n * length, ' ');
        records_.resize(n + 1);
        for (std::size_t p = 1; p <= n; ++p) records_[p] = std::string_view(bytes_).substr((p - 1) * length, length);
    }
    FileRecords(const FileRecords&) = delete;
    FileRecords& operator=(const FileRecords&) = delete;

    std::size_t size() const { return records_.size(); }
    std::string_view operator[](std::size_t p) const { return records_[p]; }

private:
    std::string bytes_;
    std::vector<std::string_view> records_;
};

// Writes bytes over the start of a file (made when missing) and, when `cut`, ends the file there.
// Unlike deleting and creating the file anew this frees no disk blocks when the length stays
// the same, which keeps a repeated run from paying for the release of every old run file; a
// file already no longer than the bytes is not cut.
void WriteOver(const fs::path& path, std::string_view bytes, bool cut) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) RemoveFile(path);
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && fs::exists(status)) {
        RemoveFile(path);  // say a read-only file: replaced, as before
    }
    if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string() + " for writing");
    bool ok = true;
    for (std::size_t put = 0; ok && put < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n > 0)
            put += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    if (ok && cut) {
        struct stat st;
        ok = ::fstat(fd, &st) == 0;
        if (ok && static_cast<std::uintmax_t>(st.st_size) > bytes.size())
            ok = ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) throw std::runtime_error("cannot write " + path.string());
}

// Keys 1..N of the records (position 0 empty), as views into one buffer the object keeps.
class Keys {
public:
    Keys(const FileRecords& records, const KeyMaker& key) {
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

// Makes each file hold exactly the kept records, numbered from 1.
std::size_t WriteKept(const FileRecords& records, const std::vector<long>& kept,
                      std::initializer_list<fs::path> outputs) {
    std::string bytes;
    bytes.reserve(kept.size() * (records.size() > 1 ? records[1].size() : 0));
    for (long r : kept) bytes += records[static_cast<std::size_t>(r)];
    for (const fs::path& out : outputs) WriteOver(out, bytes, true);
    return kept.size();
}

std::string ListLine(std::string_view key) { return ItemLine().Text(key).Line(); }

// The number a version date stands for (its leading digits; blanks give 0).
long long VersionDate(std::string_view key) { return static_cast<long long>(Val(Slice(key, 0, 8))); }

class Job {
public:
    Job(Host& host, const AppFolder& folder, const StructureOptions& options)
        : host_(host), folder_(folder), options_(options) {}

    StructureResult Run() {
        CheckFactorWeight();
        host_.SetText(kMainText4, kStructureStartText);
        host_.PumpEvents();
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
        host_.Message(folder_.str() +
                      "に参照場所(展開フォルダ）に合わせてOKをクリックして初回予想因子パラメータをセットして下さい。");
        const fs::path installer = At(options_.installer);
        std::error_code ec;
        if (!options_.installer.empty() && fs::is_regular_file(installer, ec)) host_.StartProgram(installer.string());
    }

    // The sorted race files: every race record, whatever its data category, one per key.
    void Races() {
        const FileRecords records(At(kWeekRaceDetails.name), kWeekRaceDetails.recordLength);
        Keys keys(records, RaceSortKey());
        result_.raceRecords =
            WriteKept(records, keys.SortAndKeepLast(), {At(kRaceDetails.name), At(kRaceDetailsAll.name)});
    }

    // Entries out: the entry-list runs (data category "1") leave SETHISWEEKN.dat, through
    // TEMPORARY.
    void StripEntries() {
        const fs::path weekly = At(kWeekHorseRuns.name);
        const fs::path temporary = At("TEMPORARY");
        std::string kept;
        {
            const FileRecords records(weekly, kWeekHorseRuns.recordLength);
            for (std::size_t p = 1; p < records.size(); ++p)
                if (RunCategory()(records[p]) != "1") kept += records[p];
        }
        std::string bytes;
        try {
            // TEMPORARY is not emptied first: only its first K records are written and read back.
            WriteOver(temporary, kept, false);
            const std::size_t size = kept.size();
            std::string().swap(kept);  // only one copy of the week's runs is held at a time
            bytes = ReadFileBytes(temporary).value_or("");
            if (bytes.size() < size) throw std::runtime_error("cannot read " + temporary.string());
            bytes.resize(size);
        } catch (...) {
            // The weekly file stays as it is when its copy could not be made whole.
            std::error_code ec;
            fs::remove(temporary, ec);
            throw;
        }
        RemoveFile(weekly);
        WriteFileBytes(weekly, bytes);
        RemoveFile(temporary);
    }

    // The sorted run files: the remaining runs, one per key.
    void Runs() {
        const FileRecords records(At(kWeekHorseRuns.name), kWeekHorseRuns.recordLength);
        Keys keys(records, RunnerSortKey());
        result_.runRecords =
            WriteKept(records, keys.SortAndKeepLast(), {At(kHorseRuns.name), At(kHorseRunsAll.name)});
    }

    // The horse masters: one master per horse with the horse list, and the dam list.
    void Masters() {
        const FileRecords records(At(kWeekHorseMasters.name), kWeekHorseMasters.recordLength);
        Keys horseKeys(records, MasterPedigree());
        Keys damKeys(records, DamBreedingNumber());

        auto kept = horseKeys.SortAndKeepLast();
        Step(kHorseMasters.name, [&] { result_.horseRecords = WriteKept(records, kept, {At(kHorseMasters.name)}); });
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
        // The runs of a horse with the identity and version date of each, worked out once:
        // PlaceHorseRun's placement without making the stored runs' keys again.
        struct Horse {
            fs::path path;
            std::vector<std::string_view> runs;
            std::vector<std::string> identities;
            std::vector<long long> dates;

            void Place(std::string_view run) {
                const std::string key = HorseRunKey()(run);
                std::string identity(Slice(key, 8, key.size()));
                const long long date = VersionDate(key);
                const std::size_t window = std::min(runs.size(), kWindow);
                for (std::size_t k = 0; k < window; ++k) {
                    if (identities[k] == identity && dates[k] <= date) {
                        runs[k] = run;
                        dates[k] = date;
                        return;
                    }
                }
                runs.push_back(run);
                identities.push_back(std::move(identity));
                dates.push_back(date);
            }
        };
        std::vector<Horse> horses;
        std::unordered_map<std::string, std::size_t> byNumber;  // pedigree number -> horse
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
            horses.push_back({At(HorseRunFileName(number)), {}, {}, {}});
        }

        const FileRecords runs(At(kHorseRuns.name), kHorseRuns.recordLength);
        for (std::size_t r = 1; r < runs.size(); ++r) {
            host_.PumpEvents();
            auto found = byNumber.find(RunPedigree()(runs[r]));
            if (found == byNumber.end() || found->second == kNone) continue;
            horses[found->second].Place(runs[r]);
        }

        for (const Horse& horse : horses) {
            std::string bytes;
            bytes.reserve(horse.runs.size() * kHorseRunFileRecordLength);
            for (const std::string_view run : horse.runs) bytes += run;
            try {
                WriteOver(horse.path, bytes, true);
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
};

}  // namespace

std::size_t PlaceHorseRun(std::vector<std::string>& runs, std::string run) {
    const std::string key = HorseRunKey()(run);
    const std::string_view identity = Slice(key, 8, key.size());
    const long long date = VersionDate(key);
    const std::size_t window = std::min(runs.size(), kWindow);
    for (std::size_t k = 0; k < window; ++k) {
        const std::string stored = HorseRunKey()(runs[k]);
        if (Slice(stored, 8, stored.size()) == identity && VersionDate(stored) <= date) {
            runs[k] = std::move(run);
            return k + 1;
        }
    }
    runs.push_back(std::move(run));
    return runs.size();
}

StructureResult RunStructureProcessing(Host& host, const AppFolder& folder, const StructureOptions& options) {
    return Job(host, folder, options).Run();
}

}  // namespace gf
