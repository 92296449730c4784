// The note of the road's steps under way on any bytes: it names each step at most once, in road
// order, and written back it names the same steps.
#include "common/StepNotes.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>
#include <functional>

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    WriteSeed(dir, "one", FormatStepNote({RoadStep::Structure}));
    WriteSeed(dir, "all", FormatStepNote({RoadStep::Structure, RoadStep::Scratch, RoadStep::DayBeforeFix,
                                          RoadStep::Calculation, RoadStep::Prediction}));
    WriteSeed(dir, "crlf-and-unknown", "calculation\r\nsomething else\r\nstructure");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    const std::vector<RoadStep> steps = ParseStepNote(bytes);
    GF_FUZZ_CHECK(std::adjacent_find(steps.begin(), steps.end(), std::greater_equal<>()) == steps.end(),
                  std::string(bytes));
    GF_FUZZ_CHECK(ParseStepNote(FormatStepNote(steps)) == steps, std::string(bytes));
    if (!steps.empty()) GF_FUZZ_CHECK(!CutOffStepsMessage(steps).empty(), std::string(bytes));
    return 0;
}
