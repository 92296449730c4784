/*
 * Routes an item number to the mapper for its part of the range, and gathers a run's three actual
 * speeds with their failure flags.
 */
#include "expanded/ItemOutcomes.h"

#include "expanded/Speeds.h"

#include <cstddef>

namespace gf {

ItemOutcome MapFactorItemOutcome(int k, const ItemContext& context) { return MapFactorItemOutcome(k, ItemInputs(context)); }

ItemOutcome MapFactorItemOutcome(int k, const ItemInputs& inputs) {
    if (k > kMappedItemCount) return MapFactorItemOutcome21to30(k, inputs);
    return MapFactorItemOutcome1to20(k, inputs);
}

ActualSpeeds ComputeActualSpeeds(std::string_view record) {
    // The times are taken from the record once and serve all three speeds.
    const RunTimes run = RunTimesOf(record);
    // This order fixes the meaning of each index in texts and failed.
    const SpeedOutcome outcomes[] = {ComputeActualClosingSpeedOutcome(run), ComputeActualPaceSpeedOutcome(run),
                                     ComputeActualOverallSpeedOutcome(run)};
    ActualSpeeds speeds;
    for (std::size_t n = 0; n < 3; ++n) {
        speeds.texts[n] = outcomes[n].text;
        speeds.failed[n] = outcomes[n].failed;
    }
    return speeds;
}

}  // namespace gf
