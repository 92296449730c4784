/*
 * Checks how ListRaces turns the week's race details and payout records into the race list, both
 * in RunState and in the files it writes. Small builders make the input records and the expected
 * text; each test writes them to a temporary folder, runs the listing and compares state, files
 * and report. The last race detail decides the mode: category 7 makes the list follow the payout
 * file, otherwise it follows the race details themselves. Two tests go further, to the explanation
 * a whole run gives when nothing is listed and to the problem text for a damaged code table, and
 * the final one calls the weather and going text directly.
 */
#include "run/PredictionRun.h"
#include "run/RaceList.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"

#include "common/JvRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

using test::RecordBuilder;
using test::Sj;
using test::Slurp;
using test::Spit;
using test::TempDir;

// The list items as texts, each item's key checked against its row's key and the text's end.
std::vector<std::string> ListTexts(const RunState& state) {
    std::vector<std::string> texts;
    // List1 counts from 0 while RaceKeyList keeps an unused entry 0, hence i + 1. With at(), a key
    // list that is too short throws instead of reading past its end.
    for (std::size_t i = 0; i < state.race.List1.size(); ++i) {
        const RaceListItem& item = state.race.List1[i];
        EXPECT_EQ(item.Key, state.race.RaceKeyList.at(i + 1));
        EXPECT_TRUE(item.Text.ends_with(item.Key)) << item.Text;
        texts.push_back(item.Text);
    }
    return texts;
}

// Filled by position, so a case gives the leading fields it cares about and the rest keep their
// defaults. Reordering the members would silently change every case below.
struct Race {
    const char* category;
    const char* raceId;  // year, month-day, venue, meeting, day, race
    const char* name = "";
    const char* post = "1000";
    const char* grade = " ";
    const char* type = "13";
    const char* youngest = "999";
    const char* distance = "1600";
    const char* track = "11";
    const char* weather = "1";
    const char* turf = "1";
    const char* dirt = "1";
};

std::string Ra(const Race& r) {
    return RecordBuilder(RaceDetailRecordLayout())
        .Set({{"DataCategory", r.category},
              {"RaceId", r.raceId},
              {"RaceName", Sj(r.name)},
              {"PostTime", r.post},
              {"RaceGrade", r.grade},
              {"RaceConditionType", r.type},
              {"RaceAgeConditions[4]", r.youngest},
              {"Distance", r.distance},
              {"TrackCode", r.track},
              {"WeatherCode", r.weather},
              {"TurfGoingCode", r.turf},
              {"DirtGoingCode", r.dirt}})
        .str();
}

// Only category and race id are set: the list needs from a payout record which race it is and
// where it stands in the file.
std::string Hr(const char* raceId) {
    return RecordBuilder(PayoutRecordLayout()).Set({{"DataCategory", "2"}, {"RaceId", raceId}}).str();
}

// The first 12 characters of a race name of full-width characters: the name and blanks.
std::string N(std::string_view fullWidth) {
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are passed
    // over. 日本ダービー is 18 bytes but 6 characters, so 6 blanks follow it.
    std::size_t chars = 0;
    for (unsigned char c : fullWidth) chars += (c & 0xC0) != 0x80;
    // The name may have at most 12 characters; the subtraction is unsigned, so a longer one would
    // wrap to a huge count and make the string constructor throw.
    return std::string(fullWidth) + std::string(12 - chars, ' ');
}

std::string Join(const std::vector<std::string>& records) {
    std::string all;
    for (const auto& r : records) all += r;
    return all;
}

// Every line ends in CR LF, the last one too, as the list files do.
std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\r\n";
    return all;
}

class RaceListTest : public ::testing::Test {
protected:
    // The code table is written before any test lists races, since venue, class, weather and going
    // names are looked up in it. Tests that need it missing or damaged use plain TEST instead of
    // this fixture.
    RaceListTest() : state(AppFolder(dir.folder())) {
        synth::WriteCodeTable(dir.path());
        state.race.CurrentRaceRow = 3;  // left from an earlier list: the new list starts at no race
    }
    std::string File(const char* name) { return Slurp(dir / name); }

    // Must stay above state: members are initialized in declaration order and state takes its
    // folder from dir.
    TempDir dir;
    RunState state;
};

const std::string AllBlankName = "　　　　　　　　　　　　　　";  // 14 full-width blanks

// The last record is category 2, so this is card mode. Of the nine records, categories 1, 7 and 9
// are passed over, the second delivery of race 0501 replaces the first without a new row, and the
// eighth has a race number that is not digits. Four races remain.
TEST_F(RaceListTest, CardModeListsCategoriesTwoToSixOncePerRace) {
    Spit(dir / "RATHISWEEKNNEW.dat",
         Join({Ra({"1", "2024060105030101", "出走予定"}),
               Ra({"2", "2024060105030101", "日本ダービー", "1540", "A", "13", "999", "2400", "11", "1", "1", "0"}),
               Ra({"2", "2024060105030102", AllBlankName.c_str(), "1010", " ", "12", "703", "1600", "24", "2", "1", "3"}),
               Ra({"2", "2024060108020101", "中山大障害", "1130", "C", "99", "555", "3000", "51", "3", "4", "2"}),
               // a later delivery of race 0501: listed at its first place, from this record
               Ra({"3", "2024060105030101", "日本ダービー", "1545", "A", "13", "999", "2400", "11", "1", "2", "0"}),
               Ra({"7", "2024060105030112", "最終"}),
               Ra({"9", "2024060106030101", "中止"}),
               Ra({"2", "20240602050301 1", "鍵不正"}),
               Ra({"2", "2024060205030201", "二日目", "0950", "E", "14", "005", "1200", "29", "5", "4", "3"})}));
    Spit(dir / "RACE/202406010501.dat", "stale runner records");

    const RaceListReport report = ListRaces(state);

    EXPECT_EQ(state.race.ResultsFinal, 0);
    EXPECT_EQ(state.race.RaceCount, 4);
    // Entry 0 is blank so that race rows count from 1.
    EXPECT_EQ(state.race.RaceKeyList,
              (std::vector<std::string>{"", "202406010501", "202406010502", "202406010801", "202406020501"}));
    EXPECT_EQ(File("RACETHISWEEKN.dat"),
              Lines({"\"202406010501\"", "\"202406010502\"", "\"202406010801\"", "\"202406020501\""}));
    // Here the ids keep all 16 digits, while the keys above drop meeting and day: 2024060105030102
    // becomes 202406010502.
    EXPECT_EQ(File("SOKUDO/RACEID.txt"),
              Lines({"2024060105030101", "2024060105030102", "2024060108020101", "2024060205030201"}));
    // The going follows the track: race 0502 on track 24 takes dirt code 3, 重, while race 0801 on
    // track 51 takes turf code 4, 不良. A blank race name is written as a quoted empty field, but
    // the age and class that type 99 does not yield are left bare between commas. Post time 1545
    // and going 稍重 of race 0501 come from its later delivery.
    EXPECT_EQ(File("RACETHISWEEKNSYOSAI.dat"),
              Sj(Lines({"\"202406010501\",\"1\",\"1545\",\"01\",\"" + N("日本ダービー") + "\",\"サラ系３歳以上\",\"オープン\","
                        "\"Ｇ１\",\"芝\",\"2400\",\"SD\",\"晴稍重\"",
                        "\"202406010502\",\"2\",\"1010\",\"02\",\"\",\"サラ系３歳\",\"未勝利\",\"一般\",\"ダ\","
                        "\"1600\",\"SD\",\"曇重\"",
                        "\"202406010801\",\"1\",\"1130\",\"01\",\"" + N("中山大障害") + "\",,,\"Ｇ３\",\"障\",\"3000\",\"SD\","
                        "\"雨不良\"",
                        "\"202406020501\",\"1\",\"0950\",\"01\",\"" + N("二日目") + "\",\"サラ系４歳以上\",\"１勝クラス\","
                        "\"特別\",\"ダ\",\"1200\",\"SD\",\"雪重\""})));
    EXPECT_EQ(ListTexts(state),
              (std::vector<std::string>{Sj("2024年06月01日05東京03回01日01R         202406010501"),
                                        Sj("2024年06月01日05東京03回01日02R         202406010502"),
                                        Sj("2024年06月01日08京都02回01日01R         202406010801"),
                                        Sj("2024年06月02日05東京03回02日01R         202406020501")}));

    // The table holds what the header file says, row for row.
    ASSERT_EQ(state.race.RaceHeaderTable.size(), 5u);
    // Row 3 is race 0801; its bare empty fields in the file are empty strings in the table.
    const RaceHeaderRow& jump = state.race.RaceHeaderTable[3];
    EXPECT_EQ(jump[HeaderRaceName], Sj(N("中山大障害")));
    EXPECT_EQ(jump[HeaderRaceType], "");
    EXPECT_EQ(jump[HeaderTrackLetter], Sj("障"));
    EXPECT_EQ(jump[HeaderWeatherGoing], Sj("雨不良"));
    EXPECT_EQ(state.race.RaceHeaderTable[1][HeaderPostTime], "1545");
    EXPECT_EQ(state.race.RaceHeaderTable[4][HeaderRaceNumberValue], "1");

    // Every race has an empty runner file; the skipped record names none.
    for (const auto& key : {"202406010501", "202406010502", "202406010801", "202406020501"}) {
        ASSERT_TRUE(std::filesystem::exists(dir / ("RACE/" + std::string(key) + ".dat"))) << key;
        // Race 0501 had stale runner records, so this also shows that an existing file is emptied.
        EXPECT_EQ(Slurp(dir / ("RACE/" + std::string(key) + ".dat")), "") << key;
    }
    // Counting the folder's entries shows that neither the passed-over categories nor the bad id
    // left a file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "RACE"), {}), 4);

    EXPECT_TRUE(report.codeTableLoaded);
    // Only the bad id counts as a skipped record; categories the card does not list are no
    // problem. The record number in the message counts from 1 over the whole file.
    EXPECT_EQ(report.problems.Of(RaceListReport::kSkippedRecord), 1u);
    EXPECT_NE(report.problems.First().find("のレコード 8: "), std::string::npos) << report.problems.First();
    EXPECT_EQ(state.race.CurrentRaceRow, 0);
}

// Rows come from the payout file, in its order and with its repeats, and each looks up its race
// detail by race. Race 0501 has details of category 2 and 7 and shows the name and post time of
// the 7; race 0502 has only a category 2 record and uses that.
TEST_F(RaceListTest, ResultsModeFollowsThePayoutFileAndMatchesHeadersByRace) {
    Spit(dir / "RATHISWEEKNNEW.dat",
         Join({Ra({"2", "2024060105030101", "カード名", "1540", "A", "13", "999", "2400", "11", "1", "1", "0"}),
               Ra({"2", "2024060105030102", "第二競走", "1010", " ", "12", "703", "1600", "24", "2", "1", "3"}),
               Ra({"7", "2024060105030101", "確定名", "1545", "A", "13", "999", "2400", "11", "1", "2", "0"}),
               Ra({"7", "2024060206030211", "最終競走", "1530", "B", "14", "016", "1800", "17", "3", "3", "0"})}));
    // The payout file lists race 02 before 01, race 03 has no race detail, race 0611 comes twice.
    Spit(dir / "HRTHISWEEKN.dat",
         Join({Hr("2024060105030102"), Hr("2024060105030101"), Hr("2024060105030103"), Hr("2024060206030211"),
               Hr("2024060206030211")}));

    const RaceListReport report = ListRaces(state);

    EXPECT_EQ(state.race.ResultsFinal, 1);
    EXPECT_EQ(state.race.RaceCount, 5);
    EXPECT_EQ(state.race.RaceKeyList, (std::vector<std::string>{"", "202406010502", "202406010501", "202406010503",
                                                                "202406020611", "202406020611"}));
    // Maps a race row to its payout record, both counted from 1. The two agree here because no
    // payout record was skipped.
    EXPECT_EQ(state.race.PayoutRecordOfRow, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(File("RACETHISWEEKN.dat"), Lines({"\"202406010502\"", "\"202406010501\"", "\"202406010503\"",
                                                "\"202406020611\"", "\"202406020611\""}));
    // These variables are named after the race number, not the row: row2 is race 02, which stands
    // in row 1.
    const std::string row2 = "\"202406010502\",\"2\",\"1010\",\"02\",\"" + N("第二競走") + "\",\"サラ系３歳\",\"未勝利\","
                             "\"一般\",\"ダ\",\"1600\",\"SD\",\"曇重\"";
    const std::string row1 = "\"202406010501\",\"1\",\"1545\",\"01\",\"" + N("確定名") + "\",\"サラ系３歳以上\","
                             "\"オープン\",\"Ｇ１\",\"芝\",\"2400\",\"SD\",\"晴稍重\"";
    const std::string row11 = "\"202406020611\",\"11\",\"1530\",\"11\",\"" + N("最終競走") + "\",\"サラ系４歳以上\","
                              "\"３勝クラス\",\"Ｇ２\",\"芝\",\"1800\",\"SD\",\"雨重\"";
    // Four lines for five rows: the race without race detail gets no line, so a line's place in
    // this file is not its row number.
    EXPECT_EQ(File("RACETHISWEEKNSYOSAI.dat"), Sj(Lines({row2, row1, row11, row11})));
    EXPECT_EQ(File("SOKUDO/RACEID.txt"),
              Lines({"2024060105030102", "2024060105030101", "2024060206030211", "2024060206030211"}));

    // Each header row belongs to its own race row; the race without race detail has none.
    const auto& table = state.race.RaceHeaderTable;
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[1][HeaderRaceKey], "202406010502");
    EXPECT_EQ(table[2][HeaderRaceName], Sj(N("確定名")));
    // The empty row keeps the place of race 0503, so the rows after it still match their keys.
    EXPECT_EQ(table[3], RaceHeaderRow{});
    EXPECT_EQ(table[4][HeaderRaceKey], "202406020611");
    EXPECT_EQ(table[5][HeaderDistance], "1800");

    // Results mode puts one blank more between the race number and the key than card mode does.
    EXPECT_EQ(ListTexts(state),
              (std::vector<std::string>{Sj("2024年06月01日05東京03回01日02R          202406010502"),
                                        Sj("2024年06月01日05東京03回01日01R          202406010501"),
                                        Sj("2024年06月01日05東京03回01日03R          202406010503"),
                                        Sj("2024年06月02日06中山03回02日11R          202406020611"),
                                        Sj("2024年06月02日06中山03回02日11R          202406020611")}));
    // Four files for five rows: the repeated race shares one.
    for (const auto& key : {"202406010501", "202406010502", "202406010503", "202406020611"})
        EXPECT_TRUE(std::filesystem::exists(dir / ("RACE/" + std::string(key) + ".dat"))) << key;
    EXPECT_EQ(report.problems.Of(RaceListReport::kRaceWithoutHeader), 1u);
    EXPECT_EQ(report.problems.Of(RaceListReport::kSkippedRecord), 0u);
}

// In each case with records, all of them are for the same race, so only the order of the
// categories differs. A 7 followed by a 9 does not give results mode, because the last record
// counts even when it is a cancellation.
TEST_F(RaceListTest, OnlyTheLastRecordDecidesTheMode) {
    const struct {
        const char* name;
        std::vector<const char*> categories;
        int resultsFinal;
    } cases[] = {
        {"last 7", {"2", "7"}, 1},
        {"7 before a cancellation sorts after it", {"7", "9"}, 0},
        {"last 2 after 7", {"7", "2"}, 0},
        {"no race detail", {}, 0},
    };
    for (const auto& c : cases) {
        std::string records;
        for (const char* category : c.categories) records += Ra({category, "2024060105030101"});
        Spit(dir / "RATHISWEEKNNEW.dat", records);
        // The folder is reused and its input overwritten, but the state is new, so no mode carries
        // over from the case before.
        RunState s(AppFolder(dir.folder()));
        ListRaces(s);
        EXPECT_EQ(s.race.ResultsFinal, c.resultsFinal) << c.name;
    }
}

// Missing input is no error: the list files are still created, and the stale one is cut to
// nothing. Without the fixture there is no code table, which the report has to say.
TEST(RaceList, NoFilesGiveNoRacesAndEmptyListFiles) {
    TempDir dir;
    Spit(dir / "RACETHISWEEKN.dat", "\"old\"\r\n");
    RunState state(AppFolder(dir.folder()));
    const RaceListReport report = ListRaces(state);
    EXPECT_FALSE(report.codeTableLoaded);
    EXPECT_EQ(state.race.RaceCount, 0);
    EXPECT_TRUE(state.race.List1.empty());
    for (const char* name : {"RACETHISWEEKN.dat", "RACETHISWEEKNSYOSAI.dat", "SOKUDO/RACEID.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
        EXPECT_EQ(Slurp(dir / name), "") << name;
    }
}

// A run that lists no race says why, through the host and in its problem text: the race details'
// data categories when none is one the card lists.
TEST_F(RaceListTest, NoRaceListedIsExplained) {
    const struct {
        const char* name;
        std::vector<const char*> categories;
        const char* reason;  // "" when a race is listed
    } cases[] = {
        {"cancellations and deletions", {"9", "0", "9"},
         "今週のレースを1件も一覧にできませんでした。RATHISWEEKNNEW.dat のレース詳細 3 件に、出馬表に載せるデータ区分 "
         "2〜6 のものがありません（区分 \"0\" 1 件、\"9\" 2 件）。"},
        {"no race detail", {}, "今週のレースを1件も一覧にできませんでした。RATHISWEEKNNEW.dat にレース詳細のレコードがありません。"},
        {"a card race", {"9", "2"}, ""},
    };
    for (const auto& c : cases) {
        std::string records;
        // The first record is race 01 and the others race 02, so in the card case the listed race
        // is not the cancelled one. The reason counts records, not races: "9", "0", "9" gives 3
        // records, one of category 0 and two of category 9.
        for (std::size_t i = 0; i < c.categories.size(); ++i)
            records += Ra({c.categories[i], i == 0 ? "2024060105030101" : "2024060105030102"});
        Spit(dir / "RATHISWEEKNNEW.dat", records);
        Spit(dir / "SETHISWEEKNNEW.dat", "");
        RunState s(AppFolder(dir.folder()));
        RecordingHost host;
        const PredictionRunReport report = RunPrediction(s, host, RaceWriterSet{});
        EXPECT_EQ(report.list.nothingListed, c.reason) << c.name;
        // An empty reason stands for no message at all, not for an empty one.
        EXPECT_EQ(host.Messages(), *c.reason ? std::vector<std::string>{c.reason} : std::vector<std::string>{}) << c.name;
        // The reason has to open the problem text. Every text starts with the empty string, so the
        // card race is really checked by the two lines above.
        EXPECT_EQ(report.ProblemText().starts_with(c.reason), true) << c.name;
    }
}

// The first row has nine fields and the second the proper eight. The table still counts as loaded;
// the report names the first irregular row and how many there are.
TEST(RaceList, AGarbledCodeTableIsReported) {
    TempDir dir;
    Spit(dir / "JRACODE/CodeTable.csv", "2001,01,a,b,c,d,e,f,X\r\n2001,02,a,b,c,d,e,f\r\n");
    RunState state(AppFolder(dir.folder()));
    PredictionRunReport report;
    // The report is filled by hand, so its problem text can be checked without a whole prediction
    // run.
    report.list = ListRaces(state);
    EXPECT_TRUE(report.list.codeTableLoaded);
    EXPECT_EQ(report.list.codeTableProblem,
              "JRACODE/CodeTable.csv: 1 行目の項目が 8 でなく 9 です（形の乱れた行 1 行。最初の乱れから後の行はすべてずれて読まれます）");
    EXPECT_NE(report.ProblemText().find("コード表の行の乱れ 1 件（JRACODE/CodeTable.csv: 1 行目"), std::string::npos)
        << report.ProblemText();
}

TEST(RaceList, GoingFollowsTheTrackBand) {
    CodeTable t;
    // Loaded from memory, so no folder is needed.
    t.LoadContent(synth::CodeTableContent());
    // The header file takes the dirt courses as dirt, the runner files every flat race off the turf.
    const struct {
        const char* track;
        const TrackBand& dirt;
        const char* expected;
    } cases[] = {
        {"00", kDirtCourses, "晴良"}, {"22", kDirtCourses, "晴良"},  {"23", kDirtCourses, "晴不良"},
        {"29", kDirtCourses, "晴不良"}, {"35", kDirtCourses, "晴良"}, {"35", kDirtRaces, "晴不良"},
        {"51", kDirtCourses, "晴良"},
    };
    // Turf code 1 is 良 and dirt code 4 is 不良, so the result tells which going was taken. The cases
    // sit at the edges: 22 and 23, then 29, and 35, which lies outside kDirtCourses but inside
    // kDirtRaces.
    for (const auto& c : cases)
        EXPECT_EQ(WeatherAndGoingName(t, "1", "1", "4", c.track, c.dirt), Sj(c.expected)) << c.track;
    // Codes without a name give an empty text instead of failing.
    EXPECT_EQ(WeatherAndGoingName(t, "9", "9", "9", "11", kDirtCourses), "");
}

}  // namespace
}  // namespace gf
