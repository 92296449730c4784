/*
 * Checks how comma-separated CP932 text becomes rows of eight items and how a text is then found
 * by kind, code and column. Content enters through LoadContent or, from a file, through Load; the
 * tests then look at Rows, Problem and LookUp. Line breaks do not start a row: the items form one
 * stream that is cut after every eighth, so one malformed line moves all rows after it, and
 * Problem reports this. Each load replaces what the table held before, which lets a test reuse one
 * table. The last test runs the generated table through the same path.
 */
#include "run/CodeTable.h"
#include "support/TempDir.h"
#include "synthweek/CodeTable.h"

#include "common/Cp932.h"
#include "common/ItemText.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace gf {
namespace {

using test::Sj;
using test::TempDir;

// Columns count from 0 over the whole row, with the kind in 0 and the code in 1. No value means
// that no row matched, while an empty text means that a row matched and its item is empty.
std::optional<std::string> Look(const CodeTable& t, std::string_view kind, std::string_view code, int col) {
    return t.LookUp(kind, code, col);
}

// In the nine-item case the first row takes 2001 to f, and the second starts with the left-over X:
// X, 2001, 02, a and so on. So "02" is found in column 2 under kind X and code 2001, and no longer
// under its own kind.
TEST(CodeTable, ReadsItemsAsOneStreamOfRowsOfEight) {
    const struct {
        const char* name;
        std::string content;
        const char* kind;
        const char* code;
        int column;
        std::optional<std::string> expected;
    } cases[] = {
        {"later duplicate wins",
         "2001,05,a,b,Tokyo1,c,d,e\r\n2001,05,a,b,Tokyo2,c,d,e\r\n", "2001", "05", 4, "Tokyo2"},
        {"nine-item line shifts the next row", "2001,01,a,b,c,d,e,f,X\r\n2001,02,a,b,c,d,e,f\r\n", "X", "2001", 2,
         "02"},
        {"and the shifted row no longer matches its own kind", "2001,01,a,b,c,d,e,f,X\r\n2001,02,a,b,c,d,e,f\r\n",
         "2001", "02", 2, std::nullopt},
        {"short last row keeps the rest empty", "2001,01,a,b,c,d,e,f\r\n2011,1,晴\r\n", "2011", "1", 2, Sj("晴")},
        {"short last row: missing column is an empty text", "2001,01,a,b,c,d,e,f\r\n2011,1,晴\r\n", "2011", "1", 5,
         ""},
        {"a quoted blank is a code", "\"2003\",\" \",\"一般\",b,c,d,e,f\r\n", "2003", " ", 2, Sj("一般")},
        {"matching is exact: no trimming of the argument", "\"2003\",\" \",x,b,c,d,e,f\r\n", "2003", "", 2,
         std::nullopt},
        {"unquoted items are trimmed", "2010 , 1 , 良 ,b,c,d,e,f\r\n", "2010", "1", 2, Sj("良")},
        {"an empty text is found, not missing", "2001,05,a,b,,c,d,e\r\n", "2001", "05", 4, ""},
        {"trailing empty lines make no row", "2001,05,a,b,c,d,e,f\r\n\r\n\r\n", "", "", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        CodeTable t;
        // The literals are UTF-8 while the table works on CP932, so content with Japanese text is
        // converted first; expected texts go through Sj for the same reason.
        t.LoadContent(Utf8ToCp932(c.content));
        EXPECT_EQ(Look(t, c.kind, c.code, c.column), c.expected) << c.name;
    }
}

// Lines that do not hold one row each shift every later row: the load tells which.
TEST(CodeTable, TellsWhenLinesDoNotHoldOneRowEach) {
    const std::string row = "2001,05,a,b,c,d,e,f\r\n";
    const struct {
        const char* what;
        std::string content;
        std::string problem;
    } cases[] = {
        {"well formed, trailing blank lines", row + row + "\r\n  \r\n", ""},
        {"quoted commas and blanks", "\"2001\",\"0,5\",\" \",b,c,d,e,f\r\n", ""},
        {"empty", "\r\n\r\n", "行がありません"},
        {"a short line", row + "2001,06,a\r\n" + row,
         "2 行目の項目が 8 でなく 3 です（形の乱れた行 1 行。最初の乱れから後の行はすべてずれて読まれます）"},
        {"a blank line inside", row + "\r\n" + row + "\r\n" + row,
         "2 行目の項目が 8 でなく 0 です（形の乱れた行 2 行。最初の乱れから後の行はすべてずれて読まれます）"},
        {"a quote left open", row + "2001,06,a,b,c,d,e,\"f\r\n" + row,
         "2 行目に閉じていない引用符があります（形の乱れた行 2 行。最初の乱れから後の行はすべてずれて読まれます）"},
    };
    for (const auto& c : cases) {
        CodeTable t;
        t.LoadContent(c.content);
        EXPECT_EQ(t.Problem(), c.problem) << c.what;
    }
    // A generated table is sound; a table of many blank lines loads at once.
    CodeTable t;
    // The table is loaded again after sound and malformed content, so a problem left from an
    // earlier load would show up here.
    t.LoadContent(synth::CodeTableContent());
    EXPECT_EQ(t.Problem(), "");
    t.LoadContent(row + std::string(300'000, '\n') + row);
    // Adding 7 before dividing rounds up, so that a partly filled last row would count. Here 8 +
    // 300,000 + 8 = 300,016 items make exactly 37,502 rows.
    EXPECT_EQ(t.Rows().size(), (8 + 300'000 + 8 + 7) / 8u);  // each empty line is an item
    EXPECT_TRUE(t.Problem().starts_with("2 行目の項目が 8 でなく 0 です（")) << t.Problem();
}

TEST(CodeTable, KeepsEveryRowOfALongFile) {
    std::string content;
    // The five commas after the text add five empty items, which brings each line to eight and
    // keeps the rows aligned.
    for (int r = 0; r < 700; ++r) content += "9999," + std::to_string(r) + ",t" + std::to_string(r) + ",,,,,\r\n";
    CodeTable t;
    t.LoadContent(content);
    EXPECT_EQ(t.Rows().size(), 700u);
    EXPECT_EQ(Look(t, "9999", "650", 2), "t650");
}

// Valid columns are 0 to 7, and the column matters only once a row has matched. With code "06"
// nothing matches, so column 8 gives no value instead of an exception.
TEST(CodeTable, ColumnOutsideTheRowFailsOnlyOnAMatch) {
    CodeTable t;
    t.LoadContent("2001,05,a,b,c,d,e,f\r\n");
    EXPECT_THROW(Look(t, "2001", "05", 8), std::out_of_range);
    EXPECT_THROW(Look(t, "2001", "05", -1), std::out_of_range);
    EXPECT_EQ(Look(t, "2001", "06", 8), std::nullopt);
}

TEST(CodeTable, MissingFileGivesAnEmptyTable) {
    TempDir dir;
    CodeTable t;
    // Filled first, so that the test shows a failed Load emptying the table and not leaving the
    // old rows in use.
    t.LoadContent("2001,05,a,b,c,d,e,f\r\n");
    EXPECT_FALSE(t.Load(dir / "JRACODE/CodeTable.csv"));
    EXPECT_TRUE(t.Rows().empty());
    EXPECT_EQ(Look(t, "2001", "05", 4), std::nullopt);
}

// The generated table answers every lookup the system makes, from the right column.
TEST(CodeTable, GeneratedTableHoldsEveryKindLookedUp) {
    TempDir dir;
    synth::WriteCodeTable(dir.path());
    CodeTable t;
    ASSERT_TRUE(t.Load(dir / "JRACODE/CodeTable.csv"));
    // Every line holds exactly eight items, so nothing is shifted.
    EXPECT_EQ(t.Rows().size(), SplitLines(synth::CodeTableContent()).size());

    // The column depends on the kind: venues have their Japanese name in 4 and a Latin one in 6,
    // while most other kinds here are read from 2.
    const struct {
        const char* kind;
        const char* code;
        int column;
        const char* expected;
    } cases[] = {
        {"2001", "05", 4, "東京"},     {"2001", "05", 6, "Tokyo"}, {"2001", "10", 4, "小倉"},
        {"2002", "1", 4, "土"},        {"2003", "A", 2, "Ｇ１"},  {"2003", " ", 2, "一般"},
        {"2005", "13", 4, "サラ系３歳以上"}, {"2007", "703", 2, "未勝利"},
        {"2010", "4", 2, "不良"},      {"2011", "6", 2, "小雪"},  {"2202", "3", 2, "セン"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Look(t, c.kind, c.code, c.column), Sj(c.expected)) << c.kind << "/" << c.code;

    // Every track code starts its column 3 with its surface letter.
    for (int code = 10; code <= 59; ++code) {
        // Codes 30 to 50 are left out, so the loop checks 10 to 29 and 51 to 59.
        if (code > 29 && code < 51) continue;
        // A missing code becomes an empty text, which fails the comparison below with its number
        // and lets the loop go on.
        const std::string text = Look(t, "2009", std::to_string(code), 3).value_or("");
        // The length counts characters, not bytes: the one letter taken here is two bytes in
        // CP932.
        const std::string letter(Cp932Left(text, 1));
        const char* expected = code <= 22 ? "芝" : code <= 29 ? "ダ" : "障";
        EXPECT_EQ(letter, Sj(expected)) << code;
    }
}

}  // namespace
}  // namespace gf
