#pragma once
// The real-time downloads of race day: the latest win odds of the week's races into
// O1RIALTIME.dat, and the real-time race details, horse runs and payouts of the last meeting
// dates appended to RARIALTIME.dat, SERIALTIME.dat and HRRIALTIME.dat. The real-time results
// window runs both; scratch processing runs the race-data download on its own JV-Link.
//
// The three record files are only appended to while the program runs (start-up deletes them),
// so every further download adds the same records again; their readers take every record in
// file order. O1RIALTIME.dat is emptied by every win-odds download.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::string_view kRealtimeWinOddsDataSpec = "0B30";
inline constexpr std::string_view kRealtimeRaceDataSpec = "0B12";

// Races whose win odds are requested (the last records of RATHISWEEKN.dat), reads per race.
inline constexpr int kRealtimeWinOddsRaces = 97;
inline constexpr int kRealtimeWinOddsReads = 6;
// Records of RATHISWEEKNNEW.dat looked at by the meeting-date scan, and dates requested.
inline constexpr int kMeetingDateScanRecords = 97;
inline constexpr int kMeetingDateRequests = 5;

// Meeting dates YYYYMMDD, positions 0..10 as the download keeps them: 1 is the date of the last
// sorted race record, 2 and 3 the next two dates met going back through at most 97 records
// (never before record 1); every other position is empty.
using MeetingDateList = std::array<std::string, 11>;
// Throws std::runtime_error naming the file when a record of it cannot be read.
MeetingDateList ScanMeetingDates(const std::filesystem::path& sortedRaceFile);

struct RealtimeDownloadResult {
    int requests = 0;     // real-time opens made
    int raceDetails = 0;  // records appended to RARIALTIME.dat
    int horseRuns = 0;    // SERIALTIME.dat
    int payouts = 0;      // HRRIALTIME.dat
    int winOdds = 0;      // lines appended to O1RIALTIME.dat
    int readErrors = 0;   // dates ended by a read error (each reported in a message)
    bool completed = false;
    // Why the download was abandoned (a file that could not be read or written).
    std::string failure;
};

// O1RIALTIME.dat emptied, then for each of the last 97 records of RATHISWEEKN.dat (delivery
// order, the last one first, never before record 1): init (a code other than 0 brings
// "JVInitエラー。RC=" and the race is still requested), real-time open "0B30" with the
// record's RaceId, up to 6 reads (-1 ends the race), every "O1" record appended as delivered,
// close. The first file failure abandons the download; JV-Link is closed on every path.
RealtimeDownloadResult DownloadRealtimeWinOdds(JvLink& jvLink, Host& host, const AppFolder& app,
                                               const Settings& settings);

// The meeting dates of RATHISWEEKNNEW.dat, then for each of positions 1..5 that holds a date:
// init, real-time open "0B12" with the date, reads until 0 or -203 (-1 reads on), every RA,
// SE and HR record appended to its file through its parser and store copy, close. Any other
// negative code ends that date with "JVReadエラー。 RC=" and the code. The first file failure
// abandons the download; JV-Link is closed on every path.
RealtimeDownloadResult DownloadRealtimeRaceResults(JvLink& jvLink, Host& host, const AppFolder& app,
                                                   const Settings& settings);

}  // namespace gf
