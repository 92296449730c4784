// ④ over a structured week whose horse list, run files, race file and payout file are damaged.
// Whatever they hold: no file is created but the race key list, none removed; a run file keeps
// its records and only its last one changes, in the fields taken back; the race file changes
// only in weather and going; nothing is written beside the installation folder.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "expanded/DayBeforeFix.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"

#include <algorithm>

namespace {

using gf::fuzz::Files;

bool IsRead(const std::string& path) {
    return path == gf::kHorseList.name || path == gf::kRaceDetails.name || path == gf::kWeekPayouts.name ||
           path.starts_with(std::string(gf::kHorseRunFolder) + "/");
}

const gf::fuzz::TargetFiles& Target() {
    static const gf::fuzz::TargetFiles files = gf::fuzz::TargetFilesOf(gf::fuzz::Road::Structured, IsRead);
    return files;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteDamageSeeds(dir, Target());
    // The horse list naming a horse twice, a horse without a run file and a path.
    const std::string name(kHorseList.name);
    const auto& names = Target().damaged;
    const auto list = std::find(names.begin(), names.end(), name) - names.begin();
    const std::string& bytes = Target().inputs.at(name);
    WriteSeed(dir, "list", std::string(1, static_cast<char>(list)) + bytes + "\"2019100001\"\r\n\"../../x\"\r\n" + bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fuzz::InputFolder folder(Target(), fuzz::Bytes(data, size));
    const Files before = folder.Now();

    QuietHost host;
    RunDayBeforeFix(host, AppFolder(folder.App().string()));

    folder.CheckNothingOutside();
    static const std::vector<bool> entry =
        fuzz::FieldBytes(HorseRunRecordLayout(), {"BodyWeight", "TimeDifference", "JockeyCode", "JockeyShortName", "WeightCarried"});
    static const std::vector<bool> weather =
        fuzz::FieldBytes(RaceDetailRecordLayout(), {"WeatherCode", "TurfGoingCode", "DirtGoingCode"});
    static const std::vector<bool> none(1);
    Files after = folder.Now();
    after.erase(std::string(kRaceKeyList.name));
    GF_FUZZ_CHECK(after.size() == before.size(), "no file created or removed");
    for (const auto& [path, bytes] : after) {
        const auto old = before.find(path);
        GF_FUZZ_CHECK(old != before.end(), "no file created: " + path);
        if (path.starts_with(std::string(kHorseRunFolder) + "/")) {
            // Only the last record: the records before it stay byte for byte.
            const std::size_t length = kHorseRunFileRecordLength;
            const std::size_t count = RecordFile::CountFor(old->second.size(), length);
            const std::size_t last = count == 0 ? 0 : (count - 1) * length;
            GF_FUZZ_CHECK(bytes.compare(0, last, old->second, 0, last) == 0, path + " keeps the records before its last");
            fuzz::CheckChangedOnlyIn(path, std::string_view(old->second).substr(std::min(last, old->second.size())),
                                     std::string_view(bytes).substr(std::min(last, bytes.size())), entry, true);
        } else {
            fuzz::CheckChangedOnlyIn(path, old->second, bytes, path == kRaceDetails.name ? weather : none, true);
        }
    }
    return 0;
}
