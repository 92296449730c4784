#include "raceview/WeekRaces.h"

#include "common/ItemText.h"
#include "common/StoreFiles.h"

#include <exception>

namespace gf {

void WeekRaces::Read(const AppFolder& folder) {
    const std::filesystem::path path = folder / kRaceDetails.name;
    // The stamp before the bytes: a change while they are read shows at the next look.
    stamp_ = SettledFileStamp(path);
    records_.Load(path);
    cardStageCount_ = 0;
    keyList_.clear();
    for (std::size_t n = 1; n <= records_.Count(); ++n) {
        const std::string_view record = records_.View(n);
        if (RaceDetailRecordLayout().Get(record, "DataCategory") != "2") continue;
        ++cardStageCount_;
        keyList_ += ItemLine().Text(RaceKeyText(record)).Line();
    }
}

void WeekRaces::Refresh(const AppFolder& folder, ProblemReport& problems) {
    readLastTime_ = !stamp_ || stamp_ != SettledFileStamp(folder / kRaceDetails.name);
    if (readLastTime_) Read(folder);
    const std::filesystem::path keyListPath = folder / kRaceKeyList.name;
    if (ReadFileBytes(keyListPath) == keyList_) return;
    try {
        WriteFileBytes(keyListPath, keyList_);
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
}

}  // namespace gf
