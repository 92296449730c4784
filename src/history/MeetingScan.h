#pragma once
// The past-performance window's meeting scan: every past meeting day that has a hit summary
// file TEKICHU/<MeetingId>tekichu.txt whose first item is not empty, newest date first, then
// venue, meeting number and day number ascending. It lists the days for List1 and writes their
// ids to the meeting index file TEKICHU/RACEIDYMDLKN.txt.
//
// The candidate ids are years firstYear..lastYear, months 1-12, days 1-31 (impossible dates
// included), venues 1-10, meeting numbers 1-7 and day numbers 1-12. The folder is listed once
// and the names of that form taken, instead of trying every candidate file.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "common/Problems.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

inline constexpr const char* kMeetingStatusBox = "VKQF1THISWEEKNZ.Text6";

struct MeetingScanRange {
    int firstYear = 2024;
    int lastYear = 2028;
};
// 2024 to the later of 2028 and `currentYear`.
MeetingScanRange DefaultMeetingScanRange(int currentYear);
// The same with the year of the system clock.
MeetingScanRange DefaultMeetingScanRange();

struct MeetingListItem {
    // The six date items as read, 18 blanks and the MeetingId (CP932 bytes).
    std::string Text;
    MeetingId Id;
};

std::filesystem::path MeetingIndexPath(const AppFolder& app);
std::filesystem::path HitSummaryPath(const AppFolder& app, const MeetingId& id);

// The candidate ids whose file TEKICHU/<MeetingId><suffix> exists, in scan order, from one
// listing of TEKICHU (none when the folder is missing).
std::vector<MeetingId> ListedMeetingCandidates(const AppFolder& app, const MeetingScanRange& range,
                                               std::string_view suffix = "tekichu.txt");
// The same by trying every candidate id of the range (for checking the listing).
std::vector<MeetingId> EnumeratedMeetingCandidates(const AppFolder& app, const MeetingScanRange& range);

// The status text of one date: "2028年12月31日検索中" (UTF-8).
std::string MeetingScanStatus(int year, int month, int day);

// Calls `date(year, month, day)` for every date of the range in scan order (impossible dates
// included) until it returns false.
void ForEachScanDate(const MeetingScanRange& range, const std::function<bool(int, int, int)>& date);

// Empties the meeting index, then lists the days: one status text per date of the range into
// VKQF1THISWEEKNZ.Text6, one index line per day listed. Shows no message; files that cannot
// be read or written are counted in `problems` and passed over.
std::vector<MeetingListItem> ScanMeetings(const AppFolder& app, Host& host, const MeetingScanRange& range,
                                          ProblemReport& problems);

}  // namespace gf
