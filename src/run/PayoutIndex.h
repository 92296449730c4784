#pragma once
// This week's payout file HRTHISWEEKN.dat read once: its records as record reads give them and,
// for each race, the last record of that race (the one a scan of the file in order ends on).
#include "common/AppFolder.h"
#include "common/FileIo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gf {

class PayoutIndex {
public:
    PayoutIndex() = default;
    // Reads the file; a missing file has no records. The failure of a file there that cannot
    // be read.
    static ReadResult<PayoutIndex> Load(const AppFolder& app);
    // From the bytes of such a file.
    explicit PayoutIndex(std::string bytes);

    // Records 1..Count(): file length / record length, halves to even.
    std::size_t Count() const { return count_; }
    // Record n, a short last record padded with blanks. Throws std::out_of_range outside 1..Count().
    std::string Record(std::size_t n) const;
    // The last record whose RaceKey is `raceKey`; empty when the file has none.
    std::string_view LastOfRace(std::string_view raceKey) const;

private:
    std::string bytes_;  // padded to whole records
    std::size_t count_ = 0;
    std::unordered_map<std::string, std::size_t> lastOfRace_;  // RaceKey -> record number
};

}  // namespace gf
