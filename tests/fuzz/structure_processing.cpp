// Structure processing on any weekly race, run and master files: every file it writes is what
// the record reads of its inputs, the sort with its survivor of equal keys and the placing of
// runs one by one give, taken slowly here: the NEW and NEWd files, the weekly runs without the
// entry-list runs, the horse and dam lists, and one run file for each valid listed horse.
//
// The job runs twice: on the input, then over its own files with fewer weekly runs.
// The input is the three files one after the other, each ended by "@@@@" (a missing end ends
// the input's last file; a missing file is missing, and refused like one cut inside a record).
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/Installation.h"
#include "intake/StructureProcessing.h"

#include <map>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEnd = "@@@@";

// The installation folder of the job, removed at the end.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("gf-fuzz-structure-" + std::to_string(::getpid()));
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The records of one key each: the sort's survivors, in key order.
std::vector<std::string> Kept(const std::vector<std::string>& records, const gf::RecordLayout& layout,
                              std::initializer_list<std::pair<std::string_view, std::size_t>> fields) {
    std::vector<std::string> keys{""};
    for (const std::string& r : records) {
        std::string key;
        for (auto [name, index] : fields) key += layout.Get(r, name, index);
        keys.push_back(std::move(key));
    }
    std::vector<std::string> kept;
    for (long n : gf::SortAndKeepLast(keys)) kept.push_back(records[static_cast<std::size_t>(n - 1)]);
    return kept;
}

std::string Joined(const std::vector<std::string>& records) {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    return bytes;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    // A few races, runs of their horses and the masters of those horses, from the seed week.
    std::string races, runs, masters;
    std::set<std::string> horses;
    int raceCount = 0, runCount = 0;
    for (const auto& f : SeedFeed())
        for (const std::string& r : RecordsOf(f.bytes)) {
            if (r.rfind("RA", 0) == 0 && raceCount++ < 4) races += r;
            if (r.rfind("SE", 0) == 0 && runCount++ < 24) {
                runs += r;
                horses.insert(std::string(HorseRunRecordLayout().Get(r, "PedigreeNumber")));
            }
        }
    for (const auto& f : SeedFeed())
        for (const std::string& r : RecordsOf(f.bytes))
            if (r.rfind("UM", 0) == 0 && horses.count(std::string(HorseMasterRecordLayout().Get(r, "PedigreeNumber"))))
                masters += r;
    const std::string end(kEnd);
    WriteSeed(dir, "week", races + end + runs + end + masters + end);
    // Runs repeated (a later version of each) and a master repeated.
    WriteSeed(dir, "repeats", races + races + end + runs + runs.substr(0, 3 * HorseRunRecordLength) + end + masters +
                                  masters.substr(0, HorseMasterRecordLength) + end);
    WriteSeed(dir, "short", "RA1" + end + "SE1" + end + "UM12345" + end);
}

namespace {

// Runs the job in `dir` and checks every file it writes against the record reads of its inputs.
void RunAndCheck(const fs::path& dir) {
    using namespace gf;
    const auto races = gf::fuzz::RecordReads(dir / kWeekRaceDetails.name, kWeekRaceDetails.recordLength);
    const auto weeklyRuns = gf::fuzz::RecordReads(dir / kWeekHorseRuns.name, kWeekHorseRuns.recordLength);
    const auto masters = gf::fuzz::RecordReads(dir / kWeekHorseMasters.name, kWeekHorseMasters.recordLength);

    gf::QuietHost host;
    const StructureResult result = RunStructureProcessing(host, AppFolder(dir.string()));
    GF_FUZZ_CHECK(!result.failures.Any(), result.failures.First());
    const auto& ra = RaceDetailRecordLayout();
    const std::string raceFile =
        Joined(Kept(races, ra, {{"RaceYear", 0}, {"RaceMonthDay", 0}, {"DataCategory", 0}, {"VenueCode", 0}, {"RaceNumber", 0}}));
    GF_FUZZ_CHECK(ReadFileBytes(dir / kRaceDetails.name) == raceFile, "RATHISWEEKNNEW.dat");
    GF_FUZZ_CHECK(ReadFileBytes(dir / kRaceDetailsAll.name) == raceFile, "RATHISWEEKNNEWd.dat");

    const auto& se = HorseRunRecordLayout();
    std::vector<std::string> runs;
    for (const std::string& r : weeklyRuns)
        if (se.Get(r, "DataCategory") != "1") runs.push_back(r);
    GF_FUZZ_CHECK(ReadFileBytes(dir / kWeekHorseRuns.name) == Joined(runs), "SETHISWEEKN.dat without entries");
    GF_FUZZ_CHECK(!fs::exists(dir / "TEMPORARY"), "TEMPORARY removed");
    const auto sortedRuns = Kept(runs, se,
                                 {{"RaceYear", 0}, {"RaceMonthDay", 0}, {"DataCategory", 0}, {"VenueCode", 0},
                                  {"RaceNumber", 0}, {"HorseNumber", 0}, {"PedigreeNumber", 0}});
    GF_FUZZ_CHECK(ReadFileBytes(dir / kHorseRuns.name) == Joined(sortedRuns), "SETHISWEEKNNEW.dat");
    GF_FUZZ_CHECK(ReadFileBytes(dir / kHorseRunsAll.name) == Joined(sortedRuns), "SETHISWEEKNNEWd.dat");

    const auto& um = HorseMasterRecordLayout();
    const auto horses = Kept(masters, um, {{"PedigreeNumber", 0}});
    GF_FUZZ_CHECK(ReadFileBytes(dir / kHorseMasters.name) == Joined(horses), "UMTHISWEEKNNEW.dat");
    std::string list, dams;
    for (const std::string& h : horses) list += ItemLine().Text(um.Get(h, "PedigreeNumber")).Line();
    for (const std::string& m : Kept(masters, um, {{"Pedigree.BreedingNumber", 1}}))
        dams += ItemLine().Text(um.Get(m, "Pedigree.BreedingNumber", 1)).Line();
    GF_FUZZ_CHECK(ReadFileBytes(dir / kHorseList.name) == list, "KETTONUMTHISWEEKN.dat");
    GF_FUZZ_CHECK(ReadFileBytes(dir / kDamList.name) == dams, "HAHAHANNUMTHISWEEKN.dat");

    // The run files: the list's valid numbers, each with its runs placed one by one.
    std::size_t skipped = 0;
    const gf::fuzz::RunFiles files = gf::fuzz::ExpectedRunFiles(list, sortedRuns, skipped);
    GF_FUZZ_CHECK(result.skippedHorses.count == skipped, "skipped horses");
    GF_FUZZ_CHECK(result.horseRunFiles == files.size(), "run files made");
    gf::fuzz::CheckRunFiles(dir, files);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static const Folder folder;
    const fs::path& dir = folder.path;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);

    std::string_view input = gf::fuzz::Bytes(data, size);
    const StoreFile* inputs[] = {&kWeekRaceDetails, &kWeekHorseRuns, &kWeekHorseMasters};
    for (const StoreFile* file : inputs) {
        if (input.empty()) break;
        const std::size_t end = input.find(kEnd);
        WriteFileBytes(dir / file->name, input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + kEnd.size());
    }
    // A weekly file missing or cut inside a record: the job refuses the store and makes nothing.
    for (const StoreFile* file : inputs) {
        const auto bytes = ReadFileBytes(dir / file->name);
        if (bytes && bytes->size() % file->recordLength == 0) continue;
        gf::QuietHost host;
        const StructureResult result = RunStructureProcessing(host, AppFolder(dir.string()));
        GF_FUZZ_CHECK(result.failures.count == 1 && !fs::exists(dir / kRaceDetails.name), "store refused");
        const auto after = ReadFileBytes(dir / file->name);
        GF_FUZZ_CHECK(bytes ? after == *bytes : !after, "refused store left as it was");
        return 0;
    }
    RunAndCheck(dir);

    // Again over the files of the first run with every other weekly run: run files written over
    // in place, some shorter, and a longer TEMPORARY left over.
    const auto runs = gf::fuzz::RecordReads(dir / kWeekHorseRuns.name, kWeekHorseRuns.recordLength);
    std::string fewer;
    for (std::size_t i = 0; i < runs.size(); i += 2) fewer += runs[i];
    WriteFileBytes(dir / kWeekHorseRuns.name, fewer);
    WriteFileBytes(dir / "TEMPORARY", std::string(runs.size() * kWeekHorseRuns.recordLength + 7, 'T'));
    RunAndCheck(dir);
    return 0;
}
