#pragma once
// The real-time race data (0B12) of a synthetic week, as JV-Link delivers it on race day.
//
// Feed layout (read by the file-backed JV-Link stand-in), per meeting day with any news:
//   0B12/<date>1.txt   withdrawals and cancellations: an SE "9" per scratched runner, and for a
//                      cancelled race its RA "9" followed by an SE "9" per runner
//   0B12/<date>2.txt   results phase only: RA "7", SE "7" per runner and HR of every race of
//                      the day that was run (a cancelled race has none)
//
// Scratched runners: in the results phase those of the week (a runner withdrawn before the
// start); in the card phase, where nothing has run yet, the last runner of the first race of the
// last meeting day. The cancelled race: the last named race (delivered as entries "1" before its
// card "2") of the last meeting day, or the day's last race when it has no named race. By
// default only the card phase cancels a race: in the results phase the week's stored feed
// already holds the race's results.
#include "synthweek/Feed.h"
#include "synthweek/Week.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace gf::synth {

struct RealtimeOptions {
    // Deliver a cancelled race; nullopt = in the card phase only.
    std::optional<bool> cancel;
    // Deliver scratched runners.
    bool scratch = true;
};

// The race the real-time data cancels when it cancels one (nullptr for a week without races).
const Race* CancelledRace(const Week& week);

// The real-time files of the week, in path order.
std::vector<FeedFile> MakeRealtimeFeed(const Week& week, const RealtimeOptions& options = {});

// An install step: the real-time files under <dir>/JVFEED.
void WriteRealtimeFeed(const Week& week, const std::filesystem::path& dir);

}  // namespace gf::synth
