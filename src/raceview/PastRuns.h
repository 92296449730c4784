#pragma once
// The past-runs window's content (Kakoso): every expanded run record of one horse side by side,
// newest first, one row per field under a heading column, as plain grid data.
#include "common/AppFolder.h"
#include "common/Grid.h"
#include "common/Problems.h"

#include <optional>
#include <string>
#include <string_view>

namespace gf {

inline constexpr int kPastRunRows = 312;  // heading row 0 and 311 field rows

// The expanded-record file a clicked cell names: its last 16 characters when they read
// "<10 digits>EX.dat", else nothing. No other text may name a file, so a click on any other
// cell opens nothing and creates nothing.
std::optional<std::string> ExpandedFileOfClick(std::string_view clickedCellText);

struct PastRuns {
    GridData EXFG1;  // 312 rows; column 0 the field headings, columns 1..N the runs, newest first
    int N = 0;       // runs shown
    ProblemReport problems;
};

// Kakoso's load work: JRACODE/CodeTable.csv (venue and weekday names), then the runs of the
// expanded-record file in UMAGOTOEXTHISWEEKN named by the clicked cell's text (UTF-8), opened
// read-only. An empty text gives the designed empty grid (312 x 2); a text that names no
// expanded-record file, or a file that is missing or empty, gives the headings only.
PastRuns LoadPastRuns(const AppFolder& folder, std::string_view clickedCellText);

// The model value format of the window: floor(v x 10000) / 10000 with the product exact (in
// double), the quotient rounded to single precision, in the general number format.
std::string ModelValueText(float v);

}  // namespace gf
