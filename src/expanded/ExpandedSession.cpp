#include "expanded/ExpandedSession.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StepNotes.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/StatisticsFiles.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include <sys/stat.h>

namespace gf {

namespace {

// The list progress is full from this many entries on.
constexpr std::size_t kListBarFull = 2000;

int ListPercent(std::size_t entries) {
    return static_cast<int>(std::min<long long>(100, Int(static_cast<double>(entries) * 100.0 / kListBarFull)));
}

// Int(part x 100 / whole), as the build and the calculation step their horse bar.
int HorsePercent(std::size_t part, std::size_t whole) {
    return static_cast<int>(Int(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

// The working copy of a statistics file holds exactly the records written this time: records
// left behind it by an earlier, longer copy would be found by the lookups. Nothing is done
// when the source is missing (the copy stays as it was).
void CutWorkingCopy(const AppFolder& folder, StatisticsFile from, StatisticsFile to, std::size_t written) {
    if (!std::filesystem::is_regular_file(StatisticsFilePath(folder, from))) return;
    const std::filesystem::path target = StatisticsFilePath(folder, to);
    std::error_code ec;
    const auto size = std::filesystem::file_size(target, ec);
    if (ec) return;  // not there: nothing left behind
    const auto wanted = static_cast<std::uintmax_t>(written) * InfoOf(to).recordLength;
    if (size <= wanted) return;
    CutFile(target, wanted);
}

// The records a horse's file holds (as ⑤ wrote it earlier in the same run).
std::vector<std::string> ReadWrittenRecords(const std::filesystem::path& path) {
    const RecordFileImage file(path, kExpandedRecordLength);
    std::vector<std::string> records;
    for (std::size_t n = 1; n <= file.Count(); ++n) records.emplace_back(file.View(n));
    return records;
}

// One statistics copy; its failure is counted (in `unwritten` too) and the work goes on.
std::size_t CopyStatistics(const AppFolder& folder, StatisticsFile from, StatisticsFile to,
                           const std::vector<std::string>& keys, ProblemReport& failures, ProblemReport& unwritten) {
    try {
        const std::size_t written = WriteWorkingCopy(folder, from, to, keys);
        CutWorkingCopy(folder, from, to, written);
        return written;
    } catch (const std::exception& e) {
        failures.Add(e.what());
        unwritten.Add(e.what());
        return 0;
    }
}

}  // namespace

std::string FactorFileFailureMessage(const FactorFileError& error) {
    return "予想因子ファイル " + error.File().string() + " を読み込めません（" + std::string(FactorLoadFailureText(error.Reason())) +
           (error.Reason() == FactorLoadFailure::Unreadable ? ": " + error.Detail() : std::string()) +
           "）。⑤の計算はできません。";
}

std::vector<ExpandedSession::FactorFileStamp> ExpandedSession::FactorFileStamps() const {
    std::vector<FactorFileStamp> stamps;
    stamps.reserve(18);
    for (Surface surface : {Surface::Turf, Surface::Dirt, Surface::Jumps}) {
        FactorFileNames n = FactorFilesOf(surface);
        for (std::string* name : {&n.Count, &n.Category, &n.ClosingWeight, &n.PaceWeight, &n.OverallWeight,
                                  &n.SampleCount}) {
            FactorFileStamp stamp;
            struct stat st;
            if (::stat((folder_ / *name).c_str(), &st) == 0) stamp.stamp = StampOf(st);
            stamp.name = std::move(*name);
            stamps.push_back(std::move(stamp));
        }
    }
    return stamps;
}

bool ExpandedSession::Load(Host& host) {
    SurfaceFactorTables.reset();
    loadedStamps_.clear();
    try {
        std::vector<FactorFileStamp> stamps = FactorFileStamps();
        SurfaceFactorTables = LoadSurfaceFactorTables(folder_);
        // Kept only when no file changed during the load.
        if (stamps == FactorFileStamps()) loadedStamps_ = std::move(stamps);
    } catch (const FactorFileError& e) {
        host.Message(FactorFileFailureMessage(e));
        return false;
    }
    return true;
}

DayBeforeOutcome ExpandedSession::FixDayBefore(Host& host) { return RunDayBeforeFix(host, folder_); }

CalculationOutcome ExpandedSession::Calculate(Host& host) {
    CalculationOutcome outcome;
    host.SetText(kExpandedStatusBox, kCalculationStartText);
    // The lists and the tables of the build come from structure processing (the jockeys from
    // the weekly download); a horse's run file may be missing (a horse without runs).
    const std::filesystem::path store = folder_.path();
    StepRun step(store, RoadStep::Calculation);
    if (const std::string& refusal = step.Refusal(); !refusal.empty()) {
        host.Message(refusal);
        host.SetText(kExpandedStatusBox, "計算中止（" + refusal + "）");
        return outcome;
    }
    const std::string problem =
        StoreProblem(store, {kDamList, kHorseList, kHorseMasters, kWeekJockeyMasters, kRaceDetails});
    if (!problem.empty()) {
        host.Message(LaterJobRefusal(StepJob(RoadStep::Calculation), problem));
        host.SetText(kExpandedStatusBox, "計算中止（" + problem + "）");
        return outcome;
    }
    // The factor files may have changed since the window's load: nothing is touched unless
    // they load now. Files unchanged since then need no second load.
    const bool unchanged = SurfaceFactorTables && !loadedStamps_.empty() && loadedStamps_ == FactorFileStamps();
    if (!unchanged && !Load(host)) {
        host.SetText(kExpandedStatusBox, "計算中止（予想因子ファイルを読み込めません）");
        return outcome;
    }
    // Until every file is written, ⑥ refuses the expanded files.
    try {
        step.Begin();
    } catch (const std::exception& e) {
        host.Message(std::string(StepJob(RoadStep::Calculation)) + "を行いません。" + e.what());
        host.SetText(kExpandedStatusBox, "計算中止（" + std::string(e.what()) + "）");
        return outcome;
    }
    ProblemReport& failures = outcome.failures;
    // The lists are read before any file is written: one there that cannot be read stops the
    // job, its note naming it (a missing one has no entries).
    std::vector<std::string> damItems, horseItems;
    try {
        damItems = ReadItemFile(folder_ / kDamList.name).OrEmptyWhenMissing();
        horseItems = ReadItemFile(folder_ / kHorseList.name).OrEmptyWhenMissing();
    } catch (const std::runtime_error& e) {
        step.Stopped(e.what());
        failures.Add(e.what());
        host.Message(std::string("拡大構造体の計算を中止しました。") + e.what());
        host.SetText(kExpandedStatusBox, "計算中止（" + std::string(e.what()) + "）");
        return outcome;
    }
    outcome.started = true;
    ProblemReport unwritten;  // the files not written, or read, as they should be: they keep the note
    host.SetProgress(kExpandedHorseBar, 0, 100);
    host.SetProgress(kExpandedRecordBar, 0, 100);

    // Dams, for their statistics copy.
    std::vector<std::string> dams;
    for (std::string& item : damItems) {
        dams.push_back(std::move(item));
        host.SetProgress(kExpandedHorseBar, ListPercent(dams.size()), 100);
    }
    outcome.dams = dams.size();
    outcome.damCopies = CopyStatistics(folder_, StatisticsFile::Broodmares, StatisticsFile::BroodmaresThisWeek, dams,
                                       failures, unwritten);

    // Horses: each listed pedigree number becomes a path, so it is checked first.
    PedigreeList.clear();
    std::vector<std::string> horseKeys;
    std::size_t entries = 0;
    for (const std::string& item : horseItems) {
        ++entries;
        if (auto horse = PedigreeNumber::From(item)) {
            horseKeys.push_back(horse->str());
            PedigreeList.push_back(std::move(*horse));
        } else {
            ++outcome.skippedHorses;
            failures.Add("血統登録番号が不正 \"" + Cp932ToUtf8Lossy(item) + "\"");
        }
        host.SetProgress(kExpandedHorseBar, ListPercent(entries), 100);
    }
    outcome.horses = PedigreeList.size();
    outcome.horseCopies = CopyStatistics(folder_, StatisticsFile::RaceHorses, StatisticsFile::RaceHorsesThisWeek,
                                         horseKeys, failures, unwritten);
    host.SetProgress(kExpandedHorseBar, 0, 100);

    // Every listed horse's expanded file is made anew: built, completed by the calculation in
    // memory and written once (empty for a horse without runs). A horse listed again is built
    // again and calculated once more on what its first turn wrote, as the build of every horse
    // followed by the calculation of every horse would leave it.
    ProblemReport writes, stopped;  // reported after the horses' failures, which came first
    try {
        std::error_code ec;
        std::filesystem::create_directories(folder_ / "UMAGOTOEXTHISWEEKN", ec);
        ExpandedRecordBuilder build(host, folder_);
        // The calculation's lookups go through the code indexes, made once for the window's
        // tables (the calculation's working copies share them).
        for (FactorTable& table : *SurfaceFactorTables)
            if (!table.CodeIndex) table.BuildCodeIndex();
        ExpandedRecordCalculator calculation(host, folder_, *SurfaceFactorTables, &*SurfaceFactorTables);
        calculation.CopyBlankRecords(CopyBlankRecords);
        std::unordered_set<std::string> done;
        const std::size_t count = PedigreeList.size();
        for (std::size_t i = 1; i <= count; ++i) {
            const PedigreeNumber& horse = PedigreeList[i - 1];
            const std::filesystem::path path = ExpandedRecordFilePath(folder_, horse);
            std::vector<std::string> records = build.Horse(horse).value_or(std::vector<std::string>());
            if (!done.insert(horse.str()).second) records = ReadWrittenRecords(path);
            calculation.Horse(horse, records);
            try {
                WriteExpandedRecords(path, records);
            } catch (const std::exception& e) {
                writes.Add(e.what());
                unwritten.Add(e.what());
            }
            host.PumpEvents();
            host.SetProgress(kCalculationHorseBar, HorsePercent(i, count), 100);
        }
        try {
            build.Finish();
        } catch (const std::exception& e) {
            build.Result().failures.Add(e.what());
            unwritten.Add(e.what());
        }
        host.PumpEvents();
        outcome.build = std::move(build.Result());
        outcome.calculation = calculation.Finish();
        // Records made without a file that could not be read are not the week's.
        unwritten.Merge(outcome.build.unread);
        if (!outcome.calculation.unread.empty()) unwritten.Add(outcome.calculation.unread);
    } catch (const std::exception& e) {
        stopped.Add(std::string("拡大構造体の作成 ") + e.what());
        unwritten.Add(std::string("拡大構造体の作成 ") + e.what());
    }
    failures.Merge(writes);
    failures.Merge(outcome.build.failures);
    if (outcome.calculation.failures > 0) {
        std::string first;
        if (const auto& f = outcome.calculation.firstFailure)
            first = f->pedigreeNumber + (f->record > 0 ? " レコード" + std::to_string(f->record) : "") + " " + f->what;
        failures.AddMany(outcome.calculation.failures, first);
    }
    failures.Merge(stopped);
    // The note is written last: on a full disk the first failure named is the work's own.
    try {
        step.End(unwritten.First());
    } catch (const std::exception& e) {
        failures.Add(e.what());
    }

    std::string end(kCalculationEndText);
    if (failures.Any())
        end += "（失敗・除外 " + std::to_string(failures.count) + " 件　最初: " + failures.First() + "）";
    host.SetText(kExpandedStatusBox, end);
    return outcome;
}

}  // namespace gf
