#pragma once
// The expanded run the factor-item and calculation tests start from, and the statistics records
// they look it up in.
#include "expanded/ExpandedRunRecord.h"
#include "expanded/StatisticsFiles.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

// A flat turf run (track 17, good going) at venue 05 on 2024/06/01, meeting 03 day 08 race 05,
// 1600 m, grade E, horse 07 in bracket 3 of 16 runners, third in 1:34.5 with 34.5 s closing,
// with every field the items read; the computed blocks as the build leaves them (zero bytes)
// when `computedCleared`. `overrides` change fields by name ("Name[i]" for occurrence i of a
// repeated field).
inline std::string ExpandedRun(const Fields& overrides = {}, bool computedCleared = false) {
    const RecordLayout& layout = ExpandedRunRecordLayout();
    std::string r = layout.Blank();
    const Fields base = {
        {"DataCategory", "7"},        {"RaceYear", "2024"},          {"RaceMonthDay", "0601"},
        {"VenueCode", "05"},          {"MeetingNumber", "03"},       {"DayNumber", "08"},
        {"RaceNumber", "05"},         {"WeekdayCode", "1"},          {"BracketNumber", "3"},
        {"HorseNumber", "07"},        {"PedigreeNumber", "2021101234"}, {"BirthDate", "20210410"},
        {"Sire.BreedingNumber", "1120001234"}, {"SexCode", "1"},     {"HorseSymbolCode", "00"},
        {"TrainerCode", "01001"},     {"WeightCarried", "550"},      {"JockeyCode", "01002"},
        {"JockeyBirthDate", "19990315"}, {"ApprenticeCategory", "0"}, {"BodyWeight", "480"},
        {"AbnormalityCategory", "0"}, {"ArrivalOrder", "03"},        {"RunTime", "1345"},
        {"MarginCode", "H  "},        {"Last3FTime", "345"},         {"TimeDifference", "+003"},
        {"WinOdds", "0123"},          {"MainPrize", "00001000"},     {"RaceGrade", "E"},
        {"RaceConditionSymbol", "A01"}, {"RaceAgeConditions[4]", "703"}, {"Distance", "1600"},
        {"TrackCode", "17"},          {"TurfGoingCode", "1"},        {"DirtGoingCode", "1"},
        {"RegisteredCount", "16"},
    };
    for (const Fields* fields : {&base, &overrides})
        for (const auto& [name, value] : *fields) {
            const auto bracket = name.find('[');
            if (bracket == std::string::npos)
                layout.Set(r, name, value);
            else
                layout.Set(r, name.substr(0, bracket), value, std::stoul(name.substr(bracket + 1)));
        }
    if (computedCleared) ClearComputedBlocks(r);
    return r;
}

}  // namespace gf::test
