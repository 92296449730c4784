#pragma once
// The races of the line-up tests: a five-runner race whose predicted order is not the horse
// order (3, 1, 5, 2, 4), with names to cut, a padded name and a runner without an age.
#include "support/RaceStateBuilder.h"
#include "support/TempDir.h"

#include <cmath>
#include <string>
#include <vector>

namespace gf::test {

// Lines given in UTF-8, as the CP932 bytes of a file with CR LF line ends.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += Sj(l) + "\r\n";
    return all;
}

// Score of predicted rank k (from 0): sums of two and of three scores never tie.
inline float RankScore(int k) { return 100.0f - std::ldexp(1.0f, k) / 64.0f; }

inline RaceSetup FiveRunnerRace(int16_t resultsFinal, const std::string& raceId = "2024060105030811") {
    RaceSetup setup;
    setup.raceId = raceId;
    setup.resultsFinal = resultsFinal;
    setup.header = {raceId.substr(0, 10) + raceId.substr(14, 2),
                   std::to_string(std::stoi(raceId.substr(14, 2))),
                   "1540",
                   raceId.substr(14, 2),
                   Sj("テストステークス"),
                   Sj("３歳以上"),
                   Sj("オープン"),
                   "G3",
                   Sj("ダ"),
                   "1600",
                   "23",
                   Sj("晴良")};
    setup.runners = Runners(5);
    // Predicted order 3, 1, 5, 2, 4; finished 5, 3, 1, 2, horse 4 not placed.
    const int rank[] = {1, 3, 0, 4, 2};  // horses 1..5
    const char* popularity[] = {" 2", " 4", " 1", " 5", " 3"};
    const char* finish[] = {" 3", " 4", " 2", "  ", " 1"};
    const char* code[] = {"03", "04", "02", "**", "01"};
    for (int h = 1; h <= 5; ++h) {
        const auto i = static_cast<std::size_t>(h - 1);
        RunnerSetup& r = setup.runners[i];
        r.score = RankScore(rank[i]);
        r.popularity = popularity[i];
        r.finishOrder = finish[i];
        r.finishCode = code[i];
    }
    setup.runners[0].name = Sj("アイウエオカキクケコサ");
    setup.runners[0].jockey = Sj("騎手太郎次");
    setup.runners[0].trainer = Sj("調教師五郎");
    setup.runners[1].age = "10";
    setup.runners[1].name = "ABCDEFGHIJKL";
    setup.runners[2].name = Sj("サクラ　　　　　　　　　　　　　　　");
    setup.runners[3].age = "  ";  // no expanded record
    setup.runners[3].estimatedLast3F = "0.";
    setup.runners[3].actualTime = "    ";
    setup.runners[3].actualLast3F = "";
    return setup;
}

// The payouts of the five-runner race: 5, 3, 1 finished first to third.
inline std::string FiveRunnerPayout(const std::string& raceId = "2024060105030811") {
    return PayoutRecord(raceId, {
        {"WinPayouts.Combination[0]", "05"}, {"WinPayouts.Payout[0]", "000000480"}, {"WinPayouts.Popularity[0]", "03"},
        {"PlacePayouts.Combination[0]", "05"}, {"PlacePayouts.Payout[0]", "000000180"}, {"PlacePayouts.Popularity[0]", "03"},
        {"PlacePayouts.Combination[1]", "03"}, {"PlacePayouts.Payout[1]", "000000120"}, {"PlacePayouts.Popularity[1]", "01"},
        {"PlacePayouts.Combination[2]", "01"}, {"PlacePayouts.Payout[2]", "000000150"}, {"PlacePayouts.Popularity[2]", "02"},
        {"BracketQuinellaPayouts.Combination[0]", "23"}, {"BracketQuinellaPayouts.Payout[0]", "000000800"},
        {"BracketQuinellaPayouts.Popularity[0]", "04"},
        {"QuinellaPayouts.Combination[0]", "0305"}, {"QuinellaPayouts.Payout[0]", "000001230"},
        {"QuinellaPayouts.Popularity[0]", "004"},
        {"WidePayouts.Combination[0]", "0305"}, {"WidePayouts.Payout[0]", "000000500"}, {"WidePayouts.Popularity[0]", "005"},
        {"WidePayouts.Combination[1]", "0105"}, {"WidePayouts.Payout[1]", "000000900"}, {"WidePayouts.Popularity[1]", "010"},
        {"WidePayouts.Combination[2]", "0103"}, {"WidePayouts.Payout[2]", "000000300"}, {"WidePayouts.Popularity[2]", "002"},
        {"ExactaPayouts.Combination[0]", "0503"}, {"ExactaPayouts.Payout[0]", "000002500"},
        {"ExactaPayouts.Popularity[0]", "008"},
        {"TrioPayouts.Combination[0]", "010305"}, {"TrioPayouts.Payout[0]", "000003000"}, {"TrioPayouts.Popularity[0]", "012"},
        {"TrifectaPayouts.Combination[0]", "050301"}, {"TrifectaPayouts.Payout[0]", "000020000"},
        {"TrifectaPayouts.Popularity[0]", "0050"},
    });
}

}  // namespace gf::test
