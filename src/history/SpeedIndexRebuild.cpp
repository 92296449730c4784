#include "history/SpeedIndexRebuild.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "history/ItemStream.h"
#include "history/MeetingScan.h"
#include "lineup/LineupItemCounts.h"

#include <array>
#include <charconv>
#include <cmath>

namespace gf {

namespace {

constexpr std::size_t kHorseCells = 19;
constexpr std::size_t kRunnerItemLimit = 1000;

// A decimal number of digits with at most one "." and nothing else.
std::optional<float> DecimalNumber(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// Appends bytes; a failure is counted and the pass goes on.
void Append(const std::filesystem::path& file, std::string_view bytes, ProblemReport& problems) {
    try {
        AppendFileBytes(file, bytes);
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
}

void Empty(const std::filesystem::path& file, ProblemReport& problems) {
    try {
        WriteFileBytes(file, "");
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
}

}  // namespace

std::filesystem::path RaceIdListPath(const AppFolder& app) { return app / "SOKUDO/RACEID.txt"; }

std::filesystem::path RebuiltDailySpeedPath(const AppFolder& app, std::string_view date) {
    return (app / "SOKUDO") / ("HR" + std::string(date) + ".csv");
}

std::optional<std::string> HorseSpeedCell(long long distance, std::string_view rankText, std::string_view timeText) {
    const auto rank = ToWhole(rankText);
    if (!rank || timeText.size() < 1) return std::nullopt;
    const auto minutes = DecimalNumber(timeText.substr(0, 1));
    const auto rest = DecimalNumber(timeText.size() > 5 ? timeText.substr(timeText.size() - 5) : timeText);
    if (!minutes || !rest) return std::nullopt;
    const float seconds = *minutes * 60.0f + *rest;
    if (!(seconds > 0.0f)) return std::nullopt;
    const double speed = static_cast<double>(distance) * 3600.0 / static_cast<double>(seconds);
    if (!std::isfinite(speed) || std::fabs(speed) >= 9.0e18) return std::nullopt;
    return std::to_string(Int(speed)) + "," + RightCut(std::to_string(*rank + 100), 0, 2);
}

void RebuildSpeedIndex(const AppFolder& app, Host& host, ProblemReport& problems) {
    host.SetText(kMeetingStatusBox, "DAVの外部指数作成開始");
    const std::filesystem::path raceIds = RaceIdListPath(app);
    Empty(raceIds, problems);
    std::string dailyDate;

    const auto indexBytes = ReadFileBytes(MeetingIndexPath(app));
    if (!indexBytes) return;
    for (std::string_view line : SplitLines(*indexBytes)) {
        const auto meeting = MeetingId::From(line);
        if (!meeting) {
            problems.Add("meeting index line \"" + std::string(line) + "\" is not 14 digits");
            continue;
        }
        auto items = ItemStream::Open((app / "TEKICHU") / (meeting->str() + "lupRCM.txt"));
        if (!items) continue;
        while (!items->AtEnd()) {
            if (items->Next() != "RC") continue;
            std::array<std::string, 9> race;
            for (auto& item : race) item = items->Next();
            const std::string raceId = meeting->str() + race[2];
            Append(raceIds, raceId + "\r\n", problems);
            host.SetText(kMeetingStatusBox, Cp932ToUtf8Lossy(raceId) + "DAVの外部指数作成中");
            const std::string date = meeting->str().substr(0, 8);
            if (date != dailyDate) {
                dailyDate = date;
                Empty(RebuiltDailySpeedPath(app, dailyDate), problems);
            }
            const auto distance = ToWhole(race[8]);

            std::array<std::optional<std::string>, kHorseCells + 1> cells;  // horse numbers 1..19
            for (std::size_t counted = 0; counted < kRunnerItemLimit && !items->AtEnd();) {
                const std::string& item = items->Next();
                ++counted;
                if (item == "Q1") break;
                if (item == "RC") {  // no "Q1": the next race begins here
                    items->Back();
                    break;
                }
                if (item != "HS") continue;
                items->Skip(2);
                const std::string horse = items->Next();
                const std::string rank = items->Next();
                items->Skip(8);
                const std::string time = items->Next();
                if (!distance) continue;
                const auto number = ToWhole(horse);
                if (!number || *number < 1 || *number > static_cast<long long>(kHorseCells)) continue;
                if (auto cell = HorseSpeedCell(*distance, rank, time))
                    cells[static_cast<std::size_t>(*number)] = std::move(*cell);
            }
            std::string daily = raceId;
            std::size_t n = 0;
            while (n + 1 <= kHorseCells && cells[n + 1]) daily += "," + *cells[++n];
            if (n >= 1) Append(RebuiltDailySpeedPath(app, dailyDate), daily + "\r\n", problems);
        }
    }
}

}  // namespace gf
