// The road's state on any bytes: it names each step at most once as open, in road order, holds
// weeks of 8-digit dates in order, and written back it reads the same.
#include "common/StepNotes.h"
#include "fuzz/support/FuzzSupport.h"

#include <algorithm>

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    using enum RoadStep;
    WriteSeed(dir, "one", FormatStepNote({{{Structure, ""}}, {}}));
    WriteSeed(dir, "all", FormatStepNote({{{Structure, ""}, {Scratch, ""}, {DayBeforeFix, "x"}, {Calculation, ""},
                                           {Prediction, "RACE/1.dat: No space left on device"}, {OddsSet, ""}},
                                          {{Structure, "20240601 20240602"}, {Calculation, ""}}}));
    WriteSeed(dir, "old-note", "calculation\r\nsomething else\r\nstructure");
    WriteSeed(dir, "bad-weeks", "structure week 20240602 20240601\ncalculation week 2024060\nprediction failed \n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    const StepNote note = ParseStepNote(bytes);
    GF_FUZZ_CHECK(std::adjacent_find(note.open.begin(), note.open.end(),
                                     [](const auto& a, const auto& b) { return a.step >= b.step; }) == note.open.end(),
                  std::string(bytes));
    for (const auto& [step, week] : note.weeks)
        for (std::size_t at = 0; at < week.size(); at += 9)
            GF_FUZZ_CHECK(week.size() - at >= 8 && (at == 0 || week.substr(at - 9, 8) < week.substr(at, 8)),
                          std::string(bytes));
    GF_FUZZ_CHECK(ParseStepNote(FormatStepNote(note)) == note, std::string(bytes));
    GF_FUZZ_CHECK(note.open.empty() == CutOffStepsMessage(note).empty(), std::string(bytes));
    return 0;
}
