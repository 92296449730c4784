#include "racecard/RaceCard.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "lineup/Combinations.h"
#include "lineup/LineupFile.h"
#include "run/DayFile.h"
#include "run/RaceRunnerFile.h"
#include "run/RunFiles.h"

#include <stdexcept>
#include <string_view>

namespace gf {

void AddRaceCardWriters(RaceWriterSet& w) { w.WriteRaceCardFile = WriteRaceCardFile; }

namespace {

constexpr std::string_view kPairPlaceholder = "  -  ";
constexpr std::string_view kTrioPlaceholder = "  -  -  ";
constexpr int kPairsPerLine = 6;
constexpr int kTriosPerLine = 7;

// The runner-count text the card's line choices compare: the race's RegisteredCount.
std::string RunnerCountText(const RaceInHand& race) { return std::string(race.RunnerField("RegisteredCount")); }

// The runner-count tests compare texts, not numbers: "00".."05" is a range of texts.
bool InRange(std::string_view c, std::string_view low, std::string_view high) { return c >= low && c <= high; }

// How many of the three K lines (and of the three S lines) carry tickets.
int LinesWithTickets(std::string_view c) {
    if (InRange(c, "00", "05")) return 1;
    return c == "06" ? 2 : 3;
}
// Tickets on the first trio line: four for a field of four runners or fewer.
int TriosOnFirstLine(std::string_view c) { return InRange(c, "00", "04") ? 4 : kTriosPerLine; }

// Entry k (1-based) of a ticket list, or nullptr when the race has no such ticket.
const std::string* Ticket(const std::vector<std::string>& list, int32_t count, int k) {
    if (k < 1 || k > count || static_cast<std::size_t>(k) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(k)];
}

// " 3- 7" from "0307": each two-digit part as a number right-aligned in two (a ticket is never
// blank, so there is no blank test as in FormatPairCombo).
std::string PairText(std::string_view ticket) { return TicketText(ticket, {0, 1}, "-"); }

using CombinationFormatter = std::string (*)(std::string_view);

const std::vector<std::string>& CardTrioList(const RunState& state) {
    return state.race.ResultsFinal == 1 ? state.tickets.TrioTicketListAscending : state.tickets.TrioTicketList;
}

// A fixed per-horse member of horse h; "" beyond the fixed arrays.
const std::string& Fixed(const std::array<std::string, FixedHorseCount>& a, int h) {
    static const std::string none;
    return h >= 0 && static_cast<std::size_t>(h) < FixedHorseCount ? a[static_cast<std::size_t>(h)] : none;
}

// --- The results block ------------------------------------------------------------------

std::string PayoutLines(std::string_view payout) {
    ItemLine kk;
    kk.Text("KK").Text("1");
    auto entries = [&](ItemLine& line, std::string_view block, std::size_t n, CombinationFormatter formatCombination) {
        const auto table = PayoutEntriesOf(payout, block);
        for (std::size_t i = 0; i < n; ++i) {
            const PayoutEntry e = table[i];
            line.Text(formatCombination(e.Combination)).Text(FormatPayout(e.Payout));
        }
    };
    entries(kk, "WinPayouts", 2, FormatHorseNumber);
    entries(kk, "PlacePayouts", 4, FormatHorseNumber);
    entries(kk, "BracketQuinellaPayouts", 2, FormatBracketCombo);
    entries(kk, "QuinellaPayouts", 2, FormatPairCombo);
    entries(kk, "WidePayouts", 5, FormatPairCombo);
    ItemLine ks;
    ks.Text("KS").Text("1");
    entries(ks, "ExactaPayouts", 6, FormatPairCombo);
    entries(ks, "TrioPayouts", 3, FormatTrioCombo);
    return kk.Line() + ks.Line();
}

// The label of a hit on ticket i of a line list of `perLine` tickets a line; "" outside the
// three lines.
std::string HitLabel(int i, int perLine) {
    const char* words[] = {"本線", "準本", "伏兵"};
    const int band = (i - 1) / perLine;
    if (i < 1 || band > 2) return {};
    return Cp(words[band]) + std::to_string(i - band * perLine) + Cp(" 的中");
}

std::string ExactaLabel(int i, bool reverse) {
    const char* straight[] = {"本線正順的中", "準本正順的中", "伏兵正順的中"};
    const char* backward[] = {"本線逆順的中", "準本逆順的中", "伏兵逆順的中"};
    const int band = (i - 1) / kPairsPerLine;
    if (i < 1 || band > 2) return {};
    return Cp((reverse ? backward : straight)[band]);
}

// Calls f(i, entry) for tickets i = 1..count of `list` and, within each, every entry of the
// payout table in table order.
template <class F>
void ForEachTicketAndEntry(const std::vector<std::string>& list, int32_t count, std::string_view payout,
                           std::string_view block, F&& f) {
    // The entries cut once, for the scan over every ticket.
    const auto range = PayoutEntriesOf(payout, block);
    const std::vector<PayoutEntry> table(range.begin(), range.end());
    for (int i = 1; i <= count; ++i) {
        const std::string* ticket = Ticket(list, count, i);
        if (!ticket) break;
        for (const PayoutEntry& e : table) f(i, *ticket, e);
    }
}

// The AT lines: every ticket that hit a paid combination of quinella, wide, exacta (in the
// predicted order or reversed) and trio. Every hit takes the next hit number, also a hit of a
// ticket beyond the three lines, which writes no line.
std::string HitLines(const RunState& state, std::string_view payout) {
    const TicketLists& t = state.tickets;
    std::string out;
    int hitNumber = 0;
    auto hit = [&](const std::string& label, const std::string& kind, const PayoutEntry& e,
                   CombinationFormatter formatCombination) {
        ++hitNumber;
        if (label.empty()) return;
        out += ItemLine()
                   .Text("AT")
                   .Text(std::to_string(hitNumber))
                   .Text(kind)
                   .Text(label)
                   .Text(formatCombination(e.Combination))
                   .Text(FormatPayout(e.Payout))
                   .Line();
    };

    ForEachTicketAndEntry(t.PairTicketListAscending, t.PairTicketCount, payout, "QuinellaPayouts",
                          [&](int i, const std::string& ticket, const PayoutEntry& e) {
                              if (SameTicket(e.Combination, ticket)) hit(HitLabel(i, kPairsPerLine), "1", e, FormatPairCombo);
                          });
    // The wide kind code counts the wide hits from 2 on.
    int wideCounter = 1;
    ForEachTicketAndEntry(t.PairTicketListAscending, t.PairTicketCount, payout, "WidePayouts",
                          [&](int i, const std::string& ticket, const PayoutEntry& e) {
                              if (!SameTicket(e.Combination, ticket)) return;
                              ++wideCounter;
                              hit(HitLabel(i, kPairsPerLine), std::to_string(wideCounter), e, FormatPairCombo);
                          });
    ForEachTicketAndEntry(t.PairTicketList, t.PairTicketCount, payout, "ExactaPayouts",
                          [&](int i, const std::string& ticket, const PayoutEntry& e) {
                              if (SameTicket(e.Combination, ticket)) hit(ExactaLabel(i, false), "5", e, FormatPairCombo);
                              if (IsSwappedPair(e.Combination, ticket)) hit(ExactaLabel(i, true), "5", e, FormatPairCombo);
                          });
    ForEachTicketAndEntry(t.TrioTicketListAscending, t.TrioTicketCount, payout, "TrioPayouts",
                          [&](int i, const std::string& ticket, const PayoutEntry& e) {
                              if (SameTicket(e.Combination, ticket)) hit(HitLabel(i, kTriosPerLine), "6", e, FormatTrioCombo);
                          });
    return out;
}

// --- Runner lines -----------------------------------------------------------------------

std::string RunnerLine(const RunState& s, int h) {
    const HorseMembers& m = s.horses;
    const auto i = static_cast<std::size_t>(h);
    const bool results = s.race.ResultsFinal == 1;
    ItemLine line;
    line.Text("HS")
        .Text(std::to_string(h))
        .Text(m.HorseBracket.at(i))
        .Text(RightCut(std::to_string(h), 1, 2))
        .Text(PredictedRankText(s, h));
    if (results) line.Text(Fixed(s.fixed.HorseFinishOrder, h));
    line.Text(m.HorseSex.at(i))
        .Text(AgeText(m.HorseAge.at(i)))
        .Text(Cp932Left(m.HorseName.at(i), 9))
        .Text(m.HorseWeightCarried.at(i));
    // Jockey, trainer, sire and dam's sire; the breeder's letter is not written.
    for (std::size_t c = 0; c < 4; ++c) line.Text(m.ConfidenceLetters.at(i)[c]);
    line.Text(Cp932Left(m.HorseJockey.at(i), 4)).Text(m.HorseEstimatedTime.at(i));
    if (results) line.Text(m.HorseActualTime.at(i));
    line.Text(MetresPerMinuteText(m.RunnerScore.at(i)));
    if (results) line.Text(MetresPerMinuteText(m.HorseActualSpeed.at(i)));
    return line.Line();
}

}  // namespace

std::filesystem::path RaceCardPath(const AppFolder& app, const MeetingId& meeting, bool results) {
    return (app / "SHUTSUBAHYO") / (meeting.str() + (results ? "mmkRCM.txt" : "mmk.txt"));
}

std::string RaceCardDayHeader(const RunState& state, const RaceInHand& race) {
    const MeetingId meeting = race.Meeting();
    return DayDateLine(meeting) + DayPlaceLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));
}

std::array<std::string, 8> RaceCardTrioLineSlots(const RunState& state, const RaceInHand& race) {
    const std::string c = RunnerCountText(race);
    const std::vector<std::string>& list = CardTrioList(state);
    const int32_t count = state.tickets.TrioTicketCount;
    const int first = (LinesWithTickets(c) - 1) * kTriosPerLine + 1;
    const int size = first == 1 ? TriosOnFirstLine(c) : kTriosPerLine;
    std::array<std::string, 8> slots;
    for (int k = 0; k < size; ++k)
        if (const std::string* ticket = Ticket(list, count, first + k)) slots[static_cast<std::size_t>(k + 1)] = *ticket;
    return slots;
}

std::string RaceCardRaceLines(const RunState& state, const RaceInHand& race) {
    const bool results = state.race.ResultsFinal == 1;
    const TicketLists& t = state.tickets;
    const std::string c = RunnerCountText(race);
    std::string out;

    const RaceHeaderRow& header = race.HeaderRow();
    ItemLine rc;
    rc.Text("RC");
    for (std::size_t col = HeaderRaceNumberValue; col <= HeaderWeatherGoing; ++col) rc.Text(header[col]);
    if (results) rc.Text("");
    out += rc.Line();

    const int pairLines = LinesWithTickets(c);
    for (int l = 0; l < 3; ++l) {
        ItemLine k;
        k.Text("K" + std::to_string(l + 1)).Text("1");
        for (int j = 1; j <= kPairsPerLine; ++j) {
            const std::string* ticket =
                l < pairLines ? Ticket(t.PairTicketList, t.PairTicketCount, l * kPairsPerLine + j) : nullptr;
            k.Text(ticket ? PairText(*ticket) : std::string(kPairPlaceholder));
        }
        out += k.Line();
    }

    if (results && race.PayoutIsOwn()) {
        out += PayoutLines(race.Payout);
        out += HitLines(state, race.Payout);
        WriteRaceCardTrifectaHitLines(out, state, race.Payout);
    }

    for (int h = 1; h <= state.race.RunnerCount; ++h) out += RunnerLine(state, h);

    const std::vector<std::string>& trios = CardTrioList(state);
    const int trioLines = LinesWithTickets(c);
    for (int l = 0; l < 3; ++l) {
        ItemLine s;
        s.Text("S" + std::to_string(l + 1)).Text("1");
        const int withTickets = l >= trioLines ? 0 : l == 0 ? TriosOnFirstLine(c) : kTriosPerLine;
        for (int j = 1; j <= kTriosPerLine; ++j) {
            const std::string* ticket =
                j <= withTickets ? Ticket(trios, t.TrioTicketCount, l * kTriosPerLine + j) : nullptr;
            s.Text(ticket ? FormatTrioCombo(std::string_view(*ticket)) : std::string(kTrioPlaceholder));
        }
        out += s.Line();
    }
    return out;
}

void WriteRaceCardFile(RunState& state, const RaceInHand& race) {
    // No slot may keep an earlier race's ticket, also when this race fails below. The slots are
    // the race's before its meeting is checked: the prediction page prints them also for a race
    // whose day files refuse it.
    state.tickets.TrioLineSlots.fill({});
    state.tickets.TrioLineSlots = RaceCardTrioLineSlots(state, race);
    const MeetingId meeting = race.Meeting();
    const std::string header = RaceCardDayHeader(state, race);
    const std::string lines = RaceCardRaceLines(state, race);
    WriteDayFile(state, RaceCardPath(state.Folder, meeting, state.race.ResultsFinal == 1), header, lines);
}

}  // namespace gf
