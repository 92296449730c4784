#pragma once
// The model of one synthetic racing week: meetings, races, horses with a hidden ability,
// jockeys, pedigrees, every runner's past runs, and (in the results phase) this week's
// finishing orders and payouts. All of it follows from the options alone (the seed), so the
// same options always give the same week. Records are made from this model by Records.h.
#include "synthweek/Calendar.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gf::synth {

// Season: a week grown to six days at all ten venues (720 races), for the benchmark.
enum class Size { Tiny, Week, Big, Season };
enum class Phase { Card, Results };

struct Options {
    Size size = Size::Tiny;
    Phase phase = Phase::Results;
    std::uint64_t seed = 1;
    // Meeting days of the week; 0 takes the size's own (tiny 1, week 2, big 3).
    int days = 0;
};

enum class Surface { Turf, Dirt, Jumps };

struct Horse {
    std::string pedigreeNumber;  // 10 digits
    std::string name;            // CP932, full-width katakana
    std::string nameKana;        // CP932, half-width katakana
    Date birthDate;
    char sex = '1';              // '1' colt, '2' filly, '3' gelding
    double ability = 0;          // hidden: higher is faster
    Surface surface = Surface::Turf;  // preferred surface
    int bestDistance = 1600;
    int sire = 0;                // index into Week::sires
    int dam = 0;                 // index into Week::dams
    int trainer = 0;             // index into Week::trainers
    int bodyWeight = 470;
    int style = 2;               // running style 1 (leads) .. 4 (closes)
};

struct Jockey {
    std::string code;       // 5 digits
    std::string name;       // CP932, full name
    std::string shortName;  // CP932, 4 full-width characters
    std::string nameKana;   // CP932, half-width katakana
    Date birthDate;
    char sex = '1';
    char qualification = '1';  // '1' flat and jumps, '2' flat, '3' jumps
    char apprentice = '0';
};

struct Breeder {
    std::string breedingNumber;  // 10 digits
    std::string name;            // CP932
};

struct Trainer {
    std::string code;       // 5 digits
    std::string shortName;  // CP932, 4 full-width characters
    char eastWest = '1';
};

// One horse in one race: its entry and, once run, its result.
struct Run {
    int horse = -1;        // index into Week::horses; -1 for a runner not delivered
    int horseNumber = 0;   // 1..18
    int bracket = 0;       // 1..8
    int jockey = 0;        // index into Week::jockeys
    int weightCarried = 550;  // tenths of a kilogram
    int age = 3;
    int bodyWeight = 470;
    int weightChange = 0;
    double strength = 0;   // ability on the day (hidden)
    // Results (zero before the race).
    bool scratched = false;  // withdrawn before the start
    int timeTenths = 0;      // run time in tenths of a second
    int last3f = 0;          // closing 600 m in tenths
    int last4f = 0;          // closing 800 m in tenths
    int arrival = 0;         // order past the post
    int finalOrder = 0;      // 0 for a withdrawn runner
    bool deadHeat = false;
    std::array<int, 4> corners{};  // positions at corners 1..4 (0 = none)
    double winProbability = 0;     // the public's estimate
    int winOddsTenths = 0;
    int popularity = 0;
};

struct PayoutLine {
    std::string combination;  // digits as in the payout record
    long long payout = 0;     // yen per 100-yen ticket
    int popularity = 0;
};

// The payout tables of a race, in payout-record order.
struct Payouts {
    std::vector<PayoutLine> win, place, bracketQuinella, quinella, wide, exacta, trio, trifecta;
    bool bracketQuinellaSold = false;
};

struct Race {
    Date date;
    std::string venue;  // "01".."10"
    int meeting = 1;
    int day = 1;
    int number = 1;
    char weekdayCode = '1';
    Surface surface = Surface::Turf;
    std::string trackCode;  // "10".."29" flat, "51".."59" jumps
    int distance = 1600;
    char courseCategory = ' ';
    std::string conditionType;  // code-table kind 2005
    std::string conditionCode;  // youngest-age condition (code-table kind 2007)
    char grade = ' ';
    std::string name;           // CP932; blank for an ordinary race
    int postTime = 1000;        // HHMM
    char weather = '1';
    char turfGoing = '1';
    char dirtGoing = '1';
    bool special = false;       // delivered as entries ("1") before its card
    bool thisWeek = false;
    bool run = false;           // results are known
    bool deadHeatRace = false;  // third place shared
    std::vector<Run> runners;   // by horse number
    Payouts payouts;            // this week's races in the results phase

    // Bytes 11..26 of the race's records.
    std::string RaceId() const;
    int Starters() const;
};

struct Week {
    Options options;
    std::vector<Date> days;           // meeting days of this week
    std::vector<std::string> venues;  // venues of this week
    Date created;                     // creation date of the records
    std::vector<Horse> horses;
    std::vector<Jockey> jockeys;
    std::vector<Trainer> trainers;
    std::vector<Breeder> sires;
    std::vector<Breeder> dams;
    std::vector<Race> races;      // this week's, in day, venue, race order
    std::vector<Race> pastRaces;  // in date order
    // Past runs of each horse as (past race, runner index), oldest first.
    std::vector<std::vector<std::pair<int, int>>> pastRuns;
};

Week MakeWeek(const Options& options);

// Win probabilities of the runners (the public's view, by runner index; 0 for the
// withdrawn) and the Harville probability of an ordered finish a, b (and c).
double ExactaProbability(const std::vector<double>& p, int a, int b);
double TrifectaProbability(const std::vector<double>& p, int a, int b, int c);

}  // namespace gf::synth
