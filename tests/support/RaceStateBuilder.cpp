/*
 * Puts one made-up race into a RunState, deriving predictions and tickets from the runners' scores
 * so that all of them agree. Runners gives default horses a test can adjust; FillRace then writes
 * the race and horse members, ranks the horses, builds the pair and trio lists from the same
 * scores and returns the race in hand. Scores must therefore be set before FillRace is called; a
 * later change reorders nothing.
 */
#include "support/RaceStateBuilder.h"

#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gf::test {

namespace {

// Adding 100 and dropping the first digit pads with a zero: 7 gives 107, then "07". Holds for 0 to
// 99.
std::string Two(int n) { return std::to_string(100 + n).substr(1); }

}  // namespace

std::vector<RunnerSetup> Runners(int n) {
    std::vector<RunnerSetup> runners(static_cast<std::size_t>(n));
    for (int h = 1; h <= n; ++h) {
        RunnerSetup& r = runners[static_cast<std::size_t>(h - 1)];
        // Horse h loses 2^(h-1)/64 points, so lower numbers rank higher and no two pairs, nor two
        // trios, have equal sums: 1+2 loses 3/64, 1+3 loses 5/64, 2+3 loses 6/64. For 18 horses a
        // float holds these values and sums exactly, so the ticket order never rests on a tie.
        r.score = 100.0f - std::ldexp(1.0f, h - 1) / 64.0f;
        r.bracket = std::to_string((h + 1) / 2);
        r.name = "HORSE" + Two(h);
        r.jockey = "JOCKEY" + Two(h);
        r.trainer = "TRAINER" + Two(h);
        r.sex = Sj("牡");
    }
    return runners;
}

void LoadTestCodeTable(RunState& state) {
    state.race.CodeTable.LoadContent(Sj("\"2001\",\"05\",\"東\",\"TOKYO\",\"東京\",\"\",\"\",\"\"\r\n"
                                        "\"2001\",\"06\",\"中\",\"NAKAYAMA\",\"中山\",\"\",\"\",\"\"\r\n"));
}

HeldRace FillRace(RunState& s, const RaceSetup& setup) {
    const int n = static_cast<int>(setup.runners.size());
    const RecordLayout& layout = RaceRunnerRecordLayout();
    std::string runner(RaceRunnerRecordLength, '\0');
    layout.Set(runner, "RaceId", setup.raceId);
    layout.Set(runner, "TrackCode", setup.trackCode);
    layout.Set(runner, "RegisteredCount", setup.registeredCount.empty() ? Two(n) : setup.registeredCount);
    layout.Set(runner, "HorseNumber", Two(n));
    layout.Set(runner, "LineEnd", "\r\n");

    RaceMembers& race = s.race;
    race.ResultsFinal = setup.resultsFinal;
    race.RunnerCount = n;
    race.CurrentRaceRow = setup.row;
    // Rows count from 1, hence the extra slot. The tables only grow, so races filled earlier into
    // other rows stay.
    const auto rows = static_cast<std::size_t>(setup.row) + 1;
    if (race.RaceHeaderTable.size() < rows) race.RaceHeaderTable.resize(rows);
    if (race.RaceKeyList.size() < rows) race.RaceKeyList.resize(rows);
    race.RaceCount = std::max(race.RaceCount, setup.row);
    race.RaceHeaderTable[static_cast<std::size_t>(setup.row)] = setup.header;
    // Leaves out characters 10 to 13 of the id: "2024060105030111" becomes "202406010511". An id
    // shorter than 14 characters throws std::out_of_range.
    race.RaceKeyList[static_cast<std::size_t>(setup.row)] = setup.raceId.substr(0, 10) + setup.raceId.substr(14, 2);

    HorseMembers& m = s.horses;
    m.Reset(n);
    for (int h = 1; h <= n; ++h) {
        const auto i = static_cast<std::size_t>(h);
        const RunnerSetup& r = setup.runners[i - 1];
        m.RunnerScore[i] = r.score;
        m.HorseBracket[i] = r.bracket;
        m.HorseName[i] = r.name;
        m.HorseJockey[i] = r.jockey;
        m.HorseTrainer[i] = r.trainer;
        m.HorseSex[i] = r.sex;
        m.HorseAge[i] = r.age;
        m.HorseWeightCarried[i] = r.weight;
        m.HorseEstimatedTime[i] = r.estimatedTime;
        m.HorseEstimatedLast3F[i] = r.estimatedLast3F;
        m.HorseActualTime[i] = r.actualTime;
        m.HorseActualLast3F[i] = r.actualLast3F;
        if (i < FixedHorseCount) {
            s.fixed.HorsePopularity[i] = r.popularity;
            s.fixed.HorseFinishOrder[i] = r.finishOrder;
            s.fixed.FinishCode[i] = r.finishCode;
        }
    }
    auto score = [&](int h) { return m.RunnerScore[static_cast<std::size_t>(h)]; };
    // Higher score first; equal scores keep their order.
    auto byScore = [&](std::vector<int> horses) {
        std::stable_sort(horses.begin(), horses.end(), [&](int a, int b) { return score(a) > score(b); });
        return horses;
    };

    std::vector<int> order(static_cast<std::size_t>(n));
    // Starting from ascending numbers makes the lower horse number win a tied score.
    std::iota(order.begin(), order.end(), 1);
    order = byScore(order);
    for (int k = 1; k <= n; ++k) {
        const int h = order[static_cast<std::size_t>(k - 1)];
        // The two members are inverses: order maps rank to horse, rank maps horse to rank. Scores
        // 10, 30, 20 give PredictedOrder[1] "02" and PredictedRank[1] " 3", the rank padded with a
        // blank, not a zero.
        m.PredictedOrder[static_cast<std::size_t>(k)] = Two(h);
        if (static_cast<std::size_t>(h) < FixedHorseCount)
            s.fixed.PredictedRank[static_cast<std::size_t>(h)] = (k < 10 ? " " : "") + std::to_string(k);
    }

    TicketLists& t = s.tickets;
    t.Reset(n);
    std::vector<std::vector<int>> pairs, trios;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            pairs.push_back({a, b});
            for (int c = b + 1; c <= n; ++c) trios.push_back({a, b, c});
        }
    auto sum = [&](const std::vector<int>& v) {
        float total = 0;
        for (int h : v) total += score(h);
        return total;
    };
    auto text = [](const std::vector<int>& v) {
        std::string out;
        for (int h : v) out += Two(h);
        return out;
    };
    // Both lists hold the same ticket at the same index, best sum first. With scores 10, 30, 20
    // the second pair is "0102" in ascending and "0201" in ordered.
    auto fill = [&](std::vector<std::vector<int>> list, std::vector<std::string>& ordered,
                    std::vector<std::string>& ascending, int32_t& count) {
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return sum(a) > sum(b); });
        count = static_cast<int32_t>(list.size());
        // Slot 0 stays unused, and a longer list is not cut, so the count marks the last ticket.
        if (ordered.size() < list.size() + 1) ordered.resize(list.size() + 1);
        if (ascending.size() < list.size() + 1) ascending.resize(list.size() + 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            ascending[i + 1] = text(list[i]);
            ordered[i + 1] = text(byScore(list[i]));
        }
    };
    fill(pairs, t.PairTicketList, t.PairTicketListAscending, t.PairTicketCount);
    fill(trios, t.TrioTicketList, t.TrioTicketListAscending, t.TrioTicketCount);
    // Must come after the header table and CurrentRaceRow are set, since the header is copied from
    // there.
    return HoldRace(s, runner, setup.payout);
}

std::string PayoutRecord(const std::string& raceId,
                         std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    RecordBuilder b(PayoutRecordLayout());
    b.Set("RaceId", raceId);
    for (const auto& [field, value] : entries) b.Set(field, value);
    return b.str();
}

}  // namespace gf::test
