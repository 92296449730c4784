#pragma once
// Actual speeds of a run (closing, pace, whole race) from its times, and the predicted speeds:
// the weights of the run's 30 categories added up in single precision.
#include "expanded/FactorTable.h"
#include "expanded/ItemForms.h"  // SpeedText, PredictedSpeedText, SampleCountText, SpeedTextValue

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace gf {

// The time fields of a run, as they stand in its record.
struct RunTimes {
    std::string_view Last3FTime;  // 3: tenths of a second ("345" = 34.5 s); 3 blanks: none
    std::string_view RunTime;     // 4: minutes, then seconds in tenths ("1345" = 1:34.5)
    std::string_view Distance;    // 4: metres
    std::string_view TrackCode;   // 2
};

// A speed text and whether its rule met an input it could not convert (a time or distance
// that is not a number, a pace time of 0); the text is then the speed's default.
struct SpeedOutcome {
    std::string text;
    bool failed = false;
};

// Closing speed (last 600 m on the flat, last 200 m over jumps). Seven blanks when there is no
// closing time (no failure) or it is not a number (failed); "0000000" for t = 0 or a track
// outside both bands.
SpeedOutcome ComputeActualClosingSpeedOutcome(const RunTimes& run);
// Pace speed (the race without its closing section). Seven blanks when there is no closing time
// (no failure), or failed: a field is not a number or the pace time is 0. "0000000" for a
// closing time of 0 or a track outside both bands.
SpeedOutcome ComputeActualPaceSpeedOutcome(const RunTimes& run);
// Whole-race speed on every track. "0000000" when there is no time, it is 0 or it comes out 0
// (no failure), or failed: a field is not a number.
SpeedOutcome ComputeActualOverallSpeedOutcome(const RunTimes& run);

// The texts alone.
std::string ComputeActualClosingSpeed(const RunTimes& run);
std::string ComputeActualPaceSpeed(const RunTimes& run);
std::string ComputeActualOverallSpeed(const RunTimes& run);
// The time fields of an expanded run record (views into it).
RunTimes RunTimesOf(std::string_view record);

// The three actual speed texts of a run: closing, pace, whole race.
struct ActualSpeeds {
    std::array<std::string, 3> texts;
    // A time or distance that is not a number, or a pace time of 0: the closing and pace texts
    // are then seven blanks and the whole-race text "0000000". A missing closing time (blanks)
    // or a race time of 0 is no failure.
    std::array<bool, 3> failed{};
};
ActualSpeeds ComputeActualSpeeds(std::string_view record);

// What PredictSpeeds reads of a record.
struct PredictionInput {
    // CategoryIndexes[1..30] as they stand ("12  "); [0] unused. A text that is not a whole
    // number, or is outside 0..CategoryCount[k], counts as 0.
    std::array<std::string_view, FactorItemCount + 1> CategoryIndexes{};
    // SpeedTexts[0..2]: the actual closing, pace and whole-race texts.
    std::array<std::string_view, 3> ActualSpeedTexts{};
};

// What PredictSpeeds writes into a record.
struct PredictionResult {
    // Only entries 1..30, 32..61 and 63..105 are results; 0, 31, 62 and 106..112 are not written.
    std::array<float, 113> ModelValues{};
    std::array<std::string, 3> PredictedSpeedTexts;  // SpeedTexts[3..5]
    std::array<std::string, 5> SampleCounts;         // SpeedTexts[6..10]: items 6, 18, 19, 20, 21
};

// True for the ModelValues entries that PredictSpeeds writes.
constexpr bool IsPredictedModelValue(int j) { return j >= 1 && j <= 105 && j != 31 && j != 62; }

// The model. First fills in item 1 of `work` (entry 0 and every category without runs take
// the weights of category 1), then adds the 30 weights into the three sums: item 1 always,
// the others only where |w| <= 20, each weight separately; every weight is kept in ModelValues.
// A sum too large for its text throws std::overflow_error (from PredictedSpeedText).
PredictionResult PredictSpeeds(FactorTable& work, const PredictionInput& input);
// The same on an expanded run record: reads its CategoryIndexes and SpeedTexts[0..2], writes
// SpeedTexts[3..10] and the ModelValues entries above; every other byte is kept.
void PredictSpeeds(FactorTable& work, std::string& record);
// The same with the category indexes as the numbers its CategoryIndexes texts hold (the index
// pass's own, not read back from the texts).
void PredictSpeeds(FactorTable& work, std::string& record, const CategoryIndexArray& indexes);

}  // namespace gf
