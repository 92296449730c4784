/*
 * Runs the race loop over one race of four runners and compares the files it writes with literal
 * text, then checks two item formatters and the bet CSV file name on their own. The fixture writes
 * the race file and runs the loop before each of its tests, which then just read the results.
 * Scores link the files: runner scores add up to pair and trio scores, and the sorted lists of
 * these set the order of the bet files and the CSV tickets. Comparisons are exact, so spacing,
 * quoting and tie order count.
 */
#include "common/Cp932.h"
#include "run/BetCsvs.h"
#include "run/RaceLoop.h"
#include "run/RunFiles.h"
#include "run/RunState.h"
#include "support/TempDir.h"

#include "RaceLoopFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

using test::Slurp;
using test::Sj;

// Lines joined with CR LF, each ended by one.
std::string Lines(const std::vector<std::string>& lines) {
    // The last line is ended too and an empty list gives an empty string, so a file without its
    // final line break fails the comparison.
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Each test gets a new fixture object, and with it a fresh folder and a fresh run, so the tests do
// not depend on their order.
class FourRunnerRace : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteRace(dir, test::kRaceKey, test::FourRunners());
        RunRaceLoop(state, host);
    }
    // An empty suffix names the score file; the others name the files derived beside it.
    std::string Kaime(const std::string& suffix) const {
        return Slurp(dir / ("KAIME/" + test::kRaceKey + suffix + ".dat"));
    }
    // The name is fixed for the fixture's race 202406010511: date 240601, the venue name for code
    // 05, race 11.
    std::string Csv(const std::string& folder) const { return Slurp(dir / (folder + "/" + "240601東京11R.csv")); }

    // Declared before `state`, which is built from it: members are initialised in order of
    // declaration.
    test::TempDir dir;
    RunState state = test::StateFor(dir, {test::kRaceKey});
    RecordingHost host;
};

TEST_F(FourRunnerRace, ScoreFileHoldsRunnersPairsAndTriosInBuildOrder) {
    // A combination scores the sum of its runners: 60.5 + 62.25 = 122.75 for 0102, and 60.5 +
    // 62.25 + 60.5 = 183.25 for 010203. Four runners, six pairs and four trios make 14 lines.
    const std::string k = "\"202406010511\"";
    EXPECT_EQ(Kaime(""), Lines({
                             k + ",1,60.5,60.5,0",
                             k + ",2,62.25,62.25,0",
                             k + ",3,60.5,60.5,0",
                             k + ",4,58,58,0",
                             k + ",\"Umaren\",\"0102\",122.75,122.75,0",
                             k + ",\"Umaren\",\"0103\",121,121,0",
                             k + ",\"Umaren\",\"0104\",118.5,118.5,0",
                             k + ",\"Umaren\",\"0203\",122.75,122.75,0",
                             k + ",\"Umaren\",\"0204\",120.25,120.25,0",
                             k + ",\"Umaren\",\"0304\",118.5,118.5,0",
                             k + ",\"Sanrenpuku\",\"010203\",183.25,183.25,0",
                             k + ",\"Sanrenpuku\",\"010204\",180.75,180.75,0",
                             k + ",\"Sanrenpuku\",\"010304\",179,179,0",
                             k + ",\"Sanrenpuku\",\"020304\",180.75,180.75,0",
                         }));
}

// Names fill nine characters and jockeys four, counted by character and not by byte, so "ZERO"
// gets five blanks. The third item follows the score order, and a tie goes to the higher number:
// horses 1 and 3 both have 60.5, yet 3 is second and 1 third.
TEST_F(FourRunnerRace, RunnerFilesHaveOneLinePerHorseAndBlankItemsForMissingValues) {
    // Horse 4 has no age, sex, weight, jockey or distance: its line is still written, its age
    // as two blanks.
    EXPECT_EQ(Kaime("SORT"),
              Sj(Lines({
                  R"(1,"1"," 1"," 3","牡"," 3","テストホース１  ","55.0","A","A","A","A","騎手太郎","1.35.20","1008")",
                  R"(2,"2"," 2"," 1","牝"," 4","ABCDEFGHI","54.0","A","A","A","A","JOCK","1.32.53","1037")",
                  R"(3,"3"," 3"," 2","牡","10","アイウエオカキクケ","57.0","A","A","A","A","騎手次郎","1.35.20","1008")",
                  R"(4,"4"," 4"," 4","","  ","ZERO     ","  . ","A","A","A","A","    ",""," 966")",
              })));
    // The trainer follows the jockey here, and the four letter items and the speed are absent.
    EXPECT_EQ(Kaime("LUPSORT"),
              Sj(Lines({
                  R"(1,"1"," 1"," 3","牡"," 3","テストホース１  ","55.0","騎手太郎","調教師Ａ","1.35.20","36.00")",
                  R"(2,"2"," 2"," 1","牝"," 4","ABCDEFGHI","54.0","JOCK","TRAI","1.32.53","37.50")",
                  R"(3,"3"," 3"," 2","牡","10","アイウエオカキクケ","57.0","騎手次郎","調教師Ｂ","1.35.20","0.")",
                  R"(4,"4"," 4"," 4","","  ","ZERO     ","  . ","    ","    ","","11.25")",
              })));
}

TEST_F(FourRunnerRace, SortedBetFilesFollowEachListState) {
    const std::string k = "\"202406010511\"";
    // Ties: 0203 before 0102 (122.75), 0304 before 0104 (118.5), 020304 before 010204 (180.75).
    EXPECT_EQ(Kaime("UMARENSORT"), Lines({
                                       k + ",\"Umaren\",\"0203\",122.75",
                                       k + ",\"Umaren\",\"0102\",122.75",
                                       k + ",\"Umaren\",\"0103\",121",
                                       k + ",\"Umaren\",\"0204\",120.25",
                                       k + ",\"Umaren\",\"0304\",118.5",
                                       k + ",\"Umaren\",\"0104\",118.5",
                                   }));
    // Turned: the higher score first; the tied 1 and 3 keep 01 first.
    EXPECT_EQ(Kaime("UMATANSORT"), Lines({
                                       k + ",\"Umatan\",\"0203\",122.75",
                                       k + ",\"Umatan\",\"0201\",122.75",
                                       k + ",\"Umatan\",\"0103\",121",
                                       k + ",\"Umatan\",\"0204\",120.25",
                                       k + ",\"Umatan\",\"0304\",118.5",
                                       k + ",\"Umatan\",\"0104\",118.5",
                                   }));
    EXPECT_EQ(Kaime("SANRENSORT"), Lines({
                                       k + ",\"Sanrenpuke\",\"010203\",183.25",
                                       k + ",\"Sanrenpuke\",\"020304\",180.75",
                                       k + ",\"Sanrenpuke\",\"010204\",180.75",
                                       k + ",\"Sanrenpuke\",\"010304\",179",
                                   }));
    // One order per trio, by score: 62.25 puts 02 ahead of the tied 01 and 03, which keep number
    // order. The other orders appear in the CSV alone.
    EXPECT_EQ(Kaime("SANRENTANSORT"), Lines({
                                          k + ",\"sanrentan\",\"020103\",183.25",
                                          k + ",\"sanrentan\",\"020304\",180.75",
                                          k + ",\"sanrentan\",\"020104\",180.75",
                                          k + ",\"sanrentan\",\"010304\",179",
                                      }));
}

TEST_F(FourRunnerRace, BetCsvsTakeTheTopTicketsOfEachListState) {
    auto csv = [](const std::string& type, const std::vector<std::string>& combos) {
        std::vector<std::string> lines;
        for (const auto& c : combos) lines.push_back("20240601,05,11," + type + "," + c + ",100");
        return Lines(lines);
    };
    EXPECT_EQ(Csv("UMAREN"), csv("04", {"02-03", "01-02", "01-03", "02-04", "03-04", "01-04"}));
    // Wide stops after the top three of the pair order that UMAREN takes whole.
    EXPECT_EQ(Csv("WIDE"), csv("05", {"02-03", "01-02", "01-03"}));
    // Each pair is followed by its reverse, so the six lines of UMATANSORT become twelve tickets.
    EXPECT_EQ(Csv("UMATAN"), csv("06", {"02-03", "03-02", "02-01", "01-02", "01-03", "03-01", "02-04", "04-02",
                                        "03-04", "04-03", "01-04", "04-01"}));
    EXPECT_EQ(Csv("SANRENPUKU"), csv("07", {"01-02-03", "02-03-04", "01-02-04", "01-03-04"}));
    // Each trio a-b-c of the SANRENTANSORT order is written as abc, acb, bac, bca, cab, cba before
    // the next begins: 4 x 6 = 24 tickets.
    EXPECT_EQ(Csv("SANRENTAN"),
              csv("08", {"02-01-03", "02-03-01", "01-02-03", "01-03-02", "03-02-01", "03-01-02",
                         "02-03-04", "02-04-03", "03-02-04", "03-04-02", "04-02-03", "04-03-02",
                         "02-01-04", "02-04-01", "01-02-04", "01-04-02", "04-02-01", "04-01-02",
                         "01-03-04", "01-04-03", "03-01-04", "03-04-01", "04-01-03", "04-03-01"}));
}

TEST(RunFileItems, MetresPerMinuteAndAge) {
    // The texts fit score * 1000 / 60 with the fraction dropped: 61 gives 1016.67 and "1016",
    // 62.25 gives 1037.5 and "1037". A score of 60 is expected as 999, not 1000, so a change in
    // the order or precision of the arithmetic can break this case. Below 1000 one blank is put in
    // front, with no padding to four: 0 becomes " 0".
    const struct {
        float score;
        const char* text;
    } speeds[] = {{60.0f, " 999"}, {61.0f, "1016"}, {0.0f, " 0"}, {62.25f, "1037"}};
    for (const auto& c : speeds) EXPECT_EQ(MetresPerMinuteText(c.score), c.text) << c.score;

    // A leading zero turns into a blank, and an age without digits gives two blanks, so the item
    // keeps its width. The zero bytes need the count constructor, because a plain literal would
    // end at the first one.
    const struct {
        std::string age;
        const char* text;
    } ages[] = {{"03", " 3"}, {"10", "10"}, {"  ", "  "}, {std::string(2, '\0'), "  "}, {"--", "  "}};
    for (const auto& c : ages) EXPECT_EQ(AgeText(c.age), c.text) << c.age;
}

TEST(BetCsvName, VenueNameComesFromTheCodeTableAndCannotLeaveTheFolder) {
    test::TempDir dir;
    RunState s = test::StateFor(dir, {});
    // The venue code is the second item and the name the fifth. The last three names must not get
    // into a path: one climbs out of the folder, one holds a separator, and 0x82 is a CP932 lead
    // byte with no character after it.
    s.race.CodeTable.LoadContent(Sj("\"2001\",\"05\",\"\",\"\",\"東京\",\"\",\"\",\"\"\r\n"
                                    "\"2001\",\"07\",\"\",\"\",\"ソ\",\"\",\"\",\"\"\r\n") +
                                 "\"2001\",\"08\",\"\",\"\",\"../x\",\"\",\"\",\"\"\r\n"
                                 "\"2001\",\"09\",\"\",\"\",\"a\\b\",\"\",\"\",\"\"\r\n"
                                 "\"2001\",\"04\",\"\",\"\",\"\x82\",\"\",\"\",\"\"\r\n");
    // An unusable or unknown name is left out whole, leaving date and race number: "202406010801"
    // gives "24060101R.csv". The name of venue 07 must survive, so a separator has to be looked
    // for among characters, not bytes.
    const struct {
        const char* key;
        std::string name;
    } cases[] = {
        {"202406010511", "240601東京11R.csv"},
        {"202406010701", "240601ソ01R.csv"},  // CP932 "ソ" ends in the byte 0x5C
        {"202406010402", "24060102R.csv"},      // a name that does not decode
        {"202406010801", "24060101R.csv"},
        {"202406010902", "24060102R.csv"},
        {"202406011012", "24060112R.csv"},  // no code-table row
    };
    for (const auto& c : cases) {
        const auto path = BetCsvPath(s, *RaceKey::From(c.key), BetCsvKind::Wide);
        EXPECT_EQ(path.filename().string(), c.name) << c.key;
        // The file must lie directly in WIDE; a venue name with a folder part would change the
        // parent.
        EXPECT_EQ(path.parent_path(), dir.path() / "WIDE") << c.key;
    }
}

}  // namespace
}  // namespace gf
