// Scratch processing over a structured week whose race file (its meeting dates), NEWd files
// and horse list are damaged, with damaged real-time race data in the stand-in's feed. Whatever they hold, when the procedure completes: a changed NEWd record is a "9"
// version, the NEW files are the NEWd records without categories "1" and "9", each listed horse's
// run file holds its runs of the new horse-run file placed one by one, other run files stay,
// no temporary file is left and nothing is written beside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "common/StoreFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "intake/ScratchProcessing.h"

namespace {

namespace fs = std::filesystem;
using gf::fuzz::Files;

bool IsRead(const std::string& path) {
    return path == gf::kRaceDetails.name || path == gf::kRaceDetailsAll.name || path == gf::kHorseRunsAll.name ||
           path == gf::kHorseList.name || path.starts_with(std::string(gf::kHorseRunFolder) + "/") ||
           path.starts_with("JVFEED/0B12/");
}

// The files damaged: the store's files and the feed (the run files are only replaced).
bool IsDamaged(const std::string& path) { return !path.starts_with(std::string(gf::kHorseRunFolder) + "/"); }

const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = gf::fuzz::TargetFilesOf(gf::fuzz::Road::Structured, IsRead, IsDamaged);
    return files;
}

std::string Without1And9(const std::vector<std::string>& records) {
    std::string kept;
    for (const std::string& r : records) {
        const std::string_view category = gf::RaceDetailRecordLayout().Get(r, "DataCategory");
        if (category != "1" && category != "9") kept += r;
    }
    return kept;
}

// A NEWd file's records after the procedure: each as it was, or a "9" version.
std::vector<std::string> CheckMarked(const Files& before, const Files& after, const gf::StoreFile& file) {
    const std::string name(file.name);
    const auto was = gf::fuzz::RecordsIn(before.count(name) ? before.at(name) : "", file.recordLength);
    const auto now = gf::fuzz::RecordsIn(after.count(name) ? after.at(name) : "", file.recordLength);
    GF_FUZZ_CHECK(was.size() == now.size(), name + " keeps its records");
    for (std::size_t i = 0; i < now.size(); ++i)
        GF_FUZZ_CHECK(now[i] == was[i] || gf::RaceDetailRecordLayout().Get(now[i], "DataCategory") == "9",
                      name + " record " + std::to_string(i + 1));
    return now;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) { WriteDamageSeeds(dir, Target()); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();

    QuietHost host;
    FileJvLink jv(folder.Feed());
    const ScratchResult result = ApplyCancellationsAndScratches(jv, host, AppFolder(folder.App().string()), fuzz::RoadSettings());

    folder.CheckNothingOutside();
    if (!result.completed) return 0;
    const Files after = folder.Now();
    for (const auto& [path, bytes] : after) GF_FUZZ_CHECK(!path.ends_with(".part"), "a temporary file left: " + path);
    const std::string races = Without1And9(CheckMarked(before, after, kRaceDetailsAll));
    GF_FUZZ_CHECK(after.at(std::string(kRaceDetails.name)) == races, "RATHISWEEKNNEW.dat");
    const std::string runs = Without1And9(CheckMarked(before, after, kHorseRunsAll));
    GF_FUZZ_CHECK(after.at(std::string(kHorseRuns.name)) == runs, "SETHISWEEKNNEW.dat");
    std::size_t skipped = 0;
    const auto list = before.find(std::string(kHorseList.name));
    const fuzz::RunFiles files =
        fuzz::ExpectedRunFiles(list == before.end() ? "" : list->second, fuzz::RecordsIn(runs, kHorseRuns.recordLength), skipped);
    GF_FUZZ_CHECK(result.skippedHorses.count == skipped && result.horseRunFiles == files.size(), "run files made");
    fuzz::CheckRunFiles(folder.App(), files, before);
    return 0;
}
