// The line-up writer over several races: day files created and appended to, the venue that the
// code table lacks, hit rows of races without their own payouts, failures, and the day counters.
#include "lineup/LineupFile.h"

#include "common/ItemText.h"
#include "run/RunState.h"
#include "support/DayFiles.h"

#include "LineupTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Lines;
using test::Sj;
using test::Slurp;

// Each test starts from a fresh state, so day counters and held files do not carry over from one
// test to another.
RunState NewRun(const test::TempDir& dir) {
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    return s;
}

std::vector<std::string> Tags(const std::string& file) {
    std::vector<std::string> tags;
    // at(0) throws on a line without items, so a stray empty line fails the test instead of being
    // read out of range.
    for (std::string_view line : SplitLines(file)) tags.push_back(ReadItems(line).at(0));
    return tags;
}

std::size_t CountOf(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), x));
}

// The days are met in the order A, A, B, B, A. The last race returns to a day whose file was left
// for another one, so it shows whether that file is appended to or started anew.
TEST(LineupDays, TwoMeetingDaysAreCreatedThenAppendedAndADayMetAgainKeepsItsRaces) {
    test::TempDir dir;
    // A file of an earlier run is started anew.
    test::Spit(dir / "TEKICHU/20240601050308lupRCM.txt", "old\r\n");
    RunState s = NewRun(dir);
    const std::string dayA = "20240601050308", dayB = "20240601060201";
    const std::vector<std::string> races = {dayA + "01", dayA + "02", dayB + "01", dayB + "02", dayA + "03"};
    for (std::size_t i = 0; i < races.size(); ++i) {
        test::RaceSetup race = test::FiveRunnerRace(1, races[i]);
        // The row goes up with each race of the run, not of the day: the third race of day A has
        // row 5.
        race.row = static_cast<int>(i + 1);
        race.payout = test::FiveRunnerPayout(races[i]);
        auto held = test::FillRace(s, race);
        WriteLineupFile(s, held);
        test::FlushDayFiles(s);
        // The first 14 characters of the id name the day file. It has to be held still after the
        // flush, as later races of the same day rely on it.
        EXPECT_TRUE(s.DayFiles.Holds(dir / ("TEKICHU/" + races[i].substr(0, 14) + "lupRCM.txt"))) << races[i];
    }
    // Day A has races 01, 02 and 03, and day B has 01 and 02.
    for (const auto& [day, count] : {std::pair{dayA, 3u}, std::pair{dayB, 2u}}) {
        SCOPED_TRACE(day);
        const auto tags = Tags(Slurp(dir / ("TEKICHU/" + day + "lupRCM.txt")));
        // The two entries read next must exist, so a shorter file ends the test here.
        ASSERT_GE(tags.size(), 2u);
        // Had the text of the earlier run survived, the first tag would be "old".
        EXPECT_EQ(tags[0], "DY");
        EXPECT_EQ(tags[1], "PL");
        // One DY and one PL per file show that appending a race does not repeat the heading, even
        // for day A after day B was written.
        EXPECT_EQ(CountOf(tags, "DY"), 1u);
        EXPECT_EQ(CountOf(tags, "PL"), 1u);
        EXPECT_EQ(CountOf(tags, "RC"), count);
        // Each of these races has its own payouts and gives three KS lines, so day A has nine and
        // day B six.
        EXPECT_EQ(CountOf(tags, "KS"), 3 * count);
        const auto summary = SplitLines(Slurp(dir / ("TEKICHU/" + day + "tekichu.txt")));
        // Two heading lines and four rows per race: 14 lines for day A and 10 for day B.
        EXPECT_EQ(summary.size(), 2 + 4 * count);
    }
    // Races 01, 02, 03 of day A in that order, 03 after day B's races.
    const std::string fileA = Slurp(dir / ("TEKICHU/" + dayA + "tekichu.txt"));
    const auto summaryA = SplitLines(fileA);
    // The rows of the n-th race start at index 2 + 4 * (n - 1), so the three races begin at 2, 6
    // and 10.
    EXPECT_EQ(ReadItems(summaryA[2])[0], Sj("01R 的中"));
    EXPECT_EQ(ReadItems(summaryA[6])[0], Sj("02R 的中"));
    EXPECT_EQ(ReadItems(summaryA[10])[0], Sj("03R 的中"));
    EXPECT_EQ(ReadItems(summaryA[1])[0], Sj("R番号"));
}

TEST(LineupDays, AVenueTheCodeTableLacksIsAnEmptyItem) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    // Characters 9 and 10 of the id are the venue code. It is 01 here, which the test table has no
    // name for, while the 05 of the other tests gives a name.
    test::RaceSetup race = test::FiveRunnerRace(1, "2024060101030801");
    race.payout = test::FiveRunnerPayout("2024060101030801");
    auto held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    const std::string lupFile = Slurp(dir / "TEKICHU/20240601010308lupRCM.txt");
    // The missing name leaves nothing between its commas, not even quotes. The item still counts,
    // so those after it keep their positions.
    EXPECT_EQ(SplitLines(lupFile)[1], "\"PL\",\"1\",\"3\",,\"8\",\"11\"");
    const std::string summaryFile = Slurp(dir / "TEKICHU/20240601010308tekichu.txt");
    const auto summary = SplitLines(summaryFile);
    // The same rule holds in the hit summary. The 03 and 08 of the id appear as numbers without
    // their leading zeros.
    EXPECT_EQ(summary[0], Sj("\"2024年\",\"06月\",\"01日\",\"3回\",,\"8日目\""));
}

TEST(LineupDays, ARaceWithAnotherRacesPayoutsWritesNoHitsButItsHitRows) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    // The first race of the run holds race 12's payouts: no check has run, so the popularity of
    // every record has no value.
    test::RaceSetup race = test::FiveRunnerRace(1, "2024060105030811");
    race.payout = test::FiveRunnerPayout("2024060105040812");  // another meeting number, another race
    auto held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    auto tags = Tags(Slurp(dir / "TEKICHU/20240601050308lupRCM.txt"));
    // Payouts of another race must not be scored against this one, so none of the lines that
    // report results may appear.
    EXPECT_EQ(CountOf(tags, "AT") + CountOf(tags, "KK") + CountOf(tags, "KS"), 0u);
    // With five runners there are seven trio tickets, and the first band takes seven. The last
    // ticket is therefore PSH7, and nothing follows it.
    EXPECT_EQ(tags.back(), "PSH7");
    // The two heading lines are cut off by their length, so the comparison starts at the first hit
    // row. The first three rows hold quoted empty texts, while the popularity row has bare commas,
    // because its items have no value at all.
    EXPECT_EQ(Slurp(dir / "TEKICHU/20240601050308tekichu.txt").substr(Sj("\"2024年\",\"06月\",\"01日\",\"3回\",\"東京\","
                                                                          "\"8日目\"\r\n\"R番号\",\"馬連\",\"馬単\",\"3連"
                                                                          "複\",\"3連単\",\"ワイド1\",\"ワイド2\",\"ワイド"
                                                                          "3\"\r\n")
                                                                           .size()),
              Lines({"\"11R 的中\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
                     "\"    当目\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
                     "\"    配当\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"",
                     "\"    予人\",,,,,,,"}));

    // Race 12 with its own payouts, where the first trifecta entry is zeros: no KS "3". The meeting
    // and day numbers of the payout record are not compared.
    test::RaceSetup own = test::FiveRunnerRace(1, "2024060105030812");
    own.row = 2;
    // The record's id has 99 and 09 where the race has 03 and 08, but date, venue and race number
    // agree, so the payouts are taken as the race's own.
    own.payout = test::FiveRunnerPayout("2024060105990912");
    // Overwrites the six characters of the first trifecta combination in place. The replacement
    // has the same length, so the fields after it do not move.
    own.payout.replace(603, 6, "000000");
    held = test::FillRace(s, own);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    tags = Tags(Slurp(dir / "TEKICHU/20240601050308lupRCM.txt"));
    // The file now holds both races, but the first one added no KK, KS or AT lines, so these
    // counts belong to race 12 alone.
    EXPECT_EQ(CountOf(tags, "KK"), 5u);
    EXPECT_EQ(CountOf(tags, "KS"), 2u);
    EXPECT_EQ(CountOf(tags, "AT"), 6u);  // no trifecta hit either

    // A blank first trifecta entry: no KS "3" as well.
    own.raceId = "2024060105030801";
    own.row = 3;
    own.payout = test::FiveRunnerPayout("2024060105030801");
    own.payout.replace(603, 6, "      ");
    held = test::FillRace(s, own);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    tags = Tags(Slurp(dir / "TEKICHU/20240601050308lupRCM.txt"));
    // The count covers the whole file: two from race 12 and two from this race. A KS "3" for the
    // blank entry would make it five.
    EXPECT_EQ(CountOf(tags, "KS"), 4u);
}

TEST(LineupDays, AFailingRaceKeepsItsLinesAndTheNextRaceIsWritten) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    test::RaceSetup race = test::FiveRunnerRace(1, "2024060105030801");
    race.payout = test::FiveRunnerPayout("2024060105030801");
    auto held = test::FillRace(s, race);
    // Set after FillRace, which fills the race state. The entry is among the five predicted ranks
    // that the Q1 line covers, so the writer meets it while it builds that line.
    s.horses.PredictedOrder[3] = "XX";
    // The error reaches the caller, but what was written before it stays in the day file. The
    // flush that follows makes those lines readable.
    EXPECT_THROW(WriteLineupFile(s, held), std::invalid_argument);
    test::FlushDayFiles(s);
    auto tags = Tags(Slurp(dir / "TEKICHU/20240601050308lupRCM.txt"));
    // The RC, RR and HS lines come before the predicted order, so HS is the last complete line,
    // and no part of a Q1 line is left behind.
    EXPECT_EQ(tags.back(), "HS");
    EXPECT_EQ(CountOf(tags, "Q1"), 0u);

    race.raceId = "2024060105030802";
    race.row = 2;
    race.payout = test::FiveRunnerPayout("2024060105030802");
    // Filling the state for the next race also replaces the broken predicted order, so the same
    // RunState can go on.
    held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    tags = Tags(Slurp(dir / "TEKICHU/20240601050308lupRCM.txt"));
    // Two RC lines but one Q1: the failed race keeps its opening lines, and the next race is
    // appended after them in full.
    EXPECT_EQ(CountOf(tags, "RC"), 2u);
    EXPECT_EQ(CountOf(tags, "Q1"), 1u);
    EXPECT_EQ(tags.back(), "KS");
    // The failed race wrote no hit rows; the second wrote its four.
    EXPECT_EQ(SplitLines(Slurp(dir / "TEKICHU/20240601050308tekichu.txt")).size(), 6u);
}

TEST(LineupDays, AMeetingIdThatIsNotDigitsWritesNothing) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    // The dots and the slash sit within the part of the id that names the day file, where they
    // would change the path.
    test::RaceSetup race = test::FiveRunnerRace(0, "2024060105../01");
    auto held = test::FillRace(s, race);
    EXPECT_THROW(WriteLineupFile(s, held), std::invalid_argument);
    test::FlushDayFiles(s);
    // Even the folder is absent, so the id is refused before anything is created on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "TEKICHU"));
}

// Three races of a day, hand-counted. Eight runners, horse h predicted h-th: pair tickets in order
// 12 13 23 14 24 34 15 25 35 45 16 26 36 46 56 17 27 37 47 57 ..., trios 123 124 134 234 125 135
// 235 145 245 345 126 136 236 146 246 346 156 256 356 456 127 137 ...; pairs from 19 (47) and
// trios from 22 (137) are not bought.
TEST(LineupDays, DayCountersAfterThreeRacesMatchAHandCount) {
    test::TempDir dir;
    RunState s = NewRun(dir);
    const std::string day = "20240601050308";
    using Fields = std::initializer_list<std::pair<std::string_view, std::string_view>>;
    // Runs one race through the same state, so that the day counters add up over the calls. The
    // payout list is used only within the call, which matters because an initializer_list does not
    // own its entries.
    auto race = [&](const std::string& number, Fields payouts) {
        test::RaceSetup setup;
        setup.raceId = day + number;
        setup.resultsFinal = 1;
        // The number serves as text in the id and as an integer for the row: "02" gives row 2.
        setup.row = std::stoi(number);
        setup.runners = test::Runners(8);
        setup.payout = test::PayoutRecord(setup.raceId, payouts);
        auto held = test::FillRace(s, setup);
        WriteLineupFile(s, held);
        test::FlushDayFiles(s);
    };
    // Race 1: quinella 12 (main 1); wide 12 and 14 (main 1, 4), 47 (ticket 19, not bought); exacta
    // 2-1 (ticket 1 reversed); trio 123 (main 1); trifecta 1-2-3 (ticket 1, order ABC).
    race("01", {{"QuinellaPayouts.Combination[0]", "0102"}, {"QuinellaPayouts.Payout[0]", "000000500"},
                {"QuinellaPayouts.Popularity[0]", "001"},
                {"WidePayouts.Combination[0]", "0102"}, {"WidePayouts.Payout[0]", "000000200"},
                {"WidePayouts.Popularity[0]", "001"},
                {"WidePayouts.Combination[1]", "0104"}, {"WidePayouts.Payout[1]", "000000300"},
                {"WidePayouts.Popularity[1]", "003"},
                {"WidePayouts.Combination[2]", "0407"}, {"WidePayouts.Payout[2]", "000001000"},
                {"WidePayouts.Popularity[2]", "015"},
                {"ExactaPayouts.Combination[0]", "0201"}, {"ExactaPayouts.Payout[0]", "000000900"},
                {"ExactaPayouts.Popularity[0]", "002"},
                {"TrioPayouts.Combination[0]", "010203"}, {"TrioPayouts.Payout[0]", "000000700"},
                {"TrioPayouts.Popularity[0]", "001"},
                {"TrifectaPayouts.Combination[0]", "010203"}, {"TrifectaPayouts.Payout[0]", "000003000"},
                {"TrifectaPayouts.Popularity[0]", "0001"}});
    // Race 2: quinella 25 (ticket 8, second 2); wide 25, 35 (second 2, 3) and 23 (main 3, met
    // first); exacta 2-5 (ticket 8 forward); trio 235 (main 7); trifecta 3-2-5 (ticket 7, BAC).
    race("02", {{"QuinellaPayouts.Combination[0]", "0205"}, {"QuinellaPayouts.Payout[0]", "000001500"},
                {"QuinellaPayouts.Popularity[0]", "005"},
                {"WidePayouts.Combination[0]", "0205"}, {"WidePayouts.Payout[0]", "000000400"},
                {"WidePayouts.Popularity[0]", "004"},
                {"WidePayouts.Combination[1]", "0305"}, {"WidePayouts.Payout[1]", "000000600"},
                {"WidePayouts.Popularity[1]", "006"},
                {"WidePayouts.Combination[2]", "0203"}, {"WidePayouts.Payout[2]", "000000250"},
                {"WidePayouts.Popularity[2]", "002"},
                {"ExactaPayouts.Combination[0]", "0205"}, {"ExactaPayouts.Payout[0]", "000002800"},
                {"ExactaPayouts.Popularity[0]", "009"},
                {"TrioPayouts.Combination[0]", "020305"}, {"TrioPayouts.Payout[0]", "000002000"},
                {"TrioPayouts.Popularity[0]", "007"},
                {"TrifectaPayouts.Combination[0]", "030205"}, {"TrifectaPayouts.Payout[0]", "000014000"},
                {"TrifectaPayouts.Popularity[0]", "0040"}});
    // Race 3: everything on tickets not bought except wide 14 (main 4); trifecta "000000".
    race("03", {{"QuinellaPayouts.Combination[0]", "0407"}, {"QuinellaPayouts.Payout[0]", "000004000"},
                {"QuinellaPayouts.Popularity[0]", "015"},
                {"WidePayouts.Combination[0]", "0407"}, {"WidePayouts.Payout[0]", "000001200"},
                {"WidePayouts.Popularity[0]", "015"},
                {"WidePayouts.Combination[1]", "0507"}, {"WidePayouts.Payout[1]", "000000800"},
                {"WidePayouts.Popularity[1]", "014"},
                {"WidePayouts.Combination[2]", "0104"}, {"WidePayouts.Payout[2]", "000000350"},
                {"WidePayouts.Popularity[2]", "004"},
                {"ExactaPayouts.Combination[0]", "0704"}, {"ExactaPayouts.Payout[0]", "000009000"},
                {"ExactaPayouts.Popularity[0]", "030"},
                {"TrioPayouts.Combination[0]", "010307"}, {"TrioPayouts.Payout[0]", "000011000"},
                {"TrioPayouts.Popularity[0]", "020"},
                {"TrifectaPayouts.Combination[0]", "000000"}, {"TrifectaPayouts.Payout[0]", "000000000"},
                {"TrifectaPayouts.Popularity[0]", "0000"}});

    // The three places of hits and payouts stand for the ticket bands. For pairs these are tickets
    // 1 to 6, 7 to 12 and 13 to 18; for trios the first is 1 to 7. Results also counts
    // combinations that were not bought.
    struct Expected {
        BetGroup group;
        std::array<int64_t, 3> hits;
        int64_t results;
        std::array<int64_t, 3> payouts;
    };
    // Wide, worked out: the first band is hit by 12 and 14 in race 1, 23 in race 2 and 14 in race
    // 3, which pays 200 + 300 + 250 + 350 = 1100. The second is hit by 25 and 35, 400 + 600 =
    // 1000. Three combinations in each of three races make 9 results. Exacta results are split by
    // direction: 2-5 is the one front result, while 2-1 and the unbought 7-4 are the two back
    // ones. The zero trifecta of race 3 leaves 2 results.
    const Expected expected[] = {
        {BetGroup::Quinella, {1, 1, 0}, 3, {500, 1500, 0}},
        {BetGroup::Wide, {4, 2, 0}, 9, {1100, 1000, 0}},
        {BetGroup::ExactaFront, {0, 1, 0}, 1, {0, 2800, 0}},
        {BetGroup::ExactaBack, {1, 0, 0}, 2, {900, 0, 0}},
        {BetGroup::Trio, {2, 0, 0}, 3, {2700, 0, 0}},
        {BetGroup::Trifecta, {2, 0, 0}, 2, {17000, 0, 0}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(static_cast<int>(e.group));
        // The counters are read once, after the last race, so they hold the sum of all three.
        const CounterGroup& got = s.day.DayCounters[e.group];
        EXPECT_EQ(got.HitCount, e.hits);
        EXPECT_EQ(got.ResultCount, e.results);
        EXPECT_EQ(got.PayoutSum, e.payouts);
    }
    // Race 3's rows: the unbought combinations in the records (Wide1 is the first met in list
    // order), the trifecta reset.
    const std::string summary = Slurp(dir / ("TEKICHU/" + day + "tekichu.txt"));
    const auto rows = SplitLines(summary);
    // Two heading lines and four rows for each of three races.
    ASSERT_EQ(rows.size(), 14u);
    // Race 3 starts at index 2 + 4 * 2 = 10. Wide 14 is ticket 4 and is named in the first wide
    // column, although it is the third wide entry of the payout record.
    EXPECT_EQ(rows[10], Sj("\"03R 的中\",\"          \",\"          \",\"          \",\"          \",\"本線4点目\","
                           "\"          \",\"          \""));
    // Each item is the ticket number and the popularity. Pair 47 is ticket 19, and its reversed
    // exacta is 2 * 19 = 38; trio 137 is ticket 22. The reset trifecta has an empty text.
    EXPECT_EQ(rows[13], Sj("\"    予人\",\"19 15\",\"38 30\",\"22 20\",\"\",\"4 4\",\"19 15\",\"20 14\""));
}

}  // namespace
}  // namespace gf
