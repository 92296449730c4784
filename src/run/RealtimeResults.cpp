/*
 * Brings downloaded real-time results and win odds into slot 0 of the race runner files. The
 * records of both input files are first grouped by race in memory; then each race file is opened
 * once, its runner records are changed in memory and the changed ones are written back together.
 * Horse-run records are applied before odds lines, so where both give a horse's win odds or
 * popularity, the odds line decides. A failure in one race is reported and the next race goes on.
 * The load function runs both downloads before this step and sums up the problems in one message.
 */
#include "run/RealtimeResults.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "run/RaceRunnerFile.h"

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gf {

namespace fs = std::filesystem;

namespace {

// The real-time records of one race, in file order.
struct RaceUpdates {
    RaceKey key;
    std::vector<std::string> runs;      // SERIALTIME.dat records
    std::vector<std::string> oddsLines;  // O1RIALTIME.dat lines
};

// Made for a single Run: the report and the grouped races build up in members and are not reset,
// so a second Run on the same object would add the input again.
class Passes {
public:
    explicit Passes(const AppFolder& app) : app_(app) {}

    RealtimeResultsReport Run() {
        Collect();
        for (auto& [text, race] : races_) {
            // The try block lies inside the loop so that one failing race costs only its own
            // update. An exception from Collect is not caught here and reaches the caller.
            try {
                Apply(race);
            } catch (const std::exception& e) {
                report_.failures.Add(e.what());
            }
        }
        return report_;
    }

private:
    void Bad(std::string what) {
        report_.badRecords.Add(std::move(what));
    }

    // Finds or makes the race a record belongs to; number is its position in the file, counted
    // from 1, and serves the problem text. A record without a usable key is reported and gives
    // null, which makes the caller drop it.
    RaceUpdates* RaceOf(std::string_view record, std::string_view file, std::size_t number) {
        const auto key = RaceKeyOf(record);
        if (!key) {
            Bad(std::string(file) + " " + std::to_string(number) + ": " + Cp932ToUtf8Lossy(RaceKeyText(record)));
            return nullptr;
        }
        // An existing race is left as it is, so its records gather in file order. Map elements do
        // not move on insertion, so the returned pointer stays valid as races are added.
        auto [it, made] = races_.try_emplace(key->str(), RaceUpdates{*key, {}, {}});
        return &it->second;
    }

    void Collect() {
        RecordFile runs(app_ / kRealtimeHorseRuns.name, kRealtimeHorseRuns.recordLength);
        const std::size_t n = runs.Count();
        for (std::size_t i = 1; i <= n; ++i) {
            std::string record = runs.Read(i);
            // The record is moved away only after its key has been read from it.
            if (RaceUpdates* race = RaceOf(record, kRealtimeHorseRuns.name, i)) race->runs.push_back(std::move(record));
        }
        runs.ReportReadFailure(report_.failures);
        runs.Finish();

        const std::string odds = ReadFileBytes(app_ / kRealtimeWinOdds.name).OrEmptyWhenMissing(report_.failures);
        std::size_t line = 0;
        for (std::string_view text : SplitLines(odds)) {
            ++line;
            if (RaceUpdates* race = RaceOf(text, kRealtimeWinOdds.name, line)) race->oddsLines.emplace_back(text);
        }
    }

    // The runner record h of the race file, read once and kept until the race is written back.
    std::string* Runner(RecordFile& file, std::size_t count, std::optional<long long> h) {
        // A missing number, zero and a number above the record count are all counted as outside
        // the race. With 16 records in the file, horse 17 is refused, so the passes never add a
        // runner.
        if (!h || *h < 1 || static_cast<std::size_t>(*h) > count) {
            ++report_.outsideRace;
            return nullptr;
        }
        const auto number = static_cast<std::size_t>(*h);
        auto found = runners_.find(number);
        // Keeping the record is what lets both passes work on the same copy; a fresh read in the
        // odds pass would not contain the changes of the first pass.
        if (found == runners_.end()) found = runners_.emplace(number, file.Read(number)).first;
        return &found->second;
    }

    void Apply(const RaceUpdates& race) {
        const fs::path path = RaceRunnerFilePath(app_, race.key);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            // Counts every update of the race: 16 horse-run records and one odds line add 17. A
            // missing race file is not treated as a failure.
            report_.withoutRaceFile += race.runs.size() + race.oddsLines.size();
            return;
        }
        const RecordLayout& runner = RaceRunnerRecordLayout();
        const RecordLayout& se = HorseRunRecordLayout();
        // Taken before any write, because the end of this method cuts the file back to this
        // length. Example: two whole records and 100 bytes make 48144 bytes; a whole third record
        // would stretch that to 72066.
        const std::uintmax_t size = fs::file_size(path);
        RecordFile file(path, RaceRunnerRecordLength);
        const std::size_t count = RecordFile::CountFor(size, RaceRunnerRecordLength);
        // The cache is keyed by horse number alone, so records left from the previous race,
        // including one that ended in an exception, would otherwise be written into this file.
        runners_.clear();

        // Pass 1: finishing order, times, win odds and popularity of each horse-run record.
        for (const std::string& run : race.runs) {
            const auto h = ToWhole(se.Get(run, "HorseNumber"));
            if (!h) {
                Bad(std::string(kRealtimeHorseRuns.name) + " " + race.key.str() + ": " +
                    Cp932ToUtf8Lossy(se.Get(run, "HorseNumber")));
                continue;
            }
            std::string* record = Runner(file, count, h);
            if (!record) continue;
            // The field names are the same in both layouts, so one name serves for reading and
            // writing. The final 0 is the run slot of this race's entry; earlier runs are not
            // touched.
            for (std::string_view field : {"ArrivalOrder", "WinPopularity", "WinOdds", "RunTime", "Last3FTime"})
                runner.Set(*record, field, se.Get(run, field), 0);
            // Counts changes made in memory; the write follows after both passes.
            ++report_.runsApplied;
        }

        // Pass 2: win odds and popularity of every win-odds entry with a horse number.
        ParsedRecord parsed;
        // Lines are applied in file order, so for a horse listed in several lines the last one
        // stays.
        for (const std::string& line : race.oddsLines) {
            ParseWinPlaceOdds(line, parsed);
            for (const OddsEntry& entry : OddsEntriesOf(parsed, "WinOddsTable")) {
                const auto h = ToWhole(entry.Combination);
                // Skipped before Runner is asked, so that blank entries do not raise the count of
                // horses outside the race.
                if (!h || *h == 0) continue;  // blank or "00": no horse
                std::string* record = Runner(file, count, h);
                if (!record) continue;
                runner.Set(*record, "WinPopularity", entry.Popularity, 0);
                runner.Set(*record, "WinOdds", entry.Odds, 0);
                ++report_.oddsApplied;
            }
        }

        // A race file that could not be read is not written back over with blanks.
        if (const std::string failure = file.ReadFailure(); !failure.empty()) throw std::runtime_error(failure);
        // Holds just the records that an update asked for; the other runners of the file are not
        // rewritten.
        for (const auto& [number, record] : runners_) file.Write(number, record);
        file.Finish();
        // A short last record is written whole; cutting the file back leaves its bytes past the
        // end unwritten, so the passes never lengthen a race file.
        if (fs::file_size(path) > size) CutFile(path, size);
    }

    // A reference, so the AppFolder must outlive this object.
    const AppFolder& app_;
    RealtimeResultsReport report_;
    // Keyed by the race key text, which brings the updates from both input files together under
    // one race.
    std::map<std::string, RaceUpdates> races_;
    std::map<std::size_t, std::string> runners_;  // records of the race being updated
};

void NoteDownload(const char* what, const RealtimeDownloadResult& result, std::string& problems) {
    // Adds nothing for a completed download, so an empty text at the end means there is nothing to
    // tell.
    if (!result.completed) problems += std::string(what) + "を中止しました。" + result.failure + "\n";
}

}  // namespace

RealtimeResultsReport WriteRealtimeResultsIntoRaceFiles(const AppFolder& app) { return Passes(app).Run(); }

RealtimeResultsLoad RunRealtimeResultsLoad(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings) {
    RealtimeResultsLoad load;
    load.winOdds = DownloadRealtimeWinOdds(jvLink, host, app, settings);
    load.raceResults = DownloadRealtimeRaceResults(jvLink, host, app, settings);
    // Runs even when a download did not complete; the input files are then applied as they stand.
    load.files = WriteRealtimeResultsIntoRaceFiles(app);

    std::string problems;
    NoteDownload("速報単勝オッズ取得", load.winOdds, problems);
    NoteDownload("速報着順等取得", load.raceResults, problems);
    // The message gives the number of failures and the text of the first one. Updates outside a
    // race or without a race file are not mentioned in it; their counts are in the returned
    // report.
    if (load.files.failures.Any())
        problems += "ファイル読み書き失敗 " + std::to_string(load.files.failures.count) + " 件（" +
                    load.files.failures.First() + "）\n";
    if (load.files.badRecords.Any())
        problems += "レースキーまたは馬番不正 " + std::to_string(load.files.badRecords.count) + " 件（" +
                    load.files.badRecords.First() + "）\n";
    if (!problems.empty()) host.Message(problems);
    return load;
}

}  // namespace gf
