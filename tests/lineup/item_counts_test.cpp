// Every line kind of the line-up file and the hit summary has the item count the history
// windows read by (LineupItemCounts.h), checked on whole files through the item reader.
#include "lineup/LineupItemCounts.h"

#include "common/ItemText.h"
#include "lineup/LineupFile.h"
#include "run/RunState.h"
#include "support/DayFiles.h"

#include "LineupTestKit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;

// An 18-runner race with a payout on every table, hits included.
test::RaceSetup BigRace(const std::string& raceId, int16_t resultsFinal) {
    // The id alone tells the races of this test apart. Runners and payouts are the same for each,
    // so a difference in line length can come only from the race number or the results flag.
    test::RaceSetup setup;
    setup.raceId = raceId;
    setup.resultsFinal = resultsFinal;
    setup.runners = test::Runners(18);
    // The race number is the last two characters of the 16-character id: "2024060101030811" gives
    // "11". Taking it from the id keeps header and id in step.
    setup.header[HeaderRaceNumber] = raceId.substr(14, 2);
    // One entry is filled for each bet kind. The exacta 0201 and the trifecta 010302 are not in
    // ascending horse order, so results in a turned order pass through the writer too.
    setup.payout = test::PayoutRecord(
        raceId, {{"WinPayouts.Combination[0]", "01"}, {"WinPayouts.Payout[0]", "000000300"},
                 {"PlacePayouts.Combination[0]", "01"}, {"PlacePayouts.Payout[0]", "000000130"},
                 {"BracketQuinellaPayouts.Combination[0]", "11"}, {"BracketQuinellaPayouts.Payout[0]", "000000600"},
                 {"QuinellaPayouts.Combination[0]", "0102"}, {"QuinellaPayouts.Payout[0]", "000000500"},
                 {"QuinellaPayouts.Popularity[0]", "001"},
                 {"WidePayouts.Combination[0]", "0102"}, {"WidePayouts.Payout[0]", "000000200"},
                 {"WidePayouts.Popularity[0]", "001"},
                 {"ExactaPayouts.Combination[0]", "0201"}, {"ExactaPayouts.Payout[0]", "000000900"},
                 {"ExactaPayouts.Popularity[0]", "002"},
                 {"TrioPayouts.Combination[0]", "010203"}, {"TrioPayouts.Payout[0]", "000000700"},
                 {"TrioPayouts.Popularity[0]", "001"},
                 {"TrifectaPayouts.Combination[0]", "010302"}, {"TrifectaPayouts.Payout[0]", "000003000"},
                 {"TrifectaPayouts.Popularity[0]", "0002"}});
    return setup;
}

// Checks every line of a line-up file; returns the kinds seen ("KK3", "PSH", "Q2", ...).
std::set<std::string> CheckLineup(const std::string& file, bool results) {
    std::set<std::string> kinds;
    // Carries state from line to line: ticket lines do not name their race, so their expected
    // length depends on the RC line last met.
    bool longTrio = true;
    for (std::string_view line : SplitLines(file)) {
        const auto items = ReadItems(line);
        if (items.empty()) {
            ADD_FAILURE() << "an empty line";
            // Skipping the line keeps items[0] below from reading an empty list; the failure is
            // already recorded.
            continue;
        }
        const std::string& tag = items[0];
        const std::string kind = items.size() > 1 ? items[1] : "";
        SCOPED_TRACE(std::string(line));
        // A text comparison, which orders two-digit numbers correctly: "11" lies between "01" and
        // "12" and gives long trio lines, while "13" gives short ones.
        if (tag == "RC") longTrio = items[3] >= "01" && items[3] <= "12";
        // Kinds with a fixed length come first. KK and KS take their second item into the name,
        // giving "KK3"; other tags are cut to three characters, so numbered tickets such as "MUH1"
        // and "MUH2" count as one kind.
        if (const auto count = items::LineupItemCount(tag, kind, results)) {
            EXPECT_EQ(items.size(), *count);
            kinds.insert(tag == "KK" || tag == "KS" ? tag + kind : tag.substr(0, 3));
        } else if (tag.starts_with("PS")) {
            // Here the tag does not settle the length, so long and short lines are recorded as
            // separate kinds. The caller can then demand that both were met.
            EXPECT_EQ(items.size(), longTrio ? items::kLineupTrioTicketLong : items::kLineupTrioTicketShort);
            kinds.insert(tag.substr(0, 3) + (longTrio ? "long" : "short"));
        } else if (tag.starts_with("Q") || tag.starts_with("ATQ")) {
            // These lines hold one item per horse in their band, so only the range of the length
            // can be checked.
            EXPECT_GE(items.size(), items::kLineupQMin);
            EXPECT_LE(items.size(), items::kLineupQMax);
            kinds.insert(tag);
        } else {
            // A tag that matches no branch fails the test, so a new line kind cannot enter the
            // file without an item count.
            ADD_FAILURE() << "a line kind without an item count: " << tag;
        }
    }
    return kinds;
}

TEST(ItemCounts, EveryLineKindOfTheLineupFilesAndTheHitSummary) {
    test::TempDir dir;
    RunState s{AppFolder(dir.folder())};
    test::LoadTestCodeTable(s);
    test::RaceSetup race = BigRace("2024060101030811", 1);  // venue without a name: an empty item
    auto held = test::FillRace(s, race);
    // Both races share the first 14 characters of their ids, so they end up in the same two day
    // files, which are read back only after the second flush.
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);
    race = BigRace("2024060101030813", 1);  // race number 13: short trio lines
    race.row = 2;
    held = test::FillRace(s, race);
    WriteLineupFile(s, held);
    test::FlushDayFiles(s);

    const auto kinds = CheckLineup(Slurp(dir / "TEKICHU/20240601010308lupRCM.txt"), true);
    // CheckLineup passes trivially for a kind that never appears, so the expected kinds are listed
    // here. The "long" entries come from race 11 and the "short" ones from race 13.
    for (const char* k : {"DY", "PL", "RC", "RR", "HS", "Q1", "Q2", "Q3", "Q4", "ATQ1", "ATQ2", "ATQ3", "ATQ4", "MUH", "MUJ",
                          "MUF", "MSH", "MSJ", "MSF", "PUH", "PUJ", "PUF", "PSHlong", "PSJlong", "PSFlong", "PSHshort",
                          "PSFshort", "AT", "KK1", "KK2", "KK3", "KK4", "KK5", "KS1", "KS2", "KS3"})
        EXPECT_TRUE(kinds.contains(k)) << k;

    const std::string summary = Slurp(dir / "TEKICHU/20240601010308tekichu.txt");
    const auto lines = SplitLines(summary);
    // Two heading lines, then a fixed number of rows for each of the two races. The assertion
    // stops the test before the indexing below if lines are missing.
    ASSERT_EQ(lines.size(), 2 + 2 * items::kHitSummaryRowsPerRace);
    EXPECT_EQ(ReadItems(lines[0]).size(), items::kHitSummaryDate);
    EXPECT_EQ(ReadItems(lines[1]).size(), items::kHitSummaryHeader);
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(ReadItems(lines[i]).size(), items::kHitSummaryRow) << i;
    // The whole file read across line ends, as the history windows read it.
    EXPECT_EQ(ReadItems(summary).size(), items::kHitSummaryDate + items::kHitSummaryHeader +
                                             2 * items::kHitSummaryRowsPerRace * items::kHitSummaryRow);

    // Prediction mode: the shorter RR and HS lines.
    test::TempDir dir2;
    // A separate folder and a fresh run state keep the results-mode files and counters out of this
    // part.
    RunState p{AppFolder(dir2.folder())};
    test::LoadTestCodeTable(p);
    held = test::FillRace(p, BigRace("2024060105030811", 0));
    WriteLineupFile(p, held);
    test::FlushDayFiles(p);
    // With false, the expected counts are those of a file without results, which also has no RCM
    // in its name.
    const auto predictionKinds = CheckLineup(Slurp(dir2 / "TEKICHU/20240601050308lup.txt"), false);
    EXPECT_TRUE(predictionKinds.contains("HS"));
    EXPECT_FALSE(predictionKinds.contains("AT"));
}

}  // namespace
}  // namespace gf
