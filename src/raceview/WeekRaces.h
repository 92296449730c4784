#pragma once
// The week's race-detail records as the race view holds them between clicks, and the race key
// list it writes from them.
#include "common/AppFolder.h"
#include "common/FileStamp.h"
#include "common/Problems.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// RATHISWEEKNNEW.dat as last read, read again only when the file has changed since (a later ①
// or ② rewrote it), and RACETHISWEEKN.dat written only when its bytes are not the list of the
// records' card-stage races (so also when it is missing or another job wrote it).
class WeekRaces {
public:
    // Brings the records and the key list up to date with the files in `folder`; a key list that
    // cannot be written is added to `problems` (and written again at the next call). Records, or
    // a key list, there that cannot be read are added to `problems`, and the key list is left as
    // it is.
    void Refresh(const AppFolder& folder, ProblemReport& problems);

    // The registered runner count of each race-detail record of race `key`, in file order (a
    // missing file has no records).
    std::vector<std::int32_t> RegisteredCounts(std::string_view key) const;
    // Records of data category "2": races still at the card stage.
    std::int32_t CardStageCount() const { return cardStageCount_; }
    // Whether the last Refresh read the race-detail file (for tests).
    bool ReadLastTime() const { return readLastTime_; }

private:
    void Read(const AppFolder& folder);

    // Of each record only what a click uses: its race key and registered runner count.
    struct RaceEntry {
        std::string key;
        std::int32_t registered;
    };
    std::optional<FileStamp> stamp_;  // of the records held; none when they are to be read again
    std::vector<RaceEntry> races_;
    std::int32_t cardStageCount_ = 0;
    std::string keyList_;
    std::string unread_;  // why the records held could not be read ("" when they were)
    bool readLastTime_ = false;
};

}  // namespace gf
