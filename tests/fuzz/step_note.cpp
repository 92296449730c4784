// The road's state on any bytes: it names each step at most once as open, in road order, holds
// numbers for the store and what steps were made from, and written back it reads the same.
#include "common/StepNotes.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    using enum RoadStep;
    WriteSeed(dir, "one", FormatStepNote({{{Structure, ""}}, {}, {}}));
    // Fills all three members: every step open, two of them with a text, a store number, and
    // origins both plain and with the " fixed" ending.
    WriteSeed(dir, "all", FormatStepNote({{{Structure, ""}, {Scratch, ""}, {DayBeforeFix, "x"}, {Calculation, ""},
                                           {Prediction, "RACE/1.dat: No space left on device"}, {OddsSet, ""}},
                                          "12", {{Structure, "12"}, {DayBeforeFix, "11"}, {Calculation, "12 fixed"}}}));
    WriteSeed(dir, "old-note", "calculation\r\nsomething else\r\nstructure");
    // Each line breaks a different rule where it can: a store that is no number, " fixed" on a
    // step other than Calculation, an empty origin, and a store of 19 digits, one over the limit.
    WriteSeed(dir, "bad-records", "store x\nstructure from 3 fixed\ncalculation from \nprediction from 2\nstore 1234567890123456789\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    const StepNote note = ParseStepNote(bytes);
    // Looks for a neighbouring pair that does not strictly rise, so one search rules out both a
    // repeated step and a wrong order.
    GF_FUZZ_CHECK(std::adjacent_find(note.open.begin(), note.open.end(),
                                     [](const auto& a, const auto& b) { return a.step >= b.step; }) == note.open.end(),
                  std::string(bytes));
    // Eighteen digits at most always fit a signed 64-bit integer.
    const auto number = [](std::string_view n) {
        return !n.empty() && n.size() <= 18 && n.find_first_not_of("0123456789") == std::string_view::npos;
    };
    GF_FUZZ_CHECK(note.store.empty() || number(note.store), std::string(bytes));
    // Cutting six characters removes " fixed", so "12 fixed" is tested as "12", and " fixed" alone
    // fails as an empty number.
    for (const auto& [step, from] : note.from)
        GF_FUZZ_CHECK(number(from) || (step == RoadStep::Calculation && from.ends_with(" fixed") &&
                                        number(std::string_view(from).substr(0, from.size() - 6))),
                      std::string(bytes));
    // The parsed note is compared, not the bytes, since damaged input need not be written back as
    // it came.
    GF_FUZZ_CHECK(ParseStepNote(FormatStepNote(note)) == note, std::string(bytes));
    GF_FUZZ_CHECK(note.open.empty() == CutOffStepsMessage(note).empty(), std::string(bytes));
    return 0;
}
