/*
 * Builds the text lines for a race's predicted order and its pair and trio tickets, appending each
 * finished line to the caller's string. The ticket writers first take their limits from one shared
 * function, then walk the 1-based ticket lists and derive each tag from the ticket's index. The
 * predicted-order writer works from ranks instead and does not use those limits. The functions
 * only read the run state and the race, and none needs another writer to have run first.
 */
#include "lineup/TicketLines.h"

#include "common/ItemText.h"
#include "common/Numbers.h"
#include "lineup/Combinations.h"
#include "lineup/HitCheck.h"
#include "run/RaceRunnerFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gf {

namespace {

// The tags of the three lines, pair and trio, of one kind of ticket line.
struct LineTags {
    // Indexed by line number from 0, so the order of the tags within each array decides which
    // tickets get which tag.
    const char* pair[3];
    const char* trio[3];
};
constexpr LineTags kShortTags = {{"MUH", "MUJ", "MUF"}, {"MSH", "MSJ", "MSF"}};
constexpr LineTags kFullTags = {{"PUH", "PUJ", "PUF"}, {"PSH", "PSJ", "PSF"}};

std::string Tag(const char* const (&tags)[3], int32_t i, int32_t perLine) {
    const int32_t line = (i - 1) / perLine;
    return tags[line] + std::to_string(i - line * perLine);
}

// Entry 0 is never asked for. A list shorter than its ticket count makes at() throw rather than
// read past the end.
const std::string& Ticket(const std::vector<std::string>& list, int32_t i) {
    return list.at(static_cast<std::size_t>(i));
}

// Text comparison, byte by byte, of a two-character field with the bounds.
bool Within(std::string_view s, std::string_view low, std::string_view high) { return s >= low && s <= high; }

}  // namespace

TicketLineLimits TicketLineLimitsOf(const RunState& state, const RaceInHand& race) {
    const std::string_view r = race.RunnerField("RegisteredCount");
    TicketLineLimits l;
    // An empty or one-character count such as "5" sorts outside these ranges and gets the largest
    // limits.
    l.pairs = Within(r, "00", "05") ? 6 : r == "06" ? 12 : 18;
    l.trios = Within(r, "00", "04") ? 4 : r == "05" ? 7 : r == "06" ? 14 : 21;
    // Small fields have fewer tickets than the smallest limits.
    l.pairs = std::min(l.pairs, std::max<int32_t>(state.tickets.PairTicketCount, 0));
    // A negative ticket count becomes 0, so the loops over tickets do not run.
    l.trios = std::min(l.trios, std::max<int32_t>(state.tickets.TrioTicketCount, 0));
    return l;
}

void WritePredictedOrderLines(const RunState& state, const RaceInHand& race, std::string& out) {
    const double v = Val(race.RunnerField("RegisteredCount"));
    // Checked before the cast below, which would drop a fraction.
    if (v != std::floor(v) || v < 1 || v > 18) return;
    // Only the ranks that exist: a registered count above RunnerCount names ranks the race lacks.
    const int n = std::min(static_cast<int>(v), std::max(state.race.RunnerCount, 0));
    const auto& order = state.horses.PredictedOrder;

    // Horse numbers of ranks 1..n, worked out before any line is written.
    std::vector<long long> horses;
    for (int k = 1; k <= n; ++k) {
        // The order list is indexed by rank from 1, while the vector filled here starts at 0 with
        // rank 1.
        const std::string& text = order.at(static_cast<std::size_t>(k));
        const auto h = ToWhole(text);
        if (!h) throw std::invalid_argument(std::to_string(k) + " 位の予想順の馬番 \"" + text + "\" が数ではありません");
        horses.push_back(*h);
    }
    // Band b takes up to five horses from index b * 5 and writes nothing when none are left.
    // Twelve horses give lines of 5, 5 and 2 and no fourth line.
    auto band = [&](const std::string& tag, std::size_t b, auto&& item) {
        const std::size_t first = b * 5;
        if (first >= horses.size()) return;
        ItemLine line;
        line.Text(tag);
        for (std::size_t i = first; i < std::min(first + 5, horses.size()); ++i) line.Text(item(horses[i]));
        out += line.Line();
    };
    for (std::size_t b = 0; b < 4; ++b)
        band("Q" + std::to_string(b + 1), b, [](long long h) { return HorseNumberText(h); });
    // The Q lines are already in the output here, and they stay there if the check below throws.
    if (state.race.ResultsFinal == 0) return;
    // All finish codes are checked first, so a bad horse number writes no ATQ line at all.
    for (long long h : horses)
        if (h < 0 || static_cast<std::size_t>(h) >= FixedHorseCount)
            throw std::out_of_range("馬番 " + std::to_string(h) + " には着順の符号がありません");
    for (std::size_t b = 0; b < 4; ++b)
        band("ATQ" + std::to_string(b + 1), b,
             [&](long long h) { return state.fixed.FinishCode[static_cast<std::size_t>(h)]; });
}

void WriteTaggedTicketLinesShort(const RunState& state, const RaceInHand& race, std::string& out) {
    const TicketLineLimits limits = TicketLineLimitsOf(state, race);
    const TicketLists& t = state.tickets;
    // The race number is a view used throughout the trio loop, so the key it comes from is held in
    // a local.
    const RaceKey key = race.Key();
    const std::string_view raceNumber = key.race();
    for (int32_t i = 1; i <= limits.pairs; ++i) {
        const std::string text = TicketText(Ticket(t.PairTicketList, i), {0, 1}, "-");
        out += ItemLine().Text(Tag(kShortTags.pair, i, kPairsPerLine)).Text(std::to_string(i)).Text(text).Line();
    }
    for (int32_t i = 1; i <= limits.trios; ++i) {
        // Tickets 15 to 21 take the score-order list only in races "09" to "12"; earlier tickets
        // take it in "01" to "12". In race "05", ticket 14 comes from TrioTicketList but ticket 15
        // from the ascending list.
        const bool outsider = i > 2 * kTriosPerLine;
        const bool base = outsider ? Within(raceNumber, "09", "12") : Within(raceNumber, "01", "12");
        const std::string text = base ? FormatTrifectaBaseTicket(Ticket(t.TrioTicketList, i))
                                      : TicketText(Ticket(t.TrioTicketListAscending, i), {0, 1, 2}, "-");
        out += ItemLine().Text(Tag(kShortTags.trio, i, kTriosPerLine)).Text(std::to_string(i)).Text(text).Line();
    }
}

void WriteTaggedTicketLines(const RunState& state, const RaceInHand& race, std::string& out) {
    const TicketLineLimits limits = TicketLineLimitsOf(state, race);
    const TicketLists& t = state.tickets;
    const bool longTrio = Within(race.Key().race(), "01", "12");
    for (int32_t i = 1; i <= limits.pairs; ++i) {
        // Both lists are read at the same index, so each needs an entry for every ticket up to the
        // limit.
        const std::string& pair = Ticket(t.PairTicketList, i);
        ItemLine line;
        line.Text(Tag(kFullTags.pair, i, kPairsPerLine))
            .Text(std::to_string(i))
            .Text(TicketText(Ticket(t.PairTicketListAscending, i), {0, 1}, "-"))
            .Text(TicketText(pair, {0, 1}, kCp932Arrow))
            .Text(TicketText(pair, {1, 0}, kCp932Arrow));
        out += line.Line();
    }
    for (int32_t i = 1; i <= limits.trios; ++i) {
        ItemLine line;
        line.Text(Tag(kFullTags.trio, i, kTriosPerLine))
            .Text(std::to_string(i))
            .Text(TicketText(Ticket(t.TrioTicketListAscending, i), {0, 1, 2}, "-"));
        // For other race numbers the line ends after three items and TrioTicketList is not read.
        if (longTrio) {
            const std::string& trio = Ticket(t.TrioTicketList, i);
            line.Text(FormatTrifectaOrderABC(trio))
                .Text(FormatTrifectaOrderACB(trio))
                .Text(FormatTrifectaOrderBAC(trio))
                .Text(FormatTrifectaOrderBCA(trio))
                .Text(FormatTrifectaOrderCAB(trio))
                .Text(FormatTrifectaOrderCBA(trio));
        }
        out += line.Line();
    }
}

}  // namespace gf
