/*
 * Carries the real-time "9" records into the store in two passes of the same shape, races first
 * and runs second. Each pass loads a NEWd file, lets MarkNines change the matching records on disk
 * and in memory, and builds the NEW file from that same vector, so nothing is read twice. The
 * horses' files come last because they are filled from the rebuilt run file. Job fixes this order
 * and keeps the step note, while failures travel as exceptions to ApplyCancellationsAndScratches,
 * which turns them into a result.
 */
#include "intake/ScratchProcessing.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/RecordFile.h"
#include "common/StagedFiles.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "intake/StructureProcessing.h"

#include <exception>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gf {

namespace fs = std::filesystem;

namespace {

// The values are joined without a separator, so two keys compare correctly only while each field
// has a fixed width.
std::string Fields(const RecordLayout& layout, std::string_view record, std::initializer_list<std::string_view> names) {
    std::string key;
    for (std::string_view name : names) key += layout.Get(record, name);
    return key;
}

// Horse-run records pass through here too, so this relies on DataCategory having the same place in
// both layouts.
std::string_view CategoryOf(std::string_view record) { return RaceDetailRecordLayout().Get(record, "DataCategory"); }

// Every record of a file in order (a missing file has none); a last partial record is padded
// with blanks.
std::vector<std::string> LoadRecords(const fs::path& path, std::size_t length) {
    std::error_code ec;
    // A lookup that fails with an error also counts as missing, since the error code form does not
    // throw.
    if (!fs::exists(path, ec)) return {};
    RecordFileImage file(length);
    int error = 0;
    if (!file.Load(path, &error)) throw std::runtime_error(CannotRead(path, error));
    std::vector<std::string> records;
    records.reserve(file.Count());
    // RecordFileImage numbers its records from 1. The strings are copies and outlive the image.
    for (std::size_t n = 1; n <= file.Count(); ++n) records.emplace_back(file.View(n));
    return records;
}

// Writes every "9" record of the real-time file over every record of the NEWd file with the
// same match key, in the file and in `records`. Gives the "9" records met and the records changed.
template <class MatchKey>
std::pair<std::size_t, std::size_t> MarkNines(const fs::path& realtime, const fs::path& newd, std::size_t length,
                                              std::vector<std::string>& records, MatchKey key) {
    // One key can lead to several positions. They stay valid through the loop below, because a
    // record is only replaced by one with the same key and the vector never changes size.
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;
    for (std::size_t p = 0; p < records.size(); ++p) byKey[key(records[p])].push_back(p);

    std::size_t nines = 0;
    // The pointers refer to strings in `delivered`, which must not change before the writes below.
    // With three stored versions of one race and two "9" records for it, the result is 2 nines and
    // 3 changed records, each holding the later "9".
    std::map<std::size_t, const std::string*> changed;  // record (from 0) -> its last "9" version
    const std::vector<std::string> delivered = LoadRecords(realtime, length);
    for (const std::string& record : delivered) {
        if (CategoryOf(record) != "9") continue;
        ++nines;
        auto found = byKey.find(key(record));
        // A "9" without a stored counterpart is still counted in `nines`, but is not added to the
        // store.
        if (found == byKey.end()) continue;
        for (std::size_t p : found->second) {
            records[p] = record;
            changed[p] = &record;
        }
    }
    // Without a change the NEWd file is not even opened. The map yields positions in ascending
    // order, and p + 1 turns the index from 0 into the file's record number from 1.
    if (!changed.empty()) {
        RecordFile file(newd, length);
        for (auto [p, record] : changed) file.Write(p + 1, *record);
        file.Finish();
    }
    return {nines, changed.size()};
}

// The NEW file: the NEWd records of data categories other than "1" and "9", numbered from 1.
std::size_t RebuildWithoutEntriesAndCancellations(const std::vector<std::string>& records, const fs::path& path) {
    std::string bytes;
    std::size_t kept = 0;
    for (const std::string& record : records) {
        const std::string_view category = CategoryOf(record);
        // Must run on the vector after MarkNines: a race held as "1", "2" and "7" has by then
        // become three "9" records, so none is kept. If nothing is kept, the file is still
        // replaced, by an empty one.
        if (category == "1" || category == "9") continue;
        bytes += record;
        ++kept;
    }
    const std::string_view whole = bytes;
    ReplaceFileWhole(path, {&whole, 1});
    return kept;
}

// Holds references only, so the caller's objects must outlive it. It serves a single Run.
class Job {
public:
    Job(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings)
        : jvLink_(jvLink), host_(host), app_(app), settings_(settings) {}

    // Fills the caller's result as it goes, so the counts reached before an exception are still
    // there for the caller.
    void Run(ScratchResult& result) {
        // Nothing is fetched for a store that is not whole.
        const fs::path store = app_.path();
        StepRun step(store, RoadStep::Scratch);
        std::string problem = step.Refusal();
        // The store's files are examined only when the step itself raises no objection, so the
        // user gets the first reason and not two.
        if (problem.empty()) problem = StoreProblem(store, {kRaceDetailsAll, kHorseRunsAll});
        if (!problem.empty()) throw std::runtime_error(problem);
        result.download = DownloadRealtimeRaceResults(jvLink_, host_, app_, settings_);
        // The download result is stored before this test, so its details reach the caller on
        // failure too. Throwing here precedes step.Begin(), so a failed download does not mark the
        // step as begun.
        if (!result.download.completed) throw std::runtime_error(result.download.failure);
        step.Begin();
        try {
            Rebuild(result);
        } catch (const std::exception& e) {
            // The note is updated first, then the same exception is passed on, so its text becomes
            // result.failure.
            step.Stopped(e.what());
            throw;
        }
        step.End();
    }

private:
    // The NEW files and the horses' run files made anew from the "d" copies and the real-time
    // data.
    void Rebuild(ScratchResult& result) {
        // A missing real-time file simply gives no "9" records, and both NEW files are rebuilt all
        // the same.
        std::vector<std::string> races = LoadRecords(app_ / kRaceDetailsAll.name, kRaceDetailsAll.recordLength);
        std::tie(result.cancellations, result.cancelledRecords) =
            MarkNines(app_ / kRealtimeRaceDetails.name, app_ / kRaceDetailsAll.name, kRaceDetailsAll.recordLength, races,
                      RaceMatchKey);
        result.raceRecords = RebuildWithoutEntriesAndCancellations(races, app_ / kRaceDetails.name);

        std::vector<std::string> runs = LoadRecords(app_ / kHorseRunsAll.name, kHorseRunsAll.recordLength);
        std::tie(result.scratches, result.scratchedRecords) =
            MarkNines(app_ / kRealtimeHorseRuns.name, app_ / kHorseRunsAll.name, kHorseRunsAll.recordLength, runs,
                      RunnerMatchKey);
        result.runRecords = RebuildWithoutEntriesAndCancellations(runs, app_ / kHorseRuns.name);

        RebuildHorseRunFiles(result);
    }

    // Each listed horse's run file made anew from SETHISWEEKNNEW.dat, its runs placed in file
    // order (a newer version of a run over the older one).
    void RebuildHorseRunFiles(ScratchResult& result) {
        // The target path and the collected runs of one horse, kept in memory until all runs have
        // been read.
        struct Horse {
            fs::path path;
            std::vector<std::string> runs;
        };
        std::vector<Horse> horses;
        std::unordered_map<std::string, std::size_t> byNumber;  // pedigree number -> horse
        std::unordered_set<std::string> refused;

        const std::string list = ReadFileBytes(app_ / kHorseList.name).OrEmptyWhenMissing();
        for (std::string_view line : SplitLines(list)) {
            // Strips one pair of enclosing quotes: a 12-character line with a quoted 10-character
            // number gives substr(1, 10). The length test keeps a lone quote from counting as both
            // ends.
            if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
            std::string number(line);
            // A number listed twice gets one file, and a refused one is reported once.
            if (byNumber.count(number) || refused.count(number)) continue;
            if (!PedigreeNumber::From(number)) {
                // Never part of a path: a number of another form could name a file elsewhere.
                result.skippedHorses.Add(number);
                refused.insert(std::move(number));
                continue;
            }
            // The size before push_back is the index of the horse added next. Indexes are stored
            // because growing the vector would invalidate pointers.
            byNumber.emplace(number, horses.size());
            horses.push_back({app_ / HorseRunFileName(number), {}});
        }

        const RecordLayout& se = HorseRunRecordLayout();
        // Reads back the file rebuilt just before, so entry lists and scratched runs are already
        // gone.
        for (const std::string& run : LoadRecords(app_ / kHorseRuns.name, kHorseRuns.recordLength)) {
            // Events are pumped for each record read, including runs of horses that are not on the
            // list.
            host_.PumpEvents();
            auto found = byNumber.find(std::string(se.Get(run, "PedigreeNumber")));
            if (found == byNumber.end()) continue;
            PlaceHorseRun(horses[found->second].runs, run);
        }

        fs::create_directories(app_ / kHorseRunFolder);
        // A listed horse without runs gets an empty file, which clears what an earlier run left in
        // it.
        for (const Horse& horse : horses) {
            std::string bytes;
            bytes.reserve(horse.runs.size() * kHorseRunFileRecordLength);
            for (const std::string& run : horse.runs) bytes += run;
            // Run files are made again by every run: a rename is enough, no flush for each.
            const std::string_view whole = bytes;
            ReplaceFileWhole(horse.path, {&whole, 1}, false);
            ++result.horseRunFiles;
        }
    }

    JvLink& jvLink_;
    Host& host_;
    const AppFolder& app_;
    const Settings& settings_;
};

}  // namespace

std::string RaceMatchKey(std::string_view raceDetailRecord) {
    return Fields(RaceDetailRecordLayout(), raceDetailRecord,
                  {"VenueCode", "RaceYear", "MeetingNumber", "DayNumber", "RaceNumber"});
}

// The first five fields must match those of RaceMatchKey, and HorseNumber then separates the
// runners of one race.
std::string RunnerMatchKey(std::string_view horseRunRecord) {
    return Fields(HorseRunRecordLayout(), horseRunRecord,
                  {"VenueCode", "RaceYear", "MeetingNumber", "DayNumber", "RaceNumber", "HorseNumber"});
}

ScratchResult ApplyCancellationsAndScratches(JvLink& jvLink, Host& host, const AppFolder& app,
                                             const Settings& settings) {
    ScratchResult result;
    try {
        Job(jvLink, host, app, settings).Run(result);
        // Reached only when Run returned without throwing, so `completed` and a failure text
        // exclude each other.
        result.completed = true;
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    return result;
}

ScratchResult RunScratchProcessing(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings) {
    host.SetText(kChusiText1, kScratchStartText);
    ScratchResult result = ApplyCancellationsAndScratches(jvLink, host, app, settings);
    // A failure takes precedence: horses skipped before it stay in the result but get no message.
    // The end text below is set in both cases.
    if (!result.completed)
        host.Message(std::string(StepJob(RoadStep::Scratch)) + "を途中で終了しました。" + result.failure);
    else if (result.skippedHorses.Any())
        host.Message("血統番号が不正な馬 " + std::to_string(result.skippedHorses.count) + " 件（" +
                     Cp932ToUtf8Lossy(result.skippedHorses.First()) + "）は馬別の出走ファイルを作成していません。");
    host.SetText(kChusiText1, kScratchEndText);
    return result;
}

}  // namespace gf
