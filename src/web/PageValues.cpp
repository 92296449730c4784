/*
 * Turns the race in RunState and RaceInHand into the UTF-8 strings the page writers print. The
 * stored texts are CP932, so they are cut by character while still CP932 and converted by Utf8
 * afterwards; in the other order the cutting helpers would read the wrong encoding. The three Form
 * functions take the state as const and don't use each other's results, so they can run in any
 * order. Tickets, horses and race cells are counted from 1, and element 0 of their arrays stays
 * unused.
 */
#include "web/PageValues.h"

#include "common/Cp932.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "run/RaceInHand.h"

#include <chrono>
#include <stdexcept>

namespace gf {

namespace {

std::string Utf8(std::string_view cp932) { return Cp932ToUtf8Lossy(cp932); }

// Characters `from` (1-based) to `from + count - 1` of CP932 bytes.
std::string_view Mid(std::string_view cp932, std::size_t from, std::size_t count) {
    // `from` must be at least 1, since `from - 1` is unsigned and would wrap at 0. For "05" with
    // from 2 and count 1, the head is "0" and the result is "5". The result is a view, so it must
    // be used or copied while the bytes passed in still live.
    const std::string_view head = Cp932Left(cp932, from - 1);
    return Cp932Left(cp932.substr(head.size()), count);
}

// The horse numbers of a ticket of `horses` two-digit numbers; all empty unless it is digits.
template <std::size_t N>
void HorseTexts(std::string_view ticket, std::size_t horses, std::array<std::string, N>& out) {
    // Cleared before the digit check, so a refused ticket leaves no texts from an earlier one.
    for (auto& t : out) t.clear();
    if (!IsDigits(ticket, horses * 2)) return;
    // `out` needs horses + 1 elements because horse i goes to out[i + 1]. The pair ticket "0512"
    // gives out[1] = "5" and out[2] = "12".
    for (std::size_t i = 0; i < horses; ++i) out[i + 1] = WithoutLeading(ticket.substr(2 * i, 2), '0');
}

std::string WeekdayText(const std::string& year, const std::string& month, const std::string& day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{static_cast<int>(*ToWhole(year))},
                              std::chrono::month{static_cast<unsigned>(*ToWhole(month))},
                              std::chrono::day{static_cast<unsigned>(*ToWhole(day))}};
    // Must come before the conversion to sys_days, which would turn a date such as February 30
    // into some other day and so into a wrong weekday.
    if (!date.ok()) throw std::invalid_argument("レースの日付 " + year + "/" + month + "/" + day + " が暦にありません");
    static constexpr const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
    // c_encoding counts from 0 for Sunday, so the names must start with 日. 2024/1/1 was a Monday:
    // code 1, 月.
    return names[weekday(sys_days(date)).c_encoding()];
}

}  // namespace

std::string WithoutLeading(std::string_view twoChars, char lead) {
    // At most one character is dropped: "00" gives "0", and "0" alone gives "".
    if (!twoChars.empty() && twoChars[0] == lead) return std::string(Mid(twoChars, 2, 1));
    return std::string(Mid(twoChars, 1, 2));
}

std::string_view BracketColourClass(long long bracket) {
    static constexpr std::string_view classes[] = {"bgwhite", "bgblack2", "bgred",    "bgblue",
                                                   "bgyellow", "bggreen", "bgorange", "bgpink"};
    return bracket >= 1 && bracket <= 8 ? classes[bracket - 1] : std::string_view();
}

bool IsWhiteTextBracket(long long bracket) { return bracket == 2 || bracket == 3 || bracket == 4 || bracket == 6; }

PageDisplayValues FormPageDisplayValues(const RunState& state, const RaceInHand& race) {
    const RaceKey id = race.Key();
    PageDisplayValues v;
    v.PageRaceNumberText = WithoutLeading(id.race(), '0');
    v.PageMeetingDayText = Utf8(WithoutLeading(race.DayText(), '0'));
    const double raceNumber = Val(id.race());
    // Compared as numbers, so "05" matches cell 5. A race number outside 1 to 12 leaves all twelve
    // cells blue.
    for (int k = 1; k <= 12; ++k) v.RaceListCellClass[k] = raceNumber == k ? "bgnabygreen" : "bgnabyblue";
    v.PageMonthText = WithoutLeading(id.month(), '0');
    v.PageDayText = WithoutLeading(id.dayOfMonth(), '0');
    v.PageWeekdayText = WeekdayText(std::string(id.year()), v.PageMonthText, v.PageDayText);
    const auto& pairs = state.tickets.PairTicketList;
    // The pair list may hold fewer than six tickets; a k past its end is passed on as an empty
    // ticket instead of being read.
    for (std::size_t k = 1; k <= 6; ++k)
        HorseTexts(k < pairs.size() ? std::string_view(pairs[k]) : std::string_view(), 2, v.PairTicketHorseText[k]);
    for (std::size_t k = 1; k <= 7; ++k) HorseTexts(state.tickets.TrioLineSlots[k], 3, v.TrioTicketHorseText[k]);
    return v;
}

RacePageTexts FormRacePageTexts(const RunState& state, const RaceInHand& race) {
    const RaceKey id = race.Key();
    RacePageTexts t;
    t.RaceKey = id.str();
    t.RaceYear = id.year();
    t.RaceMonthDay = std::string(id.month()) + std::string(id.dayOfMonth());
    t.MeetingOrdinal = Utf8(Mid(race.MeetingText(), 2, 1));
    t.VenueName = Utf8(state.race.CodeTable.VenueName(id.venue()).value_or(""));
    std::string roman = Utf8(state.LookUpCodeTable("2001", id.venue(), 6).value_or(""));
    // Lower-casing comes before the check below, which accepts no capitals: "Tokyo" passes as
    // "tokyo".
    for (char& c : roman)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Tests single bytes, so a blank or any byte of a Japanese character is refused. An empty name
    // passes, which lets a missing venue through.
    for (char c : roman)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            throw std::invalid_argument("場コード " + std::string(id.venue()) + " のローマ字の場名 \"" + roman +
                                        "\" が英数字、_、- だけでできていません");
    t.VenueRomanName = roman;
    const RaceHeaderRow& row = race.HeaderRow();
    t.TrackLetter = Utf8(row[HeaderTrackLetter]);
    t.Distance = Utf8(row[HeaderDistance]);
    // A post time of "1545" gives hour "15" and minute "45"; a leading zero is kept.
    t.PostHour = Utf8(Mid(row[HeaderPostTime], 1, 2));
    t.PostMinute = Utf8(Mid(row[HeaderPostTime], 3, 2));
    t.HeaderRaceNumber = Utf8(WithoutLeading(row[HeaderRaceNumber], '0'));
    return t;
}

std::vector<RunnerRow> FormRunnerRows(const RunState& state) {
    const HorseMembers& m = state.horses;
    std::vector<RunnerRow> rows;
    for (int h = 1; h <= state.race.RunnerCount; ++h) {
        const auto i = static_cast<std::size_t>(h);
        RunnerRow r;
        r.HorseNumber = h;
        const std::string& bracket = m.HorseBracket.at(i);
        r.HorseBracket = Utf8(bracket);
        const std::string_view second = Mid(bracket, 2, 1);
        // A blank second character is cut off: "5 " gives "5", while "12" stays whole. The class
        // and the text colour below are taken from this trimmed text, so "2 " gives "bgblack2" and
        // white text.
        r.RowBracketText = Utf8(second == " " ? Mid(bracket, 1, 1) : Mid(bracket, 1, 2));
        const auto value = static_cast<long long>(Val(r.RowBracketText));
        r.RowBracketClass = std::string(BracketColourClass(value));
        r.WhiteText = IsWhiteTextBracket(value);
        r.RowPredictedRankText = Utf8(WithoutLeading(state.fixed.PredictedRank.at(i), ' '));
        // Cut by characters, not bytes, so a two-byte character is not split before the
        // conversion.
        r.Name = Utf8(Cp932Left(m.HorseName.at(i), 9));
        r.Sex = Utf8(m.HorseSex.at(i));
        r.RowAgeText = Utf8(WithoutLeading(m.HorseAge.at(i), '0'));
        r.WeightCarried = Utf8(m.HorseWeightCarried.at(i));
        r.Jockey = Utf8(Cp932Left(m.HorseJockey.at(i), 4));
        r.Trainer = Utf8(Cp932Left(m.HorseTrainer.at(i), 4));
        rows.push_back(std::move(r));
    }
    return rows;
}

bool HasRankOneHorse(const RunState& state) {
    // Stops at the first horse of rank 1; with a RunnerCount of 0 the answer is false.
    for (int h = 1; h <= state.race.RunnerCount; ++h)
        if (Val(state.fixed.PredictedRank.at(static_cast<std::size_t>(h))) == 1.0) return true;
    return false;
}

}  // namespace gf
