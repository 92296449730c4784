#include "racecard/RaceCard.h"

#include "common/ItemText.h"
#include "racecard/RaceCardFixture.h"
#include "support/DayFiles.h"
#include "run/RunState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::kRaceId;
using test::SetRace;
using test::Sj;
using test::Slurp;
using test::Spit;

const char* const kCardFile = "SHUTSUBAHYO/20240615050305mmk.txt";
const char* const kResultsFile = "SHUTSUBAHYO/20240615050305mmkRCM.txt";

using Slots = std::array<std::string, 8>;

// The result of the seven-runner race: horse 6 won, horses 4 and 3 dead-heated for second. The
// fourth wide entry is made up to hit pair ticket 19, beyond the three lines.
std::string SevenRunnerPayouts(const std::string& raceId) {
    return test::PayoutRecord(
        raceId, {{"WinPayouts", {{"06", "000000820"}}},
                 {"PlacePayouts", {{"06", "000000250"}, {"04", "000000130"}, {"03", "000000310"}}},
                 {"BracketQuinellaPayouts", {{"46", "000001100"}, {"36", "000002340"}}},
                 {"QuinellaPayouts", {{"0406", "000001230"}, {"0306", "000003450"}}},
                 {"WidePayouts", {{"0406", "000000420"}, {"0306", "000000980"}, {"0304", "000000760"}, {"0506", "000009990"}}},
                 {"ExactaPayouts", {{"0604", "000002100"}, {"0603", "000005600"}}},
                 {"TrioPayouts", {{"030406", "000004560"}}},
                 {"TrifectaPayouts", {{"060403", "000012340"}, {"060304", "000011110"}, {"000000", "000000000"}}}});
}

const char* const kDayHeader =
    "\"DY\",\"1\",\"20240615\"\r\n"
    "\"PL\",\"1\",\"3\",\"東京\",\"5\",\"11\"\r\n";
const char* const kK =
    "\"K1\",\"1\",\" 2- 4\",\" 2- 1\",\" 2- 6\",\" 4- 1\",\" 2- 3\",\" 4- 6\"\r\n"
    "\"K2\",\"1\",\" 2- 7\",\" 1- 6\",\" 4- 3\",\" 1- 3\",\" 4- 7\",\" 1- 7\"\r\n"
    "\"K3\",\"1\",\" 6- 3\",\" 6- 7\",\" 3- 7\",\" 2- 5\",\" 4- 5\",\" 1- 5\"\r\n";

TEST(RaceCard, CardModeGoldenRace) {
    test::TempDir dir;
    RunState s = test::NewState(dir, false);
    auto held = SetRace(s, kRaceId, test::SevenHorses());
    // A payout record of the race is there, but cards never use it.
    held.payout = SevenRunnerPayouts(kRaceId);
    WriteRaceCardFile(s, held);
    test::FlushDayFiles(s);

    EXPECT_EQ(Slurp(dir / kCardFile),
              Sj(std::string(kDayHeader) +
                 "\"RC\",\"11\",\"1540\",\"11\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400\",\"12\",\"晴良\"\r\n" +
                 kK +
                 "\"HS\",\"1\",\"1\",\" 1\",\" 3\",\"牡\",\" 3\",\"テストホース１\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"騎手太郎\",\"2.24.00\",\" 999\"\r\n"
                 "\"HS\",\"2\",\"2\",\" 2\",\" 1\",\"牝\",\" 4\",\"アイウエオカキクケ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"ABCD\",\"2.18.24\",\"1041\"\r\n"
                 "\"HS\",\"3\",\"3\",\" 3\",\" 5\",\"牡\",\"10\",\"ZERO\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"騎手\",\"2.28.96\",\" 966\"\r\n"
                 "\"HS\",\"4\",\"4\",\" 4\",\" 2\",\"セ\",\" 5\",\"サクラ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"横山典弘\",\"2.21.60\",\"1016\"\r\n"
                 "\"HS\",\"5\",\"5\",\" 5\",\" 7\",\"牝\",\" 8\",\"ハルウララ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"武豊\",\"\",\" 0\"\r\n"
                 "\"HS\",\"6\",\"6\",\" 6\",\" 4\",\"牡\",\" 3\",\"ミスターシービー\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"吉永正人\",\"2.26.44\",\" 983\"\r\n"
                 "\"HS\",\"7\",\"7\",\" 7\",\" 6\",\"牡\",\" 3\",\"シンボリ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"岡部幸雄\",\"2.32.63\",\" 949\"\r\n"
                 "\"S1\",\"1\",\" 2- 4- 1\",\" 2- 4- 6\",\" 2- 1- 6\",\" 2- 4- 3\",\" 2- 1- 3\",\" 2- 4- 7\",\" 4- 1- 6\"\r\n"
                 "\"S2\",\"1\",\" 2- 1- 7\",\" 2- 6- 3\",\" 4- 1- 3\",\" 2- 6- 7\",\" 4- 1- 7\",\" 4- 6- 3\",\" 2- 3- 7\"\r\n"
                 "\"S3\",\"1\",\" 1- 6- 3\",\" 4- 6- 7\",\" 1- 6- 7\",\" 4- 3- 7\",\" 1- 3- 7\",\" 6- 3- 7\",\" 2- 4- 5\"\r\n"));
    // The last trio line: tickets 15-21 as the run ordered them.
    EXPECT_EQ(s.tickets.TrioLineSlots, (Slots{"", "010603", "040607", "010607", "040307", "010307", "060307", "020405"}));
    EXPECT_TRUE(s.DayFiles.Holds(dir / kCardFile));
    EXPECT_FALSE(std::filesystem::exists(dir / kResultsFile));
}

TEST(RaceCard, ResultsModeGoldenRaceWithPayoutsHitsAndTrifectaLines) {
    test::TempDir dir;
    RunState s = test::NewState(dir, true);
    auto held = SetRace(s, kRaceId, test::SevenHorses());
    held.payout = SevenRunnerPayouts(kRaceId);
    WriteRaceCardFile(s, held);
    test::FlushDayFiles(s);

    // Hits: quinella on ascending pairs 6 and 13, wide on pairs 6, 9, 13 and 19 (no line, but it
    // takes hit number 6), exacta on pair 6 read backwards and pair 13 as predicted, trio on
    // ascending trio 13, trifecta on trio 13 in orders 3 and 4.
    EXPECT_EQ(Slurp(dir / kResultsFile),
              Sj(std::string(kDayHeader) +
                 "\"RC\",\"11\",\"1540\",\"11\",\"東京優駿\",\"サラ系３歳\",\"３歳\",\"Ｇ１\",\"芝\",\"2400\",\"12\",\"晴良\",\"\"\r\n" +
                 kK +
                 "\"KK\",\"1\",\" 6\",\"820\",\"\",\"\",\" 6\",\"250\",\" 4\",\"130\",\" 3\",\"310\",\"\",\"\","
                 "\"4-6\",\"1100\",\"3-6\",\"2340\",\" 4- 6\",\"1230\",\" 3- 6\",\"3450\","
                 "\" 4- 6\",\"420\",\" 3- 6\",\"980\",\" 3- 4\",\"760\",\" 5- 6\",\"9990\",\"\",\"\"\r\n"
                 "\"KS\",\"1\",\" 6- 4\",\"2100\",\" 6- 3\",\"5600\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                 "\" 3- 4- 6\",\"4560\",\"\",\"\",\"\",\"\"\r\n"
                 "\"AT\",\"1\",\"1\",\"本線6 的中\",\" 4- 6\",\"1230\"\r\n"
                 "\"AT\",\"2\",\"1\",\"伏兵1 的中\",\" 3- 6\",\"3450\"\r\n"
                 "\"AT\",\"3\",\"2\",\"本線6 的中\",\" 4- 6\",\"420\"\r\n"
                 "\"AT\",\"4\",\"3\",\"準本3 的中\",\" 3- 4\",\"760\"\r\n"
                 "\"AT\",\"5\",\"4\",\"伏兵1 的中\",\" 3- 6\",\"980\"\r\n"
                 "\"AT\",\"7\",\"5\",\"本線逆順的中\",\" 6- 4\",\"2100\"\r\n"
                 "\"AT\",\"8\",\"5\",\"伏兵正順的中\",\" 6- 3\",\"5600\"\r\n"
                 "\"AT\",\"9\",\"6\",\"準本6 的中\",\" 3- 4- 6\",\"4560\"\r\n"
                 "\"CM\",\"1\",\"準本線6第3順 的中 6- 4- 3 12340円\"\r\n"
                 "\"CM\",\"1\",\"準本線6第4順 的中 6- 3- 4 11110円\"\r\n"
                 "\"HS\",\"1\",\"1\",\" 1\",\" 3\",\" 5\",\"牡\",\" 3\",\"テストホース１\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"騎手太郎\",\"2.24.00\",\"2.25.3\",\" 999\",\" 976\"\r\n"
                 "\"HS\",\"2\",\"2\",\" 2\",\" 1\",\" 4\",\"牝\",\" 4\",\"アイウエオカキクケ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"ABCD\",\"2.18.24\",\"2.24.9\",\"1041\",\" 986\"\r\n"
                 "\"HS\",\"3\",\"3\",\" 3\",\" 5\",\" 2\",\"牡\",\"10\",\"ZERO\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"騎手\",\"2.28.96\",\"2.24.5\",\" 966\",\" 993\"\r\n"
                 "\"HS\",\"4\",\"4\",\" 4\",\" 2\",\" 2\",\"セ\",\" 5\",\"サクラ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"横山典弘\",\"2.21.60\",\"2.24.5\",\"1016\",\" 993\"\r\n"
                 "\"HS\",\"5\",\"5\",\" 5\",\" 7\",\"  \",\"牝\",\" 8\",\"ハルウララ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"武豊\",\"\",\"\",\" 0\",\" 0\"\r\n"
                 "\"HS\",\"6\",\"6\",\" 6\",\" 4\",\" 1\",\"牡\",\" 3\",\"ミスターシービー\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"吉永正人\",\"2.26.44\",\"2.24.0\",\" 983\",\" 999\"\r\n"
                 "\"HS\",\"7\",\"7\",\" 7\",\" 6\",\" 6\",\"牡\",\" 3\",\"シンボリ\",\"55.0\",\"A\",\"A\",\"A\",\"A\",\"岡部幸雄\",\"2.32.63\",\"2.26.0\",\" 949\",\" 966\"\r\n"
                 "\"S1\",\"1\",\" 1- 2- 4\",\" 2- 4- 6\",\" 1- 2- 6\",\" 2- 3- 4\",\" 1- 2- 3\",\" 2- 4- 7\",\" 1- 4- 6\"\r\n"
                 "\"S2\",\"1\",\" 1- 2- 7\",\" 2- 3- 6\",\" 1- 3- 4\",\" 2- 6- 7\",\" 1- 4- 7\",\" 3- 4- 6\",\" 2- 3- 7\"\r\n"
                 "\"S3\",\"1\",\" 1- 3- 6\",\" 4- 6- 7\",\" 1- 6- 7\",\" 3- 4- 7\",\" 1- 3- 7\",\" 3- 6- 7\",\" 2- 4- 5\"\r\n"));
    // Results mode takes the ascending trio list.
    EXPECT_EQ(s.tickets.TrioLineSlots, (Slots{"", "010306", "040607", "010607", "030407", "010307", "030607", "020405"}));
    EXPECT_FALSE(std::filesystem::exists(dir / kCardFile));
}

// Items of each line of a race card, by the line's tag, in file order.
std::vector<std::pair<std::string, std::size_t>> LineShapes(const std::string& content) {
    std::vector<std::pair<std::string, std::size_t>> shapes;
    for (std::string_view line : SplitLines(content)) {
        const auto items = ReadItems(line);
        shapes.emplace_back(items.empty() ? "" : items[0], items.size());
    }
    return shapes;
}

TEST(RaceCard, ResultsModeWithAnotherRacesPayoutRecordHasNoResultsBlock) {
    test::TempDir dir;
    RunState s = test::NewState(dir, true);
    auto held = SetRace(s, kRaceId, test::SevenHorses());
    // The record of race 10 of the same day: same meeting, other race number.
    held.payout = SevenRunnerPayouts("2024061505030510");
    WriteRaceCardFile(s, held);
    test::FlushDayFiles(s);

    const std::string card = Slurp(dir / kResultsFile);
    std::vector<std::pair<std::string, std::size_t>> expected = {{"DY", 3}, {"PL", 6}, {"RC", 13},
                                                                 {"K1", 8}, {"K2", 8}, {"K3", 8}};
    for (int h = 1; h <= 7; ++h) expected.emplace_back("HS", 19);
    for (const char* tag : {"S1", "S2", "S3"}) expected.emplace_back(tag, 9);
    EXPECT_EQ(LineShapes(card), expected);
    EXPECT_NE(card.find(Sj("\"S1\",\"1\",\" 1- 2- 4\",")), std::string::npos);
}

// The K and S lines of one race of n runners with slot 0's runner count c.
struct SmallField {
    std::vector<float> scores;
    std::string registered;  // "" for the number of runners
    std::vector<std::string> lines;
    Slots slots;
};

TEST(RaceCard, SmallFieldsPrintPlaceholdersAndLeaveNoSlotOfAnotherRace) {
    const std::string pairHoles = ",\"  -  \",\"  -  \",\"  -  \",\"  -  \",\"  -  \",\"  -  \"";
    const std::string trioHoles = ",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \"";
    const SmallField cases[] = {
        // Four runners: six pairs, four trios and three placeholders; slots 5-7 empty.
        {{61, 63, 60, 58},
         "",
         {"\"K1\",\"1\",\" 2- 1\",\" 2- 3\",\" 1- 3\",\" 2- 4\",\" 1- 4\",\" 3- 4\"", "\"K2\",\"1\"" + pairHoles,
          "\"K3\",\"1\"" + pairHoles,
          "\"S1\",\"1\",\" 2- 1- 3\",\" 2- 1- 4\",\" 2- 3- 4\",\" 1- 3- 4\",\"  -  -  \",\"  -  -  \",\"  -  -  \"",
          "\"S2\",\"1\"" + trioHoles, "\"S3\",\"1\"" + trioHoles},
         {"", "020103", "020104", "020304", "010304", "", "", ""}},
        // Three runners: the tickets the race does not have are placeholders.
        {{61, 63, 60},
         "",
         {"\"K1\",\"1\",\" 2- 1\",\" 2- 3\",\" 1- 3\",\"  -  \",\"  -  \",\"  -  \"", "\"K2\",\"1\"" + pairHoles,
          "\"K3\",\"1\"" + pairHoles,
          "\"S1\",\"1\",\" 2- 1- 3\",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \",\"  -  -  \"",
          "\"S2\",\"1\"" + trioHoles, "\"S3\",\"1\"" + trioHoles},
         {"", "020103", "", "", "", "", "", ""}},
        // Five runners: one line each; pairs 7-10 and trios 8-10 are not written.
        {{61, 63, 60, 58, 57},
         "",
         {"\"K1\",\"1\",\" 2- 1\",\" 2- 3\",\" 1- 3\",\" 2- 4\",\" 2- 5\",\" 1- 4\"", "\"K2\",\"1\"" + pairHoles,
          "\"K3\",\"1\"" + pairHoles,
          "\"S1\",\"1\",\" 2- 1- 3\",\" 2- 1- 4\",\" 2- 1- 5\",\" 2- 3- 4\",\" 2- 3- 5\",\" 1- 3- 4\",\" 1- 3- 5\"",
          "\"S2\",\"1\"" + trioHoles, "\"S3\",\"1\"" + trioHoles},
         {"", "020103", "020104", "020105", "020304", "020305", "010304", "010305"}},
        // Six runners: two lines each; the slots hold trios 8-14.
        {{61, 63, 60, 58, 57, 56},
         "",
         {"\"K1\",\"1\",\" 2- 1\",\" 2- 3\",\" 1- 3\",\" 2- 4\",\" 2- 5\",\" 1- 4\"",
          "\"K2\",\"1\",\" 2- 6\",\" 1- 5\",\" 3- 4\",\" 1- 6\",\" 3- 5\",\" 3- 6\"", "\"K3\",\"1\"" + pairHoles,
          "\"S1\",\"1\",\" 2- 1- 3\",\" 2- 1- 4\",\" 2- 1- 5\",\" 2- 3- 4\",\" 2- 1- 6\",\" 2- 3- 5\",\" 1- 3- 4\"",
          "\"S2\",\"1\",\" 2- 3- 6\",\" 1- 3- 5\",\" 2- 4- 5\",\" 1- 3- 6\",\" 2- 4- 6\",\" 1- 4- 5\",\" 2- 5- 6\"",
          "\"S3\",\"1\"" + trioHoles},
         {"", "020306", "010305", "020405", "010306", "020406", "010405", "020506"}},
        // The same six registered as seven (a runner count that disagrees with the race file):
        // three lines each, and the lists end at pair 15 and trio 20.
        {{61, 63, 60, 58, 57, 56},
         "07",
         {"\"K1\",\"1\",\" 2- 1\",\" 2- 3\",\" 1- 3\",\" 2- 4\",\" 2- 5\",\" 1- 4\"",
          "\"K2\",\"1\",\" 2- 6\",\" 1- 5\",\" 3- 4\",\" 1- 6\",\" 3- 5\",\" 3- 6\"",
          "\"K3\",\"1\",\" 4- 5\",\" 4- 6\",\" 5- 6\",\"  -  \",\"  -  \",\"  -  \"",
          "\"S1\",\"1\",\" 2- 1- 3\",\" 2- 1- 4\",\" 2- 1- 5\",\" 2- 3- 4\",\" 2- 1- 6\",\" 2- 3- 5\",\" 1- 3- 4\"",
          "\"S2\",\"1\",\" 2- 3- 6\",\" 1- 3- 5\",\" 2- 4- 5\",\" 1- 3- 6\",\" 2- 4- 6\",\" 1- 4- 5\",\" 2- 5- 6\"",
          "\"S3\",\"1\",\" 1- 4- 6\",\" 3- 4- 5\",\" 1- 5- 6\",\" 3- 4- 6\",\" 3- 5- 6\",\" 4- 5- 6\",\"  -  -  \""},
         {"", "010406", "030405", "010506", "030406", "030506", "040506", ""}},
    };
    for (const SmallField& c : cases) {
        SCOPED_TRACE(c.scores.size());
        test::TempDir dir;
        RunState s = test::NewState(dir, false);
        // An earlier race of seven runners filled every slot.
        auto held = SetRace(s, "2024061505030510", test::SevenHorses());
        WriteRaceCardFile(s, held);
        test::FlushDayFiles(s);
        held = SetRace(s, kRaceId, test::ScoredHorses(c.scores), c.registered);
        WriteRaceCardFile(s, held);
        test::FlushDayFiles(s);

        // The second race's K and S lines.
        std::vector<std::string> kAndS;
        const std::string card = Slurp(dir / kCardFile);
        const std::size_t second = card.find("\"RC\",\"11\"");
        ASSERT_NE(second, std::string::npos);
        for (std::string_view line : SplitLines(std::string_view(card).substr(second)))
            if (line[1] == 'K' || line[1] == 'S') kAndS.emplace_back(line);
        EXPECT_EQ(kAndS, c.lines);
        EXPECT_EQ(s.tickets.TrioLineSlots, c.slots);
    }
}

TEST(RaceCard, ADayFileStartsOncePerRunAndKeepsItsRacesWhenTheDayIsMetAgain) {
    test::TempDir dir;
    Spit(dir / kCardFile, "left from an earlier run\r\n");
    RunState s = test::NewState(dir, false);
    const auto horses = test::ScoredHorses({61, 63, 60, 58});
    // Day 5 at Tokyo race 1 and 2, then a day of a venue the code table lacks, then Tokyo again.
    for (const char* id : {"2024061505030501", "2024061505030502", "2024061506030101", "2024061505030503"}) {
        auto held = SetRace(s, id, horses);
        WriteRaceCardFile(s, held);
        test::FlushDayFiles(s);
        EXPECT_TRUE(s.DayFiles.Holds(dir / ("SHUTSUBAHYO/" + std::string(id).substr(0, 14) + "mmk.txt"))) << id;
    }
    // Each line's tag and first item.
    auto heads = [](const std::string& content) {
        std::vector<std::string> out;
        for (std::string_view line : SplitLines(content)) {
            const auto items = ReadItems(line);
            out.push_back(items.size() < 2 ? "?" : items[0] + " " + items[1]);
        }
        return out;
    };
    const std::string tokyoCard = Slurp(dir / kCardFile);
    const auto tokyo = heads(tokyoCard);
    const std::vector<std::string> race = {"K1 1", "K2 1", "K3 1", "HS 1", "HS 2", "HS 3", "HS 4", "S1 1", "S2 1", "S3 1"};
    std::vector<std::string> expected = {"DY 1", "PL 1"};
    for (const char* rc : {"RC 1", "RC 2", "RC 3"}) {
        expected.push_back(rc);
        expected.insert(expected.end(), race.begin(), race.end());
    }
    EXPECT_EQ(tokyo, expected);
    const std::string otherCard = Slurp(dir / "SHUTSUBAHYO/20240615060301mmk.txt");
    const auto other = SplitLines(otherCard);
    // No code-table row for venue 06: nothing between the commas.
    ASSERT_GE(other.size(), 3u);
    EXPECT_EQ(std::string(other[0]), "\"DY\",\"1\",\"20240615\"");
    EXPECT_EQ(std::string(other[1]), "\"PL\",\"1\",\"3\",,\"1\",\"11\"");

    // A row with an empty name gives an empty text.
    auto held = SetRace(s, "2024061507010201", horses);
    WriteRaceCardFile(s, held);
    test::FlushDayFiles(s);
    const std::string emptyName = Slurp(dir / "SHUTSUBAHYO/20240615070102mmk.txt");
    EXPECT_EQ(std::string(SplitLines(emptyName).at(1)), "\"PL\",\"1\",\"1\",\"\",\"2\",\"11\"");
}

TEST(RaceCard, ARaceThatFailsLeavesNothingOfItselfAndNoSlotOfAnotherRace) {
    test::TempDir dir;
    RunState s = test::NewState(dir, true);
    auto held = SetRace(s, "2024061505030510", test::SevenHorses());
    s.tickets.TrioLineSlots = {"", "x", "x", "x", "x", "x", "x", "x"};
    // A payout that is no number fails the KK line: the race is abandoned before the file is
    // touched, so the day's file does not exist yet.
    std::string payout = SevenRunnerPayouts("2024061505030510");
    PayoutRecordLayout().Set(payout, "WinPayouts.Payout", "00000ABC0");
    held.payout = payout;
    EXPECT_THROW(WriteRaceCardFile(s, held), std::invalid_argument);
    test::FlushDayFiles(s);
    EXPECT_FALSE(std::filesystem::exists(dir / kResultsFile));
    // The slots belong to the race the run is at, whatever the card met.
    EXPECT_EQ(s.tickets.TrioLineSlots, (Slots{"", "010306", "040607", "010607", "030407", "010307", "030607", "020405"}));

    // The next race of the day starts the file, with its header.
    held = SetRace(s, kRaceId, test::SevenHorses());
    held.payout = SevenRunnerPayouts(kRaceId);
    WriteRaceCardFile(s, held);
    test::FlushDayFiles(s);
    const auto shapes = LineShapes(Slurp(dir / kResultsFile));
    ASSERT_GE(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].first, "DY");
    EXPECT_EQ(shapes[2].first, "RC");

    // A race whose MeetingId is not digits names no file: it is refused before the writer is
    // entered, so the slots stay the last written race's.
    const Slots written = s.tickets.TrioLineSlots;
    const std::string day = Slurp(dir / kResultsFile);
    held = SetRace(s, "2024061505..0511", test::SevenHorses());
    EXPECT_THROW(WriteRaceCardFile(s, held), std::invalid_argument);
    test::FlushDayFiles(s);
    EXPECT_EQ(s.tickets.TrioLineSlots, written);
    EXPECT_EQ(Slurp(dir / kResultsFile), day);

    // A file that cannot be written: the slots are this race's, and writing the day files out
    // names it.
    test::TempDir blocked;
    RunState b = test::NewState(blocked, false);
    Spit(blocked / "SHUTSUBAHYO", "a file where the folder should be");
    held = SetRace(b, kRaceId, test::ScoredHorses({61, 63, 60, 58}));
    WriteRaceCardFile(b, held);
    EXPECT_EQ(b.tickets.TrioLineSlots, (Slots{"", "020103", "020104", "020304", "010304", "", "", ""}));
    const auto failures = b.DayFiles.Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("SHUTSUBAHYO"), std::string::npos) << failures[0];
}

TEST(RaceCard, TheWriterFillsTheFirstSlotOfTheSet) {
    RaceWriterSet w;
    AddRaceCardWriters(w);
    EXPECT_TRUE(static_cast<bool>(w.WriteRaceCardFile));
    EXPECT_FALSE(static_cast<bool>(w.WriteLineupFile));
}

}  // namespace
}  // namespace gf
