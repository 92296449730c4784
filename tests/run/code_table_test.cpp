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

std::optional<std::string> Look(const CodeTable& t, std::string_view kind, std::string_view code, int col) {
    return t.LookUp(kind, code, col);
}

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
        t.LoadContent(Utf8ToCp932(c.content));
        EXPECT_EQ(Look(t, c.kind, c.code, c.column), c.expected) << c.name;
    }
}

TEST(CodeTable, KeepsEveryRowOfALongFile) {
    std::string content;
    for (int r = 0; r < 700; ++r) content += "9999," + std::to_string(r) + ",t" + std::to_string(r) + ",,,,,\r\n";
    CodeTable t;
    t.LoadContent(content);
    EXPECT_EQ(t.Rows().size(), 700u);
    EXPECT_EQ(Look(t, "9999", "650", 2), "t650");
}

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
        if (code > 29 && code < 51) continue;
        const std::string text = Look(t, "2009", std::to_string(code), 3).value_or("");
        const std::string letter(Cp932Left(text, 1));
        const char* expected = code <= 22 ? "芝" : code <= 29 ? "ダ" : "障";
        EXPECT_EQ(letter, Sj(expected)) << code;
    }
}

}  // namespace
}  // namespace gf
