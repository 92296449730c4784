#pragma once
// The bet ticket CSVs of one race, plain lines "YYYYMMDD,VV,RR,TT,combination,100" with CR LF,
// the top tickets of each list for software outside the system:
//   UMAREN/     quinella  "04"  pair tickets 1..7 after the sort (lower number first)
//   WIDE/       wide      "05"  pair tickets 1..3 of the same list
//   UMATAN/     exacta    "06"  pair tickets 1..7 after turning, a-b then b-a
//   SANRENPUKU/ trio      "07"  trio tickets 1..10 after the sort (ascending)
//   SANRENTAN/  trifecta  "08"  trio tickets 1..10 in score order A, B, C: ABC ACB BAC BCA CAB CBA
// Only tickets the list holds are written. The file name is YYMMDD & venue name & RR & "R.csv",
// in UTF-8; the contents are ASCII.
#include "common/Keys.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

struct RunState;

enum class BetCsvKind { Quinella, Wide, Exacta, Trio, Trifecta };

// AppFolder/<folder>/<YYMMDD><venue name><RR>R.csv for the race.
std::filesystem::path BetCsvPath(const RunState& state, const RaceKey& key, BetCsvKind kind);

// The file's lines for the race key and the ticket lists of the state.
std::string BetCsvContent(const RunState& state, const RaceKey& key, BetCsvKind kind);

// Writes the file anew. Throws std::runtime_error naming the file when it cannot be written.
void WriteBetCsv(const RunState& state, const RaceKey& key, BetCsvKind kind);

}  // namespace gf
