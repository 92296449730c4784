// The race view and the past-runs window over an installation made from the input: the race,
// payout, runner, prediction, bet, odds and expanded-record files of one race, each any bytes.
// Whatever they hold, the click keeps the grids at their sizes with readable text, creates no
// file but the race key list, and the past-runs table has one column per record.
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/RecordFile.h"
#include "expanded/ExpandedRunRecord.h"
#include "fuzz/support/FuzzSupport.h"
#include "raceview/PastRuns.h"
#include "raceview/RaceView.h"
#include "run/RaceRunnerFile.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first ten characters of kId followed by its last two: 2024060105 and 11 give 202406010511.
// The names in Files() and the list entry of the click must use the same key.
const std::string kKey = "202406010511";
const std::string kId = "2024060105030811";
const std::string kHorseFile = "2020100001EX.dat";

// The files the parts of an input go to, in order; parts are separated by "\n####\n".
const std::vector<std::string>& Files() {
    // Position decides which file a part fills, so inserting a name in the middle shifts the later
    // parts of every existing input and of both seeds. The folders named here must be among those
    // made for each input.
    static const std::vector<std::string> files = {
        "RATHISWEEKNNEW.dat",       "HRTHISWEEKN.dat",         "HRRIALTIME.dat",
        "RACE/" + kKey + ".dat",    "KAIME/" + kKey + "SORT.dat", "KAIME/" + kKey + "UMARENSORT.dat",
        "KAIME/" + kKey + "SANRENTANSORT.dat", "KAIME/" + kKey + "UMATANODDS.dat",
        "KAIME/" + kKey + "SANRENTANODDS.dat", "UMAGOTOEXTHISWEEKN/" + kHorseFile, "JRACODE/CodeTable.csv"};
    return files;
}
constexpr std::string_view kSeparator = "\n####\n";

// One installation folder for the whole run, removed at its end.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/gf-fuzz-raceview-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path = pattern;
    }
    ~TempFolder() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& Folder() {
    static const TempFolder folder;
    return folder.path;
}

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> out;
    // Folders are listed as well as files, but only by name: a file with new content leaves the
    // listing equal.
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence: for E3 81 82, E3 >> 4 is 14, so three
        // bytes are expected and the two after it must have the form 10xxxxxx. A lone continuation
        // byte gives 0 and is refused.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is tested before the continuation bytes are read, so a sequence cut off by
        // the end of the text fails without a read past it.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

void CheckGrid(const gf::GridData& g, int rows, int cols, const char* name) {
    GF_FUZZ_CHECK(g.Rows == rows && g.Cols == cols, std::string(name) + " keeps its size");
    for (int r = 0; r < g.Rows; ++r)
        for (int c = 0; c < g.Cols; ++c) GF_FUZZ_CHECK(ValidUtf8(g.Text(r, c)), std::string(name) + " text");
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    // An empty part still gets its separator, which keeps the parts after it on their own files.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(kSeparator) : "") + parts[i];
    return out;
}

}  // namespace

void gf::fuzz::WriteSeeds(const std::filesystem::path& dir) {
    std::string ra = RaceDetailRecordLayout().Blank();
    RaceDetailRecordLayout().Set(ra, "DataCategory", "7");
    // Sixteen bytes replace sixteen, so the record keeps its length.
    ra.replace(11, 16, kId);
    std::string hr = PayoutRecordLayout().Blank();
    hr.replace(11, 16, kId);
    PayoutRecordLayout().Set(hr, "QuinellaPayouts.Combination", "0102");
    PayoutRecordLayout().Set(hr, "QuinellaPayouts.Payout", "000000640");
    std::string runner(RaceRunnerRecordLength, '\0');
    RaceRunnerRecordLayout().Set(runner, "RaceId", kId);
    RaceRunnerRecordLayout().Set(runner, "HorseNumber", "01");
    RaceRunnerRecordLayout().Set(runner, "PedigreeNumber", "2020100001");
    // Fifteen items make one whole group of the runner prediction file, with the rank as item 4.
    std::string sort = "1,\"1\",\"01\",\" 1\",a,b,c,d,e,f,g,h,i,j,k\r\n";
    std::string bets = ItemLine().Text(kKey).Text("Umaren").Text("0102").Single(1.5f).Line();
    std::string trios = ItemLine().Text(kKey).Text("sanrentan").Text("010203").Single(1.5f).Line();
    std::string expanded = ZeroExpandedRecord();
    expanded.replace(11, 16, kId);
    WriteSeed(dir, "race", Joined({ra, hr, "", runner, sort, bets, trios, "0\r\n12.3\r\n", "4\r\n", expanded,
                                   "\"2001\",\"05\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n"}));
    // Here the payout record is the third part, so it goes to HRRIALTIME.dat and HRTHISWEEKN.dat
    // stays empty. The seven files after the runner file are empty too.
    WriteSeed(dir, "card-stage", Joined({std::string(ra).replace(2, 1, "2"), "", hr, runner}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gf;
    const fs::path& dir = Folder();
    // Nothing of the previous input may remain, or a result would depend on the order in which
    // inputs are run.
    fs::remove_all(dir);
    for (const char* sub : {"RACE", "KAIME", "UMAGOTOEXTHISWEEKN", "JRACODE"}) fs::create_directories(dir / sub);
    std::string_view rest = fuzz::Bytes(data, size);
    for (const std::string& file : Files()) {
        // Without a further separator, end is npos and the whole rest goes to this file; the later
        // ones are then written empty, not left missing. "A\n####\nB" gives A, B and nine empty
        // files. Text after an eleventh separator is dropped.
        const std::size_t end = rest.find(kSeparator);
        WriteFileBytes(dir / file, rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + kSeparator.size());
    }
    // The key list must exist before the listing is taken, as the click may write it and the
    // comparison of names would otherwise see a new file.
    WriteFileBytes(dir / "RACETHISWEEKN.dat", "");
    const std::set<std::string> before = Listing(dir);

    RunState run{AppFolder(dir.string())};
    run.race.List1 = {{"2024" + std::string("R") + std::string(9, ' ') + kKey, kKey}};
    run.race.RaceHeaderTable.assign(2, RaceHeaderRow{});
    RaceViewState view;
    const RaceViewReport report = List1_Click(run, view, 0);
    GF_FUZZ_CHECK(report.raceKey == kKey, report.raceKey);
    CheckGrid(view.RACEDETAILGrid1, 19, 25, "RACEDETAILGrid1");
    CheckGrid(view.RACEDETAILGrid2, 19, 80, "RACEDETAILGrid2");
    CheckGrid(view.HAITOGrid1, 10, 22, "HAITOGrid1");
    CheckGrid(view.UMARENGrid1, 154, 3, "UMARENGrid1");
    CheckGrid(view.SANTANGrid4, 817, 8, "SANTANGrid4");
    GF_FUZZ_CHECK(ValidUtf8(view.Text1) && ValidUtf8(view.Text2), "texts");
    GF_FUZZ_CHECK(view.Text2Back.has_value(), "the odds box is coloured");
    GF_FUZZ_CHECK(Listing(dir) == before, "the click creates no file");
    const std::string keyList = ReadFileBytes(dir / "RACETHISWEEKN.dat").OrEmptyWhenMissing();
    // The size test keeps a line of one quote from passing as both its opening and its closing
    // quote.
    for (std::string_view line : SplitLines(keyList))
        GF_FUZZ_CHECK(line.size() >= 2 && line.front() == '"' && line.back() == '"', std::string(line));

    // The past runs of the horse file, by the runner cell when it names it.
    const std::string clicked = view.RACEDETAILGrid1.Text(1, 6).empty() ? kHorseFile : view.RACEDETAILGrid1.Text(1, 6);
    const PastRuns p = LoadPastRuns(AppFolder(dir.string()), clicked);
    const auto records = fs::file_size(dir / "UMAGOTOEXTHISWEEKN" / kHorseFile);
    // The cell's text comes from the input and may lead to another file; the record count of
    // kHorseFile says something about p.N only when the click resolves to that file.
    if (ExpandedFileOfClick(clicked) == kHorseFile)
        GF_FUZZ_CHECK(static_cast<std::uintmax_t>(p.N) == RecordFile::CountFor(records, kExpandedRecordLength),
                      "one column per record");
    // One column more than the records, so three records need four; this holds for whatever file
    // the click led to.
    CheckGrid(p.EXFG1, kPastRunRows, p.N + 1, "EXFG1");
    GF_FUZZ_CHECK(Listing(dir) == before, "the past runs create no file");
    return 0;
}
