/*
 * Turns the predicted ranks of a race into rows for the win/place day files and into a bet file of
 * its own. The win/place path goes from the rank through file name, header and rows to
 * WriteDayFile, with payouts looked up only in results mode. The win-bet file is written whole,
 * and state.keys.WinBetRaceKey remembers the race it was last written for. Horses that share a
 * rank each get a line.
 */
#include "run/WinPlaceCsvs.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "run/DayFile.h"
#include "run/PayoutIndex.h"
#include "run/RaceInHand.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"

#include <stdexcept>

namespace gf {

namespace {

// The horses 1..RunnerCount whose predicted rank is `rank`, in horse order.
template <class F>
void ForEachHorseOfRank(const RunState& state, int rank, F&& f) {
    // With ranks 2, 1, 1 for horses 1 to 3, rank 1 calls f with 2 and then 3. When no horse has
    // the rank, f is not called and the caller's text stays empty.
    for (int h = 1; h <= state.race.RunnerCount; ++h)
        if (PredictedRankOf(state, h) == rank) f(h);
}

// Stops other ranks early, because the choices below test for just 1 or just 2 and would treat a 3
// as one of them.
void CheckRank(int rank) {
    if (rank != 1 && rank != 2) throw std::invalid_argument("単複CSVの順位 " + std::to_string(rank) + " は1位でも2位でもありません");
}

}  // namespace

WinPlacePayouts LookUpWinPlacePayouts(const AppFolder& app, std::string_view raceKey, int horseNumber) {
    // The index need only live through this call, since the result holds its own strings.
    return LookUpWinPlacePayouts(*PayoutIndex::Load(app), raceKey, horseNumber);
}

WinPlacePayouts LookUpWinPlacePayouts(const PayoutIndex& payouts, std::string_view raceKey, int horseNumber) {
    WinPlacePayouts found;
    const std::string_view last = payouts.LastOfRace(raceKey);
    if (last.empty()) return found;
    // Combination is compared as text, so horse 7 has to be looked for as "07".
    const std::string number = TwoDigitNumber(horseNumber);
    auto payoutOf = [&](std::string_view block) -> std::string {
        for (const PayoutEntry e : PayoutEntriesOf(last, block))
            if (e.Combination == number) return std::string(e.Payout);
        return {};
    };
    found.win = payoutOf("WinPayouts");
    found.place = payoutOf("PlacePayouts");
    return found;
}

std::filesystem::path WinPlaceCsvPath(const AppFolder& app, int rank, bool results, const MeetingId& meeting) {
    CheckRank(rank);
    const std::string folder = rank == 1 ? "TANFUKU" : "TANFUKU2";
    std::string name = meeting.str() + (results ? "tnfkRCM" : "tnfk");
    if (rank == 2) name += "2";
    return (app / folder) / (name + ".csv");
}

std::string WinPlaceCsvHeader(const RunState& state, const RaceInHand& race, int rank) {
    CheckRank(rank);
    const RaceId f = race.Id();
    // A venue missing from the code table leaves its place in the title empty and does not stop
    // the race.
    const std::string venue = state.race.CodeTable.VenueName(f.venue()).value_or("");
    std::string title = Cp(rank == 1 ? "単勝・複勝 数量化1位 " : "単勝・複勝 数量化2位 ");
    title += std::string(f.year()) + Cp("年") + std::string(f.month()) + Cp("月") + std::string(f.dayOfMonth()) +
             Cp("日") + Cp(" 第") + std::to_string(*ToWhole(f.meeting())) + Cp("回 ") + venue + Cp(" 第") +
             std::to_string(*ToWhole(f.day())) + Cp("日");

    ItemLine names;
    const bool results = state.race.ResultsFinal != 0;
    for (const char* n : {"発走時刻", "R番号", "枠番", "馬番", "人気", "入線", "馬名", "単勝配当", "複勝配当", "騎手名",
                          "調教師名"}) {
        const std::string_view name(n);
        // WinPlaceCsvRows leaves out the same two items when results are off. Change both
        // together, or names and values no longer line up.
        if (!results && (name == "人気" || name == "入線")) continue;
        names.Text(Cp(n));
    }
    return ItemLine().Text(title).Line() + names.Line();
}

std::string WinPlaceCsvRows(const RunState& state, const RaceInHand& race, int rank) {
    CheckRank(rank);
    const RaceKey key = race.Key();
    const RaceHeaderRow& header = race.HeaderRow();
    const HorseMembers& m = state.horses;
    const bool results = state.race.ResultsFinal != 0;

    std::string rows;
    ForEachHorseOfRank(state, rank, [&](int h) {
        const auto i = static_cast<std::size_t>(h);
        const WinPlacePayouts payouts =
            results ? LookUpWinPlacePayouts(state.WeekPayouts(), key.str(), h) : WinPlacePayouts{};
        ItemLine row;
        row.Text(header[HeaderPostTime])
            .Text(Cp("第") + header[HeaderRaceNumber] + "R")
            .Text(m.HorseBracket.at(i))
            .Text(RightCut(std::to_string(h), 1, 2));
        if (results) row.Text(state.fixed.HorsePopularity[i]).Text(state.fixed.HorseFinishOrder[i]);
        // An age that is not a number leaves two blanks before the unit.
        const auto age = ToWhole(m.HorseAge.at(i));
        row.Text(Cp932Left(m.HorseName.at(i), 9))
            .Text(payouts.win)
            .Text(payouts.place)
            .Text(Cp932Left(m.HorseJockey.at(i), 4))
            .Text(Cp932Left(m.HorseTrainer.at(i), results ? 4 : 3))
            .Text(m.HorseSex.at(i))
            .Text((age ? RightCut(std::to_string(*age), 1, 2) : std::string("  ")) + Cp("歳"));
        // Both ends are included, and the order of the header's columns sets the order of these
        // items.
        for (std::size_t c = HeaderRaceName; c <= HeaderTrackLetter; ++c) row.Text(header[c]);
        row.Text(header[HeaderDistance] + Cp("ｍ"));
        rows += row.Line();
    });
    return rows;
}

void WriteWinPlaceCsv(RunState& state, const RaceInHand& race, int rank) {
    CheckRank(rank);
    const MeetingId meeting = race.Meeting();
    const std::filesystem::path file = WinPlaceCsvPath(state.Folder, rank, state.race.ResultsFinal != 0, meeting);
    // Everything is made before the file is touched: an abandoned race writes nothing.
    const std::string header = WinPlaceCsvHeader(state, race, rank);
    const std::string rows = WinPlaceCsvRows(state, race, rank);
    WriteDayFile(state, file, header, rows);
}

// The fixed rank gives these two functions the shape of a writer slot, which passes just the state
// and the race.
void WriteWinPlaceCsvRank1(RunState& state, const RaceInHand& race) { WriteWinPlaceCsv(state, race, 1); }
void WriteWinPlaceCsvRank2(RunState& state, const RaceInHand& race) { WriteWinPlaceCsv(state, race, 2); }

std::filesystem::path WinBetCsvPath(const RunState& state, const RaceKey& key) {
    return (state.Folder / "TANSHO") / RaceCsvName(state, key);
}

std::string WinBetCsvContent(const RunState& state, const RaceKey& key) {
    const std::string head = RaceCsvHead(key, "01");
    std::string out;
    // The rank is the outer loop, so with horse 12 ranked 1 and horse 7 ranked 2 the line of 12
    // comes first, against the horse order.
    for (int rank : {1, 2})
        ForEachHorseOfRank(state, rank, [&](int h) { out += head + TwoDigitNumber(h) + ",100\r\n"; });
    return out;
}

void WriteWinBetCsv(RunState& state, const RaceInHand& race) {
    const RaceKey key = race.Key();
    // Only the last race is remembered: calls for races A, A, B, A write three times.
    if (key.str() == state.keys.WinBetRaceKey) return;
    const std::filesystem::path file = WinBetCsvPath(state, key);
    const std::string content = WinBetCsvContent(state, key);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    WriteFileBytes(file, content);
    // Set only after the write has succeeded, so a race whose file failed is written at the next
    // call for it.
    state.keys.WinBetRaceKey = key.str();
}

}  // namespace gf
