#pragma once
// Stored meeting days for the history benchmarks: each day's files under TEKICHU as the
// results window leaves them (hit summary, rate tables, results line-up file).
#include <filesystem>
#include <string>

namespace gfbench {

// The meeting id of stored day `d` (0, 1, ...): six venues on each of a run of dates from 2024 on,
// so 3,000 days stay inside the years the history windows search and the first n days of a
// larger set are the n days of a smaller one.
std::string StoredDayId(int d);

// Writes stored days `first` to `days` - 1 into <dir>/TEKICHU (made when missing), each of
// 12 races of 16 runners.
void WriteStoredDays(const std::filesystem::path& dir, int days, int first = 0);

}  // namespace gfbench
