/*
 * Matches a race's complete ticket lists against its payout record and turns the matches into AT
 * lines, counters and hit records. ForEachTicketMatch runs the passes, fills one TicketMatch per
 * match and hands it to a callback; the struct's methods make the texts from that alone.
 * WriteLineupHitLines supplies such a callback, which adds to the caller's text and to the day
 * statistics in RunState. Match numbers start again with each call. The matched entries are views,
 * so the payout text must outlive their use.
 */
#include "lineup/HitCheck.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "lineup/Combinations.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gf {

namespace {

// Dividing ticket - 1 keeps the last ticket of a line in that line: with 6 per line, ticket 6
// gives 0, 7 gives 1 and 18 gives 2. Ticket 19 can be on the list but is not bought, so it has no
// line.
std::optional<std::size_t> LineOf(int32_t ticket, int32_t perLine) {
    if (ticket < 1 || ticket > 3 * perLine) return std::nullopt;
    return static_cast<std::size_t>((ticket - 1) / perLine);
}

bool PairPass(HitPass p) { return p != HitPass::Trio && p != HitPass::Trifecta; }

// A block's entries cut once, for the scans over every ticket.
std::vector<PayoutEntry> EntriesOf(std::string_view payout, std::string_view block) {
    // Only the entries are copied; their fields still point into payout.
    const auto range = PayoutEntriesOf(payout, block);
    return std::vector<PayoutEntry>(range.begin(), range.end());
}

}  // namespace

std::optional<std::size_t> PairLineOf(int32_t ticket) { return LineOf(ticket, kPairsPerLine); }
std::optional<std::size_t> TrioLineOf(int32_t ticket) { return LineOf(ticket, kTriosPerLine); }

std::string LineName(std::size_t line) {
    // The index is not checked: line must be 0 to 2, as PairLineOf and TrioLineOf give it.
    static const std::string names[] = {Cp("本線"), Cp("準本線"), Cp("伏兵")};
    return names[line];
}

// These names take four bytes each in CP932, while the middle one of LineName takes six, so a
// label's width does not depend on the line.
std::string LabelLineName(std::size_t line) {
    static const std::string names[] = {Cp("本線"), Cp("準本"), Cp("伏兵")};
    return names[line];
}

int64_t TicketMatch::Position() const {
    switch (pass) {
        // Widened before multiplying, so a large ticket number cannot overflow 32 bits. Ticket 4
        // is 7 forward and 8 reverse; as a trifecta ticket it covers 19 to 24.
        case HitPass::ExactaForward: return 2 * static_cast<int64_t>(ticket) - 1;
        case HitPass::ExactaReverse: return 2 * static_cast<int64_t>(ticket);
        case HitPass::Trifecta: return 6 * (static_cast<int64_t>(ticket) - 1) + order;
        default: return ticket;
    }
}

std::string TicketMatch::CombinationText() const {
    switch (pass) {
        case HitPass::Quinella:
        case HitPass::Wide: return FormatPairCombo(entry.Combination);
        case HitPass::ExactaForward:
        case HitPass::ExactaReverse: return FormatExactaCombo(entry.Combination);
        case HitPass::Trio: return FormatTrioCombo(entry.Combination);
        case HitPass::Trifecta: return FormatTrifectaCombo(entry.Combination);
    }
    return {};
}

std::string TicketMatch::PayoutText() const { return FormatPayout(entry.Payout); }

int64_t TicketMatch::PayoutYen() const {
    // The number is read back from the formatted text, so the sum in the counters agrees with the
    // payout shown in the AT line.
    const std::string text = PayoutText();
    const auto yen = ToWhole(text);
    if (!yen) throw std::invalid_argument("的中の払戻金 \"" + std::string(entry.Payout) + "\" が数ではありません");
    return *yen;
}

std::string TicketMatch::PopularityText() const {
    const auto popularity = ToWhole(entry.Popularity);
    if (!popularity)
        throw std::invalid_argument("払戻の人気 \"" + std::string(entry.Popularity) + "\" が数ではありません");
    // Going through a number drops leading zeros: exacta reverse of ticket 4 with popularity "003"
    // gives "8 3".
    return std::to_string(Position()) + " " + std::to_string(*popularity);
}

std::string TicketMatch::HitText() const {
    // An unbought ticket has no line to name, so callers test Bought() first; Label() answers with
    // blanks instead.
    if (!line) throw std::logic_error("買っていない買い目の的中を書こうとしました");
    std::string text = LineName(*line) + std::to_string(numberInLine);
    switch (pass) {
        case HitPass::ExactaForward: return text + Cp("正順 的中");
        case HitPass::ExactaReverse: return text + Cp("逆順 的中");
        // The blank only moves, so the length stays the same: main line ticket 1 gives "本線1第2順 的中"
        // for order 2 and "本線1第3順的中 " for order 3.
        case HitPass::Trifecta:
            // Orders 3 to 6 of the main line keep their blank at the end, as the files always had.
            return text + Cp("第") + std::to_string(order) +
                   (*line == 0 && order >= 3 ? Cp("順的中 ") : Cp("順 的中"));
        default: return text + Cp("点目 的中");
    }
}

std::string TicketMatch::Label() const {
    if (!line) return std::string(pass == HitPass::ExactaForward ? 11 : 10, ' ');
    std::string text = LabelLineName(*line) + std::to_string(numberInLine);
    switch (pass) {
        case HitPass::ExactaForward: return text + Cp("点目表");
        case HitPass::ExactaReverse: return text + Cp("点目裏");
        case HitPass::Trifecta: return text + Cp("第") + std::to_string(order) + Cp("順目");
        default: return text + Cp("点目");
    }
}

void ForEachTicketMatch(const TicketLists& t, std::string_view payout,
                        const std::function<void(const TicketMatch&)>& onMatch) {
    int hitNumber = 0;
    // Raised before use, so the first wide match gets 2, which KindCode writes as its kind; 1 is
    // the quinella's code.
    int wideNumber = 1;
    // The number is taken before the callback runs, so AT lines can skip numbers: when the first
    // match is unbought and the second bought, the first AT line carries 2.
    auto match = [&](HitPass pass, int32_t k, int order, const PayoutEntry& e) {
        ++hitNumber;
        TicketMatch m;
        m.pass = pass;
        m.ticket = k;
        m.order = order;
        m.hitNumber = hitNumber;
        if (pass == HitPass::Wide) m.wideNumber = ++wideNumber;
        m.line = PairPass(pass) ? PairLineOf(k) : TrioLineOf(k);
        if (m.line)
            m.numberInLine = k - static_cast<int32_t>(*m.line) * (PairPass(pass) ? kPairsPerLine : kTriosPerLine);
        m.entry = e;
        onMatch(m);
    };
    // k is the index itself: slot 0 is passed over, and a list needs count + 1 elements.
    auto at = [](const std::vector<std::string>& list, int32_t k) -> const std::string& {
        return list.at(static_cast<std::size_t>(k));
    };

    for (const auto& [pass, block] : {std::pair{HitPass::Quinella, "QuinellaPayouts"},
                                      std::pair{HitPass::Wide, "WidePayouts"}}) {
        const std::vector<PayoutEntry> entries = EntriesOf(payout, block);
        // Tickets are the outer loop, so matches are numbered by ticket and not by payout order:
        // if the entries pay tickets 9 and 2 in that order, ticket 2 still comes first. This also
        // decides which wide match becomes Wide1.
        for (int32_t k = 1; k <= t.PairTicketCount; ++k) {
            const std::string& ticket = at(t.PairTicketListAscending, k);
            for (const PayoutEntry& e : entries)
                if (SameTicket(e.Combination, ticket)) match(pass, k, 0, e);
        }
    }
    {
        const std::vector<PayoutEntry> entries = EntriesOf(payout, "ExactaPayouts");
        for (int32_t k = 1; k <= t.PairTicketCount; ++k) {
            // Taken from PairTicketList, not the ascending list of the passes above, because which
            // horse stands first separates forward from reverse.
            const std::string& ticket = at(t.PairTicketList, k);
            for (const PayoutEntry& e : entries) {
                if (SameTicket(e.Combination, ticket)) match(HitPass::ExactaForward, k, 0, e);
                if (IsSwappedPair(e.Combination, ticket)) match(HitPass::ExactaReverse, k, 0, e);
            }
        }
    }
    {
        const std::vector<PayoutEntry> entries = EntriesOf(payout, "TrioPayouts");
        for (int32_t k = 1; k <= t.TrioTicketCount; ++k) {
            const std::string& ticket = at(t.TrioTicketListAscending, k);
            for (const PayoutEntry& e : entries)
                if (SameTicket(e.Combination, ticket)) match(HitPass::Trio, k, 0, e);
        }
    }
    {
        // The entries up to the first unused one, each with the key of its three horses: a
        // ticket of other horses is no order of it and is passed over.
        std::vector<PayoutEntry> entries;
        // Runs parallel to entries: keys[i] belongs to entries[i], so both must grow together.
        std::vector<std::optional<std::uint64_t>> keys;
        for (const PayoutEntry e : EntriesOf(payout, "TrifectaPayouts")) {
            if (e.Combination == "000000") break;
            entries.push_back(e);
            keys.push_back(TrioPiecesKey(e.Combination));
        }
        for (int32_t k = 1; k <= t.TrioTicketCount; ++k) {
            const std::string& ticket = at(t.TrioTicketList, k);
            // Made once per ticket, so the six order tests are run only for entries that pass the
            // key comparison.
            const std::optional<std::uint64_t> ticketKey = TrioPiecesKey(ticket);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!MayBeTrifectaOrderOf(ticketKey, keys[i])) continue;
                for (int n = 1; n <= 6; ++n)
                    if (IsTrifectaOrderOf(ticket, n, entries[i].Combination)) match(HitPass::Trifecta, k, n, entries[i]);
            }
        }
    }
}

// For bought tickets only, since HitText() throws otherwise. The six items are the count kLineupAT
// gives to readers.
std::string HitLine(const TicketMatch& m, std::string_view item3) {
    ItemLine line;
    line.Text("AT")
        .Text(std::to_string(m.hitNumber))
        .Text(item3)
        .Text(m.HitText())
        .Text(m.CombinationText())
        .Text(m.PayoutText());
    return line.Line();
}

// Replaces whole records, so a pass without a match does not keep the hit of the race checked
// before.
void ResetHitRecords(std::array<HitRecord, HitKindCount>& records) {
    for (HitRecord& r : records) r = HitRecord{std::string(10, ' '), "", "", std::string()};
}

namespace {

// The two exacta directions are counted apart here, though RecordOf puts both into one record.
BetGroup GroupOf(HitPass p) {
    switch (p) {
        case HitPass::Quinella: return BetGroup::Quinella;
        case HitPass::Wide: return BetGroup::Wide;
        case HitPass::ExactaForward: return BetGroup::ExactaFront;
        case HitPass::ExactaReverse: return BetGroup::ExactaBack;
        case HitPass::Trio: return BetGroup::Trio;
        case HitPass::Trifecta: return BetGroup::Trifecta;
    }
    return BetGroup::Quinella;
}

// The record a match fills; nullopt for a fourth or later wide combination.
std::optional<HitKind> RecordOf(const TicketMatch& m) {
    switch (m.pass) {
        case HitPass::Quinella: return HitKind::Quinella;
        case HitPass::Wide:
            if (m.wideNumber > 4) return std::nullopt;
            // Wide numbers 2, 3 and 4 become offsets 0, 1 and 2, which needs Wide1 to Wide3 to be
            // consecutive in HitKind.
            return static_cast<HitKind>(static_cast<std::size_t>(HitKind::Wide1) + (m.wideNumber - 2));
        case HitPass::ExactaForward:
        case HitPass::ExactaReverse: return HitKind::Exacta;
        case HitPass::Trio: return HitKind::Trio;
        case HitPass::Trifecta: return HitKind::Trifecta;
    }
    return std::nullopt;
}

std::string KindCode(const TicketMatch& m) {
    switch (m.pass) {
        case HitPass::Quinella: return "1";
        // Codes 5 to 7 belong to other passes, so wide matches numbered 5 and up share "8".
        case HitPass::Wide: return m.wideNumber <= 4 ? std::to_string(m.wideNumber) : "8";
        case HitPass::ExactaForward:
        case HitPass::ExactaReverse: return "5";
        case HitPass::Trio: return "6";
        case HitPass::Trifecta: return "7";
    }
    return {};
}

}  // namespace

void WriteLineupHitLines(RunState& state, std::string_view payoutRecord, std::string& out) {
    DayStatistics& day = state.day;
    // Only the records are cleared for the race; the counters keep adding up from call to call.
    ResetHitRecords(day.HitRecords);
    ForEachTicketMatch(state.tickets, payoutRecord, [&](const TicketMatch& m) {
        CounterGroup& counters = day.DayCounters[GroupOf(m.pass)];
        const std::optional<HitKind> kind = RecordOf(m);
        // Every text of the match is made before anything is written or counted.
        std::optional<HitRecord> record;
        // With no record to fill, the popularity is not read, so a bad popularity in a fourth wide
        // match does not throw.
        if (kind) record = HitRecord{m.Label(), m.CombinationText(), m.PayoutText(), m.PopularityText()};
        if (m.Bought()) {
            const std::string line = HitLine(m, KindCode(m));
            // Taken before out grows, so a payout that is no number leaves neither a line nor a
            // count for this match.
            const int64_t yen = m.PayoutYen();
            out += line;
            counters.HitCount[*m.line] += 1;
            counters.PayoutSum[*m.line] += yen;
        }
        // A later match of the same kind replaces the earlier one, and an exacta reverse match
        // replaces a forward one.
        if (record) day.Hit(*kind) = std::move(*record);
        counters.ResultCount += 1;
    });
}

}  // namespace gf
