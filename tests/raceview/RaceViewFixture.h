#pragma once
// Fixture weeks for the race view: store records built with the record builders, the run's
// per-race files written as the run writes them, runner records with chosen speeds and weights,
// and a run state listing the races as the prediction run leaves it.
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "intake/OddsSet.h"
#include "raceview/RaceView.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gf::test {

// A race-detail record of race `raceId` (16 digits).
inline std::string RaRecord(const std::string& raceId, const char* category, const char* registered = "16") {
    return RecordBuilder(RaceDetailRecordLayout())
        .Set({{"DataCategory", category}, {"RaceId", raceId}, {"RegisteredCount", registered}})
        .str();
}

// A payout record of race `raceId` with the given payout fields ("QuinellaPayouts.Combination[0]" ...).
inline std::string HrRecord(const std::string& raceId, const std::map<std::string, std::string>& fields,
                            const char* registered = "16") {
    RecordBuilder b(PayoutRecordLayout());
    b.Set({{"DataCategory", "2"}, {"RaceId", raceId}, {"RegisteredCount", registered}});
    for (const auto& [f, v] : fields) b.Set(f, v);
    return b.str();
}

// KAIME/<key>SORT.dat: one line of 15 items per horse, item 4 the rank as given.
inline void WriteSort(const TempDir& dir, const std::string& key, const std::vector<std::string>& ranks) {
    std::string out;
    for (std::size_t h = 1; h <= ranks.size(); ++h) {
        ItemLine line;
        line.Integer(static_cast<long long>(h)).Text("1").Text(std::to_string(100 + h).substr(1)).Text(ranks[h - 1]);
        for (int i = 5; i <= 15; ++i) line.Text("x");
        out += line.Line();
    }
    Spit(dir / ("KAIME/" + key + "SORT.dat"), out);
}

// A sorted bet file with the tickets in order.
inline void WriteBets(const TempDir& dir, const std::string& key, const std::string& suffix,
                      const std::vector<std::string>& tickets) {
    std::string out;
    for (std::size_t k = 0; k < tickets.size(); ++k)
        out += ItemLine().Text(key).Text("Umaren").Text(tickets[k]).Single(100.0f - static_cast<float>(k)).Line();
    Spit(dir / ("KAIME/" + key + suffix + ".dat"), out);
}

// An odds matrix file with the given cells (index 19a + b or 361a + 19b + c), others 0.
inline void WriteOdds(const TempDir& dir, const std::string& key, const std::string& suffix, std::size_t cells,
                      const std::map<std::size_t, float>& values) {
    std::vector<float> m(cells, 0.0f);
    for (const auto& [i, v] : values) m.at(i) = v;
    Spit(dir / ("KAIME/" + key + suffix + ".dat"), OddsMatrixText(m.data(), m.size()));
}

// Every pair (ascending) and trio (ascending) of n runners, in lexicographic order.
inline std::vector<std::string> AllPairs(int n) {
    std::vector<std::string> out;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) out.push_back(std::to_string(100 + a).substr(1) + std::to_string(100 + b).substr(1));
    return out;
}
inline std::vector<std::string> AllTrios(int n) {
    std::vector<std::string> out;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c)
                out.push_back(std::to_string(100 + a).substr(1) + std::to_string(100 + b).substr(1) +
                              std::to_string(100 + c).substr(1));
    return out;
}

// A runner record: zero bytes with text fields (slot 0 unless "Field[s]"), Speeds(s, j),
// ClosingWeights(0, j) and PaceWeights(0, j) as given.
struct RunnerFields {
    std::vector<std::pair<std::string, std::string>> text;
    std::map<std::pair<std::size_t, std::size_t>, float> speeds{};  // (slot, j)
    std::map<std::size_t, float> closing{}, pace{};                 // slot 0, item j
    float adjustment = 0.0f;
};

inline std::string RunnerRecordOf(const RunnerFields& runner) {
    const RecordLayout& layout = RaceRunnerRecordLayout();
    std::string r(RaceRunnerRecordLength, '\0');
    layout.Set(r, "LineEnd", "\r\n");
    for (const auto& [field, value] : runner.text) {
        const auto open = field.find('[');
        if (open == std::string::npos) {
            layout.Set(r, field, value);
        } else {
            layout.Set(r, field.substr(0, open), value, std::stoul(field.substr(open + 1)));
        }
    }
    for (const auto& [at, v] : runner.speeds) SetSingle(r, layout.Find("Speeds").OffsetOf(at.first * 20 + at.second), v);
    for (const auto& [j, v] : runner.closing) SetSingle(r, layout.Find("ClosingWeights").OffsetOf(j), v);
    for (const auto& [j, v] : runner.pace) SetSingle(r, layout.Find("PaceWeights").OffsetOf(j), v);
    SetSingle(r, layout.Find("ScoreAdjustment").offset, runner.adjustment);
    return r;
}

inline void WriteRunners(const TempDir& dir, const std::string& key, const std::vector<RunnerFields>& runners) {
    std::string bytes;
    for (const auto& r : runners) bytes += RunnerRecordOf(r);
    Spit(dir / ("RACE/" + key + ".dat"), bytes);
}

// The List1 item of a race at Tokyo as the run lists it in card mode: "R", 9 blanks, the key.
inline std::string ListItem(const std::string& raceId) {
    const std::string key = raceId.substr(0, 10) + raceId.substr(14, 2);
    return raceId.substr(0, 4) + Sj("年") + raceId.substr(4, 2) + Sj("月") + raceId.substr(6, 2) + Sj("日") +
           raceId.substr(8, 2) + Sj("東京") + raceId.substr(10, 2) + Sj("回") + raceId.substr(12, 2) + Sj("日") +
           raceId.substr(14, 2) + "R" + std::string(9, ' ') + key;
}

// A run state that lists the races (16-digit ids) with a header row each.
inline RunState ListedRaces(const TempDir& dir, const std::vector<std::string>& raceIds) {
    RunState s{AppFolder(dir.folder())};
    s.race.RaceCount = static_cast<int>(raceIds.size());
    s.race.RaceHeaderTable.assign(raceIds.size() + 1, RaceHeaderRow{});
    for (std::size_t i = 0; i < raceIds.size(); ++i) {
        s.race.List1.push_back({ListItem(raceIds[i]), raceIds[i].substr(0, 10) + raceIds[i].substr(14, 2)});
        RaceHeaderRow& row = s.race.RaceHeaderTable[i + 1];
        row[HeaderRaceName] = Sj("東京優駿");
        row[HeaderRaceType] = Sj("サラ系");
        row[HeaderAgeCondition] = Sj("３歳");
        row[HeaderGrade] = "G1";
        row[HeaderTrackLetter] = Sj("芝");
        row[HeaderDistance] = "2400";
        row[HeaderSpread] = "12";
        row[HeaderWeatherGoing] = Sj("晴良");
    }
    return s;
}

}  // namespace gf::test
