#pragma once
// Codes and actual speeds together with whether they failed. A mapper or speed that meets an
// input its rule cannot convert gives its default and goes on; the calculation counts such
// cases and reports them, so that nothing is shown as done when it failed.
#include "expanded/FactorItems.h"
#include "expanded/FactorItems21to30.h"

#include <array>
#include <string>
#include <string_view>

namespace gf {

// The code of item k (1..30) for the last record of `context.records`, and whether its mapper
// met an input it could not convert. Throws std::invalid_argument for another k or an empty
// record list.
ItemOutcome MapFactorItemOutcome(int k, const ItemContext& context);
// The same on inputs gathered once for all the items of a record (the record in hand may take
// each code as it comes: the inputs are views into the records).
ItemOutcome MapFactorItemOutcome(int k, const ItemInputs& inputs);

// The three actual speed texts of a run: closing, pace, whole race.
struct ActualSpeeds {
    std::array<std::string, 3> texts;
    // A time or distance that is not a number, or a pace time of 0: the closing and pace texts
    // are then seven blanks and the whole-race text "0000000". A missing closing time (blanks)
    // or a race time of 0 is no failure.
    std::array<bool, 3> failed{};
};
ActualSpeeds ComputeActualSpeeds(std::string_view record);

}  // namespace gf
