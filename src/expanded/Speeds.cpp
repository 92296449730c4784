/*
 * Turns a run's times into actual speeds in km/h and predicts the same three speeds from category
 * weights. The actual side slices the time fields from a record, computes each speed and pairs its
 * text with a failure flag. The prediction side reduces the category indexes to valid table
 * positions, fills gaps in item 1 of the shared FactorTable, sums the weights and derives
 * comparison values. The actual speed texts must already stand in the record when the record
 * overloads of PredictSpeeds run, because the comparisons read them from there.
 */
#include "expanded/Speeds.h"

#include "common/Numbers.h"
#include "common/TrackCodes.h"
#include "expanded/ExpandedRunRecord.h"

#include <cmath>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

namespace gf {

namespace {

const std::string kSevenBlanks(7, ' ');
const std::string kZeroSpeed = "0000000";


// Race time in tenths: the first character is minutes, the next three seconds in tenths.
std::optional<float> RunTimeTenths(std::string_view runTime) {
    // "1345" gives 1 * 600 + 345 = 945 tenths, or 94.5 seconds. The size test keeps substr(1, 3)
    // from throwing on an empty text, which then simply fails to convert.
    auto minutes = ToWhole(runTime.substr(0, 1));
    auto tenths = ToWhole(runTime.size() > 1 ? runTime.substr(1, 3) : std::string_view());
    if (!minutes || !tenths) return std::nullopt;
    return static_cast<float>(*minutes) * 600.0f + static_cast<float>(*tenths);
}

SpeedOutcome Failed(std::string text) { return {std::move(text), true}; }

// The speed text of v; `fallback`, failed, when v is too large to be written.
SpeedOutcome Text(float v, const std::string& fallback) {
    // An overflow in formatting becomes a failed outcome here, so one extreme run does not stop
    // the caller with an exception.
    try {
        return {SpeedText(v)};
    } catch (const std::overflow_error&) {
        return Failed(fallback);
    }
}

}  // namespace

SpeedOutcome ComputeActualClosingSpeedOutcome(const RunTimes& run) {
    if (run.Last3FTime == "   ") return {kSevenBlanks};
    auto t = ToWhole(run.Last3FTime);
    if (!t) return Failed(kSevenBlanks);
    float speed = 0.0f;
    // The constants join distance and unit conversion: 600 m * 36 = 21600 and 200 m * 36 = 7200. A
    // closing time of 345 tenths on the flat gives 21600 / 345, about 62.6 km/h. With t = 0 or an
    // unlisted track the speed stays 0.
    if (*t != 0) {
        if (kTurfAndDirtCourses.HasText(run.TrackCode))
            speed = 21600.0f / static_cast<float>(*t);
        else if (kJumpsCourses.HasText(run.TrackCode))
            speed = 7200.0f / static_cast<float>(*t);
    }
    return Text(speed, kSevenBlanks);
}

SpeedOutcome ComputeActualPaceSpeedOutcome(const RunTimes& run) {
    if (run.Last3FTime == "   ") return {kSevenBlanks};
    auto t = ToWhole(run.Last3FTime);
    if (!t) return Failed(kSevenBlanks);
    if (*t == 0) return {kZeroSpeed};
    const bool flat = kTurfAndDirtCourses.HasText(run.TrackCode);
    if (!flat && !kJumpsCourses.HasText(run.TrackCode)) return {kZeroSpeed};

    // The race time and distance are read only after the zero cases have returned, so a malformed
    // one is no failure when the closing time is 0 or the track is unlisted.
    auto whole = RunTimeTenths(run.RunTime);
    auto distance = ToWhole(run.Distance);
    if (!whole || !distance) return Failed(kSevenBlanks);
    const float paceTime = *whole - static_cast<float>(*t);
    if (paceTime == 0.0f) return Failed(kSevenBlanks);  // closing time equal to the whole time
    // Takes the closing section off the distance as it was taken off the time. For 1600 m on the
    // flat with times "1345" and "345", 1000 m in 945 - 345 = 600 tenths gives 60 km/h.
    const float paceDistance = static_cast<float>(*distance) - (flat ? 600.0f : 200.0f);
    const float perTenth = paceDistance / paceTime;
    // One metre per tenth of a second is 10 m/s, hence the factor 36 to km/h.
    return Text(perTenth * 36.0f, kSevenBlanks);
}

// Differs from the other two speeds in its default: missing and unreadable times both give zeros,
// never blanks, and only the flag tells them apart. No track test is made.
SpeedOutcome ComputeActualOverallSpeedOutcome(const RunTimes& run) {
    if (run.RunTime == "    ") return {kZeroSpeed};
    auto value = ToWhole(run.RunTime);
    if (!value) return Failed(kZeroSpeed);
    if (*value == 0) return {kZeroSpeed};
    auto whole = RunTimeTenths(run.RunTime);
    auto distance = ToWhole(run.Distance);
    if (!whole || !distance) return Failed(kZeroSpeed);
    if (*whole == 0.0f) return {kZeroSpeed};
    const float perTenth = static_cast<float>(*distance) / *whole;
    return Text(perTenth * 36.0f, kZeroSpeed);
}

// These wrappers drop the failure flag, so a caller that must tell bad input from an ordinary
// default needs the Outcome versions.
std::string ComputeActualClosingSpeed(const RunTimes& run) { return ComputeActualClosingSpeedOutcome(run).text; }
std::string ComputeActualPaceSpeed(const RunTimes& run) { return ComputeActualPaceSpeedOutcome(run).text; }
std::string ComputeActualOverallSpeed(const RunTimes& run) { return ComputeActualOverallSpeedOutcome(run).text; }

namespace {

PredictionResult PredictAt(FactorTable& work, const std::array<int, FactorItemCount + 1>& index,
                           const std::array<std::string_view, 3>& actualSpeedTexts);

}  // namespace

PredictionResult PredictSpeeds(FactorTable& work, const PredictionInput& input) {
    std::array<int, FactorItemCount + 1> index{};
    for (int k = 1; k <= FactorItemCount; ++k) {
        auto i = ToWhole(input.CategoryIndexes[k]);
        // The index goes straight into the table's arrays, so it is bounded by the item's own
        // category count. Everything unusable goes to entry 0.
        index[k] = (i && *i >= 0 && *i <= work.CategoryCount[k]) ? static_cast<int>(*i) : 0;
    }
    return PredictAt(work, index, input.ActualSpeedTexts);
}

namespace {

// The model on category indexes already read (each 0..CategoryCount[k]).
PredictionResult PredictAt(FactorTable& work, const std::array<int, FactorItemCount + 1>& index,
                           const std::array<std::string_view, 3>& actualSpeedTexts) {
    // Item 1 is the level: a year not in the list, or one without runs, weighs like category 1.
    if (work.CategoryCount[1] >= 1) {
        // Copies of category 1's weights fill the gaps. Category 1 itself never changes value, so
        // running this again on the same table gives the same weights. The change stays in the
        // caller's table after the call.
        const float c = work.CategoryClosingWeight[1][1];
        const float p = work.CategoryPaceWeight[1][1];
        const float o = work.CategoryOverallWeight[1][1];
        for (int j = 0; j <= work.CategoryCount[1]; ++j) {
            if (j == 0 || work.CategorySampleCount[1][j] == 0) {
                work.CategoryClosingWeight[1][j] = c;
                work.CategoryPaceWeight[1][j] = p;
                work.CategoryOverallWeight[1][j] = o;
            }
        }
    }

    PredictionResult r;
    const int sampleItems[5] = {6, 18, 19, 20, 21};
    for (int n = 0; n < 5; ++n) {
        const int k = sampleItems[n];
        // Entry 0 is read like the others when the category was not usable.
        r.SampleCounts[n] = SampleCountText(work.CategorySampleCount[k][index[k]]);
    }

    // The weights are added in item order in single precision; another order or a wider type could
    // round to different texts.
    float closing = 0.0f, pace = 0.0f, overall = 0.0f;
    for (int k = 1; k <= FactorItemCount; ++k) {
        const int i = index[k];
        const float wc = work.CategoryClosingWeight[k][i];
        const float wp = work.CategoryPaceWeight[k][i];
        const float wo = work.CategoryOverallWeight[k][i];
        // A weight above 20 in size is taken as an outlier and left out of its own sum.
        if (k == 1 || std::fabs(wc) <= 20.0f) closing = closing + wc;
        if (k == 1 || std::fabs(wp) <= 20.0f) pace = pace + wp;
        if (k == 1 || std::fabs(wo) <= 20.0f) overall = overall + wo;
        // Three blocks of 31 slots hold the weights, so item 6 goes to 6, 37 and 68. Weights left
        // out of a sum are still stored here.
        r.ModelValues[k] = wc;
        r.ModelValues[31 + k] = wp;
        r.ModelValues[62 + k] = wo;
    }

    r.PredictedSpeedTexts = {PredictedSpeedText(closing), PredictedSpeedText(pace), PredictedSpeedText(overall)};

    auto& m = r.ModelValues;
    for (int n = 0; n < 3; ++n) m[93 + n] = SpeedTextValue(actualSpeedTexts[n]);
    m[96] = closing;
    m[97] = pace;
    m[98] = overall;
    // Slots 98 and 99 both hold the whole-race sum, so slot 100 repeats slot 104.
    m[99] = overall;
    m[100] = m[95] - m[99];
    m[101] = m[98] - m[99];
    m[102] = m[93] - m[96];
    m[103] = m[94] - m[97];
    m[104] = m[95] - m[98];
    // Places the actual whole-race speed on the span from predicted closing to predicted pace, in
    // percent. With closing 60, pace 64 and an actual speed of 61 the result is 1 * 100 / 4 = 25.
    // Equal predictions leave no span to divide by and give 0.
    if (m[97] == m[96]) {
        m[105] = 0.0f;
    } else {
        const float above = m[95] - m[96];
        const float scaled = above * 100.0f;
        const float range = m[97] - m[96];
        m[105] = scaled / range;
    }
    return r;
}

}  // namespace

// The field definitions are looked up once, on the first call. The returned views point into the
// record's characters, so they must not be used after it changes or goes away.
RunTimes RunTimesOf(std::string_view record) {
    static const FieldDef& last3F = ExpandedRunRecordLayout().Find("Last3FTime");
    static const FieldDef& runTime = ExpandedRunRecordLayout().Find("RunTime");
    static const FieldDef& distance = ExpandedRunRecordLayout().Find("Distance");
    static const FieldDef& track = ExpandedRunRecordLayout().Find("TrackCode");
    auto field = [record](const FieldDef& f) { return Slice(record, f.offset, f.width); };
    return {field(last3F), field(runTime), field(distance), field(track)};
}

ActualSpeeds ComputeActualSpeeds(std::string_view record) {
    const RunTimes run = RunTimesOf(record);
    // This order fixes the meaning of the slots in texts and failed: closing, pace, whole race.
    const SpeedOutcome outcomes[] = {ComputeActualClosingSpeedOutcome(run), ComputeActualPaceSpeedOutcome(run),
                                     ComputeActualOverallSpeedOutcome(run)};
    ActualSpeeds speeds;
    for (std::size_t n = 0; n < 3; ++n) {
        speeds.texts[n] = outcomes[n].text;
        speeds.failed[n] = outcomes[n].failed;
    }
    return speeds;
}

namespace {

void WritePrediction(const PredictionResult& r, std::string& record) {
    for (std::size_t n = 0; n < 3; ++n) SetSpeedText(record, PredictedClosingSpeedText + n, r.PredictedSpeedTexts[n]);
    for (std::size_t n = 0; n < 5; ++n) SetSpeedText(record, SampleCountsFirst + n, r.SampleCounts[n]);
    // The written entries in their three runs: 1..30, 32..61 and 63..105.
    static_assert(IsPredictedModelValue(1) && IsPredictedModelValue(30) && !IsPredictedModelValue(31) &&
                  IsPredictedModelValue(32) && IsPredictedModelValue(61) && !IsPredictedModelValue(62) &&
                  IsPredictedModelValue(63) && IsPredictedModelValue(105) && !IsPredictedModelValue(106));
    // Three separate writes step over slots 31 and 62, so the record's own values there survive.
    // The counts 30, 30 and 43 end the runs at 61 and 105 for the last two.
    const std::span<const float> m(r.ModelValues);
    SetModelValues(record, 1, m.subspan(1, 30));
    SetModelValues(record, 32, m.subspan(32, 30));
    SetModelValues(record, 63, m.subspan(63, 43));
}

std::array<std::string_view, 3> ActualSpeedTextsOf(std::string_view record) {
    return {GetSpeedText(record, 0), GetSpeedText(record, 1), GetSpeedText(record, 2)};
}

}  // namespace

void PredictSpeeds(FactorTable& work, std::string& record) {
    PredictionInput input;
    for (std::size_t k = 1; k <= FactorItemCount; ++k) input.CategoryIndexes[k] = GetCategoryIndexText(record, k);
    input.ActualSpeedTexts = ActualSpeedTextsOf(record);
    // The prediction is complete before the first write, so an overflow_error from it leaves the
    // record unchanged, though item 1 of the table may already be filled in.
    WritePrediction(PredictSpeeds(work, input), record);
}

void PredictSpeeds(FactorTable& work, std::string& record, const CategoryIndexArray& indexes) {
    std::array<int, FactorItemCount + 1> index{};
    for (int k = 1; k <= FactorItemCount; ++k) {
        const int i = indexes[static_cast<std::size_t>(k)];
        // Applies the same bounds as the text route, so both overloads choose the same table
        // entries for the same numbers.
        index[static_cast<std::size_t>(k)] = (i >= 0 && i <= work.CategoryCount[k]) ? i : 0;
    }
    WritePrediction(PredictAt(work, index, ActualSpeedTextsOf(record)), record);
}

}  // namespace gf
