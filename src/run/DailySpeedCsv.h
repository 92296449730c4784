#pragma once
// The daily speed CSV for an index program outside the system: SOKUDO/HR<YYYYMMDD>.csv, one
// plain line per race, "RaceId,speed1,rank1,...,speedN,rankN" with CR LF, horses in number
// order. speed = Int(RunnerScore x 1000) formed in single precision (metres per hour; 0 for a
// product that is not finite or not below 10^15 in size), rank =
// the predicted rank as two digits ("01"). A file is created anew the first time its date is
// met in a run and appended to afterwards.
#include "common/AppFolder.h"
#include "common/Keys.h"

#include <filesystem>
#include <string>

namespace gf {

struct RunState;
struct RaceInHand;

std::filesystem::path DailySpeedCsvPath(const AppFolder& app, const DateKey& date);

// The race's line; "" for a race without runners. Throws std::invalid_argument for a rank
// that is not a number and std::out_of_range for a horse number above 18.
std::string DailySpeedLine(const RunState& state, const RaceId& race);

// The writer, called once per race, adding the race's line to its date's file. A race without
// runners writes nothing. Throws (and writes nothing) when the line cannot be made or written.
void AppendDailySpeedCsv(RunState& state, const RaceInHand& race);

}  // namespace gf
