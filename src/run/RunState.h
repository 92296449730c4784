#pragma once
// The results window's members as one state: everything the prediction run fills race by
// race and the per-race writers read. Every run (each click of ⑥) starts from a fresh
// RunState, so nothing carries over between runs: no day file is started yet, and the first
// race of a day starts its files again.
//
// Indexing follows the window: race rows, race keys and horse numbers count from 1, and
// element 0 of those arrays is never used. Texts are CP932 bytes.
#include "common/AppFolder.h"
#include "run/CodeTable.h"
#include "run/DayFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf {

class PayoutIndex;
struct RaceInHand;

// ---------------------------------------------------------------------------------------
// Race level.

// Columns of a race header row: 0..11 come from the header file, 12 is spare.
enum HeaderColumn : std::size_t {
    HeaderRaceKey = 0,         // RaceKey, 12 digits
    HeaderRaceNumberValue = 1, // race number without leading zero ("1")
    HeaderPostTime = 2,        // HHMM
    HeaderRaceNumber = 3,      // "01".."12"
    HeaderRaceName = 4,        // first 12 characters of the race name, "" when all blank
    HeaderRaceType = 5,
    HeaderAgeCondition = 6,
    HeaderGrade = 7,
    HeaderTrackLetter = 8,
    HeaderDistance = 9,
    HeaderSpread = 10,         // "SD" in the file; the race's spread once the race is ranked
    HeaderWeatherGoing = 11,   // weather name and going name
};
inline constexpr std::size_t HeaderColumnCount = 13;
using RaceHeaderRow = std::array<std::string, HeaderColumnCount>;

// One item of the race list box: its text, which ends with the race's key, and that key.
struct RaceListItem {
    std::string Text;
    std::string Key;  // the RaceKey of the race's row, 12 digits
    friend bool operator==(const RaceListItem&, const RaceListItem&) = default;
};

struct RaceMembers {
    // Runners of the current race: record count of its RACE/<RaceKey>.dat.
    int32_t RunnerCount = 0;
    // The race in hand, 1..RaceCount: its row of RaceHeaderTable and entry of RaceKeyList.
    int CurrentRaceRow = 0;
    int RaceCount = 0;
    // 0 card mode, 1 results mode; decided once per run by the race list.
    int16_t ResultsFinal = 0;
    // Rows 1..RaceCount (row 0 unused); as many rows as races.
    std::vector<RaceHeaderRow> RaceHeaderTable;
    // Entries 1..RaceCount (entry 0 unused).
    std::vector<std::string> RaceKeyList;
    // Results mode: the payout record number (1-based) each race row was listed from;
    // entry 0 unused. Empty in card mode.
    std::vector<std::size_t> PayoutRecordOfRow;
    gf::CodeTable CodeTable;
    // Venue name of the record in hand (scratch of the race list).
    std::string VenueNameText;
    int32_t ExpandedRecordCount = 0;
    float RaceSpread = 0.0f;
    // Items of the race list box, in row order: item i is race row i + 1.
    std::vector<RaceListItem> List1;
};

// ---------------------------------------------------------------------------------------
// Per-horse members of one race: index = horse number 1..RunnerCount, element 0 unused.
// Re-created empty for every race.
struct HorseMembers {
    std::vector<float> RunnerSpeed;
    std::vector<float> RunnerAdjustment;
    std::vector<float> RunnerScoreKeys;
    std::vector<float> RunnerScore;
    std::vector<float> HorseActualSpeed;
    // Estimated closing time as text ("34.56"); "0." where the run gives no time.
    std::vector<std::string> HorseEstimatedLast3F;
    std::vector<std::string> HorseActualTime;
    std::vector<std::string> HorseActualLast3F;
    std::vector<std::string> HorseBracket;
    std::vector<std::string> HorseName;
    std::vector<std::string> HorseJockey;
    std::vector<std::string> HorseSex;
    std::vector<std::string> HorseAge;
    std::vector<std::string> HorseWeightCarried;
    std::vector<std::string> HorseTrainer;
    std::vector<std::string> HorseEstimatedTime;
    // One letter per category: 0 jockey, 1 trainer, 2 sire, 3 dam's sire, 4 breeder.
    std::vector<std::array<std::string, 5>> ConfidenceLetters;
    // Entry i = two-digit horse number of the runner ranked i-th.
    std::vector<std::string> PredictedOrder;

    // Re-creates every array with entries 0..runnerCount, all empty.
    void Reset(int runnerCount);
};

// Per-horse arrays of fixed size, horses 0..18. Never cleared: entries above the current
// RunnerCount keep the values of earlier races, and some writers read them.
inline constexpr std::size_t FixedHorseCount = 19;
struct FixedHorseMembers {
    std::array<std::string, FixedHorseCount> PredictedRank;     // " 1".."18"
    std::array<std::string, FixedHorseCount> HorseFinishOrder;  // right-aligned in 2
    std::array<std::string, FixedHorseCount> HorsePopularity;   // right-aligned in 2
    std::array<std::string, FixedHorseCount> FinishCode;        // "01".."05" or "**"
};

// ---------------------------------------------------------------------------------------
// Ticket lists of one race, used from entry 1. Pairs have entries 0..N(N-1), trios
// 0..N(N-1)(N-2), N = RunnerCount. Tickets 1-6, 7-12, 13-18 of the pair lists and 1-7,
// 8-14, 15-21 of the trio lists are the main, second and outsider lines.
struct TicketLists {
    std::vector<std::string> PairTicketList;           // "0307": higher score first
    std::vector<std::string> PairTicketListAscending;  // same order, numbers ascending
    int32_t PairTicketCount = 0;
    std::vector<float> PairScore;          // moves with the sort
    std::vector<float> PairSpeedSum;       // stays in build order
    std::vector<float> PairAdjustmentSum;  // stays in build order
    std::vector<std::string> TrioTicketList;
    std::vector<std::string> TrioTicketListAscending;
    int32_t TrioTicketCount = 0;
    std::vector<float> TrioScore;
    std::vector<float> TrioSpeedSum;
    std::vector<float> TrioAdjustmentSum;
    // Entries 1..7: the trio tickets of the race card's last trio line. Set only by the race
    // card writer, read by the prediction-page writer; not cleared by Reset.
    std::array<std::string, 8> TrioLineSlots;

    // Re-creates the lists (not TrioLineSlots) empty for a race of runnerCount runners.
    void Reset(int runnerCount);
};

// ---------------------------------------------------------------------------------------
// Day statistics: live across the races of one meeting day (reset at race "01").

enum class BetGroup : std::size_t { Quinella, Wide, ExactaFront, ExactaBack, Trio, Trifecta };
inline constexpr std::size_t BetGroupCount = 6;
// Lines of a ticket list: 0 main (本線), 1 second (準本線), 2 outsider (伏兵).
inline constexpr std::size_t LineCount = 3;

struct CounterGroup {
    std::array<int64_t, LineCount> HitCount{};
    int64_t ResultCount = 0;
    std::array<int64_t, LineCount> PayoutSum{};  // yen per 100-yen ticket
};

struct DayCounterSet {
    CounterGroup Quinella, Wide, ExactaFront, ExactaBack, Trio, Trifecta;

    CounterGroup& operator[](BetGroup g);
    const CounterGroup& operator[](BetGroup g) const;
    // The number of races of the day so far: the Quinella group's ResultCount, which the
    // run overwrites after every race of results mode.
    int64_t& Races() { return Quinella.ResultCount; }
    int64_t Races() const { return Quinella.ResultCount; }
    void Reset() { *this = DayCounterSet{}; }
};

// One bet type's result in the race, left by the line-up writer's hit check for the hit summary.
struct HitRecord {
    std::string Label;
    std::string Combination;
    std::string Payout;
    // No value before the first hit check of a run (written as nothing between the commas).
    std::optional<std::string> Popularity;
};
enum class HitKind : std::size_t { Quinella, Wide1, Wide2, Wide3, Exacta, Trio, Trifecta };
inline constexpr std::size_t HitKindCount = 7;

enum class PcColumn : std::size_t {
    Win1, Place1, Win2, Place2, QuinellaF, QuinellaB, ExactaF, TrioB, Trifecta12, Trifecta23, Trifecta13
};
inline constexpr std::size_t PcColumnCount = 11;
struct PcHitColumn {
    std::string HitCombo;
    std::string Payout;
    // Day totals in 64 bits: a day of large payouts cannot overflow them.
    int64_t HitCount = 0;
    int64_t PayoutTotal = 0;
    std::optional<double> HitRate;     // empty until computed (or when its divisor was 0)
    std::optional<double> ReturnRate;
    // Only the seven multi-ticket columns (QuinellaF on) use these.
    int16_t TicketCount = 0;
    int64_t TicketTotal = 0;
};

// Hit and return rate of one line of one group, in percent.
struct LineRates {
    std::optional<double> Hit;
    std::optional<double> Return;
};

struct DayStatistics {
    DayCounterSet DayCounters;
    std::array<HitRecord, HitKindCount> HitRecords;
    std::array<PcHitColumn, PcColumnCount> PcHitColumns;
    // [group][line]; kept from race to race (a rate whose divisor is 0 keeps its value).
    std::array<std::array<LineRates, LineCount>, BetGroupCount> DayRates;

    HitRecord& Hit(HitKind k) { return HitRecords[static_cast<std::size_t>(k)]; }
    PcHitColumn& Pc(PcColumn c) { return PcHitColumns[static_cast<std::size_t>(c)]; }
    // The reset at the first race of a meeting day: every DayCounters number and the
    // PcHitColumns totals (HitCount, PayoutTotal, TicketTotal).
    void ResetForNewDay();
};

// ---------------------------------------------------------------------------------------
// Race keys: the race each writer of a file per race last wrote. The same race again writes
// nothing, another race writes its own file. All "" in a new state. Day files keep no key: a
// day file's name names its day (the meeting, the date, or the date and venue), and
// RunState::DayFiles starts the file anew the first time the run writes that name.
struct RaceFileKeys {
    std::string WinBetRaceKey;       // RaceKey; win-bet CSV
    std::string PredictionPageKey;   // RaceKey of the last prediction page written
};

// ---------------------------------------------------------------------------------------
// The whole state.
struct RunState {
    explicit RunState(gf::AppFolder folder) : Folder(std::move(folder)) {}

    gf::AppFolder Folder;
    RaceMembers race;
    HorseMembers horses;
    FixedHorseMembers fixed;
    TicketLists tickets;
    DayStatistics day;
    RaceFileKeys keys;

    // The code-table lookup of the window.
    std::optional<std::string> LookUpCodeTable(std::string_view kind, std::string_view code, int column) const {
        return race.CodeTable.LookUp(kind, code, column);
    }
    // Row CurrentRaceRow of RaceHeaderTable and entry CurrentRaceRow of RaceKeyList; throw
    // std::out_of_range when the row does not exist.
    RaceHeaderRow& CurrentHeaderRow();
    const RaceHeaderRow& CurrentHeaderRow() const;
    const std::string& CurrentRaceKey() const;

    // HRTHISWEEKN.dat, read on first use and kept for the run (a new state reads it anew): the
    // payout record of each race and the win and place payouts come from it. A file there that
    // cannot be read throws std::runtime_error naming it (the race list reads it first).
    const PayoutIndex& WeekPayouts() const;
    mutable std::shared_ptr<const PayoutIndex> WeekPayoutCache;

    // The day files started in this run, by path, with the lines not yet written out. A day file
    // is created anew the first time its path is met in a run and appended to afterwards, so a
    // day whose races are not consecutive in the race list keeps its earlier rows.
    DayFileBatch DayFiles;
};

// ---------------------------------------------------------------------------------------
// The eleven per-race writers, called in this fixed order after every race. An unset writer
// is skipped. Each writer library exports one function that fills its slots (AddRunWriters,
// AddLineupWriters, ...); the program, the end-to-end tests and the benchmark use the one
// assembly AllRaceWriters() (app/writers).
//
// The contract of a writer:
// - It is handed the race in hand (RaceInHand: its id, header row, runner records and payout
//   record) and reads the horse members and the ticket lists from RunState. It changes only its
//   own race key (if it keeps one), the files it writes and the members its description names
//   (HitRecords, DayCounters, PcHitColumns, TrioLineSlots); it leaves the race's lists as it
//   found them.
// - It builds a line whole before writing it and closes every file it opened on every path.
//   When it throws, it alone is abandoned: lines already written stay, and the next writer runs.
// - A writer that needs the race's meeting (RaceInHand::Meeting or Id) asks for it before it
//   writes: a race whose meeting number or day is not digits is refused (NoMeetingDay) with
//   nothing written, while the writers that need only its date, venue and race number write.
// - Day files: a day file's name names its day (the MeetingId, the date, or the date and
//   venue); it is created only the first time the run writes that name (RunState::DayFiles) and
//   appended to afterwards, so a day met again later keeps its earlier races.
// - Order: the race card writer fills TrioLineSlots before the prediction page reads them.
using RaceWriter = std::function<void(RunState&, const RaceInHand&)>;
struct RaceWriterSet {
    RaceWriter WriteRaceCardFile;
    RaceWriter WriteLineupFile;
    RaceWriter WriteLineupPcFile;
    RaceWriter WriteTwiFile;
    RaceWriter WriteWinPlaceCsvRank1;
    RaceWriter WriteWinPlaceCsvRank2;
    RaceWriter WriteWinBetCsv;
    RaceWriter AppendRaceBlockMarkup;
    RaceWriter WriteRacePredictionPage;
    RaceWriter AppendPrintableRacePage;
    RaceWriter AppendDailySpeedCsv;
};

struct WriterFailure {
    std::string writer;  // the writer's name
    std::string what;    // the exception's text
    std::string files;   // what the writer writes, in the program's words ("出馬表")
    bool badData = false;  // abandoned on the race's data (IsDataFault), not on a file it could not write
    // The writer refused a race whose meeting day is not digits (NoMeetingDay) before it wrote.
    bool refused = false;
};

// True for the exceptions of bad input data (a value out of range, a text that is not a
// number: std::logic_error, std::range_error, std::overflow_error, std::underflow_error); a
// file that cannot be written throws std::runtime_error (std::system_error).
bool IsDataFault(const std::exception& e);

// Calls the writers in their fixed order. A writer that throws is abandoned at that point
// and the next one is still called; the failures are returned in call order.
std::vector<WriterFailure> CallRaceWriters(RunState& state, const RaceInHand& race, const RaceWriterSet& writers);

}  // namespace gf
