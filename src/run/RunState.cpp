/*
 * Keeps the run's shared state in order between races and passes it through the per-race writers.
 * The Reset methods size the horse and ticket arrays for a race before they are filled, and the
 * row and key accessors check the current race row before using it. CallRaceWriters then hands the
 * same state to each writer in turn, so a later writer sees what an earlier one changed, and turns
 * exceptions into a list of failures.
 */
#include "run/RunState.h"

#include "run/PayoutIndex.h"
#include "run/RaceInHand.h"

#include <exception>
#include <stdexcept>

namespace gf {

const PayoutIndex& RunState::WeekPayouts() const {
    // The cache is mutable so that this const method can fill it. When loading throws, the cache
    // stays empty and the next call tries again.
    if (!WeekPayoutCache) WeekPayoutCache = std::make_shared<const PayoutIndex>(*PayoutIndex::Load(Folder));
    return *WeekPayoutCache;
}

void HorseMembers::Reset(int runnerCount) {
    // One entry more than the runners lets the horse number be the index: 18 runners give 19
    // entries. A count of 0 or less leaves only the unused entry 0.
    const std::size_t n = runnerCount > 0 ? static_cast<std::size_t>(runnerCount) + 1 : 1;
    for (auto* v : {&RunnerSpeed, &RunnerAdjustment, &RunnerScoreKeys, &RunnerScore, &HorseActualSpeed})
        v->assign(n, 0.0f);
    for (auto* v : {&HorseEstimatedLast3F, &HorseActualTime, &HorseActualLast3F, &HorseBracket, &HorseName,
                    &HorseJockey, &HorseSex, &HorseAge, &HorseWeightCarried, &HorseTrainer, &HorseEstimatedTime,
                    &PredictedOrder})
        v->assign(n, std::string());
    ConfidenceLetters.assign(n, {});
}

void TicketLists::Reset(int runnerCount) {
    const long long n = runnerCount > 0 ? runnerCount : 0;
    // The lists have room for every ordered combination: 18 runners give 18 x 17 = 306 pairs and
    // 18 x 17 x 16 = 4896 trios, plus the unused entry 0. With two runners the trio product is 0.
    const long long pairs = n * (n - 1) > 0 ? n * (n - 1) : 0;
    const long long trios = n * (n - 1) * (n - 2) > 0 ? n * (n - 1) * (n - 2) : 0;
    const auto pairSize = static_cast<std::size_t>(pairs) + 1;
    const auto trioSize = static_cast<std::size_t>(trios) + 1;
    PairTicketList.assign(pairSize, std::string());
    PairTicketListAscending.assign(pairSize, std::string());
    PairScore.assign(pairSize, 0.0f);
    PairSpeedSum.assign(pairSize, 0.0f);
    PairAdjustmentSum.assign(pairSize, 0.0f);
    // The lists now have their full size but hold no tickets; the count, not the vector size,
    // tells how many entries are in use.
    PairTicketCount = 0;
    TrioTicketList.assign(trioSize, std::string());
    TrioTicketListAscending.assign(trioSize, std::string());
    TrioScore.assign(trioSize, 0.0f);
    TrioSpeedSum.assign(trioSize, 0.0f);
    TrioAdjustmentSum.assign(trioSize, 0.0f);
    TrioTicketCount = 0;
}

CounterGroup& DayCounterSet::operator[](BetGroup g) {
    // Shares the lookup of the const overload. Casting const away is valid because this overload
    // is only called on a non-const set.
    return const_cast<CounterGroup&>(static_cast<const DayCounterSet&>(*this)[g]);
}

const CounterGroup& DayCounterSet::operator[](BetGroup g) const {
    switch (g) {
        case BetGroup::Quinella: return Quinella;
        case BetGroup::Wide: return Wide;
        case BetGroup::ExactaFront: return ExactaFront;
        case BetGroup::ExactaBack: return ExactaBack;
        case BetGroup::Trio: return Trio;
        case BetGroup::Trifecta: return Trifecta;
    }
    // Reached only by a number cast to BetGroup that names no group; IsDataFault counts this
    // exception as bad data.
    throw std::out_of_range("券種の番号が範囲の外です");
}

// Hit records, day rates and the columns' combination, payout, rates and ticket count keep their
// values from the previous day.
void DayStatistics::ResetForNewDay() {
    DayCounters.Reset();
    for (auto& c : PcHitColumns) {
        c.HitCount = 0;
        c.PayoutTotal = 0;
        c.TicketTotal = 0;
    }
}

const RaceHeaderRow& RunState::CurrentHeaderRow() const {
    const int row = race.CurrentRaceRow;
    // The row is compared with 1 first, because a negative row would become a huge index in the
    // cast. Row 0 exists in the table but is refused as unused.
    if (row < 1 || static_cast<std::size_t>(row) >= race.RaceHeaderTable.size())
        throw std::out_of_range("レース一覧に " + std::to_string(row) + " 行目がありません");
    return race.RaceHeaderTable[static_cast<std::size_t>(row)];
}

RaceHeaderRow& RunState::CurrentHeaderRow() {
    return const_cast<RaceHeaderRow&>(static_cast<const RunState&>(*this).CurrentHeaderRow());
}

const std::string& RunState::CurrentRaceKey() const {
    const int row = race.CurrentRaceRow;
    // Checked against the key list's own size, since that list is separate from the header table.
    if (row < 1 || static_cast<std::size_t>(row) >= race.RaceKeyList.size())
        throw std::out_of_range("レース一覧に " + std::to_string(row) + " 行目のレースキーがありません");
    return race.RaceKeyList[static_cast<std::size_t>(row)];
}

bool IsDataFault(const std::exception& e) {
    // std::runtime_error itself is not tested for: std::system_error derives from it too, and file
    // failures would then pass as bad data.
    return dynamic_cast<const std::logic_error*>(&e) || dynamic_cast<const std::range_error*>(&e) ||
           dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::underflow_error*>(&e);
}

std::vector<WriterFailure> CallRaceWriters(RunState& state, const RaceInHand& race, const RaceWriterSet& w) {
    struct Slot {
        const char* name;
        const char* files;
        const RaceWriter* writer;
    };
    const Slot order[] = {
        {"WriteRaceCardFile", "出馬表", &w.WriteRaceCardFile},
        {"WriteLineupFile", "買い目と的中のファイル", &w.WriteLineupFile},
        {"WriteLineupPcFile", "フォーメーションの買い目と的中のファイル", &w.WriteLineupPcFile},
        {"WriteTwiFile", "要約ファイル", &w.WriteTwiFile},
        {"WriteWinPlaceCsvRank1", "1位の単複CSV", &w.WriteWinPlaceCsvRank1},
        {"WriteWinPlaceCsvRank2", "2位の単複CSV", &w.WriteWinPlaceCsvRank2},
        {"WriteWinBetCsv", "単勝買い目CSV", &w.WriteWinBetCsv},
        {"AppendRaceBlockMarkup", "ブログ用ページ", &w.AppendRaceBlockMarkup},
        {"WriteRacePredictionPage", "予想ページ", &w.WriteRacePredictionPage},
        {"AppendPrintableRacePage", "印刷用ページ", &w.AppendPrintableRacePage},
        {"AppendDailySpeedCsv", "速度CSV", &w.AppendDailySpeedCsv},
    };
    std::vector<WriterFailure> failures;
    for (const auto& [name, files, writer] : order) {
        // Calling an empty std::function throws std::bad_function_call, which would be listed as a
        // failure of a writer that was merely not set.
        if (!*writer) continue;
        try {
            (*writer)(state, race);
        } catch (const NoMeetingDay& e) {
            // Marked as refused and not as bad data; this handler stands before the general one so
            // that IsDataFault does not judge the refusal.
            failures.push_back({name, e.what(), files, false, true});
        } catch (const std::exception& e) {
            failures.push_back({name, e.what(), files, IsDataFault(e)});
        } catch (...) {
            // Catches whatever is not a std::exception, so the remaining writers still run; both
            // flags stay false.
            failures.push_back({name, "原因の分からない失敗", files});
        }
    }
    return failures;
}

}  // namespace gf
