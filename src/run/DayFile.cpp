#include "run/DayFile.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "run/RunState.h"

#include <stdexcept>
#include <system_error>

namespace gf {

void WriteDayFile(RunState& state, const std::filesystem::path& file, std::string_view header,
                  std::string_view rows) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string key = file.generic_string();
    if (state.keys.StartedDayFiles.contains(key)) {
        AppendFileBytes(file, rows);
        return;
    }
    std::string all(header);
    all += rows;
    WriteFileBytes(file, all);
    state.keys.StartedDayFiles.insert(key);
}

bool DayFileStarted(const RunState& state, const std::filesystem::path& file) {
    return state.keys.StartedDayFiles.contains(file.generic_string());
}

long long PredictedRankOf(const RunState& state, int h) {
    if (h < 1 || static_cast<std::size_t>(h) >= FixedHorseCount)
        throw std::out_of_range("horse number " + std::to_string(h) + " has no predicted rank");
    const std::string& text = state.fixed.PredictedRank[static_cast<std::size_t>(h)];
    const auto rank = ToWhole(text);
    if (!rank) throw std::invalid_argument("predicted rank \"" + text + "\" of horse " + std::to_string(h) +
                                           " is not a number");
    return *rank;
}

std::string TwoDigitNumber(long long n) {
    const std::string s = std::to_string(n + 100);
    return s.substr(s.size() - 2);
}

std::string VenueFileNamePart(const RunState& state, std::string_view venueCode) {
    const std::string name = state.LookUpCodeTable("2001", venueCode, 4).value_or("");
    std::string utf8;
    try {
        utf8 = Cp932ToUtf8(name);
    } catch (const ConversionError&) {
        return {};
    }
    return IsSafeFileNamePart(utf8) ? utf8 : std::string();
}

std::string RaceCsvName(const RunState& state, std::string_view k) {
    return std::string(k.substr(2, 6)) + VenueFileNamePart(state, k.substr(8, 2)) + std::string(k.substr(10, 2)) +
           "R.csv";
}

}  // namespace gf
