#pragma once
// The second pass of the past-performance window's load: from the results line-up file
// TEKICHU/<MeetingId>lupRCM.txt of every day in the meeting index it rebuilds the race id list
// SOKUDO/RACEID.txt and the daily speed files SOKUDO/HR<YYYYMMDD>.csv of the outside index
// program.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Problems.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

std::filesystem::path RaceIdListPath(const AppFolder& app);
std::filesystem::path RebuiltDailySpeedPath(const AppFolder& app, std::string_view date);

// The cell of one horse, "60364,03": Int(distance x 3600 / seconds), seconds = the first
// character of the time text x 60 + its last five characters ("1.35.42" gives 95.42 in single
// precision), and the predicted rank + 100, last two digits. nullopt when the rank is not a
// whole number or the time gives no positive number of seconds.
std::optional<std::string> HorseSpeedCell(long long distance, std::string_view rankText, std::string_view timeText);

// Writes "DAVの外部指数作成開始", empties RACEID.txt, then reads the index's days in order. A race
// line ("RC") gives its RaceId line and the status "<RaceId>DAVの外部指数作成中"; the first race
// of a date empties that date's daily file; the runner lines ("HS") up to the race's "Q1" (or the
// next "RC", when "Q1" is missing, or at most 1000 other items) give the horse cells, and horses
// 1..n with cells give one daily line. Index lines that are not 14 digits are passed over. A
// race number item's line ends and commas are left out of its RaceId, so that each file keeps
// one race a line (and the daily file its fields). Each file is written whole, once. A missing
// index or day file has no races; one there that cannot be read ends the pass, the files not yet
// written (the race id list among them) left as they were.
// Shows no message; files that cannot be read or written are counted in `problems`.
void RebuildSpeedIndex(const AppFolder& app, Host& host, ProblemReport& problems);

}  // namespace gf
