/*
 * Builds made-up meeting days that depend on nothing but their number, so the same call writes the
 * same bytes again. WriteStoredDays turns each number into an id with StoredDayId, and WriteDay
 * cuts the date out of that id and writes six files whose names begin with it. Every line goes
 * through Quoted, and Japanese text through Cp first, because the files hold CP932 while the
 * literals here are UTF-8.
 */
#include "HistoryDays.h"

#include "common/Cp932.h"
#include "common/FileIo.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfbench {

namespace {

namespace fs = std::filesystem;

std::string Cp(std::string_view utf8) { return gf::Utf8ToCp932(utf8); }

// An empty item still gives "", so the later columns keep their places. Items go in as they are,
// without escaping.
std::string Quoted(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + items[i] + "\"";
    return line + "\r\n";
}

char Digit(int v) { return static_cast<char>('0' + v % 10); }
// Two digits with a leading zero: 5 gives "05", and 105 also gives "05", as the hundreds are
// dropped. The braces make a list of characters; parentheses would take the first as a repeat
// count.
std::string Two(int v) { return std::string{Digit(v / 10), Digit(v)}; }

// A meeting day's files as the results run leaves them: the hit summary, the rate tables and
// the results line-up file of 12 races of 16 runners.
void WriteDay(const fs::path& tekichu, const std::string& id) {
    const std::string date = Quoted({id.substr(0, 4) + Cp("年"), id.substr(4, 2) + Cp("月"), id.substr(6, 2) + Cp("日"),
                                     "4" + Cp("回"), Cp("東京"), "2" + Cp("日目")});
    std::string hits = date + Quoted({Cp("R番号"), Cp("馬連"), Cp("馬単"), Cp("3連複"), Cp("3連単"), Cp("ワイド1"),
                                      Cp("ワイド2"), Cp("ワイド3")});
    // Four lines for each race make 48, each with the eight columns of the heading above.
    for (int r = 1; r <= 12; ++r)
        for (int l = 0; l < 4; ++l) hits += Quoted({Two(r) + "R", "3 12", "", "", "126 4", "", "", ""});
    gf::WriteFileBytes(tekichu / (id + "tekichu.txt"), hits);
    std::string rates = date;
    for (int r = 0; r < 8; ++r) rates += Quoted({Cp("馬連"), "100.1", "30", "12", "", "", ""});
    gf::WriteFileBytes(tekichu / (id + "kaiteki.txt"), rates);
    gf::WriteFileBytes(tekichu / (id + "tekichuPC.txt"), date + Quoted(std::vector<std::string>(12, "1230")));
    gf::WriteFileBytes(tekichu / (id + "kaitekiPC.txt"), date + Quoted(std::vector<std::string>(12, "98.5")));

    std::string lineup = Quoted({"DY", id.substr(0, 4), id.substr(4, 2), id.substr(6, 2)});
    // A race takes 86 lines: RC, RR, 16 HS, Q1, 60 PUH1, two AT and five KK. With the DY line the
    // file has 1,033.
    for (int r = 1; r <= 12; ++r) {
        lineup += Quoted({"RC", std::to_string(r), "1010", Two(r), "", Cp("レース"), Cp("条件"), "", Cp("芝"), "1600",
                          " 5", Cp("晴良")});
        lineup += Quoted(std::vector<std::string>(17, "RR"));
        for (int h = 1; h <= 16; ++h)
            lineup += Quoted({"HS", std::to_string(h), "1", (h < 10 ? " " : "") + std::to_string(h),
                              (h < 10 ? " " : "") + std::to_string(h), " 1", " 1", Cp("牡"), " 3", Cp("ウマ"), "57",
                              Cp("騎手"), Cp("調教"), "1.35." + Two(h), "1.35.00", "34.5", "34.6"});
        lineup += Quoted({"Q1", " 1", " 2", " 3", " 4"});
        for (int k = 0; k < 60; ++k) lineup += Quoted({"PUH1", "1", " 1- 2", " 1→ 2", " 2→ 1"});
        // The larger amount falls in races 4, 8 and 12, and that of the next line in 3, 6, 9 and
        // 12, so each day has seven large amounts.
        lineup += Quoted({"AT", "1", "1", Cp("本線1点目 的中"), " 1- 2", r % 4 == 0 ? "12300" : "1230"});
        lineup += Quoted({"AT", "2", "6", Cp("本線3点目 的中"), " 1- 2- 3", r % 3 == 0 ? "45600" : "4560"});
        for (int k = 1; k <= 5; ++k) lineup += Quoted({"KK", std::to_string(k), "01", "230", "", ""});
    }
    gf::WriteFileBytes(tekichu / (id + "lupRCM.txt"), lineup);
    gf::WriteFileBytes(tekichu / (id + "lup.txt"), Quoted({"DY", id.substr(0, 4)}));
}

}  // namespace

std::string StoredDayId(int d) {
    // Six numbers share a date and two dates a week: d = 2999 gives date 499, week 249, year 2028.
    // Months are blocks of 31 days and days run from 1 to 28, so each date exists in the calendar.
    const int date = d / 6, week = date / 2, year = 2024 + week / 52, dayOfYear = (week % 52) * 7 + date % 2;
    const int month = 1 + dayOfYear / 31, day = 1 + dayOfYear % 28;
    // Weeks 0 and 4 both fold onto 0101; the week field, 01 against 05, keeps their ids apart.
    return std::to_string(year) + Two(month) + Two(day) + Two(1 + d % 6) + "0" + std::to_string(1 + week % 5) +
           Two(1 + date % 8);
}

void WriteStoredDays(const fs::path& dir, int days, int first) {
    fs::create_directories(dir / "TEKICHU");
    // With `first` at or past `days` nothing is written, though the folder is still made.
    for (int d = first; d < days; ++d) WriteDay(dir / "TEKICHU", StoredDayId(d));
}

}  // namespace gfbench
