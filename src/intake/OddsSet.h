#pragma once
// The odds set: the four odds text files into per-race odds matrix files in KAIME, which the
// race view reads to show odds next to the tickets.
//
//   pass 1  O6 (trifecta)  -> KAIME/<RaceKey>SANRENTANODDS.dat   three-axis, odds width 7
//   pass 2  O5 (trio)      -> KAIME/<RaceKey>SANRENODDS.dat      three-axis, odds width 6
//   pass 3  O4 (exacta)    -> KAIME/<RaceKey>UMATANODDS.dat      two-axis,   odds width 6
//   pass 4  O2 (quinella)  -> KAIME/<RaceKey>UMARENODDS.dat      two-axis,   odds width 6
//
// A matrix file has one number per line (CR LF): 6859 lines, cell (i,j,k) on line
// 1 + 361i + 19j + k, or 361 lines, cell (i,j) on line 1 + 19i + j. Axis values are horse
// numbers 1..18; a blank horse number names 0. The file is recreated for every record, so the
// last record of a race decides it. The matrices are never cleared: a cell that no entry of a
// record names keeps what an earlier record (of either kind sharing the matrix) put there; the
// race view reads only the cells each kind fills.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Layout.h"
#include "common/Problems.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::size_t kOddsAxis = 19;  // horse numbers 0..18

struct OddsMatrix {
    std::array<float, kOddsAxis * kOddsAxis * kOddsAxis> ThreeAxis{};  // passes 1 and 2
    std::array<float, kOddsAxis * kOddsAxis> TwoAxis{};                // passes 3 and 4
};

// The matrices of the program run: they keep their cells across loads of the odds set.
OddsMatrix& ProgramOddsMatrix();

struct OddsSetPass {
    std::string_view kind;        // "O6", "O5", "O4", "O2"
    int axes;                     // 3 or 2
    std::size_t oddsWidth;        // width of an odds text
    std::string_view fileSuffix;  // "SANRENTANODDS.dat" ...
    const RecordLayout& (*layout)();
};
// The passes in the order they run.
extern const OddsSetPass kOddsSetPasses[4];

// The odds text file a pass reads: "<kind>THISWEEKN.dat" for flag 0, "<kind>RIALTIME.dat"
// for flag 1.
std::string OddsSetInputFile(std::string_view kind, std::int16_t oddsSourceFlag);

// The cell value of an odds text: 0 when it is all "0", all "-", all "*" or all blanks;
// otherwise its numeric value in tenths divided by 10.
float OddsCellValue(std::string_view odds);

// The lines of a matrix file for `count` cells: each cell's FormatSingle text ("0" for 0),
// odds of whole tenths written straight from their tenths.
std::string OddsMatrixText(const float* cells, std::size_t count);

struct OddsSetResult {
    int records = 0;       // records turned into matrix files
    int missingFiles = 0;  // passes skipped for a missing input file
    // Lines skipped: shorter than their kind, of another kind, a horse number that is not a
    // number in 0..18, or a race key that is not 12 digits. The first case.
    ProblemReport skippedLines;
    ProblemReport writeFailures;
    // The message that refused the run (the road's state cannot be read or noted); nothing done.
    std::string refused;
};

// The load work of the odds set: passes 1 to 4 over the files `oddsSourceFlag` names. A
// missing input file skips its pass; skipped lines and files that could not be written are
// reported in one message with their count and the first case. The run is noted as a step under
// way (StepNotes.h) until every file is written; one not written keeps the note, naming it.
OddsSetResult RunOddsSet(const AppFolder& app, std::int16_t oddsSourceFlag, OddsMatrix& matrix, Host& host);

}  // namespace gf
