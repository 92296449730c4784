// The past-runs window's table: every expanded record of one horse, newest first.
#include "raceview/PastRuns.h"

#include "expanded/ExpandedRunRecord.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace gf {
namespace {

namespace fs = std::filesystem;
using test::Sj;
using test::Spit;
using test::TempDir;

// Overwrites as many bytes as it is given, so the record keeps its length and later offsets stay
// valid. The bytes must end inside the record, or the string would grow.
void Put(std::string& rec, std::size_t offset, std::string_view bytes) { rec.replace(offset, bytes.size(), bytes); }

// A record as the build and calculation leave it: zero bytes where nothing is written, blanks in
// the sale block, and chosen texts and values elsewhere. `tag` tells the runs apart.
std::string ExpandedRun(const std::string& tag, const std::string& venue = "05", const std::string& weekday = "1") {
    std::string r = ZeroExpandedRecord();
    Put(r, 0, tag);
    Put(r, 2, "7");
    Put(r, 3, "20240601");
    // Date, venue code and six more digits make 16 bytes, ending just before offset 27. The grid
    // replaces the two venue digits by a name, giving "東京020811".
    Put(r, 11, "20240601" + venue + "020811");
    Put(r, 27, "3052020100005");
    Put(r, 40, "03");
    Put(r, 42, weekday);
    // Written blanks and untouched zero bytes show differently: row 140 keeps its 18 blanks, while
    // the never written row 136 is empty.
    Put(r, 53, std::string(153, ' '));  // the sale block, blank
    Put(r, 788, Sj("テストホース") + std::string(24, ' '));
    Put(r, 1049, "02");
    Put(r, 1110, "0012");
    // Six laps of three digits. The two 999 groups leave nothing in the cell, which reads
    // "122-108-115-120-".
    Put(r, 1330, "122108115120999999");
    // Stored as 355, 470, 345, 460, but the grid shows the 4F sum above the 3F sum in each half,
    // so rows 113 to 116 read 470, 355, 460, 345.
    Put(r, 1409, "355470345460");
    Put(r, 1709, "6012345");
    Put(r, 1779, "0000042");
    Put(r, 1849, "202406   ");
    Put(r, 2021, "0005");
    Put(r, 2029, "12  ");
    Put(r, 2145, "7   ");
    // Values 1, 32 and 63 appear in rows 222, 252 and 282; values 93, 99 and 105 in rows 142, 148
    // and 154. The value number therefore does not run on with the row number.
    SetModelValue(r, 1, 0.7f);
    SetModelValue(r, 32, -0.7f);
    SetModelValue(r, 63, 59.123456f);
    SetModelValue(r, 93, -0.00005f);
    SetModelValue(r, 99, 12345678.0f);
    SetModelValue(r, 105, 1.5f);
    return r;
}

// A lookup matches the table number in item 1 and the code in item 2, and shows the name in item
// 5.
const char* kCodes =
    "\"2001\",\"05\",\"x\",\"x\",\"東京\",\"x\",\"TOKYO\",\"x\"\r\n"
    "\"2002\",\"1\",\"x\",\"x\",\"土曜日\",\"x\",\"x\",\"x\"\r\n";

// A data folder holding the code table and one horse's file. The records are joined without
// separators, oldest first, since each run is appended after the earlier ones.
struct Horse {
    TempDir dir;
    explicit Horse(const std::vector<std::string>& runs) {
        Spit(dir / "JRACODE/CodeTable.csv", Sj(kCodes));
        std::string bytes;
        for (const auto& r : runs) bytes += r;
        Spit(dir / "UMAGOTOEXTHISWEEKN/2020100005EX.dat", bytes);
    }
    PastRuns Load(const std::string& clicked) const { return LoadPastRuns(AppFolder(dir.folder()), clicked); }
};

// A clicked cell as the grid holds it: the padded horse name, then the file name that selects the
// records.
const std::string kHorseCell = "テストホース            2020100005EX.dat";

// The last record in the file becomes column 1, so R1, R2, R3 show as R3, R2, R1. Column 0 holds
// the headings, which makes four columns for three runs.
TEST(PastRuns, RunsNewestFirstWithTheirFieldsAndHeadings) {
    const Horse horse({ExpandedRun("R1"), ExpandedRun("R2"), ExpandedRun("R3")});
    const PastRuns p = horse.Load(kHorseCell);
    const GridData& g = p.EXFG1;
    EXPECT_FALSE(p.problems.Any()) << p.problems.First();
    ASSERT_EQ(p.N, 3);
    ASSERT_EQ(g.Rows, 312);
    ASSERT_EQ(g.Cols, 4);
    EXPECT_EQ(g.Text(0, 0), "");
    EXPECT_EQ(g.Text(0, 1), "前 0走");
    EXPECT_EQ(g.Text(0, 3), "前 2走");
    EXPECT_EQ(g.Text(1, 1), "R3");
    EXPECT_EQ(g.Text(1, 2), "R2");
    EXPECT_EQ(g.Text(1, 3), "R1");
    EXPECT_EQ(g.ColWidth(0), 2000);
    EXPECT_EQ(g.ColWidth(3), 1500);
    EXPECT_EQ(g.ColAlign(1), GridAlign::Left);

    struct Cell {
        int row;
        std::string heading, text;
    };
    const Cell cells[] = {
        {4, "レース年月日", "20240601"},
        {5, "レース開催場所回日R", "東京020811"},
        {6, "枠馬番血統番号", "3052020100005"},
        {7, "馬名", "テストホース" + std::string(24, ' ')},
        {32, "曜日", "土曜日"},
        {47, "入線順位　1着との秒差", "02 0012"},
        {63, "予備", ""},
        {64, "予備", ""},
        {88, "同着本賞金5着", ""},
        {89, "同着本賞金5着", ""},
        {99, "同着付加賞金3着", ""},
        {111, "ハロン毎先頭馬タイム", "122-108-115-120-"},
        {113, "前半4Fラップタイム計", "470"},
        {114, "前半3Fラップタイム計", "355"},
        {115, "後半4Fラップタイム計", "460"},
        {116, "後半3Fラップタイム計", "345"},
        {121, "累計本賞金対数", "03"},
        {122, "上がり時速", "6012345"},
        {132, "母父馬サンプル数", "0000042"},
        {136, "母父馬名", ""},  // never written: zero bytes
        {140, "取引馬齢開終", std::string(18, ' ')},
        {142, "上がり時速（単）", "-0.0001"},
        {148, "合成予想走破時速（単）", "1.234568E+07"},
        {154, "100*(sps-spa)/(spp-spa)", "1.5"},
        {155, "", "0"},
        {161, "", "0"},
        {162, "F1 年度", "202406   "},
        {191, "F30 馬主アーニング", "0005"},
        {192, "FC1 年度", "12  "},
        {221, "FC30 馬主アーニング", "7   "},
        {222, "AgariFW1 年度", "0.6999"},
        {252, "PaceFW1 年度", "-0.7"},
        {282, "SohaFW1 年度", "59.1234"},
        {311, "SohaFW30 馬主アーニング", "0"},
    };
    // Column 1 is run R3, but the three records differ only in their tag, so these values hold for
    // each run.
    for (const Cell& c : cells) {
        EXPECT_EQ(g.Text(c.row, 0), c.heading) << c.row;
        EXPECT_EQ(g.Text(c.row, 1), c.text) << c.row;
    }
}

// RX is appended last and so lands in column 1. Its venue 99 and weekday 9 are not in the code
// table: the venue cell keeps only "020811" and the weekday cell is empty, while the neighbouring
// run still gets its names.
TEST(PastRuns, ElevenRunsAndCodesTheTableLacks) {
    std::vector<std::string> runs(10, ExpandedRun("R0"));
    runs.push_back(ExpandedRun("RX", "99", "9"));
    const PastRuns p = Horse(runs).Load(kHorseCell);
    ASSERT_EQ(p.EXFG1.Cols, 12);
    EXPECT_EQ(p.EXFG1.Text(0, 11), "前 10走");
    EXPECT_EQ(p.EXFG1.Text(5, 1), "020811");
    EXPECT_EQ(p.EXFG1.Text(32, 1), "");
    EXPECT_EQ(p.EXFG1.Text(32, 2), "土曜日");
}

// The click must end in ten digits and "EX.dat", in that case; text before them is ignored, which
// is why "x2020100005EX.dat" loads. Other clicks, and a horse without a file, leave the heading
// column alone, but an empty click gives two columns without headings.
TEST(PastRuns, OnlyAnExpandedRecordFileNamedByTheClickIsOpenedAndNothingIsCreated) {
    const Horse horse({ExpandedRun("R1")});
    struct Case {
        std::string clicked;
        int cols;
        bool headings;
    };
    const Case cases[] = {
        {"", 2, false},
        {"01", 1, true},
        {"1.34.50", 1, true},
        {"騎A・調A・父父A・母父A・生A", 1, true},
        {"テストホース            2020100099EX.dat", 1, true},  // a horse without a file
        {"../../../../tmp/x/EX.dat", 1, true},
        {"2020100005EX.dat/..", 1, true},
        {"2020100005ex.dat", 1, true},
        {"x2020100005EX.dat", 2, true},
        {kHorseCell, 2, true},
    };
    for (const Case& c : cases) {
        const PastRuns p = horse.Load(c.clicked);
        EXPECT_EQ(p.EXFG1.Rows, 312) << c.clicked;
        EXPECT_EQ(p.EXFG1.Cols, c.cols) << c.clicked;
        EXPECT_EQ(p.EXFG1.Text(1, 0), c.headings ? "レコードスペック" : "") << c.clicked;
        EXPECT_EQ(p.EXFG1.Text(311, 0), c.headings ? "SohaFW30 馬主アーニング" : "") << c.clicked;
    }
    // The walk is recursive, so a file or folder created by a failed load would raise the count.
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(horse.dir.path())) files.push_back(e.path().filename().string());
    EXPECT_EQ(files.size(), 4u);  // the two folders and their two files
    EXPECT_EQ(ExpandedFileOfClick(kHorseCell), "2020100005EX.dat");
    EXPECT_EQ(ExpandedFileOfClick("01"), std::nullopt);
}

// 0.7f is slightly below 0.7, so its exact product with 10000 is about 6999.9999 and floors to
// 0.6999; a product rounded to float would give 7000. Flooring goes down for negatives too:
// -0.00005 becomes -0.0001 and -0.7f becomes -0.7. Large values switch to exponent form with seven
// digits.
TEST(PastRuns, ModelValuesAreFlooredToFourDecimalsFromTheExactProduct) {
    const std::pair<float, const char*> cases[] = {
        {59.123456f, "59.1234"}, {-0.00005f, "-0.0001"}, {0.7f, "0.6999"},   {-0.7f, "-0.7"},
        {1.5f, "1.5"},           {0.0f, "0"},            {12345678.0f, "1.234568E+07"}, {-1e8f, "-1E+08"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(ModelValueText(v), text) << v;
}

}  // namespace
}  // namespace gf
