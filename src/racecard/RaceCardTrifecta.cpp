// The race card's trifecta hit lines: each trio ticket in its six orders against the trifecta
// result.
#include "racecard/RaceCard.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "lineup/Combinations.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gf {

namespace {

constexpr int kTriosPerLine = 7;
constexpr int kLines = 3;
constexpr std::string_view kUnusedEntry = "000000";

constexpr int kOrderCount = 6;

// The order text of order o (1..6) on line `line` (0 main, 1 second, 2 outsider). The lower
// lines write a blank after order 1 and before 的中 in orders 3 to 6.
std::string OrderText(int o, int line) {
    const std::string n = std::to_string(o);
    if (line == 0 || o == 2) return Cp("第" + n + "順的中");
    if (o == 1) return Cp("第1順的中 ");
    return Cp("第" + n + "順 的中");
}

std::string CmLine(const std::string& text) { return ItemLine().Text("CM").Text("1").Text(text).Line(); }

std::string Result(std::string_view combination, std::string_view payout) {
    return FormatTrioCombo(combination) + " " + FormatPayout(payout) + Cp("円");
}

}  // namespace

bool WriteRaceCardTrifectaHitLines(std::string& card, const RunState& state, std::string_view payoutRecord) {
    const auto table = PayoutEntriesOf(payoutRecord, "TrifectaPayouts");
    if (table[0].Combination == kUnusedEntry) return false;
    // The used entries end at the first "000000".
    std::size_t used = 0;
    while (used < table.size() && table[used].Combination != kUnusedEntry) ++used;

    std::vector<std::optional<std::uint64_t>> keys(used);
    for (std::size_t e = 0; e < used; ++e) keys[e] = TrioPiecesKey(table[e].Combination);

    const char* lineWords[kLines] = {"本線", "準本線", "伏兵"};
    const TicketLists& t = state.tickets;
    bool hit = false;
    for (int k = 1; k <= t.TrioTicketCount && static_cast<std::size_t>(k) < t.TrioTicketList.size(); ++k) {
        const std::string& ticket = t.TrioTicketList[static_cast<std::size_t>(k)];
        if (ticket.size() != 6) continue;
        const int line = (k - 1) / kTriosPerLine;
        const std::optional<std::uint64_t> ticketKey = TrioPiecesKey(ticket);
        for (std::size_t e = 0; e < used; ++e) {
            if (!MayBeTrifectaOrderOf(ticketKey, keys[e])) continue;
            const PayoutEntry entry = table[e];
            for (int o = 1; o <= kOrderCount; ++o) {
                if (!IsTrifectaOrderOf(ticket, o, entry.Combination)) continue;
                hit = true;
                if (line >= kLines) continue;  // beyond the three lines: counted, not written
                card += CmLine(Cp(lineWords[line]) + std::to_string(k - line * kTriosPerLine) + OrderText(o, line) +
                               Result(entry.Combination, entry.Payout));
            }
        }
    }
    if (!hit) card += CmLine(Result(table[0].Combination, table[0].Payout));
    return hit;
}

}  // namespace gf
