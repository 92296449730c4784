#pragma once
// The line-up file's lines after the runner lines: the predicted order by bands of ranks (Q1..Q4,
// ATQ1..ATQ4), the compact ticket lines (MUH.., MSH..) and the full ticket lines (PUH.., PSH..).
// Each appends whole lines to `out`; a failure (a ticket or horse number that is no number)
// throws before the line under way is appended.
#include "run/RaceInHand.h"
#include "run/RunState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gf {

// How many pair and trio tickets the ticket lines write, from the text of the race's RegisteredCount
// ("00".."04": 6 and 4, "05": 6 and 7, "06": 12 and 14, any other text 18 and 21), never more
// than the race has (PairTicketCount, TrioTicketCount).
struct TicketLineLimits {
    int32_t pairs = 0;
    int32_t trios = 0;
};
TicketLineLimits TicketLineLimitsOf(const RunState& state, const RaceInHand& race);

// Q1..Q4 with the horse numbers of predicted ranks 1-5, 6-10, 11-15, 16-18, then in results mode
// ATQ1..ATQ4 with their FinishCode. The ranks are 1..min(n, RunnerCount), n the value of
// RegisteredCount; no line when n is not a whole number from 1 to 18.
void WritePredictedOrderLines(const RunState& state, const RaceInHand& race, std::string& out);

// "MUH1".."MUF6": index, pair in score order ("␣5-␣3"); then "MSH1".."MSF7": index, the trio in
// score order or ascending, by line and race number.
void WriteTaggedTicketLinesShort(const RunState& state, const RaceInHand& race, std::string& out);

// "PUH1".."PUF6": index, quinella, exacta, reversed exacta; then "PSH1".."PSF7": index, trio and,
// on race numbers "01".."12", the six trifecta orders.
void WriteTaggedTicketLines(const RunState& state, const RaceInHand& race, std::string& out);

}  // namespace gf
