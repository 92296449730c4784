/*
 * Holds the payout file as one string and indexes it by race key. The constructor first makes the
 * string a whole number of records, then maps each race to its highest record number; both lookups
 * cut their text out of that string.
 */
#include "run/PayoutIndex.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"

#include <stdexcept>
#include <utility>

namespace gf {

ReadResult<PayoutIndex> PayoutIndex::Load(const AppFolder& app) {
    auto bytes = ReadFileBytes(app / kWeekPayouts.name);
    if (bytes.Unreadable()) return bytes.Error();
    return PayoutIndex(std::move(bytes).OrEmptyWhenMissing());
}

PayoutIndex::PayoutIndex(std::string bytes) : bytes_(std::move(bytes)) {
    const std::size_t length = kWeekPayouts.recordLength;
    count_ = RecordFile::CountFor(bytes_.size(), length);
    // Cuts or pads the tail: 2.4 records become 2, and 2.6 become 3 with blanks filling the last.
    bytes_.resize(count_ * length, ' ');
    for (std::size_t n = 1; n <= count_; ++n)
        lastOfRace_[RaceKeyText(std::string_view(bytes_).substr((n - 1) * length, length))] = n;
}

std::string PayoutIndex::Record(std::size_t n) const {
    if (n == 0 || n > count_) throw std::out_of_range("payout record " + std::to_string(n));
    const std::size_t length = kWeekPayouts.recordLength;
    return bytes_.substr((n - 1) * length, length);
}

// The view points into bytes_, so it must not outlive the index.
std::string_view PayoutIndex::LastOfRace(std::string_view raceKey) const {
    const auto it = lastOfRace_.find(std::string(raceKey));
    if (it == lastOfRace_.end()) return {};
    const std::size_t length = kWeekPayouts.recordLength;
    return std::string_view(bytes_).substr((it->second - 1) * length, length);
}

}  // namespace gf
