// ⑥ over a predicted week whose store, code table, expanded and race files are damaged: first
// the race list and the race loop with every race writer over the race files as they lie (a day
// file appended race by race), then the whole prediction run, which builds the race files anew.
// Whatever the files hold, both end, leave the files they read as they were (but the race files
// the run builds) and write nothing outside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "run/PredictionRun.h"
#include "writers/RaceWriters.h"

namespace {

using gf::fuzz::Files;

bool IsRead(const std::string& path) {
    return path.find('/') == std::string::npos || path.starts_with("JRACODE/") || path.starts_with("UMAGOTOEXTHISWEEKN/") ||
           path.starts_with("RACE/");
}

bool IsDamaged(const std::string& path) {
    return path == "RATHISWEEKNNEW.dat" || path == "HRTHISWEEKN.dat" || path == "SETHISWEEKNNEW.dat" ||
           path.find('/') != std::string::npos;
}

// The files damaged: the store's race, payout and run files, the code table, the expanded and
// the race files.
const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = gf::fuzz::TargetFilesOf(gf::fuzz::Road::Predicted, IsRead, IsDamaged);
    return files;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) { WriteDamageSeeds(dir, Target()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static const RaceWriterSet writers = AllRaceWriters();
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();
    const AppFolder app(folder.App().string());
    QuietHost host;
    {
        RunState state(app);
        ListRaces(state, false);
        RaceWritersReport written;
        RunRaceLoop(state, host, [&](RunState& s, const RaceInHand& race) { FinishRace(s, race, writers, written); });
        state.DayFiles.Flush();
    }
    {
        RunState state(app);
        RunPrediction(state, host, writers);
    }
    folder.CheckNothingOutside();
    const Files after = folder.Now();
    for (const std::string& name : Target().damaged)
        if (!name.starts_with("RACE/") && before.count(name))
            GF_FUZZ_CHECK(after.count(name) && after.at(name) == before.at(name), "a file read stays: " + name);
    return 0;
}
