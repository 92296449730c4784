#pragma once
// Real-time results into the race files: the load work of the real-time results window. After
// the two real-time downloads, slot 0 of the runners in RACE/<RaceKey>.dat takes the finishing
// order, run time, last-3F time, win odds and win popularity of SERIALTIME.dat (pass 1), then
// the win odds and popularity of O1RIALTIME.dat (pass 2), so the odds lines win. Every other
// byte of a runner record is written back as it was read.
//
// A record names its race by the RaceKey of its own fields and its runner by HorseNumber. A race
// without a race file, or a horse number outside 1..the runners of the file, is skipped: the
// passes never create or extend a race file.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Problems.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/RealtimeResultsDownload.h"

#include <cstddef>
#include <string>

namespace gf {

struct RealtimeResultsReport {
    std::size_t runsApplied = 0;      // pass 1: SERIALTIME.dat records written into a runner
    std::size_t oddsApplied = 0;      // pass 2: win-odds entries written into a runner
    std::size_t withoutRaceFile = 0;  // records (or odds lines) of races without a race file
    std::size_t outsideRace = 0;      // horse numbers beyond the runners of their race file
    // Records whose race key is not 12 digits or whose horse number is not a whole number.
    ProblemReport badRecords;
    // Real-time files that could not be read, race files that could not be read or written.
    ProblemReport failures;
};

// Passes 1 and 2 over the real-time files in the folder.
RealtimeResultsReport WriteRealtimeResultsIntoRaceFiles(const AppFolder& app);

struct RealtimeResultsLoad {
    RealtimeDownloadResult winOdds;
    RealtimeDownloadResult raceResults;
    RealtimeResultsReport files;
};

// The window's load work: DownloadRealtimeWinOdds, DownloadRealtimeRaceResults, then both passes.
// A download that fails ends itself only; the work goes on. Failures (an abandoned download, race
// files that could not be written, records with a bad key or number) are reported in one message
// with their count and the first case.
RealtimeResultsLoad RunRealtimeResultsLoad(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings);

}  // namespace gf
