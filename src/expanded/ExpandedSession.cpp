#include "expanded/ExpandedSession.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/StatisticsFiles.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace gf {

namespace {

// The list progress is full from this many entries on.
constexpr std::size_t kListBarFull = 2000;

int ListPercent(std::size_t entries) {
    return static_cast<int>(std::min<long long>(100, Int(static_cast<double>(entries) * 100.0 / kListBarFull)));
}

std::string_view ReasonText(FactorLoadFailure reason) {
    switch (reason) {
        case FactorLoadFailure::Missing: return "ファイルがありません";
        case FactorLoadFailure::CountOutOfRange: return "項目数が0から6000の範囲にありません";
        case FactorLoadFailure::TooFewValues: return "値が足りません";
        case FactorLoadFailure::NotANumber: return "数値でない値があります";
    }
    return "読み込めません";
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
    std::filesystem::resize_file(target, wanted, ec);
    if (ec) throw std::runtime_error("cannot shorten " + target.string() + ": " + ec.message());
}

// One statistics copy; its failure is counted and the work goes on.
std::size_t CopyStatistics(const AppFolder& folder, StatisticsFile from, StatisticsFile to,
                           const std::vector<std::string>& keys, ProblemReport& failures) {
    try {
        const std::size_t written = WriteWorkingCopy(folder, from, to, keys);
        CutWorkingCopy(folder, from, to, written);
        return written;
    } catch (const std::exception& e) {
        failures.Add(e.what());
        return 0;
    }
}

}  // namespace

std::string FactorFileFailureMessage(const FactorFileError& error) {
    return "予想因子ファイル " + error.File().string() + " を読み込めません（" + std::string(ReasonText(error.Reason())) +
           "）。⑤の計算はできません。";
}

bool ExpandedSession::Load(Host& host) {
    SurfaceFactorTables.reset();
    try {
        SurfaceFactorTables = LoadSurfaceFactorTables(folder_);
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
    // The factor files may have changed since the window's load: nothing is touched unless
    // they load now.
    if (!Load(host)) {
        host.SetText(kExpandedStatusBox, "計算中止（予想因子ファイルを読み込めません）");
        return outcome;
    }
    outcome.started = true;
    ProblemReport& failures = outcome.failures;
    host.SetProgress(kExpandedHorseBar, 0, 100);
    host.SetProgress(kExpandedRecordBar, 0, 100);

    // Dams, for their statistics copy.
    std::vector<std::string> dams;
    for (std::string& item : ReadItemFile(folder_ / kDamList.name)) {
        dams.push_back(std::move(item));
        host.SetProgress(kExpandedHorseBar, ListPercent(dams.size()), 100);
    }
    outcome.dams = dams.size();
    outcome.damCopies = CopyStatistics(folder_, StatisticsFile::Broodmares, StatisticsFile::BroodmaresThisWeek, dams,
                                       failures);

    // Horses: each listed pedigree number becomes a path, so it is checked first.
    PedigreeList.clear();
    std::vector<std::string> horseKeys;
    std::size_t entries = 0;
    for (const std::string& item : ReadItemFile(folder_ / kHorseList.name)) {
        ++entries;
        if (auto horse = PedigreeNumber::From(item)) {
            try {
                ExpandedRecordFile(folder_, *horse).CreateEmpty();
            } catch (const std::exception& e) {
                failures.Add(e.what());
            }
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
                                         horseKeys, failures);
    host.SetProgress(kExpandedHorseBar, 0, 100);

    try {
        outcome.build = BuildExpandedRecords(host, folder_, PedigreeList);
        failures.Merge(outcome.build.failures);
    } catch (const std::exception& e) {
        failures.Add(std::string("拡大構造体の作成 ") + e.what());
    }
    try {
        outcome.calculation = CalculateExpandedRecords(host, folder_, PedigreeList, *SurfaceFactorTables);
        if (outcome.calculation.failures > 0) {
            std::string first;
            if (const auto& f = outcome.calculation.firstFailure)
                first = f->pedigreeNumber + (f->record > 0 ? " レコード" + std::to_string(f->record) : "") + " " + f->what;
            failures.AddMany(outcome.calculation.failures, first);
        }
    } catch (const std::exception& e) {
        failures.Add(std::string("計算 ") + e.what());
    }

    std::string end(kCalculationEndText);
    if (failures.Any())
        end += "（失敗・除外 " + std::to_string(failures.count) + " 件　最初: " + failures.First() + "）";
    host.SetText(kExpandedStatusBox, end);
    return outcome;
}

}  // namespace gf
