#pragma once
// The expanded run record: one 2603-byte line per run of a horse that joins the run, its
// race, the horse's master record and the jockey's master record, followed by four blocks
// the calculation fills (speed texts, item codes, category indexes, model values).
// Records are CP932 bytes; every field is copied and read as bytes, never decoded.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "common/Layout.h"
#include "common/RecordFile.h"
#include "expanded/FactorTable.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

inline constexpr std::size_t kExpandedRecordLength = 2603;

// The four computed blocks.
inline constexpr std::size_t kSpeedTextsOffset = 1709;
inline constexpr std::size_t kSpeedTextCount = 20;
inline constexpr std::size_t kSpeedTextWidth = 7;
inline constexpr std::size_t kItemCodesOffset = 1849;
inline constexpr std::size_t kItemCodesWidth = 176;
inline constexpr std::size_t kCategoryIndexesOffset = 2025;
inline constexpr std::size_t kCategoryIndexWidth = 4;
inline constexpr std::size_t kModelValuesOffset = 2149;
inline constexpr std::size_t kModelValueCount = 113;
inline constexpr std::size_t kLineEndOffset = 2601;

// Entries of `SpeedTexts`.
enum SpeedTextIndex : std::size_t {
    ActualClosingSpeedText = 0,
    ActualPaceSpeedText = 1,
    ActualOverallSpeedText = 2,
    PredictedClosingSpeedText = 3,
    PredictedPaceSpeedText = 4,
    PredictedOverallSpeedText = 5,
    SampleCountsFirst = 6,  // 6..10: sample counts of items 6, 18, 19, 20, 21
};

// Entries of `ModelValues`: closing weight of item k at k, pace weight at 31 + k, whole-race
// weight at 62 + k (k = 1..30); then the speeds and their differences.
enum ModelValueIndex : std::size_t {
    ClosingWeightsBase = 0,
    PaceWeightsBase = 31,
    OverallWeightsBase = 62,
    ActualClosingSpeed = 93,
    ActualPaceSpeed = 94,
    ActualOverallSpeed = 95,
    PredictedClosingSpeed = 96,
    PredictedPaceSpeed = 97,
    PredictedOverallSpeed = 98,
    CompositePredictedSpeed = 99,
    ActualMinusComposite = 100,
    PredictedMinusComposite = 101,
    ClosingResidual = 102,
    PaceResidual = 103,
    OverallResidual = 104,
    ActualSpeedPosition = 105,
};

// Every field by name. Ancestor blocks are named "Sire.BreedingNumber", "DamSire.AncestorName",
// "Ancestor7.AncestorName" and so on; item codes by item name ("ItemRaceYear" .. "ItemHorseStatistics");
// repeated fields (`RaceAgeConditions`, `MainPrizes`, `LapTimes`, `CornerPassings`, `SpeedTexts`,
// `CategoryIndexes`, `ModelValues`, ...) carry their count. `CornerPassings` also has its parts
// "CornerPassings.Corner", ".LapCount", ".PassingOrder" (4 each).
const RecordLayout& ExpandedRunRecordLayout();

// Where a field's bytes come from when the build writes a record.
enum class ExpandedSource {
    HorseRun,      // the run's HorseRunRecord (SE)
    RaceDetail,    // the RaceDetailRecord of the run's race (RA)
    HorseMaster,   // the horse's HorseMasterRecord (UM)
    JockeyMaster,  // the run's jockey's JockeyMasterRecord, stored form (KS)
    DamFoalOrder,  // the horse's place among its dam's foals, two digits
    Spaces,        // written as spaces
    ZeroBytes,     // written by nobody: zero bytes in every record the build writes
    Computed,      // written by the calculation only
    LineEnd,       // CR LF
};

struct ExpandedFieldSource {
    std::string_view field;     // top-level field of ExpandedRunRecordLayout()
    std::size_t offset;         // in the expanded record
    std::size_t width;          // whole field (all repeats)
    ExpandedSource source;
    std::size_t sourceOffset;   // in the source record (copied kinds only)
};

// Every top-level field in offset order with its source; together they cover the record
// without gap or overlap.
const std::vector<ExpandedFieldSource>& ExpandedRecordSources();

// The records one expanded record is built from. An empty view (record not found) gives
// spaces in its fields; a short record gives its bytes and spaces after them.
struct ExpandedSourceRecords {
    std::string_view horseRun;
    std::string_view raceDetail;
    std::string_view horseMaster;
    std::string_view jockeyMaster;
    std::string_view damFoalOrder;  // "01".."21" or "00"
};

// Writes every copied and every space field of `record` and its line end, byte for byte from
// the sources. Zero-byte fields and the computed blocks keep what `record` holds. A record
// shorter than 2603 bytes is first grown with zero bytes.
void FillExpandedRecord(std::string& record, const ExpandedSourceRecords& sources);

// A record of 2603 zero bytes (what a fresh record buffer holds).
std::string ZeroExpandedRecord();
// Sets the four computed blocks (bytes 1709 to 2600) to zero bytes.
void ClearComputedBlocks(std::string& record);

// Accessors. Indexes are checked: out of range throws std::out_of_range. A record shorter
// than 2603 bytes is grown with zero bytes by the setters.
std::string_view ExpandedField(std::string_view record, std::string_view field, std::size_t index = 0);

std::string_view GetSpeedText(std::string_view record, std::size_t i);             // i = 0..19
void SetSpeedText(std::string& record, std::size_t i, std::string_view text);      // left-aligned, blank-padded

const FieldDef& ItemCodeField(std::size_t k);                                      // k = 1..30
std::string_view GetItemCode(std::string_view record, std::size_t k);
void SetItemCode(std::string& record, std::size_t k, std::string_view code);       // left-aligned, blank-padded, cut

std::string_view GetCategoryIndexText(std::string_view record, std::size_t k);     // k = 0..30, 4 bytes as stored
void SetCategoryIndex(std::string& record, std::size_t k, long index);             // decimal text, left-aligned: "12  "
// SetCategoryIndex of items 1..30 from indexes[1..30] ([0] is not written).
void SetCategoryIndexes(std::string& record, std::span<const std::int16_t, FactorItemCount + 1> indexes);
void SetCategoryIndexText(std::string& record, std::size_t k, std::string_view text);

// `ModelValues`[j], j = 0..112: IEEE 754 single precision, little-endian, at 2149 + 4j.
float GetModelValue(std::string_view record, std::size_t j);
void SetModelValue(std::string& record, std::size_t j, float value);
// `ModelValues`[first .. first + values.size() - 1] in one go.
void SetModelValues(std::string& record, std::size_t first, std::span<const float> values);

// `ExpandedRecordFile`: UMAGOTOEXTHISWEEKN/<PedigreeNumber>EX.dat under the installation
// folder, 2603-byte records numbered from 1, oldest run first. The validated key keeps the
// pedigree number from changing the path.
std::filesystem::path ExpandedRecordFilePath(const AppFolder& folder, const PedigreeNumber& horse);

class ExpandedRecordFile {
public:
    ExpandedRecordFile(const AppFolder& folder, const PedigreeNumber& horse);

    const std::filesystem::path& Path() const { return file_.Path(); }
    // Records in the file; 0 when it is missing (reading never creates it).
    std::size_t Count() { return file_.Count(); }
    std::string Read(std::size_t n) { return file_.Read(n); }
    void Write(std::size_t n, std::string_view record) { file_.Write(n, record); }
    std::size_t Append(std::string_view record) { return file_.Append(record); }
    // Closes the file; throws naming it when what was written could not all be put on disk.
    void Finish() { file_.Finish(); }
    // Deletes the file and creates it empty (making the folder when missing). Finishes what was
    // written before; throws std::runtime_error naming the file.
    void CreateEmpty();
    // Keeps records 1..count and drops the rest (a file of count records or fewer is left
    // alone). Finishes what was written before; throws std::runtime_error naming the file.
    void Truncate(std::size_t count);

private:
    RecordFile file_;
};

}  // namespace gf
