#include "formation/FormationPlans.h"

#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Layout.h"
#include "common/Numbers.h"
#include "lineup/Combinations.h"
#include "run/RaceRunnerFile.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace gf {

FormationLegs FormationLegsOf(double n, double sd) {
    if (n >= 1 && n <= 4) return {4, 4, 4, 4};
    if (n == 5) return {5, 5, 5, 5};
    if (n == 6) return {6, 5, 6, 5};
    if (n == 7) return {6, 5, 7, 5};
    const bool wide = sd <= 30;
    if (n == 8) return wide ? FormationLegs{7, 6, 8, 7} : FormationLegs{6, 5, 8, 6};
    return wide ? FormationLegs{7, 6, 9, 7} : FormationLegs{6, 5, 8, 6};
}

double FormationFieldSize(const RaceInHand& race) { return Val(race.RunnerField("RegisteredCount")); }

double FormationSpreadValue(const RaceInHand& race) { return Val(race.HeaderRow()[HeaderSpread]); }

FormationLegs RaceFormationLegs(const RaceInHand& race) {
    return FormationLegsOf(FormationFieldSize(race), FormationSpreadValue(race));
}

std::array<int16_t, kMultiTicketColumns> FormationTicketCounts(const FormationLegs& l) {
    auto n = [](int v) { return static_cast<int16_t>(v); };
    return {n(3 * l.quinella - 6),
            n(l.box * (l.box - 1) / 2),
            n(3 * (l.exacta - 1)),
            n(l.box * (l.box - 1) * (l.box - 2) / 6),
            n(6 * (l.partners - 2)),
            n(6 * (l.partners - 3)),
            n(6 * (l.partners - 3))};
}

namespace {

// Fields of 1 to 7 runners have legs of their own; other sizes leave the choice to the SD value.
bool SpreadChooses(double n) { return !((n >= 1 && n <= 4) || n == 5 || n == 6 || n == 7); }

// Horse number of predicted rank k, or nullopt for a rank the predicted order does not hold.
std::optional<long long> HorseAtRank(const RunState& state, int k) {
    const auto& order = state.horses.PredictedOrder;
    if (k < 1 || static_cast<std::size_t>(k) >= order.size()) return std::nullopt;
    const std::string& text = order[static_cast<std::size_t>(k)];
    const auto h = ToWhole(text);
    if (!h)
        throw std::invalid_argument("予想 " + std::to_string(k) + " 位の馬番 \"" + text + "\" が数ではありません");
    return h;
}

// The line of `tag` listing the horses of ranks first..last that the predicted order holds.
std::string FormationLine(const RunState& state, const char* tag, int first, int last) {
    ItemLine line;
    line.Text(tag);
    for (int k = first; k <= last; ++k)
        if (const auto h = HorseAtRank(state, k)) line.Text(RightCut(std::to_string(*h), 1, 2));
    return line.Line();
}

}  // namespace

void WriteLineupPcFormations(const RunState& state, const RaceInHand& race, std::string& out) {
    const double n = FormationFieldSize(race);
    // The SD value is looked at only where the field size leaves the choice open.
    const double sd = SpreadChooses(n) ? FormationSpreadValue(race) : 0.0;
    const FormationLegs legs = FormationLegsOf(n, sd);
    struct Leg {
        const char* tag;
        int first, last;
    };
    const Leg lines[] = {
        {"TF1", 1, 1},                                                        // win and place picks
        {"TF2", 2, 2},
        {"UF1", 1, 3},                                                        // quinella/exacta formation
        {"UF2", 1, legs.quinella},
        {"UBX", 1, legs.box},                                                 // quinella box
        {"S11", 1, 1},           {"S12", 2, 2}, {"S1A", 3, legs.partners},    // trifecta formation 1-2
        {"S21", 2, 2},           {"S22", 3, 3}, {"S2A", 4, legs.partners},    // trifecta formation 2-3
        {"S31", 1, 1},           {"S32", 3, 3}, {"S3A", 4, legs.partners},    // trifecta formation 1-3
        {"SBX", 1, legs.box},                                                 // trio box
    };
    // Every line is made before the first is written.
    std::string text;
    for (const Leg& l : lines) text += FormationLine(state, l.tag, l.first, l.last);
    out += text;
}

std::string FinishCodeAtRank(const RunState& state, int k) {
    const auto h = HorseAtRank(state, k);
    if (!h) return "**";
    if (*h < 0 || static_cast<std::size_t>(*h) >= FixedHorseCount)
        throw std::out_of_range("予想 " + std::to_string(k) + " 位の馬番 " + std::to_string(*h) + " には着順の符号がありません");
    return state.fixed.FinishCode[static_cast<std::size_t>(*h)];
}

namespace {

// How many of the ranks first..last finished with one of `codes`.
int CountFinishing(const RunState& state, int first, int last, std::initializer_list<std::string_view> codes) {
    int c = 0;
    for (int k = first; k <= last; ++k) {
        const std::string fc = FinishCodeAtRank(state, k);
        for (std::string_view code : codes)
            if (fc == code) {
                ++c;
                break;
            }
    }
    return c;
}

// A trifecta formation on two key ranks: the keys take two of the first three places in either
// order, and the place left goes to exactly one of the partners.
bool TrifectaFormationHits(const RunState& state, int key1, int key2, int firstPartner, int lastPartner) {
    const std::string keys = FinishCodeAtRank(state, key1) + FinishCodeAtRank(state, key2);
    std::string_view left;
    if (keys == "0102" || keys == "0201")
        left = "03";
    else if (keys == "0203" || keys == "0302")
        left = "01";
    else if (keys == "0103" || keys == "0301")
        left = "02";
    else
        return false;
    return 2 + CountFinishing(state, firstPartner, lastPartner, {left}) == 3;
}

}  // namespace

bool FormationPlanHits(const RunState& state, const FormationLegs& legs, PcColumn column) {
    switch (column) {
    case PcColumn::QuinellaF: {
        int c = CountFinishing(state, 1, 3, {"01", "02"});
        if (c == 1) c += CountFinishing(state, 4, legs.quinella, {"01", "02"});
        return c == 2;
    }
    case PcColumn::QuinellaB: return CountFinishing(state, 1, legs.box, {"01", "02"}) == 2;
    case PcColumn::ExactaF: {
        int c = CountFinishing(state, 1, 3, {"01"});
        if (c == 1) c += CountFinishing(state, 1, legs.exacta, {"02"});
        return c == 2;
    }
    case PcColumn::TrioB: return CountFinishing(state, 1, legs.box, {"01", "02", "03"}) == 3;
    case PcColumn::Trifecta12: return TrifectaFormationHits(state, 1, 2, 3, legs.partners);
    case PcColumn::Trifecta23: return TrifectaFormationHits(state, 2, 3, 4, legs.partners);
    case PcColumn::Trifecta13: return TrifectaFormationHits(state, 1, 3, 4, legs.partners);
    default: return false;
    }
}

namespace {

// A payout field as a whole number of yen; a hit without a payout (a blank or damaged field)
// fails the check.
long long HitPayout(std::string_view payout, const char* table) {
    const auto yen = ToWhole(payout);
    if (!yen)
        throw std::invalid_argument(std::string(table) + " の払戻金 \"" + std::string(payout) + "\" が数ではありません");
    return *yen;
}

void AddHit(PcHitColumn& col, std::string combo, long long yen) {
    col.HitCombo = std::move(combo);
    col.Payout = std::to_string(yen);
    col.HitCount += 1;
    col.PayoutTotal += yen;
}

// The bet type whose first payout entry a multi-ticket plan books, and its formatter.
struct PlanPayout {
    PcColumn column;
    const char* table;
    std::string (*format)(std::string_view);
};
const PlanPayout kPlanPayouts[kMultiTicketColumns] = {
    {PcColumn::QuinellaF, "QuinellaPayouts", FormatPairCombo},
    {PcColumn::QuinellaB, "QuinellaPayouts", FormatPairCombo},
    {PcColumn::ExactaF, "ExactaPayouts", FormatExactaCombo},
    {PcColumn::TrioB, "TrioPayouts", FormatTrioCombo},
    {PcColumn::Trifecta12, "TrifectaPayouts", FormatTrifectaCombo},
    {PcColumn::Trifecta23, "TrifectaPayouts", FormatTrifectaCombo},
    {PcColumn::Trifecta13, "TrifectaPayouts", FormatTrifectaCombo},
};

}  // namespace

void CheckLineupPcHits(RunState& state, const RaceInHand& race) {
    // Worked on a copy and put back whole, so a failing race leaves the day totals untouched.
    std::array<PcHitColumn, PcColumnCount> cols = state.day.PcHitColumns;
    auto col = [&](PcColumn c) -> PcHitColumn& { return cols[static_cast<std::size_t>(c)]; };
    for (PcHitColumn& c : cols) {
        c.HitCombo.clear();
        c.Payout.clear();
    }
    const std::string_view payouts = race.Payout;

    // Win and place on the horses predicted 1st and 2nd: every entry of the horse's number hits.
    struct Single {
        PcColumn column;
        int rank;
        const char* table;
    };
    const Single singles[] = {{PcColumn::Win1, 1, "WinPayouts"},
                              {PcColumn::Place1, 1, "PlacePayouts"},
                              {PcColumn::Win2, 2, "WinPayouts"},
                              {PcColumn::Place2, 2, "PlacePayouts"}};
    const auto& order = state.horses.PredictedOrder;
    for (const Single& s : singles) {
        if (static_cast<std::size_t>(s.rank) >= order.size()) continue;  // no such runner
        const std::string& horse = order[static_cast<std::size_t>(s.rank)];
        const double number = Val(horse);
        if (number == 0) continue;
        for (const PayoutEntry e : PayoutEntriesOf(payouts, s.table))
            if (Val(e.Combination) == number) AddHit(col(s.column), horse, HitPayout(e.Payout, s.table));
    }

    // The multi-ticket plans: tickets bought, then the verdict from the finishing codes; a hit
    // books the first entry of its bet type.
    const FormationLegs legs = RaceFormationLegs(race);
    const auto counts = FormationTicketCounts(legs);
    for (std::size_t i = 0; i < kMultiTicketColumns; ++i) {
        const PlanPayout& plan = kPlanPayouts[i];
        PcHitColumn& c = col(plan.column);
        c.TicketCount = counts[i];
        c.TicketTotal += counts[i];
        if (!FormationPlanHits(state, legs, plan.column)) continue;
        const PayoutEntry first = PayoutEntriesOf(payouts, plan.table)[0];
        AddHit(c, plan.format(first.Combination), HitPayout(first.Payout, plan.table));
    }
    state.day.PcHitColumns = std::move(cols);
}

}  // namespace gf
