#pragma once
// One race of the formation tests put into a RunState the way the prediction run leaves it for
// its writers: the header row, the horse members, the predicted order, the finishing codes, the
// ticket lists, and the race in hand with its runner and payout records.
#include "common/Layout.h"
#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/HeldRace.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gf::test {

struct FormationRaceSetup {
    std::string raceId = "2024060105030805";  // year, month-day, venue, meeting, day, race
    std::string registered;                   // RegisteredCount; "" = the runner count in two digits
    std::string trackCode = "23";
    std::string sd = "30";                    // column 10 of the header row
    std::string raceName = "";                // column 4
    std::vector<int> order;                   // horse numbers by predicted rank; their count is RunnerCount
    std::map<int, std::string> finish;        // horse -> FinishCode ("01".."05"); the others "**"
    // Payout entries by field name ("WinPayouts.Combination[0]"); the record's race is raceId's.
    std::vector<std::pair<std::string, std::string>> payouts;
    bool ownPayout = true;                    // false: the payout record of another race
};

inline std::string Two(int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; }

// Puts the race into `s` as row `row` of the header table (the table grows as needed); returns
// the race in hand.
inline HeldRace PutRace(RunState& s, int row, const FormationRaceSetup& setup) {
    const int n = static_cast<int>(setup.order.size());
    const std::string registered = setup.registered.empty() ? Two(n) : setup.registered;

    std::string runner(RaceRunnerRecordLength, '\0');
    const RecordLayout& layout = RaceRunnerRecordLayout();
    layout.Set(runner, "LineEnd", "\r\n");
    layout.Set(runner, "RaceId", setup.raceId);
    layout.Set(runner, "TrackCode", setup.trackCode);
    layout.Set(runner, "RegisteredCount", registered);

    s.race.CurrentRaceRow = row;
    if (s.race.RaceHeaderTable.size() <= static_cast<std::size_t>(row))
        s.race.RaceHeaderTable.resize(static_cast<std::size_t>(row) + 1);
    const std::string number = setup.raceId.substr(14, 2);
    RaceHeaderRow& h = s.race.RaceHeaderTable[static_cast<std::size_t>(row)];
    h = {};
    h[HeaderRaceKey] = setup.raceId.substr(0, 10) + number;
    h[HeaderRaceNumberValue] = std::to_string(std::stoi(number));
    h[HeaderPostTime] = "1" + Two(row) + "0";
    h[HeaderRaceNumber] = number;
    h[HeaderRaceName] = Sj(setup.raceName);
    h[HeaderRaceType] = Sj("３歳");
    h[HeaderAgeCondition] = Sj("未勝利");
    h[HeaderGrade] = "";
    h[HeaderTrackLetter] = Sj("ダ");
    h[HeaderDistance] = "1600";
    h[HeaderSpread] = setup.sd;
    h[HeaderWeatherGoing] = Sj("晴良");

    s.race.RunnerCount = n;
    HorseMembers& m = s.horses;
    m.Reset(n);
    for (int h = 1; h <= n; ++h) {
        const auto i = static_cast<std::size_t>(h);
        m.HorseBracket[i] = std::to_string((h + 1) / 2);
        m.HorseName[i] = Sj("ホース") + Sj(std::string(h % 2 ? "アイウエオカキクケコ" : "サシ")) + Two(h);
        m.HorseWeightCarried[i] = "55.0";
        m.HorseJockey[i] = Sj("騎手名前") + Two(h);
        m.HorseTrainer[i] = Sj("調教師名前");
        m.HorseSex[i] = Sj(h % 3 ? "牡" : "牝");
        m.HorseAge[i] = h % 2 ? "03" : "10";
        m.HorseEstimatedTime[i] = "1.3" + std::to_string(h % 10) + ".50";
        m.HorseEstimatedLast3F[i] = "35.0" + std::to_string(h % 10);
        m.HorseActualTime[i] = "1.35.1 ";
        m.HorseActualLast3F[i] = "36.2 ";
    }
    m.PredictedOrder.assign(static_cast<std::size_t>(n) + 1, "");
    for (int k = 1; k <= n; ++k) {
        const int h = setup.order[static_cast<std::size_t>(k - 1)];
        m.PredictedOrder[static_cast<std::size_t>(k)] = Two(h);
        if (h < static_cast<int>(FixedHorseCount)) {
            s.fixed.PredictedRank[static_cast<std::size_t>(h)] = k < 10 ? " " + std::to_string(k) : std::to_string(k);
            s.fixed.HorsePopularity[static_cast<std::size_t>(h)] = k < 10 ? " " + std::to_string(n + 1 - k)
                                                                           : std::to_string(n + 1 - k);
        }
    }
    for (int h = 1; h < static_cast<int>(FixedHorseCount); ++h) {
        const auto it = setup.finish.find(h);
        s.fixed.FinishCode[static_cast<std::size_t>(h)] = it == setup.finish.end() ? "**" : it->second;
        s.fixed.HorseFinishOrder[static_cast<std::size_t>(h)] =
            it == setup.finish.end() ? Two(h + 5) : " " + it->second.substr(1);
    }

    // Ticket lists: pairs and trios of the predicted order, best ranks first.
    TicketLists& t = s.tickets;
    t.Reset(n);
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            const int x = setup.order[static_cast<std::size_t>(a - 1)], y = setup.order[static_cast<std::size_t>(b - 1)];
            const auto k = static_cast<std::size_t>(++t.PairTicketCount);
            t.PairTicketList[k] = Two(x) + Two(y);
            t.PairTicketListAscending[k] = Two(std::min(x, y)) + Two(std::max(x, y));
        }
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            for (int c = b + 1; c <= n; ++c) {
                std::vector<int> trio = {setup.order[static_cast<std::size_t>(a - 1)],
                                         setup.order[static_cast<std::size_t>(b - 1)],
                                         setup.order[static_cast<std::size_t>(c - 1)]};
                const auto k = static_cast<std::size_t>(++t.TrioTicketCount);
                t.TrioTicketList[k] = Two(trio[0]) + Two(trio[1]) + Two(trio[2]);
                std::sort(trio.begin(), trio.end());
                t.TrioTicketListAscending[k] = Two(trio[0]) + Two(trio[1]) + Two(trio[2]);
            }

    RecordBuilder hr(PayoutRecordLayout());
    std::string payoutRace = setup.raceId;
    if (!setup.ownPayout) payoutRace.replace(14, 2, number == "12" ? "11" : "12");
    hr.Set("RaceId", payoutRace);
    for (const auto& [field, value] : setup.payouts) hr.Set(field, value);
    return HoldRace(s, runner, hr.str());
}

// A state holding the one race `setup` as row 1.
struct FormationRace {
    RunState s;
    HeldRace held;
};
inline FormationRace FormationState(const TempDir& dir, const FormationRaceSetup& setup, int16_t resultsFinal = 1) {
    FormationRace f{RunState{AppFolder(dir.folder())}, {}};
    f.s.race.CodeTable.LoadContent(Sj("\"2001\",\"05\",\"東\",\"TOKYO\",\"東京\",\"\",\"\",\"\"\r\n"));
    f.s.race.ResultsFinal = resultsFinal;
    f.held = PutRace(f.s, 1, setup);
    return f;
}

}  // namespace gf::test
