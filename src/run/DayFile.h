#pragma once
// Helpers shared by the run's own CSV writers: day files that start once per run and then
// grow, the predicted rank of a horse read as a number, and two-digit numbers.
#include "common/Keys.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

struct RunState;

// The day files of a run (RunState::DayFiles), gathered in memory: WriteDayFile puts a file's
// lines here, and Flush writes each file whole, once, instead of one append per race; the file
// then holds what the appends would have left. RunPrediction flushes past kDayFileBatchLimit and
// at the run's end; a caller of the writers alone flushes before it reads the files.
class DayFileBatch {
public:
    // The file starts anew in this run with `content`.
    void Start(const std::filesystem::path& file, std::string_view content);
    // Adds to a file this batch started.
    void Append(const std::filesystem::path& file, std::string_view lines);
    // Cuts `end` off a file this batch started when the file ends with it (in memory, or on disk
    // once written out).
    void CutEnd(const std::filesystem::path& file, std::string_view end);
    // True when the file was started in this run.
    bool Holds(const std::filesystem::path& file) const { return files_.contains(file.generic_string()); }
    // Writes what was gathered: a file whole the first time, then what came after. Every file
    // is tried; the failures come back, each naming its file.
    std::vector<std::string> Flush();
    std::size_t PendingBytes() const { return pending_; }

private:
    struct File {
        std::filesystem::path path;
        std::string pending;
        bool written = false;  // started on disk: later lines are appended
    };
    std::map<std::string, File> files_;  // by generic path
    std::size_t pending_ = 0;
};

// Day files may hold this much before the batch writes them out during the run.
inline constexpr std::size_t kDayFileBatchLimit = std::size_t(32) << 20;

// Writes `rows` to a day file through the state's batch. The first time the file is met in the
// run it starts anew with `header` in front; afterwards the rows are appended. The folder is
// made when the file starts; a file that cannot be written is named by the batch's Flush.
void WriteDayFile(RunState& state, const std::filesystem::path& file, std::string_view header,
                  std::string_view rows);

// WriteDayFile for a file that ends with `foot` after every call: the rows take the place of the
// foot the call before left at the file's end, and the foot follows them again.
void WriteDayFileWithFoot(RunState& state, const std::filesystem::path& file, std::string_view header,
                          std::string_view rows, std::string_view foot);

// True once WriteDayFile has started the file in this run (later rows are appended).
bool DayFileStarted(const RunState& state, const std::filesystem::path& file);

// PredictedRank(h) read as a whole number. Throws std::out_of_range for a horse number outside
// 1..18 and std::invalid_argument for a rank that is not a number.
long long PredictedRankOf(const RunState& state, int h);

// A runner in predicted order: its rank and horse number.
struct RankedHorse {
    int rank;
    int horse;
};
// The runners 1..RunnerCount in predicted order: ranks 1 to RunnerCount, the horses of a rank
// in number order (a horse ranked outside that range is left out). The ranks are read once, in
// number order, so a bad one fails as a pass over the horses would.
std::vector<RankedHorse> RunnersInPredictedOrder(const RunState& state);

// The venue name of a venue code as it goes into a file name, in UTF-8: column 4 of code-table
// kind "2001"; "" when the table has no row or the name is not a safe file-name part.
std::string VenueFileNamePart(const RunState& state, std::string_view venueCode);
// The per-race CSV name YYMMDD + venue name + RR + "R.csv" of a race.
std::string RaceCsvName(const RunState& state, const RaceKey& race);
// The items a per-race CSV line starts with: date, venue code, race number and `typeCode`, each
// followed by a comma.
std::string RaceCsvHead(const RaceKey& race, std::string_view typeCode);

// The last two characters of the number n + 100: "01" for 1, "00" for 0.
std::string TwoDigitNumber(long long n);

}  // namespace gf
