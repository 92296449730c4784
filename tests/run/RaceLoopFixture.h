#pragma once
// Fixture races for the race loop: runner records written straight into RACE/<RaceKey>.dat (fields
// never set stay zero bytes, as for a runner without an expanded record) and a run state listing
// the races, with a small code table.
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Layout.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/TempDir.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf::test {

// Slot-0 text fields by name, then the three speeds of slot 0.
struct RunnerFields {
    std::vector<std::pair<std::string, std::string>> text;
    float score = 0.0f;    // Speeds(0, 6)
    float closing = 0.0f;  // Speeds(0, 3), predicted closing speed
    float actual = 0.0f;   // Speeds(0, 2)
};

inline std::string RunnerRecord(const RunnerFields& runner) {
    const RecordLayout& layout = RaceRunnerRecordLayout();
    std::string r(RaceRunnerRecordLength, '\0');
    layout.Set(r, "LineEnd", "\r\n");
    for (const auto& [field, value] : runner.text) layout.Set(r, field, value);
    const FieldDef& speeds = layout.Find("Speeds");
    SetSingle(r, speeds.OffsetOf(RankingSpeedPosition), runner.score);
    SetSingle(r, speeds.OffsetOf(PredictedClosingSpeedPosition), runner.closing);
    SetSingle(r, speeds.OffsetOf(ActualOverallSpeedPosition), runner.actual);
    return r;
}

// A runner with only a score (and a horse number).
inline RunnerFields ScoreOnly(int h, float score) {
    return RunnerFields{{{"HorseNumber", std::to_string(100 + h).substr(1)}}, score};
}

// The race file of `raceKey`; a runner that names no RaceId gets the key's race of meeting 1,
// day 1, as the writers need one.
inline void WriteRace(const TempDir& dir, const std::string& raceKey, const std::vector<RunnerFields>& runners) {
    std::string bytes;
    for (const auto& r : runners) {
        std::string record = RunnerRecord(r);
        const bool named =
            std::any_of(r.text.begin(), r.text.end(), [](const auto& f) { return f.first == "RaceId"; });
        if (!named)
            RaceRunnerRecordLayout().Set(record, "RaceId", raceKey.substr(0, 10) + "0101" + raceKey.substr(10, 2));
        bytes += record;
    }
    Spit(dir / ("RACE/" + raceKey + ".dat"), bytes);
}

inline const char* kCodeTable =
    "\"2001\",\"05\",\"東\",\"TOKYO\",\"東京\",\"\",\"\",\"\"\r\n"
    "\"2001\",\"06\",\"中\",\"NAKAYAMA\",\"中山\",\"\",\"\",\"\"\r\n"
    "\"2202\",\"1\",\"牡馬\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "\"2202\",\"2\",\"牝馬\",\"\",\"\",\"\",\"\",\"\"\r\n";

// A state listing the races in row order, each with an empty header row.
inline RunState StateFor(const TempDir& dir, const std::vector<std::string>& raceKeys) {
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable.LoadContent(Sj(kCodeTable));
    s.race.RaceCount = static_cast<int>(raceKeys.size());
    s.race.RaceKeyList.assign(1, "");
    s.race.RaceKeyList.insert(s.race.RaceKeyList.end(), raceKeys.begin(), raceKeys.end());
    s.race.RaceHeaderTable.assign(raceKeys.size() + 1, RaceHeaderRow{});
    return s;
}

// The four-runner race of the byte-exact tests: scores 60.5, 62.25, 60.5, 58 (horses 1 and 3
// tie); horse 4 has only its speeds and pass-1 fields, every other text field zero bytes.
inline const std::string kRaceKey = "202406010511";

inline std::vector<RunnerFields> FourRunners() {
    return {
        {{{"BracketNumber", "1"}, {"HorseNumber", "01"}, {"HorseName", Sj("テストホース１")},
          {"TrainerShortName", Sj("調教師Ａ")}, {"JockeyShortName", Sj("騎手太郎")}, {"WeightCarried", "550"},
          {"SexCode", "1"}, {"Age", "03"}, {"ArrivalOrder", "02"}, {"FinalOrder", "02"}, {"WinPopularity", "01"},
          {"RunTime", "1345"}, {"Last3FTime", "345"}, {"Distance", "1600"}, {"TrackCode", "17"}},
         60.5f, 60.0f, 59.75f},
        {{{"BracketNumber", "2"}, {"HorseNumber", "02"}, {"HorseName", "ABCDEFGHIJK"},
          {"TrainerShortName", "TRAINERB"}, {"JockeyShortName", "JOCKEYBB"}, {"WeightCarried", "540"},
          {"SexCode", "2"}, {"Age", "04"}, {"ArrivalOrder", "01"}, {"FinalOrder", "01"}, {"WinPopularity", "03"},
          {"RunTime", "0000"}, {"Last3FTime", "000"}, {"Distance", "1600"}, {"TrackCode", "17"}},
         62.25f, 57.6f, 61.0f},
        {{{"BracketNumber", "3"}, {"HorseNumber", "03"}, {"HorseName", Sj("アイウエオカキクケコ")},
          {"TrainerShortName", Sj("調教師Ｂ")}, {"JockeyShortName", Sj("騎手次郎")}, {"WeightCarried", "570"},
          {"SexCode", "1"}, {"Age", "10"}, {"ArrivalOrder", "  "}, {"FinalOrder", "06"}, {"WinPopularity", "--"},
          {"RunTime", "1350"}, {"Last3FTime", "352"}, {"Distance", "1600"}, {"TrackCode", "17"}},
         60.5f, 0.0f, 58.0f},
        {{{"BracketNumber", "4"}, {"HorseNumber", "04"}, {"HorseName", "ZERO"}}, 58.0f, 64.0f, 0.0f},
    };
}

}  // namespace gf::test
