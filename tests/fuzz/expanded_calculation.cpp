// ⑤ on any race details, one horse's run file and a sire statistics file:
//   - the statistics table finds what a scan of its records in file order finds;
//   - fields read as Val reads them;
//   - the build gives what record reads of its inputs, the last matching race and jockey and the
//     fill give, a late last record dropped;
//   - a horse's completed records do not depend on the horses calculated before it (records
//     still blank completed once per table, statistics files read once).
// The input is the three files one after the other, each ended by "@@@@" (a missing end ends
// the input's last file; a missing file is empty). The factor set and the other statistics
// files are the seed week's.
#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedBuild.h"
#include "expanded/ExpandedCalculation.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorTable.h"
#include "expanded/ItemForms.h"
#include "expanded/StatisticsFiles.h"
#include "fuzz/support/FuzzSupport.h"
#include "synthweek/FactorSet.h"

#include <cmath>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEnd = "@@@@";
constexpr std::string_view kHorse = "2019100001";  // whose run file the input holds
const std::string kShippedJockeys = "OPTION1N/KS20200101NEW.dat";

// The installation folder, with the seed week's factor set, removed at the end.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("gf-fuzz-expanded-" + std::to_string(::getpid()));
    Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
        gf::synth::WriteFactorSet(path, gf::fuzz::SeedWeek());
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void CheckStatistics(std::string_view bytes) {
    const struct {
        std::size_t length, key;
    } shapes[] = {{gf::kFoalLinkLength, 10}, {gf::kPersonStatLength, 5}, {gf::kHorseStatLength, 10},
                  {gf::kBreedingStatLength, 10}};
    for (const auto& shape : shapes) {
        const gf::StatisticsTable table(std::string(bytes), shape.length, shape.key);
        const std::size_t count = gf::RecordFile::CountFor(bytes.size(), shape.length);
        GF_FUZZ_CHECK(table.Count() == count, "record count");
        std::vector<std::string> records;
        for (std::size_t n = 0; n < count; ++n) {
            std::string record(gf::Slice(bytes, n * shape.length, shape.length));
            record.resize(shape.length, ' ');
            GF_FUZZ_CHECK(table.Record(n + 1) == record, "record " + std::to_string(n + 1));
            records.push_back(std::move(record));
        }
        // Every record's key, pieces of the input and a key of the wrong width.
        std::vector<std::string> keys;
        for (const std::string& r : records) keys.push_back(r.substr(0, shape.key));
        for (std::size_t at = 0; at + shape.key <= bytes.size() && keys.size() < 200; at += 7)
            keys.emplace_back(bytes.substr(at, shape.key));
        keys.emplace_back(shape.key - 1, '0');
        for (const std::string& key : keys) {
            std::optional<std::size_t> first;
            for (std::size_t n = 0; n < count && !first && key.size() == shape.key; ++n)
                if (records[n].compare(0, shape.key, key) == 0) first = n + 1;
            GF_FUZZ_CHECK(table.FindNumber(key) == first, key);
            const std::optional<std::string> want = first ? std::optional<std::string>(records[*first - 1]) : std::nullopt;
            GF_FUZZ_CHECK(table.Find(key) == want, key);
            const auto view = table.FindView(key);
            GF_FUZZ_CHECK(view.has_value() == want.has_value() && (!view || *view == *want), key);
        }
    }
}

void CheckFieldValues(std::string_view input) {
    for (std::size_t at = 0; at < input.size() && at < 2048; ++at)
        for (std::size_t width = 0; width <= 20 && at + width <= input.size(); ++width) {
            const std::string_view field = input.substr(at, width);
            const double want = gf::Val(field), got = gf::FieldValue(field);
            GF_FUZZ_CHECK(got == want && std::signbit(got) == std::signbit(want), std::string(field));
        }
}

// The horse's records as record reads and the fill make them.
std::optional<std::vector<std::string>> BuiltSlowly(const fs::path& dir) {
    using namespace gf;
    const auto races = gf::fuzz::RecordReads(dir / kRaceDetails.name, kRaceDetails.recordLength);
    const auto jockeys = gf::fuzz::RecordReads(dir / kShippedJockeys, JockeyMasterRecordLength);
    const auto runs = gf::fuzz::RecordReads(dir / HorseRunFileName(kHorse), kHorseRunFileRecordLength);
    if (runs.empty()) return std::nullopt;
    const auto& se = HorseRunRecordLayout();
    const auto& ks = JockeyMasterRecordLayout();
    std::vector<std::string> out;
    for (const std::string& run : runs) {
        std::string_view race, jockey;
        for (const std::string& r : races)
            if (RaceKeyText(r) == RaceKeyText(run)) race = r;
        if (!race.empty())
            for (const std::string& j : jockeys)
                if (ks.Get(j, "JockeyCode") == se.Get(run, "JockeyCode")) jockey = j;
        std::string record = ZeroExpandedRecord();
        FillExpandedRecord(record, {run, race, {}, jockey, {}});
        out.push_back(std::move(record));
    }
    if (out.size() >= 2) {
        const auto last = DateKey::From(ExpandedField(out[out.size() - 1], "CreationDate"));
        const auto before = DateKey::From(ExpandedField(out[out.size() - 2], "CreationDate"));
        if (last && before && *last < *before) out.pop_back();
    }
    return out;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    // The seed week's races, the runs of its horse with the most runs and its sire statistics.
    std::string races;
    std::map<std::string, std::string> runsByHorse;
    for (const auto& f : SeedFeed())
        for (const std::string& r : RecordsOf(f.bytes)) {
            if (r.rfind("RA", 0) == 0) races += r;
            if (r.rfind("SE", 0) == 0) runsByHorse[std::string(HorseRunRecordLayout().Get(r, "PedigreeNumber"))] += r;
        }
    std::string runs;
    for (const auto& [horse, r] : runsByHorse)
        if (r.size() > runs.size()) runs = r;
    const Folder folder;
    const std::string sires = ReadFileBytes(StatisticsFilePath(AppFolder(folder.path.string()), StatisticsFile::Sires))
                                  .OrEmptyWhenMissing();
    const std::string end(kEnd);
    WriteSeed(dir, "week", races + end + runs + end + sires + end);
    // The last run first: a late last record; and short pieces.
    const std::size_t L = HorseRunRecordLength;
    const std::string rotated = runs.size() >= 2 * L ? runs.substr(runs.size() - L) + runs.substr(0, runs.size() - L) : runs;
    WriteSeed(dir, "late-last", races + end + rotated + end + sires.substr(0, 3 * kBreedingStatLength + 100) + end);
    WriteSeed(dir, "short", "RA1" + end + "SE1" + end + "2019100001" + end);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    static const Folder folder;
    static const AppFolder app(folder.path.string());
    static const std::array<FactorTable, 3> tables = [] {
        std::array<FactorTable, 3> loaded = LoadSurfaceFactorTables(app);
        for (FactorTable& table : loaded) table.BuildCodeIndex();
        return loaded;
    }();
    const fs::path& dir = folder.path;

    std::string_view input = fuzz::Bytes(data, size);
    CheckFieldValues(input);
    std::string parts[3];
    for (std::string& part : parts) {
        const std::size_t end = input.find(kEnd);
        part = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + kEnd.size());
    }
    fs::create_directories(dir / kHorseRunFolder);
    WriteFileBytes(dir / kRaceDetails.name, parts[0]);
    WriteFileBytes(dir / HorseRunFileName(kHorse), parts[1]);
    WriteFileBytes(StatisticsFilePath(app, StatisticsFile::Sires), parts[2]);
    CheckStatistics(parts[2]);

    gf::QuietHost host;
    const PedigreeNumber horse = *PedigreeNumber::From(kHorse);
    std::optional<std::vector<std::string>> built;
    {
        ExpandedRecordBuilder build(host, app);
        built = build.Horse(horse);
    }
    GF_FUZZ_CHECK(built == BuiltSlowly(dir), "the build's records");
    if (!built) return 0;

    // The horse alone, and after another horse (its runs in the other order, one fewer).
    auto calculate = [&](const std::vector<std::vector<std::string>>& horses) {
        ExpandedRecordCalculator calculation(host, app, tables, &tables);
        std::vector<std::string> records;
        for (const auto& h : horses) {
            records = h;
            calculation.Horse(horse, records);
        }
        return records;
    };
    std::vector<std::string> other(built->rbegin(), built->rend());
    if (other.size() > 1) other.pop_back();
    GF_FUZZ_CHECK(calculate({*built}) == calculate({other, *built}), "a horse's records alone and after another");
    return 0;
}
