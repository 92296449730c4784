// The real-time win-odds and race-data downloads over damaged race files (RATHISWEEKN.dat
// names the races, RATHISWEEKNNEW.dat the meeting dates) and damaged real-time data in the
// stand-in's feed. Whatever they hold: O1RIALTIME.dat holds whole win-odds records as
// delivered, RARIALTIME.dat, SERIALTIME.dat and HRRIALTIME.dat whole records, as many as the
// download counts; no other file changes and nothing is written beside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "common/StoreFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "intake/RealtimeResultsDownload.h"

namespace {

using gf::fuzz::Files;

bool IsRead(const std::string& path) {
    return path == gf::kWeekRaceDetails.name || path == gf::kRaceDetails.name || path.starts_with("JVFEED/0B30/") ||
           path.starts_with("JVFEED/0B12/");
}

const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = gf::fuzz::TargetFilesOf(gf::fuzz::Road::Structured, IsRead);
    return files;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) { WriteDamageSeeds(dir, Target()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();

    QuietHost host;
    FileJvLink jv(folder.Feed());
    const AppFolder app(folder.App().string());
    const RealtimeDownloadResult odds = DownloadRealtimeWinOdds(jv, host, app, fuzz::RoadSettings());
    const RealtimeDownloadResult races = DownloadRealtimeRaceResults(jv, host, app, fuzz::RoadSettings());

    folder.CheckNothingOutside();
    Files after = folder.Now();
    const std::string o1 = after[std::string(kRealtimeWinOdds.name)];
    const std::size_t length = OddsO1Layout().Length();
    GF_FUZZ_CHECK(o1.size() == static_cast<std::size_t>(odds.winOdds) * length, "O1RIALTIME.dat: a record per count");
    for (std::size_t at = 0; at < o1.size(); at += length)
        GF_FUZZ_CHECK(o1.compare(at, 2, "O1") == 0 && o1.compare(at + length - 2, 2, "\r\n") == 0, "O1 records");
    const std::pair<const StoreFile*, int> appended[] = {
        {&kRealtimeRaceDetails, races.raceDetails}, {&kRealtimeHorseRuns, races.horseRuns}, {&kRealtimePayouts, races.payouts}};
    for (const auto& [file, count] : appended)
        GF_FUZZ_CHECK(after[std::string(file->name)].size() == static_cast<std::size_t>(count) * file->recordLength,
                      std::string(file->name) + ": a record per count");
    for (std::string_view made : {kRealtimeWinOdds.name, kRealtimeRaceDetails.name, kRealtimeHorseRuns.name, kRealtimePayouts.name})
        after.erase(std::string(made));
    GF_FUZZ_CHECK(after == before, "no other file changes");
    return 0;
}
