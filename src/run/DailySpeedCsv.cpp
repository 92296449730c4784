#include "run/DailySpeedCsv.h"

#include "common/Numbers.h"
#include "run/DayFile.h"
#include "run/RaceInHand.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"

#include <cmath>
#include <stdexcept>

namespace gf {

std::filesystem::path DailySpeedCsvPath(const AppFolder& app, const DateKey& date) {
    return (app / "SOKUDO") / ("HR" + date.str() + ".csv");
}

std::string DailySpeedLine(const RunState& state, const RaceId& race) {
    const int n = state.race.RunnerCount;
    if (n <= 0) return {};
    std::string line = race.str();
    for (int h = 1; h <= n; ++h) {
        const float metresPerHour = state.horses.RunnerScore.at(static_cast<std::size_t>(h)) * 1000.0f;
        // A score that is no speed (infinite, not a number, past any track) is written as 0,
        // as the other speed texts of the run are.
        const long long speed =
            std::isfinite(metresPerHour) && std::fabs(metresPerHour) < 1e15f ? Int(metresPerHour) : 0;
        line += ',' + std::to_string(speed) + ',' + TwoDigitNumber(PredictedRankOf(state, h));
    }
    return line + "\r\n";
}

void AppendDailySpeedCsv(RunState& state, const RaceInHand& race) {
    const RaceId id = race.Id();
    const std::string line = DailySpeedLine(state, id);
    if (line.empty()) return;
    const DateKey date = *DateKey::From(id.date());
    WriteDayFile(state, DailySpeedCsvPath(state.Folder, date), "", line);
}

}  // namespace gf
