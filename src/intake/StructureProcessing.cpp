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
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

#include <unistd.h>

namespace gf {

namespace fs = std::filesystem;

void SortKeysWithIndex(std::vector<std::string>& keys, std::vector<long>& index, long first, long last) {
    const std::string pivot = keys[static_cast<std::size_t>((first + last) / 2)];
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
    if (first < i - 1) SortKeysWithIndex(keys, index, first, i - 1);
    if (j + 1 < last) SortKeysWithIndex(keys, index, j + 1, last);
}

std::vector<long> SortAndKeepLast(std::vector<std::string>& keys) {
    std::vector<long> kept;
    if (keys.size() < 2) return kept;  // nothing but the empty position 0
    const long n = static_cast<long>(keys.size()) - 1;
    std::vector<long> index(keys.size());
    for (long p = 0; p <= n; ++p) index[static_cast<std::size_t>(p)] = p;
    SortKeysWithIndex(keys, index, 1, n);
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
std::vector<std::string> LoadRecords(const fs::path& path, std::size_t length) {
    if (!fs::exists(path)) AppendFileBytes(path, "");
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("cannot read " + path.string());
    const std::size_t n = RecordFile::CountFor(bytes->size(), length);
    std::vector<std::string> records(n + 1);
    for (std::size_t p = 1; p <= n; ++p) {
        records[p] = std::string(Slice(*bytes, (p - 1) * length, length));
        records[p].resize(length, ' ');
    }
    return records;
}

// Writes bytes over the start of a file (made when missing) and, when `cut`, ends the file there.
// Unlike deleting and creating the file anew this frees no disk blocks when the length stays
// the same, which keeps a repeated run from paying for the release of every old run file.
void WriteOver(const fs::path& path, std::string_view bytes, bool cut) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) RemoveFile(path);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r+b"), &std::fclose);
    if (!file && fs::exists(path, ec)) RemoveFile(path);  // say a read-only file: replaced, as before
    if (!file) file.reset(std::fopen(path.c_str(), "w+b"));
    if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing");
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0 ||
        (cut && ::ftruncate(fileno(file.get()), static_cast<off_t>(bytes.size())) != 0))
        throw std::runtime_error("cannot write " + path.string());
    if (std::fclose(file.release()) != 0) throw std::runtime_error("cannot close " + path.string());
}

// Keys 1..N of the records (position 0 empty).
std::vector<std::string> KeysOf(const std::vector<std::string>& records, const KeyMaker& key) {
    std::vector<std::string> keys(records.size());
    for (std::size_t p = 1; p < records.size(); ++p) keys[p] = key(records[p]);
    return keys;
}

// Makes each file hold exactly the kept records, numbered from 1.
std::size_t WriteKept(const std::vector<std::string>& records, const std::vector<long>& kept,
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
        auto records = LoadRecords(At(kWeekRaceDetails.name), kWeekRaceDetails.recordLength);
        auto keys = KeysOf(records, RaceSortKey());
        result_.raceRecords =
            WriteKept(records, SortAndKeepLast(keys), {At(kRaceDetails.name), At(kRaceDetailsAll.name)});
    }

    // Entries out: the entry-list runs (data category "1") leave SETHISWEEKN.dat, through
    // TEMPORARY.
    void StripEntries() {
        const fs::path weekly = At(kWeekHorseRuns.name);
        const fs::path temporary = At("TEMPORARY");
        auto records = LoadRecords(weekly, kWeekHorseRuns.recordLength);
        std::string kept;
        for (std::size_t p = 1; p < records.size(); ++p)
            if (RunCategory()(records[p]) != "1") kept += records[p];
        std::string bytes;
        try {
            // TEMPORARY is not emptied first: only its first K records are written and read back.
            WriteOver(temporary, kept, false);
            bytes = ReadFileBytes(temporary).value_or("").substr(0, kept.size());
            if (bytes.size() != kept.size()) throw std::runtime_error("cannot read " + temporary.string());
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
        auto records = LoadRecords(At(kWeekHorseRuns.name), kWeekHorseRuns.recordLength);
        auto keys = KeysOf(records, RunnerSortKey());
        result_.runRecords =
            WriteKept(records, SortAndKeepLast(keys), {At(kHorseRuns.name), At(kHorseRunsAll.name)});
    }

    // The horse masters: one master per horse with the horse list, and the dam list.
    void Masters() {
        auto records = LoadRecords(At(kWeekHorseMasters.name), kWeekHorseMasters.recordLength);
        auto horseKeys = KeysOf(records, MasterPedigree());
        auto damKeys = KeysOf(records, DamBreedingNumber());

        auto kept = SortAndKeepLast(horseKeys);
        Step(kHorseMasters.name, [&] { result_.horseRecords = WriteKept(records, kept, {At(kHorseMasters.name)}); });
        Step(kHorseList.name, [&] {
            std::string list;
            for (long r : kept) list += ListLine(MasterPedigree()(records[static_cast<std::size_t>(r)]));
            WriteFileBytes(At(kHorseList.name), list);
        });
        Step(kDamList.name, [&] {
            std::string dams;
            std::size_t lines = 0;
            for (long r : SortAndKeepLast(damKeys)) {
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
        struct Horse {
            fs::path path;
            std::vector<std::string> runs;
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
            horses.push_back({At(HorseRunFileName(number)), {}});
        }

        const auto runs = LoadRecords(At(kHorseRuns.name), kHorseRuns.recordLength);
        for (std::size_t r = 1; r < runs.size(); ++r) {
            host_.PumpEvents();
            auto found = byNumber.find(RunPedigree()(runs[r]));
            if (found == byNumber.end() || found->second == kNone) continue;
            PlaceHorseRun(horses[found->second].runs, runs[r]);
        }

        for (const Horse& horse : horses) {
            std::string bytes;
            bytes.reserve(horse.runs.size() * kHorseRunFileRecordLength);
            for (const std::string& run : horse.runs) bytes += run;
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
