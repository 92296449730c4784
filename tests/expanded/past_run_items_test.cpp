#include "expanded/FactorItems.h"
#include "expanded/FactorItemsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace gf {
namespace {

using test::Case;
using test::CodedRec;
using test::Fields;
using test::Rec;
using test::Recs;

TEST(PastRunItems, CareerRunNumber) {
    const std::pair<std::size_t, std::string> runNumbers[] = {
        {1, "001"}, {2, "001"}, {3, "002"}, {60, "059"}, {61, "060"}, {200, "060"}};
    for (const auto& [k, want] : runNumbers) EXPECT_EQ(MapItemCareerRunNumber(k), want) << k;
}

TEST(PastRunItems, DistanceChange) {
    // A first run: age condition 5 & "0" & distance class.
    EXPECT_EQ(MapItemDistanceChange(Rec(), std::nullopt), "70301");
    EXPECT_EQ(MapItemDistanceChange(Rec({{"Distance", "5000"}}), std::nullopt), "70301");
    EXPECT_EQ(MapItemDistanceChange(Rec({{"Distance", "5100"}}), std::nullopt), "70302");

    struct {
        Fields current, previous;
        std::string want;
    } cases[] = {
        {{}, {{"RaceGrade", "A"}}, "A1D"},
        {{{"Distance", "1800"}}, {{"TrackCode", "23"}}, "E22"},
        {{{"Distance", "1400"}}, {{"TrackCode", "24"}}, "E21"},
        {{}, {{"TrackCode", "00"}}, "E1D"},
        {{}, {{"TrackCode", "25"}}, "E3D"},
        {{}, {{"TrackCode", "54"}, {"DataCategory", "B"}}, "EBD"},
        {{}, {{"TrackCode", "12"}, {"DataCategory", "A"}}, "EAD"},
        // Texts differ, values equal: not "D", and not longer.
        {{{"Distance", " 160"}}, {{"Distance", "160 "}}, "E11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemDistanceChange(Rec(c.current), Rec(c.previous)), c.want) << c.want;
}

TEST(PastRunItems, CareerPrizeSumsEveryEarlierRecord) {
    auto prizes = [](std::vector<std::string> values) {
        std::vector<std::string> records;
        for (auto& v : values) records.push_back(Rec({{"MainPrize", v}, {"AbnormalityCategory", "1"}}));
        return records;
    };
    struct {
        std::vector<std::string> prizes;
        std::string want;
    } cases[] = {
        {{}, "00"},
        {{"00000001"}, "00"},
        {{"00000005"}, "6"},
        {{"00000400", "00000600"}, "29"},
        {{"00000000", "00000000"}, "00"},
        {{"05000000"}, "66"},
        {{"00001000", "        "}, "00"},  // a blank prize is no whole number
        {std::vector<std::string>(21, "99999999"), "66"},
        {std::vector<std::string>(22, "99999999"), "00"},  // beyond 32 bits
    };
    for (const auto& c : cases) {
        auto records = prizes(c.prizes);
        EXPECT_EQ(MapItemCareerPrize(records).code, c.want) << c.prizes.size();
    }
}

// Records run on the given dates at the given venues ("0" abnormality unless given).
Fields On(std::string yyyymmdd, std::string venue = "05", std::string abnormality = "0") {
    return {{"RaceYear", yyyymmdd.substr(0, 4)},
            {"RaceMonthDay", yyyymmdd.substr(4)},
            {"VenueCode", venue},
            {"AbnormalityCategory", abnormality}};
}

TEST(PastRunItems, IntervalAndVenue) {
    struct {
        std::vector<Fields> runs;
        std::string want;
    } cases[] = {
        {{On("20240601")}, "21020"},
        {{On("20240504"), On("20240601")}, "21040"},                        // record 2: flag always "2"
        {{On("20240504", "05", "1"), On("20240601")}, "21040"},             // record 1 used though abnormal
        {{On("20231224"), On("20240504"), On("20240601")}, "21040"},
        // Record 3, e = 2 refined by d = 30 weeks.
        {{On("20231014"), On("20240518"), On("20240601")}, "21300"},
        {{On("20230101"), On("20230201"), On("20230301"), On("20240601", "05")}, "11520"},  // 65 weeks
        {{On("20230101"), On("20230201"), On("20230301", "06"), On("20240321", "05")}, "21520"},  // 55 weeks
        {{On("20240101"), On("20240201"), On("20240504"), On("20240601")}, "11040"},       // 28 days, same venue
        {{On("20200101"), On("20210101"), On("20220101"), On("20240601")}, "11780"},       // 126 weeks -> 78
        {{On("20230101"), On("20230201"), On("20231111"), On("20240601")}, "11270"},       // 29 weeks -> 27
        // e = 2 with nothing to refine ends like e = 0.
        {{On("20240101"), On("20240401"), On("20240518"), On("20240601")}, "11020"},
        // e = 1, d of class 0, then c = 60 weeks refines: (1, 2) -> 35.
        {{On("20220101"), On("20230225"), On("20230311"), On("20230318")}, "11350"},
        // e = 3 and d = 52 weeks: (3, 2) -> 33; c is not consulted.
        {{On("20220101"), On("20220201"), On("20230509"), On("20230530")}, "11330"},
        // Record 3 abnormal: P is record 2 (same venue), so d = weeks(2, 2) = 0 and c refines e = 1.
        {{On("20230101"), On("20240525", "05"), On("20240528", "06", "1"), On("20240601", "05")}, "11350"},
        {{On("20240101"), On("20240231"), On("20240601")}, ""},
    };
    for (const auto& c : cases) {
        auto records = Recs(c.runs);
        EXPECT_EQ(MapItemIntervalAndVenue(records).code, c.want) << c.want;
    }
}

TEST(PastRunItems, PreviousOdds) {
    EXPECT_EQ(MapItemPreviousOdds(std::nullopt).code, "10");
    const std::pair<std::string, std::string> cases[] = {
        {"0000", "10"}, {"    ", "10"}, {"0010", "10"}, {"0123", "20"}, {"9999", "39"},
        {"000 ", "10"}, {"-001", "10"}, {" 010", "10"}};
    for (const auto& [odds, want] : cases)
        EXPECT_EQ(MapItemPreviousOdds(Rec({{"WinOdds", odds}})).code, want) << odds;
}

TEST(PastRunItems, PreviousPaceDeviation) {
    const auto tables = test::PaceTables();
    // Flat 1600 m in 1:34.5 with 34.5 s closing: pace 60 km/h.
    const Case cases[] = {
        {{}, "15"},                                              // 60 - Int(55.9) + 10
        {{{"TrackCode", "23"}}, "13"},                           // 60 - 57 + 10
        // Track 25: the sum goes to jumps (55.5), the item reads dirt: pred 0.
        {{{"TrackCode", "25"}}, "10"},
        // Jumps 3000 m in 3:20.0 with 13.0 s over the last 200 m: pace 53.9 km/h.
        {{{"TrackCode", "54"}, {"Distance", "3000"}, {"RunTime", "3200"}, {"Last3FTime", "130"}}, "8"},
        {{{"Last3FTime", "   "}}, "10"},                         // no closing time, no pace
        {{{"RunTime", "1300"}}, "10"},                           // 64.9 km/h: 19 is out of range
        {{{"TrackCode", "1A"}}, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemPreviousPaceDeviation(CodedRec(c.fields), &tables).code, c.want) << c.want;

    // A run whose codes were never written predicts 0: the deviation is out of range.
    EXPECT_EQ(MapItemPreviousPaceDeviation(Rec(), &tables).code, "10");
    EXPECT_EQ(MapItemPreviousPaceDeviation(std::nullopt, &tables).code, "10");
    EXPECT_EQ(MapItemPreviousPaceDeviation(CodedRec({}), nullptr).code, "10");
}

TEST(PastRunItems, PreviousTimeDifferenceInTableOrder) {
    const Case cases[] = {
        {{{"TimeDifference", "0000"}}, "0099"}, {{{"TimeDifference", "    "}}, "0099"},
        {{{"TimeDifference", "+999"}}, "0099"}, {{{"TimeDifference", "9999"}}, "0099"},
        {{{"TimeDifference", "-000"}}, "0001"}, {{{"TimeDifference", "-001"}}, "0002"},
        {{{"TimeDifference", "-002"}}, "0003"}, {{{"TimeDifference", "-003"}}, "0004"},
        {{{"TimeDifference", "-004"}}, "0004"}, {{{"TimeDifference", "-007"}}, "0005"},
        {{{"TimeDifference", "-010"}}, "0006"}, {{{"TimeDifference", "-998"}}, "0006"},
        {{{"TimeDifference", "-999"}}, "0099"}, {{{"TimeDifference", "+000"}}, "0007"},
        {{{"TimeDifference", "+000"}, {"ArrivalOrder", "02"}}, "+H  "},
        {{{"TimeDifference", "+001"}}, "0008"}, {{{"TimeDifference", "+028"}}, "0035"},
        {{{"TimeDifference", "+029"}}, "0036"}, {{{"TimeDifference", "+030"}}, "0037"},
        {{{"TimeDifference", "+050"}}, "0057"}, {{{"TimeDifference", "+051"}}, "0099"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapItemPreviousTimeDifference(Rec(c.fields)), c.want) << c.want;
    EXPECT_EQ(MapItemPreviousTimeDifference(std::nullopt), "0099");
}

TEST(PastRunItems, PreviousClosingDeviation) {
    const auto tables = test::ClosingTables();
    // Flat, 34.5 s over the last 600 m: closing 62.6 km/h.
    const Case cases[] = {
        {{}, "15"},                       // 62 - Int(57.9) + 10
        {{{"TrackCode", "23"}}, "12"},    // 62 - 60 + 10
        {{{"TrackCode", "25"}}, "10"},    // the sum goes to jumps, the item reads dirt: pred 0
        {{{"TrackCode", "54"}, {"Last3FTime", "130"}}, "15"},  // 200 m in 13.0 s: 55.4 km/h
        {{{"Last3FTime", "300"}}, "10"},  // 72 km/h: 24 is out of range
        {{{"Last3FTime", "   "}}, "10"},  // no closing time
        {{{"TrackCode", "1A"}}, "10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapItemPreviousClosingDeviation(CodedRec(c.fields), &tables).code, c.want) << c.want;
    EXPECT_EQ(MapItemPreviousClosingDeviation(Rec(), &tables).code, "10");  // codes never written: pred 0
    EXPECT_EQ(MapItemPreviousClosingDeviation(std::nullopt, &tables).code, "10");
    EXPECT_EQ(MapItemPreviousClosingDeviation(CodedRec({}), nullptr).code, "10");
}

}  // namespace
}  // namespace gf
