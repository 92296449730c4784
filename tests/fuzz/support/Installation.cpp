/*
 * Takes the seed week through the road's stages and hands the resulting files to the fuzz targets,
 * with helpers that damage them and check what a reader did. RoadFiles runs a stage in a temporary
 * folder and keeps the bytes; TargetFilesOf picks from them, and InputFolder writes them out for
 * each input with the parts from DamageOf on top. After the reader has run, the check functions
 * compare its output with bytes taken before or with the result of ExpectedRunFiles. A failed
 * check aborts without running destructors, so that input's folder stays on disk.
 */
#include "fuzz/support/Installation.h"

#include "common/Host.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Keys.h"
#include "common/Layout.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "expanded/ExpandedSession.h"
#include "fuzz/support/FuzzSupport.h"
#include "intake/FileJvLink.h"
#include "intake/OddsDownload.h"
#include "intake/RealtimeOdds.h"
#include "intake/RealtimeResultsDownload.h"
#include "intake/StructureProcessing.h"
#include "intake/WeeklyDownload.h"
#include "run/PredictionRun.h"
#include "synthweek/CodeTable.h"
#include "synthweek/FactorSet.h"
#include "synthweek/Odds.h"
#include "synthweek/Realtime.h"
#include "writers/RaceWriters.h"

#include <cstdlib>
#include <optional>
#include <set>
#include <unistd.h>

namespace gf::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPartEnd = "@@@@";

fs::path MakeRoot() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/gf-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

Files FilesIn(const fs::path& dir) {
    Files files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFileBytes(e.path()).OrEmptyWhenMissing();
    return files;
}

// The seed week installed and taken along the road, stage by stage.
class RoadRun {
public:
    // Members are initialised in declaration order, so root_, app_ and folder_ must stay declared
    // in that order: each is made from the one before.
    RoadRun() : root_(MakeRoot()), app_(root_ / "app"), folder_(app_.string()) {
        const synth::Week& week = SeedWeek();
        fs::create_directories(app_);
        synth::WriteFeedAndSettings(week, app_);
        synth::WriteFactorSet(app_, week);
        synth::WriteCodeTable(app_);
        synth::WriteOddsFeed(week, app_);
        synth::WriteRealtimeFeed(week, app_);
    }
    ~RoadRun() {
        // With an error_code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void Structure() {
        FileJvLink jv(FileJvLinkConfig{app_ / "JVFEED", {}, true});
        std::int32_t count = 0;
        std::int16_t result = 0;
        WeeklyDownload(jv, host_, folder_, settings_, {count, result, [] {}});
        for (OddsDownloadKind kind : {OddsDownloadKind::Odds, OddsDownloadKind::Trifecta})
            OddsDownload(kind, jv, host_, folder_, settings_, {count, result, [] {}});
        RunStructureProcessing(host_, folder_);
        RealtimeOddsDownload(jv, host_, folder_, settings_);
        DownloadRealtimeWinOdds(jv, host_, folder_, settings_);
        DownloadRealtimeRaceResults(jv, host_, folder_, settings_);
    }
    void Calculate() {
        ExpandedSession session(folder_);
        // A failed load aborts, so RoadFiles cannot cache a calculated stage that lacks its factor
        // set.
        if (!session.Load(host_)) Fail("session.Load", "the seed week's factor set loads", __FILE__, __LINE__);
        session.Calculate(host_);
    }
    void Predict() {
        // Nothing passes in memory from Calculate(): its session is gone, and the new state gets
        // only the folder.
        RunState state(folder_);
        RunPrediction(state, host_, AllRaceWriters());
    }
    Files Now() const { return FilesIn(app_); }

private:
    fs::path root_, app_;
    AppFolder folder_;
    const Settings& settings_ = RoadSettings();
    QuietHost host_;
};

}  // namespace

const Settings& RoadSettings() {
    static const Settings settings = [] {
        Settings s;
        s.softwareId = "00000000/00000000/GABLEFERN/ver.20240629";
        s.oddsSoftwareId = "00000000/00000000/GABLEFERNTHISWEEKN/ver.20240629";
        return s;
    }();
    return settings;
}

// Each new stage runs on a new RoadRun from the start, so asking for Structured and then Predicted
// structures the week twice. The comparisons below rely on the order of the Road enumerators.
const Files& RoadFiles(Road stage) {
    static std::map<Road, Files> made;
    if (auto found = made.find(stage); found != made.end()) return found->second;
    RoadRun road;
    road.Structure();
    if (stage >= Road::Calculated) road.Calculate();
    if (stage >= Road::Predicted) road.Predict();
    // Map nodes stay where they are when other stages are added, so references handed out earlier
    // remain valid.
    return made[stage] = road.Now();
}

TargetFiles TargetFilesOf(Road stage, bool (*read)(const std::string& path), bool (*damaged)(const std::string& path)) {
    TargetFiles target;
    // The map is sorted by path, and so is the damaged list. A file added to or dropped from the
    // selection shifts the selectors after it, and stored inputs then damage other files.
    for (const auto& [path, bytes] : RoadFiles(stage))
        if (read(path)) {
            target.inputs.emplace(path, bytes);
            if (!damaged || damaged(path)) target.damaged.push_back(path);
        }
    return target;
}

TargetFiles TargetFilesOf(Road stage, std::vector<std::string> names) {
    TargetFiles target;
    // at() throws for a name the road did not make, instead of adding an empty file. Here the
    // selector order is the caller's, and names is moved from only after this loop has used it.
    for (const std::string& name : names) target.inputs[name] = RoadFiles(stage).at(name);
    target.damaged = std::move(names);
    return target;
}

// With three files, the input "\x05abc@@@@\x01" gives two damages: 5 % 3 = 2 puts "abc" in file 2,
// and 1 % 3 = 1 empties file 1. Replacement bytes cannot contain the separator themselves.
std::vector<Damage> DamageOf(std::string_view input, std::size_t fileCount) {
    std::vector<Damage> damage;
    // The test of fileCount also keeps the modulo below from dividing by zero.
    while (!input.empty() && fileCount > 0) {
        const std::size_t end = input.find(kPartEnd);
        const std::string_view part = input.substr(0, end);
        // Two separators in a row leave an empty part, which has no selector byte and is passed
        // over.
        if (!part.empty())
            damage.push_back({static_cast<unsigned char>(part[0]) % fileCount, std::string(part.substr(1))});
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + kPartEnd.size());
    }
    return damage;
}

void WriteDamageSeeds(const fs::path& dir, const TargetFiles& files) {
    // The selector is one byte, so a file at index 256 or above cannot be given its own seed. As i
    // is below the file count, the modulo in DamageOf gives i back.
    for (std::size_t i = 0; i < files.damaged.size() && i < 256; ++i) {
        std::string bytes = files.inputs.at(files.damaged[i]);
        if (bytes.size() > 65536) bytes.resize(65536);
        WriteSeed(dir, "file" + std::to_string(i), std::string(1, static_cast<char>(i)) + bytes);
    }
}

std::vector<bool> FieldBytes(const RecordLayout& layout, std::initializer_list<std::string_view> fields) {
    std::vector<bool> bytes(layout.Length());
    for (std::string_view name : fields) {
        const FieldDef& f = layout.Find(name);
        // A field at offset 10 with width 3 marks bytes 10, 11 and 12; fields that overlap simply
        // mark a byte twice.
        for (std::size_t i = 0; i < f.width; ++i) bytes[f.OffsetOf(0) + i] = true;
    }
    return bytes;
}

void CheckChangedOnlyIn(const std::string& what, std::string_view before, std::string_view after,
                        const std::vector<bool>& writable, bool mayComplete) {
    const std::size_t length = writable.size();
    // Rounds up to whole records: 250 bytes with length 100 may grow to (250 + 99) / 100 * 100 =
    // 300, while 300 bytes stay at 300. The mask must not be empty, as its size is the divisor.
    const std::size_t longest = mayComplete ? (before.size() + length - 1) / length * length : before.size();
    GF_FUZZ_CHECK(after.size() >= before.size() && after.size() <= longest,
                  what + " keeps its length: " + std::to_string(before.size()) + " -> " + std::to_string(after.size()));
    // Bytes past the old end are accepted whatever they hold, and testing that first keeps
    // before[i] in range. The macro evaluates its message only on a failure, so no string is built
    // per byte.
    for (std::size_t i = 0; i < after.size(); ++i)
        GF_FUZZ_CHECK(i >= before.size() || after[i] == before[i] || writable[i % length],
                      what + " changes byte " + std::to_string(i));
}

std::vector<std::string> RecordsIn(std::string_view bytes, std::size_t length) {
    std::vector<std::string> records(RecordFile::CountFor(bytes.size(), length));
    for (std::size_t n = 0; n < records.size(); ++n) {
        records[n] = std::string(Slice(bytes, n * length, length));
        // A last slice of 50 bytes with length 80 gets 30 spaces.
        records[n].resize(length, ' ');
    }
    return records;
}

RunFiles ExpectedRunFiles(std::string_view list, const std::vector<std::string>& runs, std::size_t& skipped) {
    RunFiles files;
    std::set<std::string> listed;
    skipped = 0;
    for (std::string_view line : SplitLines(list)) {
        // The size test keeps a lone quote, which is both front and back, from being taken for a
        // quoted item.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        // Duplicates are found after the quotes are gone, so a quoted and a bare number are the
        // same, and a repeated malformed one counts once in skipped.
        if (!listed.insert(std::string(line)).second) continue;
        // Indexing alone creates an empty entry: a listed horse without runs is still expected to
        // have a file, an empty one.
        if (PedigreeNumber::From(line))
            files[std::string(line)];
        else
            ++skipped;
    }
    for (const std::string& r : runs) {
        // Runs of horses that are not listed are dropped; the others are placed in the order
        // given.
        auto found = files.find(std::string(HorseRunRecordLayout().Get(r, "PedigreeNumber")));
        if (found != files.end()) PlaceHorseRun(found->second, r);
    }
    return files;
}

void CheckRunFiles(const fs::path& dir, const RunFiles& files, const Files& kept) {
    std::size_t made = 0;
    for (const auto& e : fs::directory_iterator(dir / kHorseRunFolder)) {
        const std::string number = e.path().stem().string();
        const auto found = files.find(number);
        if (found == files.end()) {
            // A file outside the expected set passes only if it was there before, under the same
            // relative path, with the same bytes.
            const auto old = kept.find(fs::relative(e.path(), dir).string());
            GF_FUZZ_CHECK(old != kept.end() && ReadFileBytes(e.path()) == old->second, "a run file of no horse: " + e.path().string());
            continue;
        }
        GF_FUZZ_CHECK(e.path().extension() == ".dat", e.path().string());
        std::string joined;
        for (const std::string& r : found->second) joined += r;
        GF_FUZZ_CHECK(ReadFileBytes(e.path()) == joined, e.path().string());
        ++made;
    }
    // Each counted file matched an expected number and ended in .dat, so equal counts mean that
    // none is missing.
    GF_FUZZ_CHECK(made == files.size(), "one run file per valid horse");
}

// The installation folder lies a few folders deep, so that a path that climbs out of it lands
// in the root.
InputFolder::InputFolder(const Files& files) : root_(MakeRoot()), app_(root_ / "1/2/3/4/5/6/app") {
    // The folder is seven levels below the root, so up to seven ".." steps still end where
    // CheckNothingOutside looks.
    fs::create_directories(app_);
    for (const auto& [name, bytes] : files) Write(name, bytes);
}

InputFolder::InputFolder(const TargetFiles& files, std::string_view input) : InputFolder(files.inputs) {
    // Damages are written in input order over the intact files, so the last one for a file wins.
    // The delegated constructor has finished by now, so the destructor removes the root even if a
    // write throws.
    for (const Damage& d : DamageOf(input, files.damaged.size())) Write(files.damaged[d.file], d.bytes);
}

InputFolder::~InputFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void InputFolder::Write(const std::string& name, std::string_view bytes) const {
    const fs::path path = app_ / name;
    fs::create_directories(path.parent_path());
    WriteFileBytes(path, bytes);
}

Files InputFolder::Now() const { return FilesIn(app_); }

void InputFolder::CheckNothingOutside() const {
    // Only the folders on the way to the installation folder lie beside it.
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == app_) {
            // What lies inside the installation folder is the reader's own business, so the walk
            // does not go down into it.
            it.disable_recursion_pending();
            continue;
        }
        // The added slash makes whole path components match: without it a stray ".../6/ap" would
        // pass as a prefix of ".../6/app".
        GF_FUZZ_CHECK(app_.native().starts_with(it->path().native() + "/"),
                      "written outside the installation folder: " + it->path().string());
    }
}

}  // namespace gf::fuzz
