#pragma once
// Races as the prediction run leaves them for the race card writer: header row 1, the per-horse
// members and the ticket lists, the race in hand, and payout records of the race.
#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"
#include "run/RunState.h"
#include "support/HeldRace.h"
#include "support/RecordBuilder.h"
#include "support/TempDir.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace gf::test {

// Tokyo meeting 3, day 5 of 15 June 2024, race 11.
inline const std::string kRaceId = "2024061505030511";

struct Horse {
    std::string name, sex, age, jockey, estimated;  // UTF-8
    float score = 0.0f;
    std::string finish, actual;  // results mode
    float actualSpeed = 0.0f;
};

// Seven runners; horse 5 has no prediction (score 0, no time), horses 3 and 4 dead-heated for
// second behind horse 6.
inline std::vector<Horse> SevenHorses() {
    return {
        {"テストホース１", "牡", "03", "騎手太郎", "2.24.00", 60.0f, " 5", "2.25.3", 58.6f},
        {"アイウエオカキクケコ", "牝", "04", "ABCDEFGH", "2.18.24", 62.5f, " 4", "2.24.9", 59.2f},
        {"ZERO", "牡", "10", "騎手", "2.28.96", 58.0f, " 2", "2.24.5", 59.6f},
        {"サクラ", "セ", "05", "横山典弘", "2.21.60", 61.0f, " 2", "2.24.5", 59.6f},
        {"ハルウララ", "牝", "08", "武豊", "", 0.0f, "  ", "", 0.0f},
        {"ミスターシービー", "牡", "03", "吉永正人", "2.26.44", 59.0f, " 1", "2.24.0", 60.0f},
        {"シンボリ", "牡", "03", "岡部幸雄", "2.32.63", 57.0f, " 6", "2.26.0", 58.0f},
    };
}

// Runners with only a score.
inline std::vector<Horse> ScoredHorses(const std::vector<float>& scores) {
    std::vector<Horse> horses;
    for (float s : scores) horses.push_back({"ウマ", "牡", "03", "騎手", "1.35.00", s, " 1", "1.35.0", s});
    return horses;
}

inline std::string Two(int n) { return std::to_string(100 + n).substr(1); }

// The ticket lists of the run for these scores (index = horse number): tickets in the order of
// their score sums, highest first, ties in horse-number order; each ticket of PairTicketList and
// TrioTicketList has its horses from the highest score down (ties: lower number first).
inline void SetTickets(RunState& s, const std::vector<float>& score) {
    const int n = static_cast<int>(score.size()) - 1;
    auto byScore = [&](std::vector<int> h) {
        std::stable_sort(h.begin(), h.end(), [&](int a, int b) { return score[a] > score[b]; });
        return h;
    };
    auto text = [](const std::vector<int>& h) {
        std::string t;
        for (int x : h) t += Two(x);
        return t;
    };
    std::vector<std::vector<int>> pairs, trios;
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            pairs.push_back({a, b});
            for (int c = b + 1; c <= n; ++c) trios.push_back({a, b, c});
        }
    std::sort(trios.begin(), trios.end());
    auto bySum = [&](const std::vector<int>& x, const std::vector<int>& y) {
        float sx = 0, sy = 0;
        for (int h : x) sx += score[h];
        for (int h : y) sy += score[h];
        return sx > sy;
    };
    std::stable_sort(pairs.begin(), pairs.end(), bySum);
    std::stable_sort(trios.begin(), trios.end(), bySum);
    TicketLists& t = s.tickets;
    t.Reset(n);
    t.PairTicketList.assign(1, "");
    t.PairTicketListAscending.assign(1, "");
    for (const auto& p : pairs) {
        t.PairTicketList.push_back(text(byScore(p)));
        t.PairTicketListAscending.push_back(text(p));
    }
    t.TrioTicketList.assign(1, "");
    t.TrioTicketListAscending.assign(1, "");
    for (const auto& p : trios) {
        t.TrioTicketList.push_back(text(byScore(p)));
        t.TrioTicketListAscending.push_back(text(p));
    }
    t.PairTicketCount = static_cast<int32_t>(pairs.size());
    t.TrioTicketCount = static_cast<int32_t>(trios.size());
}

inline const char* kCodeTable = "2001,05,x,x,東京,x,TOKYO,x\r\n2001,07,x,x,,x,,x\r\n";

inline RunState NewState(const TempDir& dir, bool results) {
    RunState s{AppFolder(dir.folder())};
    s.race.CodeTable.LoadContent(Sj(kCodeTable));
    s.race.ResultsFinal = results ? 1 : 0;
    return s;
}

// The race `raceId` with these runners (horse numbers 1..n) in row 1; `registered` is the
// runners' RegisteredCount ("" for the number of runners). Returns the race in hand, without a
// payout record.
inline HeldRace SetRace(RunState& s, const std::string& raceId, const std::vector<Horse>& horses,
                        std::string registered = "") {
    const int n = static_cast<int>(horses.size());
    std::string runner = RaceRunnerRecordLayout().Blank();
    RaceRunnerRecordLayout().Set(runner, "RaceId", raceId);
    RaceRunnerRecordLayout().Set(runner, "RegisteredCount", registered.empty() ? Two(n) : registered);
    s.race.CurrentRaceRow = 1;
    s.race.RaceHeaderTable.assign(2, RaceHeaderRow{});
    const std::string number = std::to_string(std::stoi(raceId.substr(14, 2)));
    s.race.RaceHeaderTable[1] = {raceId.substr(0, 10) + raceId.substr(14, 2),
                                 number,
                                 "1540",
                                 raceId.substr(14, 2),
                                 Sj("東京優駿"),
                                 Sj("サラ系３歳"),
                                 Sj("３歳"),
                                 Sj("Ｇ１"),
                                 Sj("芝"),
                                 "2400",
                                 "12",
                                 Sj("晴良"),
                                 ""};
    s.race.RunnerCount = n;
    HorseMembers& m = s.horses;
    m.Reset(n);
    std::vector<float> score(1, 0.0f);
    for (int h = 1; h <= n; ++h) {
        const Horse& x = horses[static_cast<std::size_t>(h - 1)];
        const auto i = static_cast<std::size_t>(h);
        m.HorseBracket[i] = std::to_string(h <= 8 ? h : 8);
        m.HorseName[i] = Sj(x.name);
        m.HorseSex[i] = Sj(x.sex);
        m.HorseAge[i] = x.age;
        m.HorseWeightCarried[i] = "55.0";
        m.HorseJockey[i] = Sj(x.jockey);
        m.HorseEstimatedTime[i] = x.estimated;
        m.HorseActualTime[i] = x.actual;
        m.RunnerScore[i] = x.score;
        m.HorseActualSpeed[i] = x.actualSpeed;
        m.ConfidenceLetters[i] = {"A", "A", "A", "A", "Z"};  // the breeder's letter is never written
        s.fixed.HorseFinishOrder[i] = x.finish;
        score.push_back(x.score);
    }
    // Predicted ranks by score, ties in horse-number order.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score[a] > score[b]; });
    for (int r = 1; r <= n; ++r)
        s.fixed.PredictedRank[static_cast<std::size_t>(order[static_cast<std::size_t>(r - 1)])] =
            (r < 10 ? " " : "") + std::to_string(r);
    SetTickets(s, score);
    return HoldRace(s, runner);
}

// A payout record of a race: table name -> (combination, payout) per entry from the first.
using PayoutTables = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
inline std::string PayoutRecord(const std::string& raceId, const PayoutTables& tables) {
    RecordBuilder b(PayoutRecordLayout());
    b.Set("RaceId", raceId);
    for (const auto& [table, entries] : tables)
        for (std::size_t i = 0; i < entries.size(); ++i)
            b.Set(table + ".Combination", i, entries[i].first).Set(table + ".Payout", i, entries[i].second);
    return b.str();
}

}  // namespace gf::test
