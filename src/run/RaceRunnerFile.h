#pragma once
// Race runner files RACE/<RaceKey>.dat: one 24022-byte RaceRunnerRecord per horse number, with
// the runner's entry in this race (run slot 0) and up to 64 earlier runs (slots 1..64, newest
// first), each with its race identification, card and result fields and the model values of the
// run's expanded record. Text fields are CP932 bytes; never-written fields hold zero bytes;
// numbers are little-endian single precision.
#include "common/AppFolder.h"
#include "common/Keys.h"
#include "common/Layout.h"
#include "common/Problems.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

struct RunState;

constexpr std::size_t RaceRunnerRecordLength = 24022;
// Run slots 0..64 of the slotted fields.
constexpr std::size_t RunSlotCount = 65;
// The single-precision tables have room for 70 slots; slots 65..69 are never written.
constexpr std::size_t WeightSlotCount = 70;
constexpr std::size_t ClosingWeightsPerSlot = 24;
constexpr std::size_t PaceWeightsPerSlot = 24;
constexpr std::size_t SpeedsPerSlot = 20;
// Positions within a slot's Speeds.
constexpr std::size_t ActualOverallSpeedPosition = 2;
constexpr std::size_t PredictedClosingSpeedPosition = 3;
constexpr std::size_t RankingSpeedPosition = 6;

// The record layout. Slotted fields have one occurrence per slot; RaceId also has its six parts
// (RaceYear, RaceMonthDay, VenueCode, MeetingNumber, DayNumber, RaceNumber) and TrackConditions
// its three (WeatherCode, TurfGoingCode, DirtGoingCode) as fields of their own. ClosingWeights,
// PaceWeights and Speeds are 4-byte values, occurrence = slot * per-slot count + position.
const RecordLayout& RaceRunnerRecordLayout();

// The file of a race: AppFolder/RACE/<RaceKey>.dat.
std::filesystem::path RaceRunnerFilePath(const AppFolder& app, const RaceKey& key);

// A little-endian single-precision value at `offset` (0 when the record is too short).
float GetSingle(std::string_view record, std::size_t offset);
void SetSingle(std::string& record, std::size_t offset, float value);

// The 4-byte values of the runner record by slot and position.
float RunnerClosingWeight(std::string_view record, std::size_t slot, std::size_t j);
float RunnerPaceWeight(std::string_view record, std::size_t slot, std::size_t j);
float RunnerSpeed(std::string_view record, std::size_t slot, std::size_t j);
// The ranking speed of the runner: Speeds(0, 6), the composite predicted speed of its entry.
inline float RunnerRankingSpeed(std::string_view record) { return RunnerSpeed(record, 0, RankingSpeedPosition); }
float RunnerScoreAdjustment(std::string_view record);

// What a build of the race runner files met, for the run's status text.
struct RaceRunnerBuildReport {
    std::size_t entriesWritten = 0;      // pass 1: runner records written
    std::size_t runnersFilled = 0;       // pass 2: runner records that received at least one run
    std::size_t runnersWithoutRuns = 0;  // pass 2: runners without an expanded record
    std::size_t runsCopied = 0;          // pass 2: run slots filled
    // Records or races skipped for a bad key or number.
    static constexpr const char* kSkipped = "skipped";
    // Race runner files that could not be written.
    static constexpr const char* kFileFailure = "file failure";
    // The skipped ones and the files not written; the first names the file and the record.
    ProblemReport problems;
    void Skipped(std::string what) { problems.Add(kSkipped, std::move(what)); }
    void NotWritten(std::string what) { problems.Add(kFileFailure, std::move(what)); }
};

// Pass 1: every horse-run record of SETHISWEEKNNEW.dat whose race is in race rows
// 1..RaceCount writes a record at its horse number in that race's file, starting from zero
// bytes: slot-0 RaceId, BracketNumber, HorseNumber, PedigreeNumber, HorseName and the line end.
// A race row whose key is not 12 digits and a record whose horse number is not a number from 1
// are skipped and counted. A later record with the same horse number overwrites an earlier one.
void WriteRaceRunnerEntries(RunState& state, RaceRunnerBuildReport& report);

// Pass 2: for CurrentRaceRow = 1..RaceCount, every runner record of the race file gets up to 65
// of its expanded records, newest first (record k of n into slot n - k), and ScoreAdjustment 0.
// A record without a valid pedigree number (a horse number nobody was written at) is left
// untouched. Column 11 of the race's header row becomes the weather and going of slot 0 of the
// last runner that has an expanded record.
void CopyRunsIntoRaceRunnerFiles(RunState& state, RaceRunnerBuildReport& report);

// Both passes, each race file read once and written once. `anew`: every listed race's file
// starts empty, as the race list makes it, and is written even when nothing goes into it (the
// race list was told to leave the files to the build).
RaceRunnerBuildReport BuildRaceRunnerFiles(RunState& state, bool anew = false);

// Copies one expanded record into run slot `slot` (0..64) of a runner record: the slot fields and
// the closing, pace and speed values; for slot 0, the newest run, also the horse fields.
void CopyExpandedRecordIntoSlot(std::string& runnerRecord, std::string_view expandedRecord, std::size_t slot);

}  // namespace gf
