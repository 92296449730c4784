#pragma once
// JV-Data records of a synthetic week, built from the model field by field on the record
// layouts: fixed-width CP932 bytes with CR LF at the end, as JV-Link delivers them.
#include "synthweek/Week.h"

#include <string>
#include <string_view>

namespace gf::synth {

// Race details (RA) of a race under a data category: "1" entries, "2" card, "7" results.
std::string RaceDetailRecord(const Week& week, const Race& race, char category);
// One runner (SE) under a data category.
std::string HorseRunRecord(const Week& week, const Race& race, const Run& run, char category);
// Payouts (HR) of a race that was run.
std::string PayoutRecord(const Week& week, const Race& race);
// Horse master (UM) of a horse of the week.
std::string HorseMasterRecord(const Week& week, int horse, char category = '1');
// Jockey master (KS) as delivered (4173 bytes).
std::string JockeyMasterRecord(const Week& week, int jockey);
// A record of a kind the system does not use (say "H1" or "O3"), of the kind's published
// length: kind, data category, creation date and the race's identification, blanks after
// them, CR LF at the end. Real feeds mix such records in with the kinds the system reads.
std::string UnusedKindRecord(const Week& week, const Race& race, std::string_view kind, char category);

}  // namespace gf::synth
