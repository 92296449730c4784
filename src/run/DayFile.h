#pragma once
// Helpers shared by the run's own CSV writers: day files that start once per run and then
// grow, the predicted rank of a horse read as a number, and two-digit numbers.
#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

struct RunState;

// Writes `rows` to a day file. The first time the file is met in the run it is created anew
// with `header` in front; afterwards the rows are appended. The folder is made when missing.
// Throws std::runtime_error naming the file when it cannot be written; a file that failed is
// not counted as started.
void WriteDayFile(RunState& state, const std::filesystem::path& file, std::string_view header,
                  std::string_view rows);

// True once WriteDayFile has started the file in this run (later rows are appended).
bool DayFileStarted(const RunState& state, const std::filesystem::path& file);

// PredictedRank(h) read as a whole number. Throws std::out_of_range for a horse number outside
// 1..18 and std::invalid_argument for a rank that is not a number.
long long PredictedRankOf(const RunState& state, int h);

// The venue name of a venue code as it goes into a file name, in UTF-8: column 4 of code-table
// kind "2001"; "" when the table has no row or the name is not a safe file-name part.
std::string VenueFileNamePart(const RunState& state, std::string_view venueCode);
// The per-race CSV name YYMMDD + venue name + RR + "R.csv" of a race key.
std::string RaceCsvName(const RunState& state, std::string_view raceKey);

// The last two characters of the number n + 100: "01" for 1, "00" for 0.
std::string TwoDigitNumber(long long n);

}  // namespace gf
