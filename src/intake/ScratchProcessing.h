#pragma once
// Scratch processing (② with the scratch option, after structure processing): the real-time
// race data of the last meeting dates is fetched, every cancelled race (RA "9") and scratched
// runner (SE "9") is written over its records in RATHISWEEKNNEWd.dat and SETHISWEEKNNEWd.dat,
// RATHISWEEKNNEW.dat and SETHISWEEKNNEW.dat are rebuilt from those without the records of data
// category "1" and "9", and the per-horse run files are rebuilt from the new horse-run file.
//
// A "9" version goes over every record with the same match key, so a race delivered as entry
// list "1", card "2" and result "7" loses all three. The NEW files and each run file are built
// under a temporary name and renamed into place when complete, so a failure leaves the previous
// file whole.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Problems.h"
#include "common/Settings.h"
#include "intake/JvLink.h"
#include "intake/RealtimeResultsDownload.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gf {

inline constexpr std::string_view kChusiText1 = "CHUSIRIALTIME.Text1";
inline constexpr std::string_view kScratchStartText = "中止処理中。。";
inline constexpr std::string_view kScratchEndText =
    "中止処理終了コマンドボタンはソフトを完全に終了する時まではクリックしないで下さい。";

// Match keys of a real-time record with a record of the NEWd files (the race date is in
// neither): VenueCode, RaceYear, MeetingNumber, DayNumber, RaceNumber of a race record (12
// bytes); the same of a horse-run record followed by its HorseNumber (14 bytes).
std::string RaceMatchKey(std::string_view raceDetailRecord);
std::string RunnerMatchKey(std::string_view horseRunRecord);

struct ScratchResult {
    RealtimeDownloadResult download;
    std::size_t cancellations = 0;     // RA "9" records of RARIALTIME.dat (repeats included)
    std::size_t cancelledRecords = 0;  // records of RATHISWEEKNNEWd.dat now in a "9" version
    std::size_t scratches = 0;         // SE "9" records of SERIALTIME.dat (repeats included)
    std::size_t scratchedRecords = 0;  // records of SETHISWEEKNNEWd.dat now in a "9" version
    std::size_t raceRecords = 0;       // RATHISWEEKNNEW.dat as rebuilt
    std::size_t runRecords = 0;        // SETHISWEEKNNEW.dat as rebuilt
    std::size_t horseRunFiles = 0;     // run files rebuilt
    // Horses of the list whose pedigree number is not 10 letters or digits: no run file.
    ProblemReport skippedHorses;
    bool completed = false;
    // The failure that ended the procedure (files finished before it stay as they are).
    std::string failure;
};

// The work procedure: download, cancellations, rebuilt race file, scratches, rebuilt horse-run
// file, rebuilt run files, in that order; it ends at its first failure. One pass of the event
// pump per run placed in the run files. A store left by a structure processing cut off, or of
// another week, is refused (StepRun); from the first change on the job is noted as under way
// until it completes, and a failure leaves the note naming it (StepNotes.h).
ScratchResult ApplyCancellationsAndScratches(JvLink& jvLink, Host& host, const AppFolder& app,
                                             const Settings& settings);

// The load work of the scratch window: the start text, the procedure, a message when it ended
// early or skipped horses, and the end hint.
ScratchResult RunScratchProcessing(JvLink& jvLink, Host& host, const AppFolder& app, const Settings& settings);

}  // namespace gf
