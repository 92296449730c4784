#pragma once
// The big-payout window's load work: every hit of the stored results line-up files
// TEKICHU/<MeetingId>lupRCM.txt of the scanned years goes to the hit list file
// TEKICHU/ATARILIST.txt (with the win, place and bracket-quinella payouts of races whose
// quinella hit), and the hits paying more than 10,000 yen are listed in the grid tekichuFG.
#include "common/AppFolder.h"
#include "common/Grid.h"
#include "common/Host.h"
#include "common/Problems.h"
#include "history/MeetingScan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace gf {

inline constexpr int kTekichuFGRows = 5000;
inline constexpr int kTekichuFGCols = 20;
inline constexpr const char* kTekichuListZLabel1 =
    "的中目はタイム合計法（指数和）で求めています。馬連・馬単は6点区切り、3連複は7点区切り、3連単は42点区切りの3区分（本・準・伏）です。";

std::filesystem::path HitListPath(const AppFolder& app);

// The empty grid with its headings and column widths.
GridData EmptyTekichuFG();

struct BigPayoutListResult {
    GridData tekichuFG;
    // Hits listed (also those beyond the grid's 4,999 rows).
    int32_t HitRowCount = 0;
    // True when the scan was stopped by a request to end the program.
    bool stopped = false;
    ProblemReport problems;
};

// Runs the whole load: replaces the hit list file, reads JRACODE/CodeTable.csv, then scans the
// candidate days newest date first with one status text ("2028年12月31日検索中") and one pump
// turn per date. `stopRequested` is asked once per date; when it answers true the scan ends
// there and the hit list file is closed. A missing code table gives no venue names; the code
// table or a day's file there that cannot be read ends the load, named in the problems, and
// the hit list file stays as it was.
BigPayoutListResult LoadBigPayoutList(const AppFolder& app, Host& host, const MeetingScanRange& range,
                                      const std::function<bool()>& stopRequested = {});

}  // namespace gf
