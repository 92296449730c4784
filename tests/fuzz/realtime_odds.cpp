// The real-time odds download (Ⅱ) over a damaged race file and damaged real-time odds in the
// stand-in's feed. Whatever they hold: a race is requested for each of the last 97 race records,
// each of the four odds files holds whole records of its own kind as delivered, no other file
// changes and nothing is written beside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "intake/RealtimeOdds.h"

#include <algorithm>

namespace {

using gf::fuzz::Files;

bool IsRead(const std::string& path) { return path == gf::kRaceDetails.name || path.starts_with("JVFEED/0B30/"); }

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
    const RealtimeOddsResult result = RealtimeOddsDownload(jv, host, AppFolder(folder.App().string()), fuzz::RoadSettings());

    folder.CheckNothingOutside();
    const std::size_t races = RecordFile::CountFor(before.at(std::string(kRaceDetails.name)).size(), kRaceDetails.recordLength);
    GF_FUZZ_CHECK(result.races == static_cast<int>(std::min<std::size_t>(races, kRealtimeOddsRaces)), "races requested");
    const struct {
        std::string file, kind;
        std::size_t length;
    } kept[] = {{"O2RIALTIME.dat", "O2", OddsO2Layout().Length()}, {"O4RIALTIME.dat", "O4", OddsO4Layout().Length()},
                {"O5RIALTIME.dat", "O5", OddsO5Layout().Length()}, {"O6RIALTIME.dat", "O6", OddsO6Layout().Length()}};
    Files after = folder.Now();
    for (const auto& k : kept) {
        const std::string bytes = after[k.file];
        after.erase(k.file);
        GF_FUZZ_CHECK(bytes.size() % k.length == 0, k.file + " holds whole records");
        for (std::size_t at = 0; at < bytes.size(); at += k.length)
            GF_FUZZ_CHECK(bytes.compare(at, 2, k.kind) == 0 && bytes.compare(at + k.length - 2, 2, "\r\n") == 0,
                          k.file + " holds records of its kind");
    }
    GF_FUZZ_CHECK(after == before, "no other file changes");
    return 0;
}
