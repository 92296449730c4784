#include "run/RaceRunnerFile.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/RecordFile.h"
#include "common/StoreFiles.h"
#include "common/TrackCodes.h"
#include "expanded/ExpandedRunRecord.h"
#include "run/RaceList.h"
#include "run/RunState.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gf {

static_assert(std::endian::native == std::endian::little, "runner records hold little-endian values");

const RecordLayout& RaceRunnerRecordLayout() {
    static const RecordLayout layout("RaceRunnerRecord", RaceRunnerRecordLength,
        {
            {"RaceId", 0, 16, RunSlotCount},
            {"RaceYear", 0, 4, RunSlotCount, 16},
            {"RaceMonthDay", 4, 4, RunSlotCount, 16},
            {"VenueCode", 8, 2, RunSlotCount, 16},
            {"MeetingNumber", 10, 2, RunSlotCount, 16},
            {"DayNumber", 12, 2, RunSlotCount, 16},
            {"RaceNumber", 14, 2, RunSlotCount, 16},
            {"BracketNumber", 1040, 1, RunSlotCount},
            {"HorseNumber", 1105, 2, RunSlotCount},
            {"PedigreeNumber", 1235, 10, RunSlotCount},
            {"HorseName", 1885, 36},
            {"JockeyShortName", 1921, 8, RunSlotCount},
            {"Distance", 2441, 4, RunSlotCount},
            {"TrackCode", 2701, 2, RunSlotCount},
            {"RegisteredCount", 2831, 2, RunSlotCount},
            {"ArrivalOrder", 2961, 2, RunSlotCount},
            {"FinalOrder", 3091, 2, RunSlotCount},
            {"RunTime", 3221, 4, RunSlotCount},
            {"WinPopularity", 3481, 2, RunSlotCount},
            {"WinOdds", 3611, 4, RunSlotCount},
            {"Last3FTime", 3871, 3, RunSlotCount},
            {"TrainerShortName", 4066, 8, RunSlotCount},
            {"SireName", 4586, 36},
            {"BreederName", 4622, 70},
            {"DamSireName", 4692, 36},
            {"Age", 4728, 2},
            {"SexCode", 4730, 1},
            {"PostTime", 4731, 4},
            {"TrackConditions", 4735, 3, RunSlotCount},
            {"WeatherCode", 4735, 1, RunSlotCount, 3},
            {"TurfGoingCode", 4736, 1, RunSlotCount, 3},
            {"DirtGoingCode", 4737, 1, RunSlotCount, 3},
            {"WeightCarried", 4930, 3},
            {"BodyWeight", 4933, 3},
            {"WeightChangeSign", 4936, 1},
            {"WeightChange", 4937, 3},
            {"AbnormalityCategory", 4940, 1},
            {"SampleCounts", 4941, 7, 5},
            {"ClosingWeights", 4976, 4, WeightSlotCount * ClosingWeightsPerSlot},
            {"PaceWeights", 11696, 4, WeightSlotCount * PaceWeightsPerSlot},
            {"Speeds", 18416, 4, WeightSlotCount * SpeedsPerSlot},
            {"ScoreAdjustment", 24016, 4},
            {"LineEnd", 24020, 2},
        });
    return layout;
}

std::filesystem::path RaceRunnerFilePath(const AppFolder& app, const RaceKey& key) {
    return app / ("RACE\\" + key.str() + ".dat");
}

float GetSingle(std::string_view record, std::size_t offset) {
    if (offset + 4 > record.size()) return 0.0f;
    float v;
    std::memcpy(&v, record.data() + offset, 4);
    return v;
}

void SetSingle(std::string& record, std::size_t offset, float value) {
    if (offset + 4 > record.size()) throw std::out_of_range("単精度の値の位置がレコードの外にあります");
    std::memcpy(record.data() + offset, &value, 4);
}

namespace {

float SlotSingle(std::string_view record, std::string_view field, std::size_t perSlot, std::size_t slot,
                 std::size_t j) {
    if (slot >= WeightSlotCount || j >= perSlot)
        throw std::out_of_range(std::string(field) + " の位置が表の外にあります");
    return GetSingle(record, RaceRunnerRecordLayout().Find(field).OffsetOf(slot * perSlot + j));
}

}  // namespace

float RunnerClosingWeight(std::string_view record, std::size_t slot, std::size_t j) {
    return SlotSingle(record, "ClosingWeights", ClosingWeightsPerSlot, slot, j);
}
float RunnerPaceWeight(std::string_view record, std::size_t slot, std::size_t j) {
    return SlotSingle(record, "PaceWeights", PaceWeightsPerSlot, slot, j);
}
float RunnerSpeed(std::string_view record, std::size_t slot, std::size_t j) {
    return SlotSingle(record, "Speeds", SpeedsPerSlot, slot, j);
}
float RunnerScoreAdjustment(std::string_view record) {
    return GetSingle(record, RaceRunnerRecordLayout().Find("ScoreAdjustment").offset);
}

namespace {

constexpr std::size_t kBreederNameWidth = 70;
// The last run slot: runs older than the 64th before this one stay out of the record.
constexpr std::size_t kLastSlot = RunSlotCount - 1;

// Slot fields taken from every copied run, under the same name in both records.
constexpr std::string_view kSlotFields[] = {
    "BracketNumber", "HorseNumber", "PedigreeNumber", "JockeyShortName", "Distance", "TrackCode",
    "RegisteredCount", "ArrivalOrder", "FinalOrder", "RunTime", "WinPopularity", "WinOdds",
    "Last3FTime", "TrainerShortName", "WeatherCode", "TurfGoingCode", "DirtGoingCode",
};
// Horse fields taken from the newest run only, under the same name in both records.
constexpr std::string_view kHorseFields[] = {
    "SexCode", "WeightCarried", "BodyWeight", "WeightChangeSign", "WeightChange", "AbnormalityCategory", "PostTime",
};
// SampleCounts(0..4) = jockey, trainer, sire, dam's sire, breeder: these SpeedTexts entries.
constexpr std::size_t kSampleCountSpeedTexts[] = {6, 8, 9, 10, 7};

// The first `width` bytes of a text field, without a lead byte whose trail byte would be cut off.
std::string_view CutBytes(std::string_view field, std::size_t width) {
    if (field.size() <= width) return field;
    std::size_t i = 0;
    while (i < width) {
        std::size_t step = IsCp932LeadByte(static_cast<unsigned char>(field[i])) ? 2 : 1;
        if (i + step > width) break;
        i += step;
    }
    return field.substr(0, i);
}

// Age in years at the newest run: the last two characters of the decimal text of
// RaceYear + 100 - birth year, in 16-bit integers. Nothing when a year is not a number.
std::optional<std::string> AgeText(std::string_view expanded) {
    auto raceYear = ToWhole16(ExpandedField(expanded, "RaceYear"));
    auto birthYear = ToWhole16(ExpandedField(expanded, "BirthDate").substr(0, 4));
    if (!raceYear || !birthYear) return std::nullopt;
    const int age = *raceYear + 100 - *birthYear;
    if (age < std::numeric_limits<int16_t>::min() || age > std::numeric_limits<int16_t>::max()) return std::nullopt;
    std::string digits = std::to_string(age);
    return digits.size() <= 2 ? digits : digits.substr(digits.size() - 2);
}

void CopySingles(char* runner, const FieldDef& f, std::size_t perSlot, std::size_t slot, std::string_view expanded,
                 std::size_t firstModelValue) {
    // The four-byte values as stored, side by side in both records: a value is never converted
    // on the way; bytes the expanded record lacks are zero bytes.
    const std::string_view bytes = Slice(expanded, kModelValuesOffset + 4 * firstModelValue, 4 * perSlot);
    char* to = runner + f.OffsetOf(slot * perSlot);
    std::memcpy(to, bytes.data(), bytes.size());
    std::memset(to + bytes.size(), 0, 4 * perSlot - bytes.size());
}

// Race rows 1..RaceCount that have an entry in RaceKeyList.
std::size_t ListedRaceCount(const RunState& state) {
    const std::size_t keys = state.race.RaceKeyList.empty() ? 0 : state.race.RaceKeyList.size() - 1;
    return std::min<std::size_t>(static_cast<std::size_t>(std::max(state.race.RaceCount, 0)), keys);
}

std::string HorseRunFileProblem(std::size_t record, std::string_view what) {
    return std::string(kHorseRuns.name) + " のレコード " + std::to_string(record) + ": " + std::string(what);
}

// A field of the expanded record and where its bytes go in the runner record.
struct FieldCopy {
    const FieldDef* from;
    const FieldDef* to;
};

std::vector<FieldCopy> Copies(std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
    std::vector<FieldCopy> copies;
    for (const auto& [from, to] : names)
        copies.push_back({&ExpandedRunRecordLayout().Find(from), &RaceRunnerRecordLayout().Find(to)});
    return copies;
}

// The fields are looked up once: the copy runs for every run of every runner of the week.
const std::vector<FieldCopy>& SlotCopies() {
    static const std::vector<FieldCopy> copies = [] {
        std::vector<FieldCopy> c = Copies({{"RaceYear", "RaceYear"}, {"RaceMonthDay", "RaceMonthDay"},
                                           {"VenueCode", "VenueCode"}, {"MeetingNumber", "MeetingNumber"},
                                           {"DayNumber", "DayNumber"}, {"RaceNumber", "RaceNumber"}});
        for (std::string_view field : kSlotFields) {
            auto more = Copies({{field, field}});
            c.insert(c.end(), more.begin(), more.end());
        }
        return c;
    }();
    return copies;
}

const std::vector<FieldCopy>& HorseCopies() {
    static const std::vector<FieldCopy> copies = [] {
        std::vector<FieldCopy> c = Copies({{"Sire.AncestorName", "SireName"}});
        for (std::string_view field : kHorseFields) {
            auto more = Copies({{field, field}});
            c.insert(c.end(), more.begin(), more.end());
        }
        return c;
    }();
    return copies;
}

// Bytes of one occurrence, cut or padded with blanks to the target width.
void Put(char* record, const FieldDef& to, std::size_t index, std::string_view value) {
    const std::size_t n = std::min(value.size(), to.width);
    char* at = record + to.OffsetOf(index);
    std::memcpy(at, value.data(), n);
    std::memset(at + n, ' ', to.width - n);
}

// The runner fields written by name, found once.
struct RunnerFields {
    const FieldDef& breederName = RaceRunnerRecordLayout().Find("BreederName");
    const FieldDef& age = RaceRunnerRecordLayout().Find("Age");
    const FieldDef& sampleCounts = RaceRunnerRecordLayout().Find("SampleCounts");
    const FieldDef& closingWeights = RaceRunnerRecordLayout().Find("ClosingWeights");
    const FieldDef& paceWeights = RaceRunnerRecordLayout().Find("PaceWeights");
    const FieldDef& speeds = RaceRunnerRecordLayout().Find("Speeds");
};
const RunnerFields& Fields() {
    static const RunnerFields fields;
    return fields;
}

// CopyExpandedRecordIntoSlot on a runner record of full length in place.
void CopyIntoSlot(char* runner, std::string_view expanded, std::size_t slot) {
    if (slot > kLastSlot) throw std::out_of_range("過去走の枠 " + std::to_string(slot) + " が範囲の外です");
    const RunnerFields& f = Fields();

    for (const FieldCopy& c : SlotCopies()) Put(runner, *c.to, slot, Slice(expanded, c.from->offset, c.from->width));

    if (slot == 0) {
        for (const FieldCopy& c : HorseCopies())
            Put(runner, *c.to, 0, Slice(expanded, c.from->offset, c.from->width));
        Put(runner, f.breederName, 0, CutBytes(ExpandedField(expanded, "BreederName"), kBreederNameWidth));
        if (auto age = AgeText(expanded)) Put(runner, f.age, 0, *age);
        for (std::size_t c = 0; c < std::size(kSampleCountSpeedTexts); ++c)
            Put(runner, f.sampleCounts, c, GetSpeedText(expanded, kSampleCountSpeedTexts[c]));
    }

    CopySingles(runner, f.closingWeights, ClosingWeightsPerSlot, slot, expanded, ClosingWeightsBase);
    CopySingles(runner, f.paceWeights, PaceWeightsPerSlot, slot, expanded, PaceWeightsBase);
    CopySingles(runner, f.speeds, SpeedsPerSlot, slot, expanded, ActualClosingSpeed);
}

}  // namespace

void CopyExpandedRecordIntoSlot(std::string& runner, std::string_view expanded, std::size_t slot) {
    if (slot > kLastSlot) throw std::out_of_range("過去走の枠 " + std::to_string(slot) + " が範囲の外です");
    if (runner.size() < RaceRunnerRecordLength) runner.resize(RaceRunnerRecordLength, '\0');
    CopyIntoSlot(runner.data(), expanded, slot);
}

namespace {

// The horse-run fields of a runner's entry, side by side: RaceId, BracketNumber, HorseNumber,
// PedigreeNumber, HorseName.
struct EntryFields {
    std::size_t horseNumber;
    std::string fields;
};
constexpr std::size_t kEntryFieldWidths[] = {16, 1, 2, 10, 36};

// Pass 1's entries of one race: the records in horse-run file order.
struct RaceEntries {
    RaceKey key;
    std::vector<std::size_t> rows;  // the race rows that name the race, in row order
    std::vector<EntryFields> entries;
    std::size_t firstRecord = 0;    // of the horse-run file, for a report
};

// Pass 1 without writing: every horse-run record of a listed race makes its entry record.
std::vector<RaceEntries> CollectEntries(RunState& state, RaceRunnerBuildReport& report) {
    const RecordLayout& se = HorseRunRecordLayout();
    const std::size_t raceCount = ListedRaceCount(state);

    // The race rows whose key may name a file; a row with another key takes no runners.
    std::vector<RaceEntries> races;
    std::unordered_map<std::string, std::size_t> raceOfKey;
    for (std::size_t i = 1; i <= raceCount; ++i) {
        auto key = RaceKey::From(state.race.RaceKeyList[i]);
        if (!key) {
            report.Skipped("レース " + std::to_string(i) + " 行目: レースキー \"" + state.race.RaceKeyList[i] +
                           "\" が 12 桁の数字ではありません");
            continue;
        }
        auto [it, added] = raceOfKey.try_emplace(key->str(), races.size());
        if (added) races.push_back({std::move(*key), {}, {}, 0});
        races[it->second].rows.push_back(i);
    }

    const RecordFileImage runs(state.Folder / kHorseRuns.name, kHorseRuns.recordLength);
    for (std::size_t r = 1; r <= runs.Count(); ++r) {
        const std::string_view record = runs.View(r);
        const auto found = raceOfKey.find(RaceKeyText(record));
        if (found == raceOfKey.end()) continue;
        RaceEntries& race = races[found->second];
        auto horseNumber = ToWhole(se.Get(record, "HorseNumber"));
        if (!horseNumber || *horseNumber < 1) {
            report.Skipped(HorseRunFileProblem(
                r, "馬番 \"" + std::string(se.Get(record, "HorseNumber")) + "\" が出走馬の番号ではありません"));
            continue;
        }
        EntryFields entry{static_cast<std::size_t>(*horseNumber), {}};
        const std::string_view parts[] = {RaceIdText(record), se.Get(record, "BracketNumber"),
                                          se.Get(record, "HorseNumber"), se.Get(record, "PedigreeNumber"),
                                          se.Get(record, "HorseName")};
        for (std::size_t p = 0; p < std::size(parts); ++p) {
            entry.fields += parts[p].substr(0, kEntryFieldWidths[p]);
            entry.fields.resize(entry.fields.size() + kEntryFieldWidths[p] - std::min(parts[p].size(), kEntryFieldWidths[p]), ' ');
        }
        // Each row of the race writes the record once.
        report.entriesWritten += race.rows.size();
        if (race.entries.empty()) race.firstRecord = r;
        race.entries.push_back(std::move(entry));
    }
    return races;
}

// Pass 1's record of each entry at its horse number: zero bytes with the entry's fields (each
// already at its width) and the line end.
void ApplyEntries(const RaceEntries& race, RecordFileImage& image) {
    const RecordLayout& runner = RaceRunnerRecordLayout();
    const std::size_t offsets[] = {runner.Find("RaceId").offset, runner.Find("BracketNumber").offset,
                                   runner.Find("HorseNumber").offset, runner.Find("PedigreeNumber").offset,
                                   runner.Find("HorseName").offset};
    for (const EntryFields& entry : race.entries) {
        const std::string_view f = entry.fields;
        const std::string_view fields[] = {f.substr(0, 16), f.substr(16, 1), f.substr(17, 2), f.substr(19, 10),
                                           f.substr(29, 36)};
        char* const record = image.Record(entry.horseNumber).data();
        std::memset(record, 0, RaceRunnerRecordLength);
        for (std::size_t i = 0; i < std::size(fields); ++i)
            std::memcpy(record + offsets[i], fields[i].data(), fields[i].size());
        std::memcpy(record + RaceRunnerRecordLength - 2, "\r\n", 2);
    }
}

// Pass 2 of one race row on its file's image, each runner record changed in place. `runs`
// holds the expanded file of one horse at a time.
void CopyRunsIntoRace(RunState& state, std::size_t row, RecordFileImage& raceFile, RaceRunnerBuildReport& report,
                      RecordFileImage& runs) {
    const RecordLayout& layout = RaceRunnerRecordLayout();
    state.race.RunnerCount = static_cast<int32_t>(raceFile.Count());

    std::optional<std::string> weatherAndGoing;
    for (std::size_t h = 1; h <= static_cast<std::size_t>(state.race.RunnerCount); ++h) {
        const std::string_view record = raceFile.View(h);
        // A horse number nobody was written at is all zero bytes: it must not take another
        // runner's runs, and its bytes do not name a file.
        std::string_view pedigreeText = layout.Get(record, "PedigreeNumber", 0);
        auto pedigree = PedigreeNumber::From(pedigreeText);
        if (!pedigree) {
            if (pedigreeText.find_first_not_of('\0') != std::string_view::npos)
                report.Skipped(raceFile.Path().string() + " のレコード " + std::to_string(h) +
                               ": 血統登録番号が 10 桁の英数字ではありません");
            continue;
        }

        runs.Load(ExpandedRecordFilePath(state.Folder, *pedigree));
        if (std::string failure = runs.ReadFailure(); !failure.empty()) report.Skipped(std::move(failure));
        const std::size_t count = runs.Count();
        state.race.ExpandedRecordCount = static_cast<int32_t>(count);
        char* const runner = raceFile.Record(h).data();
        for (std::size_t k = count; k >= 1; --k) {
            const std::size_t slot = count - k;
            if (slot > kLastSlot) break;
            CopyIntoSlot(runner, runs.View(k), slot);
            ++report.runsCopied;
        }
        const std::string_view changed(runner, RaceRunnerRecordLength);
        if (count > 0) {
            ++report.runnersFilled;
            weatherAndGoing = WeatherAndGoingName(state.race.CodeTable, layout.Get(changed, "WeatherCode", 0),
                                                  layout.Get(changed, "TurfGoingCode", 0),
                                                  layout.Get(changed, "DirtGoingCode", 0),
                                                  layout.Get(changed, "TrackCode", 0), kDirtRaces);
        } else {
            ++report.runnersWithoutRuns;
        }
        const float zero = 0.0f;
        std::memcpy(runner + layout.Find("ScoreAdjustment").offset, &zero, sizeof zero);
    }
    // The race's last runner with an entry decides the cell; a runner without an expanded
    // record has no weather or going and leaves the header's own text in place.
    if (weatherAndGoing && row < state.race.RaceHeaderTable.size())
        state.race.RaceHeaderTable[row][HeaderWeatherGoing] = *weatherAndGoing;
}

// A file that cannot be written is reported as the file and its reason, followed by the first
// horse-run record it was to take (0: a pass-2 write, reported as it stands): the record is no
// fault of its own.
void Save(const RecordFileImage& image, RaceRunnerBuildReport& report, std::size_t firstRecord) {
    if (!image.Changed()) return;
    try {
        image.Save();
    } catch (const std::exception& e) {
        std::string what = e.what();
        if (firstRecord > 0)
            what += "（" + std::string(kHorseRuns.name) + " のレコード " + std::to_string(firstRecord) + " からのレースファイル）";
        report.NotWritten(std::move(what));
    }
}

}  // namespace

void WriteRaceRunnerEntries(RunState& state, RaceRunnerBuildReport& report) {
    RecordFileImage image(RaceRunnerRecordLength);
    for (const RaceEntries& race : CollectEntries(state, report)) {
        if (race.entries.empty()) continue;
        image.Load(RaceRunnerFilePath(state.Folder, race.key));
        ApplyEntries(race, image);
        Save(image, report, race.firstRecord);
    }
}

void CopyRunsIntoRaceRunnerFiles(RunState& state, RaceRunnerBuildReport& report) {
    const std::size_t raceCount = ListedRaceCount(state);
    RecordFileImage image(RaceRunnerRecordLength), runs(kExpandedRecordLength);
    for (std::size_t row = 1; row <= raceCount; ++row) {
        state.race.CurrentRaceRow = static_cast<int>(row);
        // A row whose key is not 12 digits has no file (pass 1 has counted it).
        auto key = RaceKey::From(state.race.RaceKeyList[row]);
        if (!key) continue;
        image.Load(RaceRunnerFilePath(state.Folder, *key));
        CopyRunsIntoRace(state, row, image, report, runs);
        Save(image, report, 0);
    }
}

RaceRunnerBuildReport BuildRaceRunnerFiles(RunState& state, bool anew) {
    // Both passes with each race file read once and written once: its entries and runs are put
    // together in memory. A race named by two rows is read again for the second, as it was
    // written for the first.
    RaceRunnerBuildReport report;
    std::vector<RaceEntries> races = CollectEntries(state, report);
    std::unordered_map<std::string, std::size_t> raceOfKey;
    for (std::size_t r = 0; r < races.size(); ++r) raceOfKey.emplace(races[r].key.str(), r);
    std::vector<bool> done(races.size(), false);
    const std::size_t raceCount = ListedRaceCount(state);
    RecordFileImage image(RaceRunnerRecordLength), runs(kExpandedRecordLength);
    for (std::size_t row = 1; row <= raceCount; ++row) {
        state.race.CurrentRaceRow = static_cast<int>(row);
        const auto found = raceOfKey.find(state.race.RaceKeyList[row]);
        if (found == raceOfKey.end()) continue;
        const RaceEntries& race = races[found->second];
        const bool first = !done[found->second];
        const std::filesystem::path path = RaceRunnerFilePath(state.Folder, race.key);
        if (anew && first)
            image.MakeEmpty(path);  // made anew: written even when nothing is put in
        else
            image.Load(path);
        if (first) {
            ApplyEntries(race, image);
            done[found->second] = true;
        }
        CopyRunsIntoRace(state, row, image, report, runs);
        Save(image, report, race.firstRecord);
    }
    return report;
}

}  // namespace gf
