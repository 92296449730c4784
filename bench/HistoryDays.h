#pragma once
// Stored meeting days for the history benchmarks: each day's hit summary and results line-up
// file under TEKICHU, as the results window leaves them.
#include <filesystem>

namespace gfbench {

// Writes meeting days `first` to `days` - 1 of 12 races of 16 runners each into <dir>/TEKICHU
// (made when missing): six venues on each weekend date from 2024 on, so 3,000 days stay inside
// the years the history windows search.
void WriteStoredDays(const std::filesystem::path& dir, int days, int first = 0);

}  // namespace gfbench
