#include "history/SpeedIndexRebuild.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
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

// Writes a whole file; a failure is counted and the pass goes on.
void Write(const std::filesystem::path& file, std::string_view bytes, ProblemReport& problems) {
    try {
        WriteFileBytes(file, bytes);
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
}

// The race number text as it can stand in a RaceId: both files hold one race a line and the
// daily file's fields are separated by commas, so line ends and commas of the item are dropped.
std::string RaceNumberText(std::string_view item) {
    std::string text;
    for (const char c : item)
        if (c != '\r' && c != '\n' && c != ',') text += c;
    return text;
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
    // Each output is written whole once its lines are known: the race id list at the end, a
    // daily file when the pass leaves its date. The files come out as emptying them first and
    // appending line by line would leave them.
    std::string raceIds, daily, dailyDate, buffer;
    auto endDailyFile = [&] {
        if (!dailyDate.empty()) Write(RebuiltDailySpeedPath(app, dailyDate), daily, problems);
        daily.clear();
    };

    // A file there that cannot be read ends the pass: the files not yet written keep what they
    // held rather than lose that file's races.
    const auto indexBytes = ReadFileBytes(MeetingIndexPath(app));
    if (indexBytes.Unreadable()) {
        problems.Add(indexBytes.Error().Message());
        return;
    }
    if (indexBytes) {
        for (std::string_view line : SplitLines(*indexBytes)) {
            const auto meeting = MeetingId::From(line);
            if (!meeting) {
                problems.Add("開催の索引の行 \"" + std::string(line) + "\" が 14 桁の数字ではありません");
                continue;
            }
            auto items = ItemStream::Open((app / "TEKICHU") / (meeting->str() + "lupRCM.txt"), buffer);
            if (items.Unreadable()) {
                problems.Add(items.Error().Message());
                return;
            }
            if (!items) continue;
            bool raceAhead = false;  // the runner items of a race without "Q1" ended at the next "RC"
            while (raceAhead || !items->AtEnd()) {
                if (!raceAhead && items->Next() != "RC") continue;
                raceAhead = false;
                std::array<std::string_view, 9> race;
                for (auto& item : race) item = items->Next();
                const std::string raceId = meeting->str() + RaceNumberText(race[2]);
                (raceIds += raceId) += "\r\n";
                host.SetText(kMeetingStatusBox, Cp932ToUtf8Lossy(raceId) + "DAVの外部指数作成中");
                const std::string date(meeting->date());
                if (date != dailyDate) {
                    endDailyFile();
                    dailyDate = date;
                }
                const auto distance = ToWhole(race[8]);

                std::array<std::optional<std::string>, kHorseCells + 1> cells;  // horse numbers 1..19
                for (std::size_t counted = 0; counted < kRunnerItemLimit && !items->AtEnd();) {
                    const std::string_view item = items->Next();
                    ++counted;
                    if (item == "Q1") break;
                    if (item == "RC") {  // no "Q1": the next race begins here
                        raceAhead = true;
                        break;
                    }
                    if (item != "HS") continue;
                    items->Skip(2);
                    const std::string_view horse = items->Next();
                    const std::string_view rank = items->Next();
                    items->Skip(8);
                    const std::string_view time = items->Next();
                    if (!distance) continue;
                    const auto number = ToWhole(horse);
                    if (!number || *number < 1 || *number > static_cast<long long>(kHorseCells)) continue;
                    if (auto cell = HorseSpeedCell(*distance, rank, time))
                        cells[static_cast<std::size_t>(*number)] = std::move(*cell);
                }
                std::size_t n = 0;
                while (n + 1 <= kHorseCells && cells[n + 1]) ++n;
                if (n == 0) continue;
                daily += raceId;
                for (std::size_t h = 1; h <= n; ++h) (daily += ',') += *cells[h];
                daily += "\r\n";
            }
        }
    }
    endDailyFile();
    Write(RaceIdListPath(app), raceIds, problems);
}

}  // namespace gf
