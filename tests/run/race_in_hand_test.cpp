// The race in hand: its key is checked where it is made, from the last runner record's id; the
// whole id and the meeting are checked where a writer asks for them; its payout record is its own
// when the payout's race key is the race's.
#include "run/RaceInHand.h"

#include "support/RaceStateBuilder.h"

#include "RaceLoopFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace gf {
namespace {

std::string Runner(const std::string& raceId) { return test::RunnerRecord({{{"RaceId", raceId}}}); }

TEST(RaceInHand, TheIdIsTheLastRunnersAndMustBeSixteenDigits) {
    const std::string first = Runner("2024060105030811"), last = Runner("2024060106020112");
    const RaceHeaderRow header{};
    const RaceInHand race = MakeRaceInHand({first, last}, &header, "");
    EXPECT_EQ(race.Id().str(), "2024060106020112");
    EXPECT_EQ(race.Key().str(), "202406010612");
    EXPECT_EQ(race.Meeting().str(), "20240601060201");
    EXPECT_EQ(&race.HeaderRow(), &header);
    EXPECT_THROW(MakeRaceInHand({last}, nullptr, "").HeaderRow(), std::out_of_range);

    // A date, venue or race number that is not digits names no race: none is made.
    for (const std::string& id : {std::string(16, '\0'), std::string("20240601050308 1"),
                                  std::string("2024060/05030811"), std::string("20240601a5030811")}) {
        const std::string bad = Runner(id);
        EXPECT_THROW(MakeRaceInHand({first, bad}, &header, ""), std::invalid_argument) << id;
    }
    EXPECT_THROW(MakeRaceInHand({}, &header, ""), std::invalid_argument);

    // A meeting number or day that is not digits: the race is made with its key, and the whole
    // id and the meeting refuse it.
    const struct {
        std::string id, meeting, day;
    } noMeetingDay[] = {
        {"2024060105/..811", "/.", ".8"},
        {"202406010503  11", "03", "  "},
        {"2024060105" + std::string(2, '\0') + "0811", std::string(2, '\0'), "08"},
    };
    for (const auto& c : noMeetingDay) {
        const std::string bad = Runner(c.id);
        const RaceInHand held = MakeRaceInHand({first, bad}, &header, "");
        EXPECT_EQ(held.Key().str(), "202406010511") << c.id;
        EXPECT_EQ(held.IdText(), c.id);
        EXPECT_EQ(held.MeetingText(), c.meeting);
        EXPECT_EQ(held.DayText(), c.day);
        EXPECT_THROW(held.Id(), NoMeetingDay) << c.id;
        EXPECT_THROW(held.Meeting(), NoMeetingDay) << c.id;
    }
}

TEST(RaceInHand, ThePayoutIsOwnWhenItsDateVenueAndRaceNumberAreTheRaces) {
    const std::string runner = Runner("2024060105030811");
    const struct {
        std::string payout;
        bool own;
    } cases[] = {
        {test::PayoutRecord("2024060105030811", {}), true},
        {test::PayoutRecord("2024060105040211", {}), true},  // meeting and day are not compared
        {test::PayoutRecord("2024060105030812", {}), false},
        {test::PayoutRecord("2024060106030811", {}), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRaceInHand({runner}, nullptr, c.payout).PayoutIsOwn(), c.own) << c.payout.substr(0, 30);
}

}  // namespace
}  // namespace gf
