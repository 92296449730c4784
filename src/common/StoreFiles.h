#pragma once
// The weekly store: the files under the installation folder that the downloads and structure
// and scratch processing write and the later jobs read, each named once here with the layout of
// its records. Text files (the horse and dam lists, the race lists, the real-time win odds) have
// no layout. Names are relative to the installation folder.
#include "common/JvRecords.h"

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gf {

struct StoreFile {
    std::string_view name;
    std::size_t recordLength = 0;                 // bytes per record, CR LF included; 0 for text
    const RecordLayout& (*layout)() = nullptr;    // the layout of its records; nullptr for text
};

// ① The week as downloaded, in the download's file order.
inline constexpr StoreFile kWeekRaceDetails{"RATHISWEEKN.dat", RaceDetailRecordLength, RaceDetailRecordLayout};
inline constexpr StoreFile kWeekHorseRuns{"SETHISWEEKN.dat", HorseRunRecordLength, HorseRunRecordLayout};
inline constexpr StoreFile kWeekHorseMasters{"UMTHISWEEKN.dat", HorseMasterRecordLength, HorseMasterRecordLayout};
inline constexpr StoreFile kWeekJockeyMasters{"KSTHISWEEKN.dat", JockeyMasterRecordLength, JockeyMasterRecordLayout};
inline constexpr StoreFile kWeekPayouts{"HRTHISWEEKN.dat", PayoutRecordLength, PayoutRecordLayout};

// ② Structure processing: the races, runs and horses sorted, one version of each record; the
// "d" copies keep the entries' data categories for scratch processing, which rebuilds the
// first two from them.
inline constexpr StoreFile kRaceDetails{"RATHISWEEKNNEW.dat", RaceDetailRecordLength, RaceDetailRecordLayout};
inline constexpr StoreFile kRaceDetailsAll{"RATHISWEEKNNEWd.dat", RaceDetailRecordLength, RaceDetailRecordLayout};
inline constexpr StoreFile kHorseRuns{"SETHISWEEKNNEW.dat", HorseRunRecordLength, HorseRunRecordLayout};
inline constexpr StoreFile kHorseRunsAll{"SETHISWEEKNNEWd.dat", HorseRunRecordLength, HorseRunRecordLayout};
inline constexpr StoreFile kHorseMasters{"UMTHISWEEKNNEW.dat", HorseMasterRecordLength, HorseMasterRecordLayout};
// This week's horses (PedigreeNumber) and their dams (BreedingNumber), one quoted item a line.
inline constexpr StoreFile kHorseList{"KETTONUMTHISWEEKN.dat"};
inline constexpr StoreFile kDamList{"HAHAHANNUMTHISWEEKN.dat"};
// The folder of the per-horse run files (HorseRunFile: the horse's runs, this week's entry last).
inline constexpr std::string_view kHorseRunFolder = "UMAGOTOTHISWEEKN";
inline constexpr std::size_t kHorseRunFileRecordLength = HorseRunRecordLength;

// The run's race lists (the day-before fix writes the race key list of a results week too).
inline constexpr StoreFile kRaceKeyList{"RACETHISWEEKN.dat"};
inline constexpr StoreFile kRaceHeaderList{"RACETHISWEEKNSYOSAI.dat"};

// Real-time data of the race days, appended by the real-time results download.
inline constexpr StoreFile kRealtimeRaceDetails{"RARIALTIME.dat", RaceDetailRecordLength, RaceDetailRecordLayout};
inline constexpr StoreFile kRealtimeHorseRuns{"SERIALTIME.dat", HorseRunRecordLength, HorseRunRecordLayout};
inline constexpr StoreFile kRealtimePayouts{"HRRIALTIME.dat", PayoutRecordLength, PayoutRecordLayout};
inline constexpr StoreFile kRealtimeWinOdds{"O1RIALTIME.dat"};

// "" when the store in `folder` can be read for a job: no switch of its files left unfinished,
// and each of `files` there and of whole records (a text file: there); else a sentence naming
// what is wrong (the file missing, not a file, or cut inside a record).
std::string StoreProblem(const std::filesystem::path& folder, std::initializer_list<StoreFile> files);

// The last record of RATHISWEEKNNEW.dat in `folder` is of data category "7": the week's results
// are in, and the jobs after structure processing read the week's payouts. A record that cannot
// be read is taken for no record, and `failure` (when given) then names the file and the reason.
bool IsResultsWeek(const std::filesystem::path& folder, std::string* failure = nullptr);

// StoreProblem for a job after structure processing: `files`, RATHISWEEKNNEW.dat among them,
// and then HRTHISWEEKN.dat when the week is one of results.
std::string WeekStoreProblem(const std::filesystem::path& folder, std::initializer_list<StoreFile> files);

// The message of a job after structure processing that refuses the store for `problem`
// (a StoreProblem): the job is not done, and the first two steps are to be done again.
std::string LaterJobRefusal(std::string_view job, std::string_view problem);

// UMAGOTOTHISWEEKN/<PedigreeNumber>.dat; the number must be a checked PedigreeNumber.
inline std::string HorseRunFileName(std::string_view pedigreeNumber) {
    return std::string(kHorseRunFolder) + "/" + std::string(pedigreeNumber) + ".dat";
}

}  // namespace gf
