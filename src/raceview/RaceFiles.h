#pragma once
// The race view's readers of the run's and the odds set's per-race text files in KAIME. Each
// takes the file's bytes (a missing file reads as no bytes) and never fails.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// A sorted bet file: four items per ticket (race key, tag, combination, score), read across
// line ends; item 3 of every group, in file order. A last group that ends before its item 3
// gives no ticket.
std::vector<std::string> ReadSortedBetTickets(std::string_view content);

// An odds matrix file: one number per item, first index outermost. The first `cellCount`
// items fill the cells; cells without an item stay 0, and so does an item that is not a
// plain decimal number (counted in badItems).
struct OddsMatrixCells {
    std::vector<float> cells;
    std::size_t badItems = 0;
};
OddsMatrixCells ReadOddsMatrix(std::string_view content, std::size_t cellCount);
inline constexpr std::size_t kPairOddsCells = 19 * 19;
inline constexpr std::size_t kTrioOddsCells = 19 * 19 * 19;

// A runner prediction file: 15 items per horse, read across line ends; item 4 of group k is
// the predicted rank of horse k (as stored, " 1"). At most 18 ranks; a last group that ends
// before its item 4 gives none.
std::vector<std::string> ReadPredictedRanks(std::string_view content);

}  // namespace gf
