#pragma once
// What the three web writers print of a race: the display values, the race's names and post
// data, and the runner rows. Everything is formed from the RunState of the race in hand and
// held as UTF-8 text, ready for HtmlLines (which escapes it).
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The display values of the race.
struct PageDisplayValues {
    std::string PageMonthText;       // month without leading zero ("1".."12")
    std::string PageDayText;         // day without leading zero
    std::string PageWeekdayText;     // 日 月 火 水 木 金 土
    std::string PageRaceNumberText;  // race number without leading zero
    std::string PageMeetingDayText;  // day of the meeting without leading zero
    // [1..12]: "bgnabygreen" for the race's own cell, "bgnabyblue" for the others.
    std::array<std::string, 13> RaceListCellClass;
    // [k][1..2], k = 1..6: the horse numbers of pair ticket k without leading zero.
    std::array<std::array<std::string, 3>, 7> PairTicketHorseText;
    // [k][1..3], k = 1..7: the horse numbers of trio slot k without leading zero.
    std::array<std::array<std::string, 4>, 8> TrioTicketHorseText;
};

// Forms the display values from the race's id, PairTicketList(1..6) and TrioLineSlots(1..7).
// A missing pair ticket or an empty trio slot (a small field, a slot the race card left empty)
// gives empty horse texts, as does a ticket that is not all digits. Throws
// std::invalid_argument when the date is no calendar day.
PageDisplayValues FormPageDisplayValues(const RunState& state, const RaceInHand& race);

// The first two CP932 characters, the first dropped when it is `lead` ("05" gives "5", "10"
// stays "10", " 1" with a blank lead gives "1").
std::string WithoutLeading(std::string_view twoChars, char lead);

// The class of a bracket number 1..8 ("bgwhite" .. "bgpink"); "" for any other value.
std::string_view BracketColourClass(long long bracket);
// True for the brackets printed in white (2, 3, 4, 6).
bool IsWhiteTextBracket(long long bracket);

// The race's names, date and post data as the pages print them.
struct RacePageTexts {
    std::string RaceYear, RaceMonthDay;  // digits
    std::string RaceKey;                 // 12 digits
    std::string MeetingOrdinal;          // second character of MeetingNumber ("05" gives "5")
    std::string VenueName;               // code table, Japanese; "" when the venue is missing
    std::string VenueRomanName;          // code table, lower case; "" when missing
    std::string TrackLetter, Distance;   // RaceHeaderTable columns 8 and 9
    std::string PostHour, PostMinute;    // column 2, characters 1-2 and 3-4
    std::string HeaderRaceNumber;        // column 3 without leading zero
};

// Throws std::invalid_argument when the romanised venue name is not letters, digits, "_" and
// "-" (it goes into file names and links), and std::out_of_range when the race has no header row.
RacePageTexts FormRacePageTexts(const RunState& state, const RaceInHand& race);

// One runner of the runner tables, in UTF-8.
struct RunnerRow {
    int HorseNumber = 0;
    std::string HorseBracket;          // as stored
    std::string RowBracketText;        // the bracket's first character (two when the second is not blank)
    std::string RowBracketClass;       // BracketColourClass of it
    bool WhiteText = false;            // the row's font tag is the white one
    std::string RowPredictedRankText;  // rank without its leading blank
    std::string Name;                  // first 9 characters
    std::string Sex, RowAgeText;       // sex, age without leading zero
    std::string WeightCarried;
    std::string Jockey, Trainer;       // first 4 characters
};

// Rows for horses 1..RunnerCount. Throws std::out_of_range for a horse without members or a
// horse number above 18.
std::vector<RunnerRow> FormRunnerRows(const RunState& state);

// True when some horse 1..RunnerCount has predicted rank 1.
bool HasRankOneHorse(const RunState& state);

}  // namespace gf
