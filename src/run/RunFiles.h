#pragma once
// The run's files of one race in KAIME, all quoted-item text (texts quoted, numbers bare,
// CR LF):
// - KAIME/<RaceKey>.dat, the score file: every runner, pair and trio in build order with
//   its scores;
// - KAIME/<RaceKey>SORT.dat (15 items per horse) and LUPSORT.dat (12 items per horse), one
//   line per horse number 1..RunnerCount; the race view maps line k to horse k;
// - the sorted bet files UMARENSORT, UMATANSORT, SANRENSORT, SANRENTANSORT: RaceKey, tag,
//   combination, score per ticket in list order. The tags are fixed texts read by others,
//   misspelt and lower-case forms included.
#include "common/AppFolder.h"
#include "common/Keys.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

struct RunState;
struct HorseMembers;
struct TicketLists;

inline constexpr std::string_view UmarenTag = "Umaren";
inline constexpr std::string_view UmatanTag = "Umatan";
inline constexpr std::string_view SanrenpukuTag = "Sanrenpuku";  // trio lines of the score file
inline constexpr std::string_view SanrenpukeTag = "Sanrenpuke";  // the trio sorted bet file
inline constexpr std::string_view SanrentanTag = "sanrentan";

// KAIME/<RaceKey><suffix>.dat ("" for the score file, "SORT", "UMARENSORT", ...).
std::filesystem::path KaimeFilePath(const AppFolder& app, const RaceKey& key, std::string_view suffix = "");

// Lines of the score file: runner h; pair k and trio k of the lists as built (before the sort).
std::string BetScoreRunnerLine(std::string_view raceKey, int h, const HorseMembers& horses);
std::string BetScorePairLine(std::string_view raceKey, const TicketLists& tickets, int k);
std::string BetScoreTrioLine(std::string_view raceKey, const TicketLists& tickets, int k);
// The score-file lines of pairs (trios) 1..PairTicketCount (TrioTicketCount) added to `out`, as
// BetScorePairLine (BetScoreTrioLine) writes them.
void AppendBetScorePairLines(std::string& out, std::string_view raceKey, const TicketLists& tickets);
void AppendBetScoreTrioLines(std::string& out, std::string_view raceKey, const TicketLists& tickets);

// Last four characters of " " & Int(score x 16.666): the speed in metres per minute
// (60 km/h gives " 999", 0 gives " 0").
std::string MetresPerMinuteText(float score);
// Last two characters of "  " & the integer value of an age; "  " when the age is not a number.
std::string AgeText(std::string_view age);

// The predicted rank of horse h as the runner lines write it: PredictedRank(h) for horses up to
// 18; a higher number's rank is found in the predicted order ("  " when it has none).
std::string PredictedRankText(const RunState& state, int h);

// The two runner files of the race in the state: one line per horse 1..RunnerCount, every
// line written whatever its items hold.
std::string RunnerPredictionContent(const RunState& state);
std::string RunnerLineupContent(const RunState& state);

// A sorted bet file: one line per ticket 1..count of the list in its present order, with the
// pair (or trio) score of that position.
std::string SortedPairContent(std::string_view raceKey, std::string_view tag, const TicketLists& tickets);
std::string SortedTrioContent(std::string_view raceKey, std::string_view tag, const TicketLists& tickets);

// The score items of positions 1..count of a sorted list, side by side, with where each ends.
// Both trio sorted files write the trio scores in the same order: they are written once.
struct SortedScoreTexts {
    std::string text;
    std::vector<std::size_t> ends;
};
SortedScoreTexts TrioScoreTexts(const TicketLists& tickets);
// SortedTrioContent with the scores as `scores` holds them.
std::string SortedTrioContent(std::string_view raceKey, std::string_view tag, const TicketLists& tickets,
                              const SortedScoreTexts& scores);

}  // namespace gf
