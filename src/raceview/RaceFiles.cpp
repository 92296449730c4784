/*
 * Splits the bytes of a per-race text file into items and picks them by position, so a missing or
 * short file just gives fewer results.
 */
#include "raceview/RaceFiles.h"

#include "common/ItemText.h"

#include <cmath>
#include <cstdlib>

namespace gf {

namespace {

// Item `index` (from 0) of every group of `size` items.
std::vector<std::string> ItemOfEachGroup(std::string_view content, std::size_t size, std::size_t index,
                                         std::size_t limit) {
    std::vector<std::string> items = ReadItems(content);
    std::vector<std::string> out;
    // With size 4 and index 2 this takes items 2, 6, 10 and so on. The bound tests the wanted
    // item, so a group cut off before it ends the loop.
    for (std::size_t g = 0; g + index < items.size() && out.size() < limit; g += size)
        out.push_back(std::move(items[g + index]));
    return out;
}

bool ParseDecimal(const std::string& text, float& value) {
    if (text.empty()) return false;
    // strtof alone would also accept leading blanks, "inf", "nan" and hexadecimal.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // Rejects leftovers as in "1-2" and overflow as in "1e99"; value is written only on success,
    // so a bad cell keeps its 0.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

std::vector<std::string> ReadSortedBetTickets(std::string_view content) {
    return ItemOfEachGroup(content, 4, 2, static_cast<std::size_t>(-1));
}

OddsMatrixCells ReadOddsMatrix(std::string_view content, std::size_t cellCount) {
    OddsMatrixCells out;
    out.cells.assign(cellCount, 0.0f);
    const std::vector<std::string> items = ReadItems(content);
    for (std::size_t i = 0; i < items.size() && i < cellCount; ++i)
        if (!ParseDecimal(items[i], out.cells[i])) ++out.badItems;
    return out;
}

std::vector<std::string> ReadPredictedRanks(std::string_view content) {
    return ItemOfEachGroup(content, 15, 3, 18);
}

}  // namespace gf
