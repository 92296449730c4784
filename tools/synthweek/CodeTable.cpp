/*
 * Builds a table of codes as one CP932 text in memory and writes it to CodeTable.csv in the
 * JRACODE folder. CodeTableContent goes through fixed lists, one per group of codes, and Row turns
 * each entry into a line: the group number, the code, then six texts. Columns are counted from 0,
 * which makes these texts columns 2 to 7. Lists with fewer than six texts of their own fill the
 * remaining columns with words that are the same in each row.
 */
#include "synthweek/CodeTable.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "synthweek/Feed.h"

#include <array>
#include <string_view>

namespace gf::synth {

namespace {

using Texts = std::array<std::string_view, 6>;  // columns 2..7

// The kind and the code are added as they stand, so they must be plain ASCII, whose letters and
// digits have the same bytes in UTF-8 and CP932. Only the six texts are converted, so they must be
// UTF-8 and use characters that CP932 has.
void Row(std::string& out, std::string_view kind, std::string_view code, const Texts& texts) {
    ItemLine line;
    line.Text(kind).Text(code);
    for (std::string_view t : texts) line.Text(Utf8ToCp932(t));
    out += line.Line();
}

}  // namespace

std::string CodeTableContent() {
    std::string out;

    // Venues: column 4 the name, column 6 the romanised name.
    struct Venue { std::string_view code, full, one, name, held, roman, abbr; };
    static constexpr Venue venues[] = {
        {"01", "札幌競馬場", "札", "札幌", "札幌開催", "Sapporo", "SAP"},
        {"02", "函館競馬場", "函", "函館", "函館開催", "Hakodate", "HAK"},
        {"03", "福島競馬場", "福", "福島", "福島開催", "Fukushima", "FKS"},
        {"04", "新潟競馬場", "新", "新潟", "新潟開催", "Niigata", "NII"},
        {"05", "東京競馬場", "東", "東京", "東京開催", "Tokyo", "TOK"},
        {"06", "中山競馬場", "中", "中山", "中山開催", "Nakayama", "NAK"},
        {"07", "中京競馬場", "名", "中京", "中京開催", "Chukyo", "CHU"},
        {"08", "京都競馬場", "京", "京都", "京都開催", "Kyoto", "KYO"},
        {"09", "阪神競馬場", "阪", "阪神", "阪神開催", "Hanshin", "HAN"},
        {"10", "小倉競馬場", "小", "小倉", "小倉開催", "Kokura", "KOK"},
    };
    // Tokyo gives 2001, 05, 東京競馬場, 東, 東京, 東京開催, Tokyo, TOK. The order inside the braces sets the
    // columns, so swapping two texts would move the name out of column 4.
    for (const auto& v : venues) Row(out, "2001", v.code, {v.full, v.one, v.name, v.held, v.roman, v.abbr});

    // Weekdays: column 4 the name.
    struct Weekday { std::string_view code, full, shortName, one, en3, en, en2; };
    // These codes start at Saturday and put a holiday between Sunday and Monday, unlike
    // Date::Weekday, which counts from Sunday as 0. Its 6 is code 1 here, its 0 is code 2, and its
    // 1 to 5 become 4 to 8 by adding 3.
    static constexpr Weekday weekdays[] = {
        {"1", "土曜日", "土曜", "土", "Sat", "Saturday", "SA"}, {"2", "日曜日", "日曜", "日", "Sun", "Sunday", "SU"},
        {"3", "祝日", "祝日", "祝", "Hol", "Holiday", "HO"},    {"4", "月曜日", "月曜", "月", "Mon", "Monday", "MO"},
        {"5", "火曜日", "火曜", "火", "Tue", "Tuesday", "TU"},  {"6", "水曜日", "水曜", "水", "Wed", "Wednesday", "WE"},
        {"7", "木曜日", "木曜", "木", "Thu", "Thursday", "TH"}, {"8", "金曜日", "金曜", "金", "Fri", "Friday", "FR"},
    };
    for (const auto& w : weekdays) Row(out, "2002", w.code, {w.full, w.shortName, w.one, w.en3, w.en, w.en2});

    // Grades: column 2, first 4 characters. The blank grade is the code " ".
    struct Grade { std::string_view code, text, ascii; };
    // Only リステッド is longer than four characters. Ｊ・Ｇ１ fills all four, so F, G and H differ just in
    // the last character kept.
    static constexpr Grade grades[] = {
        {"A", "Ｇ１", "G1"},   {"B", "Ｇ２", "G2"},   {"C", "Ｇ３", "G3"},     {"D", "重賞", "JG"},
        {"E", "特別", "SP"},   {"F", "Ｊ・Ｇ１", "JG1"}, {"G", "Ｊ・Ｇ２", "JG2"}, {"H", "Ｊ・Ｇ３", "JG3"},
        {"L", "リステッド", "L"}, {" ", "一般", "--"},
    };
    for (const auto& g : grades) Row(out, "2003", g.code, {g.text, g.ascii, "格付", "グレード", "Grade", "GR"});

    // Race types: column 4 the name.
    struct RaceType { std::string_view code, shortName, abbr, name; };
    static constexpr RaceType types[] = {
        {"11", "サラ2", "2歳", "サラ系２歳"},           {"12", "サラ3", "3歳", "サラ系３歳"},
        {"13", "サラ3上", "3上", "サラ系３歳以上"},     {"14", "サラ4上", "4上", "サラ系４歳以上"},
        {"18", "障害3上", "障3上", "障害３歳以上"},     {"19", "障害4上", "障4上", "障害４歳以上"},
    };
    for (const auto& t : types) Row(out, "2005", t.code, {t.shortName, t.abbr, t.name, "種別", "Type", "TY"});

    // Age conditions: column 2 the name.
    struct Condition { std::string_view code, name; };
    // Codes are text, not numbers: 005 must keep its zeros, or it becomes a different key.
    static constexpr Condition conditions[] = {
        {"000", "一般"},     {"005", "１勝クラス"}, {"010", "２勝クラス"}, {"016", "３勝クラス"},
        {"701", "新馬"},     {"702", "未出走"},     {"703", "未勝利"},     {"999", "オープン"},
    };
    for (const auto& c : conditions) Row(out, "2007", c.code, {c.name, "条件", "競走条件", "条件名", "Condition", "CD"});

    // Tracks: column 3 begins with the surface letter 芝, ダ or 障.
    struct Track { std::string_view code, name, surface; };
    // Column 3 can differ from the name in its first letter: 27 and 28 are named サンド, yet their
    // column 3 begins with ダ. Codes 52 and 54 share a name, and only the 2 that ends column 3 of
    // code 54 tells their texts apart.
    static constexpr Track tracks[] = {
        {"10", "芝・直", "芝・直線"},         {"11", "芝・左", "芝・左回り"},       {"12", "芝・左外", "芝・左外回り"},
        {"13", "芝・左内→外", "芝・左内外"},  {"14", "芝・左外→内", "芝・左外内"},  {"15", "芝・左内2周", "芝・左内2周"},
        {"16", "芝・左外2周", "芝・左外2周"}, {"17", "芝・右", "芝・右回り"},       {"18", "芝・右外", "芝・右外回り"},
        {"19", "芝・右内→外", "芝・右内外"},  {"20", "芝・右外→内", "芝・右外内"},  {"21", "芝・右内2周", "芝・右内2周"},
        {"22", "芝・右外2周", "芝・右外2周"}, {"23", "ダート・左", "ダート・左回り"}, {"24", "ダート・右", "ダート・右回り"},
        {"25", "ダート・左内", "ダート・左内"}, {"26", "ダート・右外", "ダート・右外"}, {"27", "サンド・左", "ダート・サンド左"},
        {"28", "サンド・右", "ダート・サンド右"}, {"29", "ダート・直", "ダート・直線"}, {"51", "障害・芝・襷", "障害・芝襷"},
        {"52", "障害・芝→ダ", "障害・芝ダ"},  {"53", "障害・芝", "障害・芝"},       {"54", "障害・芝→ダ", "障害・芝ダ2"},
        {"55", "障害・ダート", "障害・ダート"}, {"56", "障害・芝・外", "障害・芝外"}, {"57", "障害・芝・内", "障害・芝内"},
        {"58", "障害・芝・外内", "障害・芝外内"}, {"59", "障害・芝・内外", "障害・芝内外"},
    };
    for (const auto& t : tracks) Row(out, "2009", t.code, {t.name, t.surface, "コース", "トラック", "Track", "TR"});

    // Going: column 2 the name.
    struct Named { std::string_view code, name, en; };
    // Code 0 gives a going that is not set a row of its own, as it does for the weather below.
    static constexpr Named goings[] = {
        {"0", "未設定", "None"}, {"1", "良", "Firm"}, {"2", "稍重", "Good"}, {"3", "重", "Yielding"}, {"4", "不良", "Soft"},
    };
    for (const auto& g : goings) Row(out, "2010", g.code, {g.name, g.en, "馬場", "馬場状態", "Going", "GO"});

    // Weather: column 2 the name.
    static constexpr Named weathers[] = {
        {"0", "未設定", "None"}, {"1", "晴", "Fine"},       {"2", "曇", "Cloudy"}, {"3", "雨", "Rain"},
        {"4", "小雨", "Drizzle"}, {"5", "雪", "Snow"},      {"6", "小雪", "Light snow"},
    };
    for (const auto& w : weathers) Row(out, "2011", w.code, {w.name, w.en, "天候", "天候状態", "Weather", "WE"});

    // Sex: column 2, first character.
    static constexpr Named sexes[] = {{"1", "牡", "Colt"}, {"2", "牝", "Filly"}, {"3", "セン", "Gelding"}};
    // セン is cut to セ when one character is taken, which still differs from 牡 and 牝.
    for (const auto& s : sexes) Row(out, "2202", s.code, {s.name, s.en, "性別", "馬の性別", "Sex", "SX"});

    return out;
}

// The folder is made first because a file cannot be created in a missing one. The content is
// already CP932, so it is written as bytes; a second conversion would garble the Japanese texts.
void WriteCodeTable(const std::filesystem::path& appFolder) {
    const auto folder = appFolder / "JRACODE";
    MakeFolders(folder);
    WriteFileBytes(folder / "CodeTable.csv", CodeTableContent());
}

}  // namespace gf::synth
