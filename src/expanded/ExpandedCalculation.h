#pragma once
// The expanded-record calculation: completes the expanded records the build wrote, horse by
// horse, in three passes over the horse's expanded record file:
//   1. codes: the three actual speeds and the 30 item codes of the last four records;
//   2. indexes: the category index of every item code of every record;
//   3. predictions: weights, predicted speeds and sample counts of every record.
// A code or speed that cannot be computed takes its default and the work goes on with the
// next item, record and horse; such cases are counted and shown in the window's Text2.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "expanded/FactorTable.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The controls of the expanded-structure window the calculation reports to.
inline constexpr std::string_view kCalculationFailureBox = "VKQNW8DEXPDTHISWEEKNZ.Text2";
inline constexpr std::string_view kCalculationHorseBar = "VKQNW8DEXPDTHISWEEKNZ.ProgressBar3";
inline constexpr std::string_view kCalculationRecordBar = "VKQNW8DEXPDTHISWEEKNZ.ProgressBar4";

// Where a calculation first failed.
struct CalculationFailure {
    std::string pedigreeNumber;
    std::size_t record = 0;  // from 1; 0 when the horse's file as a whole failed
    std::string what;        // "項目17", "上がり速度", "因子ファイル ...", ...
};

struct CalculationResult {
    std::size_t horses = 0;    // horses whose file held records
    std::size_t records = 0;   // records completed
    std::size_t failures = 0;  // codes, speeds, predictions, factor loads and files that failed
    std::optional<CalculationFailure> firstFailure;
    // The first statistics file there that could not be read (also counted in `failures`), as
    // CannotRead words it; its lookups found nothing, so the codes are not to be used. "" when
    // none.
    std::string unread;
};

// The one line Text2 shows after a calculation with failures: the count and the first case.
std::string CalculationFailureText(const CalculationResult& result);

// Runs the calculation over the expanded record files of `horses` under `folder`.
// `surfaceTables` are the window's turf, dirt and jumps tables for the in-memory predictions of
// items 17 and 29; the working tables of passes 2 and 3 are loaded here from the factor files,
// once per surface. Pumps events after pass 1, after pass 2 and after each horse (once for an
// empty file); sets ProgressBar4 per coded record and ProgressBar3 per horse; writes Text2
// only when something failed.
// Each horse's file is read once and written once: the three passes work on its records in
// memory. A file whose length is not a whole number of records keeps the bytes after the last
// record it is counted to have.
CalculationResult CalculateExpandedRecords(Host& host, const AppFolder& folder, std::span<const PedigreeNumber> horses,
                                           const std::array<FactorTable, 3>& surfaceTables);

// The calculation one horse at a time on records in memory, for a caller that reads or builds
// the records and writes each horse's file itself (⑤ writes each file once).
class ExpandedRecordCalculator {
public:
    // `workTables`: copies of these serve as the working tables of passes 2 and 3 (tables just
    // loaded from the same factor files); nullptr loads each from the files on its first use.
    ExpandedRecordCalculator(Host& host, const AppFolder& folder, const std::array<FactorTable, 3>& surfaceTables,
                             const std::array<FactorTable, 3>* workTables = nullptr);
    ~ExpandedRecordCalculator();
    ExpandedRecordCalculator(const ExpandedRecordCalculator&) = delete;
    ExpandedRecordCalculator& operator=(const ExpandedRecordCalculator&) = delete;

    // The three passes over the horse's records (oldest first), with the pumps after passes 1
    // and 2 and the record bar's steps; the caller pumps once after each horse. No records:
    // nothing is done.
    void Horse(const PedigreeNumber& horse, std::vector<std::string>& records);
    // Runs whose computed blocks are still zero bytes all end alike on a surface's table, so by
    // default the first is worked out and the rest copied; off, every record is worked out (the
    // same bytes, slower: for checking the copy).
    void CopyBlankRecords(bool on);
    // A horse whose file failed as a whole.
    void FileFailure(const PedigreeNumber& horse, const std::string& what);
    // Text2 when anything failed; the result.
    CalculationResult Finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gf
