#pragma once
// One race of the prediction run built straight into a RunState, for the tests of the per-race
// writers: the header row, the per-horse members, the predicted order and the pair and trio
// ticket lists made as the run makes them (sorted by score sum, highest first, then each ticket
// ordered by runner score), and the race in hand the writers are handed (its last runner record
// and its payout record). Scores should be distinct and their sums too (the default scores are),
// so no order depends on how ties are sorted.
#include "run/RunState.h"
#include "support/HeldRace.h"

#include <string>
#include <vector>

namespace gf::test {

struct RunnerSetup {
    float score = 0.0f;
    std::string bracket = "1";
    std::string name;      // CP932 bytes, as stored (36 bytes in the run)
    std::string jockey;    // CP932
    std::string trainer;   // CP932
    std::string sex;       // CP932, one character
    std::string age = "03";
    std::string weight = "55.0";
    std::string estimatedTime = "1.34.56";
    std::string estimatedLast3F = "34.56";
    std::string actualTime = "1.35.0 ";
    std::string actualLast3F = "35.0 ";
    std::string popularity = " 1";   // HorsePopularity, right-aligned in two
    std::string finishOrder = " 1";  // HorseFinishOrder
    std::string finishCode = "**";   // FinishCode
};

struct RaceSetup {
    std::string raceId = "2024060105030811";  // RaceYear .. RaceNumber, 16 bytes
    std::string trackCode = "23";
    std::string registeredCount;                // "" -> the runner count in two digits
    int16_t resultsFinal = 0;
    int row = 1;                                // CurrentRaceRow
    RaceHeaderRow header{};
    std::vector<RunnerSetup> runners;            // horse numbers 1..N in order
    std::string payout;                         // the race's payout record
};

// n runners with scores 100 - 2^(h-1) / 64: distinct, and so are the sums of any pairs and trios;
// horse 1 scores highest.
std::vector<RunnerSetup> Runners(int n);

// The code table of the tests: venues 05 東京 and 06 中山; venue 01 has no row.
void LoadTestCodeTable(RunState& state);

// Fills the state for the race; entries of the fixed per-horse arrays above the runner count are
// left as they were, as in the run. Returns the race in hand.
HeldRace FillRace(RunState& state, const RaceSetup& setup);

// A payout record (719 bytes) of race `raceId` (16 digits), every entry blank, with the entries
// given as "<Block>.<Field>[i]" = value.
std::string PayoutRecord(const std::string& raceId,
                         std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

}  // namespace gf::test
