#pragma once
// The odds of a synthetic week, from the public's win probabilities of the model (Harville's
// formula for pairs and triples): O1 (win, place, bracket quinella), O2 (quinella), O4
// (exacta), O5 (trio) and O6 (trifecta) records of every race of this week.
//
// Every record has all entries of its kind in combination order: a combination of runners has
// its odds in tenths and its popularity; one with a withdrawn runner has "*" fillers (withdrawn
// after the sale began), one with a horse number beyond the field is blank.
//
// Feed layout (read by the file-backed JV-Link stand-in):
//   TCOV/TCOV<date>.txt     this week's odds of the named races of a day: O1, O2, O3, O4, O5,
//                           O6 (O3, the wide odds, is of its published length and blank)
//   RCOV/RCOV<date>.txt     the same for the other races of the day
//   0B30/<RaceId>.txt       real-time odds of one race: O1 to O6 as above
#include "synthweek/Feed.h"
#include "synthweek/Week.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gf::synth {

// The odds records of one race in delivery order: O1, O2, O4, O5, O6.
std::vector<std::string> OddsRecords(const Week& week, const Race& race);

// The stored (TCOV, RCOV) and real-time (0B30) odds files of the week, in path order.
std::vector<FeedFile> MakeOddsFeed(const Week& week);

// An install step: the odds files under <dir>/JVFEED.
void WriteOddsFeed(const Week& week, const std::filesystem::path& dir);

}  // namespace gf::synth
