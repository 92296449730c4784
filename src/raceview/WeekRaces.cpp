/*
 * Keeps the week's race records in memory between clicks and the race key list file in step with
 * them. Refresh compares file stamps, calls Read when they differ, and then compares the key list
 * on disk with the one Read built. The lookups answer from what the last Read stored, so Refresh
 * has to come first.
 */
#include "raceview/WeekRaces.h"

#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"

#include <exception>

namespace gf {

void WeekRaces::Read(const AppFolder& folder) {
    const std::filesystem::path path = folder / kRaceDetails.name;
    // The stamp before the bytes: a change while they are read shows at the next look.
    stamp_ = SettledFileStamp(path);
    const RecordFileImage records(path, kRaceDetails.recordLength);
    unread_ = records.ReadFailure();
    races_.clear();
    races_.reserve(records.Count());
    cardStageCount_ = 0;
    keyList_.clear();
    const RecordLayout& layout = RaceDetailRecordLayout();
    for (std::size_t n = 1; n <= records.Count(); ++n) {
        const std::string_view record = records.View(n);
        // Each record is kept whatever its category; the test below limits just the card-stage
        // count and the key list.
        races_.push_back({RaceKeyText(record), static_cast<std::int32_t>(Val(layout.Get(record, "RegisteredCount")))});
        if (layout.Get(record, "DataCategory") != "2") continue;
        ++cardStageCount_;
        keyList_ += ItemLine().Text(races_.back().key).Line();
    }
}

// A race with several records gives one count for each, and an unknown key gives an empty vector.
std::vector<std::int32_t> WeekRaces::RegisteredCounts(std::string_view key) const {
    std::vector<std::int32_t> counts;
    for (const RaceEntry& race : races_)
        if (race.key == key) counts.push_back(race.registered);
    return counts;
}

void WeekRaces::Refresh(const AppFolder& folder, ProblemReport& problems) {
    readLastTime_ = !stamp_ || stamp_ != SettledFileStamp(folder / kRaceDetails.name);
    if (readLastTime_) Read(folder);
    // Records that could not be read give no list to write.
    if (!unread_.empty()) {
        // The failure text stays until the next Read, so it is reported again at each call while
        // the stamp is unchanged.
        problems.Add(unread_);
        return;
    }
    const std::filesystem::path keyListPath = folder / kRaceKeyList.name;
    // The key list is read even when the records were not, since its file can change or vanish
    // independently of them.
    const auto written = ReadFileBytes(keyListPath);
    if (written.Unreadable()) {
        problems.Add(written.Error().Message());
        return;
    }
    if (written == keyList_) return;
    try {
        WriteFileBytes(keyListPath, keyList_);
    } catch (const std::exception& e) {
        problems.Add(e.what());
    }
}

}  // namespace gf
