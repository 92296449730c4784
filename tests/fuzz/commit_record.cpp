// The commit record of a cut-off switch on any bytes: a record read whole names only plain file
// names (never a path of its own) and is written back as the same bytes; one cut off or damaged
// is refused.
#include "common/StagedFiles.h"
#include "fuzz/support/FuzzSupport.h"

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    CommitRecord record;
    for (const char* name : {"RATHISWEEKN.dat", "SETHISWEEKN.dat", "UMTHISWEEKN.dat", "KSTHISWEEKN.dat", "HRTHISWEEKN.dat"})
        record.entries.push_back({name, true});
    const std::string whole = FormatCommitRecord(record);
    WriteSeed(dir, "whole", whole);
    WriteSeed(dir, "cut", whole.substr(0, whole.size() / 2));
    record.entries.push_back({"O6THISWEEKN.dat", false});
    WriteSeed(dir, "new-file", FormatCommitRecord(record));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const std::string_view bytes = gf::fuzz::Bytes(data, size);
    std::string problem;
    const auto record = ParseCommitRecord(bytes, problem);
    if (!record) return 0;
    GF_FUZZ_CHECK(problem.empty() && !record->entries.empty(), problem);
    for (const auto& e : record->entries) {
        GF_FUZZ_CHECK(!e.name.empty() && e.name != "." && e.name != "..", e.name);
        GF_FUZZ_CHECK(e.name.find_first_of(std::string("/\0", 2)) == std::string::npos, e.name);
    }
    GF_FUZZ_CHECK(FormatCommitRecord(*record) == bytes, std::string(bytes));
    return 0;
}
