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

const Files& Inputs() {
    static const Files files = gf::fuzz::FilesWhere(gf::fuzz::RoadFiles(gf::fuzz::Road::Predicted), IsRead);
    return files;
}

// The files damaged: the store's files, the code table, then the expanded and race files.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"RATHISWEEKNNEW.dat", "HRTHISWEEKN.dat", "SETHISWEEKNNEW.dat",
                                     "JRACODE/CodeTable.csv"};
        for (const auto& [path, bytes] : Inputs())
            if (path.starts_with("RACE/") || path.starts_with("UMAGOTOEXTHISWEEKN/")) out.push_back(path);
        return out;
    }();
    return names;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) { WriteDamageSeeds(dir, Inputs(), Names()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static const RaceWriterSet writers = AllRaceWriters();
    const fuzz::InputFolder folder(Inputs());
    for (const fuzz::Damage& d : fuzz::DamageOf(fuzz::Bytes(data, size), Names().size()))
        folder.Write(Names()[d.file], d.bytes);
    const Files before = folder.Now();
    const AppFolder app(folder.App().string());
    QuietHost host;
    {
        RunState state(app);
        ListRaces(state, false);
        RaceWritersReport written;
        RunRaceLoop(state, host, [&](RunState& s) { FinishRace(s, writers, written); });
    }
    {
        RunState state(app);
        RunPrediction(state, host, writers);
    }
    folder.CheckNothingOutside();
    const Files after = folder.Now();
    for (const std::string& name : Names())
        if (!name.starts_with("RACE/") && before.count(name))
            GF_FUZZ_CHECK(after.count(name) && after.at(name) == before.at(name), "a file read stays: " + name);
    return 0;
}
