#pragma once
// The shipped statistics files under OPTION1N: per-person statistics of jockeys and trainers,
// per-horse statistics of sires, broodmares and race horses, and the dam-to-foal links, with
// the lookup the factor items share (the first record in file order whose key matches).
#include "common/AppFolder.h"
#include "common/Layout.h"
#include "common/TextMap.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

inline constexpr std::size_t kPersonStatLength = 121;
inline constexpr std::size_t kBreedingStatLength = 402;
inline constexpr std::size_t kHorseStatLength = 228;
inline constexpr std::size_t kFoalLinkLength = 22;

// `PersonStatRecord` (121): `PersonCode` 0/5 (the key), `Values` 14 x 6 at 5, `Values9` 2 x 9
// at 89, `ValuesTail` 2 x 6 at 107, `LineEnd` at 119.
const RecordLayout& PersonStatRecordLayout();
// `BreedingStatRecord` (402): `BreedingNumber` 0/10 (the key), `Values` 6 x 6 at 10,
// `Values9` 4 x 9 at 46, `ValuesTail` 53 x 6 at 82, `LineEnd` at 400.
const RecordLayout& BreedingStatRecordLayout();
// `HorseStatRecord` (228): `PedigreeNumber` 0/10 (the key), `Values` 4 x 6 at 10, `Values9`
// 4 x 9 at 34, `ValuesTail` 26 x 6 at 70, `LineEnd` at 226.
const RecordLayout& HorseStatRecordLayout();
// `FoalLinkRecord` (22): `BreedingNumber` of a dam 0/10 (the key), `PedigreeNumber` of one of
// her foals 10/10, `LineEnd` at 20.
const RecordLayout& FoalLinkRecordLayout();

enum class StatisticsFile {
    Jockeys,            // KISHUSEISEI.dat, PersonStatRecord by jockey code
    Trainers,           // CHOKYOSEISEI.dat, PersonStatRecord by trainer code
    Sires,              // STALLION.dat, BreedingStatRecord by the sire's breeding number
    Broodmares,         // HAHAUMA.dat, BreedingStatRecord by the dam's breeding number
    BroodmaresThisWeek, // HAHAUMATHISWEEK.dat, the week's working copy of HAHAUMA.dat
    RaceHorses,         // KYOSOBA.dat, HorseStatRecord by pedigree number
    RaceHorsesThisWeek, // KYOSOBATHISWEEK.dat, the week's working copy of KYOSOBA.dat
    FoalLinks,          // HNSKOPTION1N.dat, FoalLinkRecord by the dam's breeding number
};

struct StatisticsFileInfo {
    std::string_view name;       // relative to the installation folder
    std::size_t recordLength;
    std::size_t keyWidth;        // the key is the record's first keyWidth bytes
};

const StatisticsFileInfo& InfoOf(StatisticsFile file);
std::filesystem::path StatisticsFilePath(const AppFolder& folder, StatisticsFile file);

// A value column: Val of the bytes at [offset, offset + width) (leading blanks skipped,
// 0 when the text does not begin with a number).
double StatValue(std::string_view record, std::size_t offset, std::size_t width);

// The lookup: opens the file, scans records 1, 2, ... (count = length / record length,
// halves to even; a trailing part of at least half a record is read as one more record,
// padded with blanks) and returns the first record whose key equals `key` over the key's
// whole width. A key of another width never matches. A missing file finds nothing and is
// not created.
std::optional<std::string> LookUpStatistics(const AppFolder& folder, StatisticsFile file, std::string_view key);

// The same lookup over a file read once: gives the same first match in file order. Use it
// for many lookups while the file does not change.
class StatisticsTable {
public:
    StatisticsTable() = default;
    // Reads the whole file; a missing file gives an empty table. One there that cannot be read
    // throws std::runtime_error naming it and the system's reason.
    static StatisticsTable Load(const AppFolder& folder, StatisticsFile file);
    // From the bytes of such a file.
    StatisticsTable(std::string bytes, std::size_t recordLength, std::size_t keyWidth);

    std::size_t Count() const { return count_; }
    // Record n (from 1), padded with blanks when it is the trailing part of the file.
    std::string Record(std::size_t n) const;
    // The first record in file order whose key equals `key`.
    std::optional<std::string> Find(std::string_view key) const;
    // The same as a view into the table (valid while the table lives).
    std::optional<std::string_view> FindView(std::string_view key) const;
    // Its record number (from 1).
    std::optional<std::size_t> FindNumber(std::string_view key) const;

private:
    std::string_view View(std::size_t n) const;

    std::string bytes_;  // whole records: a trailing part is padded with blanks
    std::size_t recordLength_ = 1;
    std::size_t keyWidth_ = 0;
    std::size_t count_ = 0;
    TextMap<std::size_t> first_;  // key -> first record number, looked up by views
};

// The week's working copy: for every record of `from` in file order, one copy at the next
// record of `to` (from record 1) for every entry of `keys` equal to its key, so a key listed
// twice is copied twice. The target is written record by record and not shortened: records
// after the last one written keep what an earlier week left there. Returns the number of
// records written. A missing source writes nothing. Throws std::runtime_error naming the
// file when writing fails.
std::size_t WriteWorkingCopy(const AppFolder& folder, StatisticsFile from, StatisticsFile to,
                             const std::vector<std::string>& keys);

}  // namespace gf
