#pragma once
// The real-time window's jobs. Ⅱ fetches the real-time odds of the last 97 race records of
// RATHISWEEKNNEW.dat into O2RIALTIME.dat, O4RIALTIME.dat, O5RIALTIME.dat and O6RIALTIME.dat
// (odds text files, races newest first); Ⅲ shows the real-time results window.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Settings.h"
#include "intake/JvLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::string_view kRealtimeText1 = "VKQP2RIALTIME.Text1";
inline constexpr std::string_view kRealtimeOddsDataSpec = "0B30";
// Races requested per Ⅱ (the last records of the race file) and reads per race.
inline constexpr int kRealtimeOddsRaces = 97;
inline constexpr int kRealtimeOddsReads = 6;

struct RealtimeOddsResult {
    int races = 0;    // races requested
    int records = 0;  // records appended to the four files
    bool completed = false;
    // Why Ⅱ was abandoned (a file that could not be emptied, read or written).
    std::string failure;
};

// Ⅱ: OddsSourceFlag = 1, the start text and one pass of the event pump, the four files
// emptied, then per race from the last record back (at most 97, never before record 1): init,
// real-time open with the race's RaceId, up to 6 reads (a read of -1 ends the race), close.
// The end text "速報オッズ取得完了" follows only when every step succeeded; the first file
// failure abandons Ⅱ with a message.
RealtimeOddsResult RealtimeOddsDownload(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings);

// Ⅲ: the start text and one pass of the event pump, OddsSourceFlag = 1, `showResults` (shows
// the real-time results window; its load work has run when it returns), the end text.
void ShowRealtimeResults(Host& host, const std::function<void()>& showResults);

}  // namespace gf
