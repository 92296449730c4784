/*
 * Checks the weekly store on disk before a job reads it, and words the refusal. Each check hands
 * up a sentence, empty meaning no problem, and the first problem found ends the check.
 * WeekStoreProblem checks the job's own files first, then lets the last race record decide whether
 * the payouts are checked too.
 */
#include "common/StoreFiles.h"

#include "common/RecordFile.h"
#include "common/StagedFiles.h"

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace gf {

namespace {

std::string StoreFileProblem(const std::filesystem::path& folder, const StoreFile& file) {
    const std::filesystem::path path = folder / file.name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::string(file.name) + " がありません。";
    if (!S_ISREG(st.st_mode)) return std::string(file.name) + " はファイルではありません。";
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // With 100-byte records, 250 bytes leave 50 over and are refused; an empty file leaves 0 and
    // passes.
    if (file.recordLength > 0 && size % file.recordLength != 0)
        return std::string(file.name) + " の長さ " + std::to_string(size) + " バイトはレコード長 " +
               std::to_string(file.recordLength) + " バイトの整数倍ではありません。";
    return "";
}

}  // namespace

std::string StoreProblem(const std::filesystem::path& folder, std::initializer_list<StoreFile> files) {
    if (std::string cut = UnfinishedSwitch(folder); !cut.empty()) return cut;
    for (const StoreFile& file : files)
        if (std::string problem = StoreFileProblem(folder, file); !problem.empty()) return problem;
    return "";
}

bool IsResultsWeek(const std::filesystem::path& folder, std::string* failure) {
    RecordFile races(folder / kRaceDetails.name, kRaceDetails.recordLength);
    const std::size_t m = races.Count();
    // Records count from 1, so m is the last one; the m > 0 test keeps an empty file from being
    // read.
    const bool results = m > 0 && RaceDetailRecordLayout().Get(races.Read(m), "DataCategory") == "7";
    if (failure) *failure = races.ReadFailure();
    return results;
}

std::string WeekStoreProblem(const std::filesystem::path& folder, std::initializer_list<StoreFile> files) {
    std::string problem = StoreProblem(folder, files);
    std::string failure;
    // Runs only once `files` have passed, so a missing or cut file is reported before its records
    // are read.
    if (problem.empty() && IsResultsWeek(folder, &failure)) problem = StoreProblem(folder, {kWeekPayouts});
    if (problem.empty() && !failure.empty()) problem = failure + "。";
    return problem;
}

std::string LaterJobRefusal(std::string_view job, std::string_view problem) {
    return "今週開催データが揃っていないため、" + std::string(job) + "を行いません。" + std::string(problem) +
           "①今週開催取得と②構造・中止処理をやり直して下さい。";
}

}  // namespace gf
