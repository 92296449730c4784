#pragma once
// The expanded record build: loads the week's horse masters, jockey masters and race details,
// then writes one expanded run record per run of every listed horse, joining the run with its
// race, its jockey and the horse's master record, and drops a last record created earlier than
// the one before it. The calculation completes the records afterwards.
#include "common/AppFolder.h"
#include "common/Host.h"
#include "common/Keys.h"
#include "common/Problems.h"
#include "expanded/StatisticsFiles.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The controls of the expanded-structure window the build reports to.
inline constexpr std::string_view kExpandedStatusBox = "VKQNW8DEXPDTHISWEEKNZ.Text3";
inline constexpr std::string_view kExpandedHorseBar = "VKQNW8DEXPDTHISWEEKNZ.ProgressBar3";

// Scratch file of the removal step (2603-byte records, left in place).
inline constexpr std::string_view kTemporaryFile = "TEMPORARY";

// The horse's place among its dam's foals in the foal link file: from the first link record
// of the dam, that record and the next 20 (whatever dam they belong to) are searched for the
// horse; "01" for the first of them up to "21", "00" when none holds the horse or the dam has
// no link record. Records past the end of the file match nothing.
std::string GetDamFoalOrder(const StatisticsTable& foalLinks, std::string_view damBreedingNumber,
                            std::string_view pedigreeNumber);

struct BuildResult {
    std::size_t horses = 0;    // listed horses with at least one run
    std::size_t records = 0;   // expanded records written
    std::size_t removed = 0;   // late last records removed
    // Horses whose files failed, last records with a date that is not a number (the first as
    // "<PedigreeNumber> <what>"), and store files that are there but cannot be read.
    ProblemReport failures;
    // Of those, the files there that could not be read (a horse's run file as "<PedigreeNumber>
    // <what>"): records built without them are not to be taken for the week's.
    ProblemReport unread;
};

// Builds the expanded record files of `horses` (in list order) under `folder`. Each record is
// built from a buffer of zero bytes: the fields the build copies hold the run's, race's,
// jockey's and master's bytes, or spaces when that record was not found (never another run's
// or another horse's values); the zero-byte fields and the computed blocks stay zero bytes.
// The last match wins in every table: the horse master by pedigree number, the race by venue,
// year, month-day and race number, the jockey by code (the shipped jockey file after the
// weekly one). A file that fails ends the work on that horse only; the foal link file there
// that cannot be read throws std::runtime_error naming it, before any horse. Writes Text3 per
// horse master record, ProgressBar3 per horse and pumps events once at the end.
BuildResult BuildExpandedRecords(Host& host, const AppFolder& folder, std::span<const PedigreeNumber> horses);

// The build one horse at a time, in memory, for a caller that completes the records before
// writing them (⑤ writes each horse's file once). Construction loads the tables (with the
// masters' Text3 and ProgressBar3 steps; the foal link file there that cannot be read throws
// std::runtime_error naming it); Horse() gives what the build leaves in the horse's file;
// Finish() writes TEMPORARY, which gathers the removal step's writes in memory.
class ExpandedRecordBuilder {
public:
    ExpandedRecordBuilder(Host& host, const AppFolder& folder);
    ~ExpandedRecordBuilder();
    ExpandedRecordBuilder(const ExpandedRecordBuilder&) = delete;
    ExpandedRecordBuilder& operator=(const ExpandedRecordBuilder&) = delete;

    // The horse's records, oldest run first; nullopt when it has no runs (its file is then
    // left as it is).
    std::optional<std::vector<std::string>> Horse(const PedigreeNumber& horse);
    // Writes TEMPORARY when a late last record was removed. Throws std::runtime_error naming it.
    void Finish();
    BuildResult& Result();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes `path` hold exactly `records` (2603 bytes each): written over the file in place and cut
// to their length, the file and its folder made when missing. Throws std::runtime_error
// naming the file.
void WriteExpandedRecords(const std::filesystem::path& path, const std::vector<std::string>& records);

}  // namespace gf
