#pragma once
// The ticket hit check: every ticket of a race's complete pair and trio lists (bought or not)
// against the payouts of the race, in five passes: quinella, wide, exacta (both orders), trio,
// trifecta (six orders). The pass engine (ForEachTicketMatch) is shared by the line-up file's hit
// lines (WriteLineupHitLines) and the short summary's hit lines, which differ only in item 3 of
// their AT lines and in what they record.
#include "common/JvRecords.h"
#include "run/RunState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

enum class HitPass { Quinella, Wide, ExactaForward, ExactaReverse, Trio, Trifecta };

// Bought tickets: pairs 1-6, 7-12, 13-18 and trios 1-7, 8-14, 15-21 are the main (0), second (1)
// and outsider (2) lines.
inline constexpr int32_t kPairsPerLine = 6;
inline constexpr int32_t kTriosPerLine = 7;
std::optional<std::size_t> PairLineOf(int32_t ticket);
std::optional<std::size_t> TrioLineOf(int32_t ticket);

// Line names of hit texts and of labels (CP932): 本線, 準本線, 伏兵 and 本線, 準本, 伏兵.
std::string LineName(std::size_t line);
std::string LabelLineName(std::size_t line);

// One payout combination met by one ticket.
struct TicketMatch {
    HitPass pass = HitPass::Quinella;
    int32_t ticket = 0;     // k: index in the pass's ticket list, from 1
    int order = 0;          // trifecta order 1..6 (ABC, ACB, BAC, BCA, CAB, CBA); 0 in other passes
    int hitNumber = 0;      // running number of the combinations met in the check, all passes, bought or not
    int wideNumber = 0;     // wide pass: 2 for the first wide combination met, 3 for the second, ...
    std::optional<std::size_t> line;  // the ticket's line; nullopt when it was not bought
    int32_t numberInLine = 0;         // the ticket's number within its line (0 when not bought)
    PayoutEntry entry;                // the matched entry (views into the payout record)

    bool Bought() const { return line.has_value(); }
    // T: the ticket's number in the bet type's complete list: k (quinella, wide, trio), 2k - 1 and
    // 2k (exacta forward, reverse), 6(k - 1) + n (trifecta order n).
    int64_t Position() const;
    // The entry's combination through the pass's formatter, and its payout through FormatPayout.
    // Both throw when the field is no number.
    std::string CombinationText() const;
    std::string PayoutText() const;
    // The payout as a number of yen (the value of PayoutText); a blank payout is no number and
    // throws std::invalid_argument.
    int64_t PayoutYen() const;
    // "<T>␣<popularity>", such as "8 3"; throws when the entry's popularity is no whole number.
    std::string PopularityText() const;
    // Bought tickets only: the hit text (item 4 of an AT line), "準本線2点目 的中", and the hit
    // record's label, "準本2点目". CP932.
    std::string HitText() const;
    std::string Label() const;
};

// Runs the passes over tickets 1..count of the lists, and for each ticket the entries of the
// pass's table from the first, calling onMatch for every match in that order. A match ends no
// loop; the trifecta pass stops testing a ticket at the first entry "000000". An exception from
// onMatch ends the check there. A ticket index the lists lack throws std::out_of_range.
void ForEachTicketMatch(const TicketLists& tickets, std::string_view payoutRecord,
                        const std::function<void(const TicketMatch&)>& onMatch);

// An AT line: "AT", hit number, item3, hit text, combination, payout. Built whole before it is
// returned (throws as the texts do).
std::string HitLine(const TicketMatch& match, std::string_view item3);

// The hit records' reset state: Label ten blanks, Combination, Payout and Popularity "".
void ResetHitRecords(std::array<HitRecord, HitKindCount>& records);

// The line-up file's hit check (results mode, on the race's own payout record):
// resets the HitRecords, then for every match
// - bought: appends the AT line to `out` with the kind code ("1" quinella; "2", "3", "4" the
//   first three wide combinations met, "8" any later one; "5" exacta; "6" trio; "7" trifecta),
//   fills the pass's hit record, and adds 1 to the line's HitCount and the group's ResultCount and
//   the payout to the line's PayoutSum;
// - not bought: fills the record with a blank label (eleven blanks in the exacta forward test, ten
//   otherwise) and adds 1 to ResultCount.
// The records keep the last match of their pass; Wide1..3 take the first three wide combinations
// met. A fourth or later wide combination fills no record but counts like the others.
void WriteLineupHitLines(RunState& state, std::string_view payoutRecord, std::string& out);

}  // namespace gf
