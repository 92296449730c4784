// The real-time results passes over damaged real-time files (SERIALTIME.dat, O1RIALTIME.dat)
// and race files of a predicted week: no race file is created, removed, lengthened or cut,
// and in a runner record only slot 0's finishing order, times, win odds and popularity change.
#include "common/AppFolder.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "run/RaceRunnerFile.h"
#include "run/RealtimeResults.h"

#include <algorithm>


namespace {

using gf::fuzz::Files;

bool IsInput(const std::string& path) {
    return path.starts_with("RACE/") || path == "SERIALTIME.dat" || path == "O1RIALTIME.dat";
}

const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = gf::fuzz::TargetFilesOf(gf::fuzz::Road::Predicted, IsInput);
    return files;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteDamageSeeds(dir, Target());
    // A race file whose last runner record is cut short.
    const auto& names = Target().damaged;
    const auto race = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("RACE/"); });
    const std::string& bytes = Target().inputs.at(*race);
    WriteSeed(dir, "short-last",
              std::string(1, static_cast<char>(race - names.begin())) + bytes.substr(0, bytes.size() - RaceRunnerRecordLength / 4));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();

    WriteRealtimeResultsIntoRaceFiles(AppFolder(folder.App().string()));

    folder.CheckNothingOutside();
    // Slot 0's fields of the passes; the real-time files are only read.
    static const std::vector<bool> slot0 = fuzz::FieldBytes(
        RaceRunnerRecordLayout(), {"ArrivalOrder", "WinPopularity", "WinOdds", "RunTime", "Last3FTime"});
    static const std::vector<bool> none(RaceRunnerRecordLength);
    const Files after = folder.Now();
    GF_FUZZ_CHECK(after.size() == before.size(), "no file created or removed");
    for (const auto& [path, bytes] : after) {
        const auto old = before.find(path);
        GF_FUZZ_CHECK(old != before.end(), "no file created: " + path);
        fuzz::CheckChangedOnlyIn(path, old->second, bytes, path.starts_with("RACE/") ? slot0 : none);
    }
    return 0;
}
