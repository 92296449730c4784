/*
 * Describes fixed-width race records as tables of named byte ranges, cuts race ids out of raw
 * record text, and copies records into the form they are stored in. Each layout getter joins
 * shared header fields with its own and builds the table once, so a layout is identified by its
 * address. A raw record goes through a Parse function, which pairs its bytes with a layout, then
 * through the matching Store function, which fills a string from a copy plan made once for that
 * pair of layouts. The entry ranges at the end find a block's fields by name prefix, so renaming a
 * field here can break a lookup.
 */
#include "common/JvRecords.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace gf {
namespace {

// Record kind, data category and creation date: bytes 0-10 of every kind.
std::vector<FieldDef> CommonHeader() {
    // After the name come offset (from 0), width, repeat count and stride. Repeats with stride 0
    // or none lie packed: RaceAgeConditions in the race detail record has 5 repeats of 3 bytes at
    // 622, and the next field starts at 637.
    return {{"RecordSpec", 0, 2}, {"DataCategory", 2, 1}, {"CreationDate", 3, 8, 1, 0, 3}};
}

// The common header and the race identification (bytes 11-26) of the race-level kinds.
std::vector<FieldDef> RaceHeader() {
    auto f = CommonHeader();
    // These six fields fill bytes 11 to 26 without a gap. RaceIdText, MeetingIdText and
    // RaceKeyText cut the same bytes by fixed offsets instead of by name, so a change here has to
    // be made there too.
    f.insert(f.end(), {{"RaceYear", 11, 4},
                       {"RaceMonthDay", 15, 4},
                       {"VenueCode", 19, 2},
                       {"MeetingNumber", 21, 2},
                       {"DayNumber", 23, 2},
                       {"RaceNumber", 25, 2}});
    return f;
}

// The first 39 bytes shared by the odds kinds.
std::vector<FieldDef> OddsHeader() {
    auto f = RaceHeader();
    // Ends at byte 39, where the odds kinds continue with their sale flags.
    f.insert(f.end(), {{"AnnouncementTime", 27, 8, 1, 0, 4}, {"RegisteredCount", 35, 2}, {"StarterCount", 37, 2}});
    return f;
}

// The head is taken by value, so the list made for the call is extended and the next caller starts
// from a fresh one. Fields keep the order written, header first.
std::vector<FieldDef> With(std::vector<FieldDef> head, std::initializer_list<FieldDef> rest) {
    head.insert(head.end(), rest);
    return head;
}

// O2, O4, O5, O6: sale flag, the entry block from 40, vote total and line end.
RecordLayout CombinationOddsLayout(std::string_view name, std::size_t count, std::size_t combination,
                                   std::size_t odds, std::size_t popularity) {
    // One entry is its combination, odds and popularity side by side, and this sum is the stride
    // from one entry to the next: 4 + 6 + 3 = 13 for the quinella.
    const std::size_t entry = combination + odds + popularity;
    // The vote total follows the last entry. For the quinella that is 40 + 153 * 13 = 2029, and 11
    // bytes of total plus 2 of line end give a record of 2042 bytes, the length
    // PublishedRecordLength has for O2.
    const std::size_t vote = 40 + count * entry;
    // The three entry fields share count and stride and differ only in where they start in the
    // first entry. In the trifecta record (widths 6, 7, 4) entry i has its combination at 40 +
    // 17i, its odds at 46 + 17i and its popularity at 53 + 17i.
    return RecordLayout(name, vote + 13,
                        With(OddsHeader(), {{"SaleFlag", 39, 1},
                                            {"OddsEntries.Combination", 40, combination, count, entry},
                                            {"OddsEntries.Odds", 40 + combination, odds, count, entry},
                                            {"OddsEntries.Popularity", 40 + combination + odds, popularity, count, entry},
                                            {"VoteTotal", vote, 11},
                                            {"LineEnd", vote + 11, 2}}));
}

}  // namespace

// The layout is a function static: built on the first call, once even if threads make that call
// together, and the same object from then on. RecordSpecOf and StorePlan::Store compare layout
// addresses, so a getter must keep returning a reference to its one object and not a copy.
const RecordLayout& RaceDetailRecordLayout() {
    // The corner passings are four entries of 1 + 1 + 70 = 72 bytes from 981, so they end at 1269,
    // where RecordUpdateCategory starts. When a width changes, every later offset and the strides
    // of its block have to move with it, as they are written out by hand.
    static const RecordLayout layout(
        "RaceDetailRecord", RaceDetailRecordLength,
        With(RaceHeader(), {{"WeekdayCode", 27, 1},
                            {"SpecialRaceNumber", 28, 4},
                            {"RaceName", 32, 60},
                            {"RaceSubtitle", 92, 60},
                            {"RaceNameParenthesis", 152, 60},
                            {"RaceNameEnglish", 212, 120},
                            {"RaceSubtitleEnglish", 332, 120},
                            {"RaceNameParenthesisEnglish", 452, 120},
                            {"RaceShortName10", 572, 20},
                            {"RaceShortName6", 592, 12},
                            {"RaceShortName3", 604, 6},
                            {"RaceNameCategory", 610, 1},
                            {"GradedRaceCount", 611, 3},
                            {"RaceGrade", 614, 1},
                            {"RaceGradeBeforeChange", 615, 1},
                            {"RaceConditionType", 616, 2},
                            {"RaceConditionSymbol", 618, 3},
                            {"RaceWeightType", 621, 1},
                            {"RaceAgeConditions", 622, 3, 5},
                            {"RaceConditionName", 637, 60},
                            {"Distance", 697, 4},
                            {"DistanceBeforeChange", 701, 4},
                            {"TrackCode", 705, 2},
                            {"TrackCodeBeforeChange", 707, 2},
                            {"CourseCategory", 709, 2},
                            {"CourseCategoryBeforeChange", 711, 2},
                            {"MainPrizes", 713, 8, 7},
                            {"MainPrizesBeforeChange", 769, 8, 5},
                            {"AddedPrizes", 809, 8, 5},
                            {"AddedPrizesBeforeChange", 849, 8, 3},
                            {"PostTime", 873, 4},
                            {"PostTimeBeforeChange", 877, 4},
                            {"RegisteredCount", 881, 2},
                            {"StarterCount", 883, 2},
                            {"FinisherCount", 885, 2},
                            {"WeatherCode", 887, 1},
                            {"TurfGoingCode", 888, 1},
                            {"DirtGoingCode", 889, 1},
                            {"LapTimes", 890, 3, 25},
                            {"HurdleMileTime", 965, 4},
                            {"First3FLapTotal", 969, 3},
                            {"First4FLapTotal", 972, 3},
                            {"Last3FLapTotal", 975, 3},
                            {"Last4FLapTotal", 978, 3},
                            {"CornerPassings.Corner", 981, 1, 4, 72},
                            {"CornerPassings.LapCount", 982, 1, 4, 72},
                            {"CornerPassings.PassingOrder", 983, 70, 4, 72},
                            {"RecordUpdateCategory", 1269, 1},
                            {"LineEnd", 1270, 2}}));
    return layout;
}

const RecordLayout& HorseRunRecordLayout() {
    // The three opponents are entries of 10 + 36 = 46 bytes from 393 and end at 531, the start of
    // TimeDifference. The reserved ranges are listed as fields because StoreHorseRun copies only
    // bytes that belong to a field; without them those bytes would be stored as blanks.
    static const RecordLayout layout(
        "HorseRunRecord", HorseRunRecordLength,
        With(RaceHeader(), {{"BracketNumber", 27, 1},
                            {"HorseNumber", 28, 2},
                            {"PedigreeNumber", 30, 10},
                            {"HorseName", 40, 36},
                            {"HorseSymbolCode", 76, 2},
                            {"SexCode", 78, 1},
                            {"BreedCode", 79, 1},
                            {"CoatColourCode", 80, 2},
                            {"AgeAtRace", 82, 2},
                            {"EastWestCode", 84, 1},
                            {"TrainerCode", 85, 5},
                            {"TrainerShortName", 90, 8},
                            {"OwnerCode", 98, 6},
                            {"OwnerName", 104, 64},
                            {"Silks", 168, 60},
                            {"Reserved0", 228, 60},
                            {"WeightCarried", 288, 3},
                            {"WeightCarriedBeforeChange", 291, 3},
                            {"BlinkerCategory", 294, 1},
                            {"Reserved1", 295, 1},
                            {"JockeyCode", 296, 5},
                            {"JockeyCodeBeforeChange", 301, 5},
                            {"JockeyShortName", 306, 8},
                            {"JockeyShortNameBeforeChange", 314, 8},
                            {"ApprenticeCategory", 322, 1},
                            {"ApprenticeCategoryBeforeChange", 323, 1},
                            {"BodyWeight", 324, 3},
                            {"WeightChangeSign", 327, 1},
                            {"WeightChange", 328, 3},
                            {"AbnormalityCategory", 331, 1},
                            {"ArrivalOrder", 332, 2},
                            {"FinalOrder", 334, 2},
                            {"DeadHeatCategory", 336, 1},
                            {"DeadHeatCount", 337, 1},
                            {"RunTime", 338, 4},
                            {"MarginCode", 342, 3},
                            {"MarginCodePlus", 345, 3},
                            {"MarginCodePlusPlus", 348, 3},
                            {"Corner1Order", 351, 2},
                            {"Corner2Order", 353, 2},
                            {"Corner3Order", 355, 2},
                            {"Corner4Order", 357, 2},
                            {"WinOdds", 359, 4},
                            {"WinPopularity", 363, 2},
                            {"MainPrize", 365, 8},
                            {"AddedPrize", 373, 8},
                            {"Reserved2", 381, 3},
                            {"Reserved3", 384, 3},
                            {"Last4FTime", 387, 3},
                            {"Last3FTime", 390, 3},
                            {"Opponents.PedigreeNumber", 393, 10, 3, 46},
                            {"Opponents.HorseName", 403, 36, 3, 46},
                            {"TimeDifference", 531, 4},
                            {"RecordUpdateCategory", 535, 1},
                            {"MiningCategory", 536, 1},
                            {"MiningTime", 537, 5},
                            {"MiningErrorPlus", 542, 4},
                            {"MiningErrorMinus", 546, 4},
                            {"MiningOrder", 550, 2},
                            {"RunningStyleCode", 552, 1},
                            {"LineEnd", 553, 2}}));
    return layout;
}

const RecordLayout& PayoutRecordLayout() {
    // Each payout block is a run of equal entries of combination, payout and popularity, and its
    // three rows must agree in count and stride. The entry size varies by block: 2 + 9 + 2 = 13
    // for win, 4 + 9 + 3 = 16 for quinella, 6 + 9 + 4 = 19 for trifecta, whose six entries run
    // from 603 to the line end at 717. PayoutEntriesOf builds these names from the block name.
    static const RecordLayout layout(
        "PayoutRecord", PayoutRecordLength,
        With(RaceHeader(), {{"RegisteredCount", 27, 2},
                            {"StarterCount", 29, 2},
                            {"NotEstablishedFlags", 31, 1, 9},
                            {"SpecialPayoutFlags", 40, 1, 9},
                            {"RefundFlags", 49, 1, 9},
                            {"RefundedHorseFlags", 58, 1, 28},
                            {"RefundedBracketFlags", 86, 1, 8},
                            {"RefundedSameBracketFlags", 94, 1, 8},
                            {"WinPayouts.Combination", 102, 2, 3, 13},
                            {"WinPayouts.Payout", 104, 9, 3, 13},
                            {"WinPayouts.Popularity", 113, 2, 3, 13},
                            {"PlacePayouts.Combination", 141, 2, 5, 13},
                            {"PlacePayouts.Payout", 143, 9, 5, 13},
                            {"PlacePayouts.Popularity", 152, 2, 5, 13},
                            {"BracketQuinellaPayouts.Combination", 206, 2, 3, 13},
                            {"BracketQuinellaPayouts.Payout", 208, 9, 3, 13},
                            {"BracketQuinellaPayouts.Popularity", 217, 2, 3, 13},
                            {"QuinellaPayouts.Combination", 245, 4, 3, 16},
                            {"QuinellaPayouts.Payout", 249, 9, 3, 16},
                            {"QuinellaPayouts.Popularity", 258, 3, 3, 16},
                            {"WidePayouts.Combination", 293, 4, 7, 16},
                            {"WidePayouts.Payout", 297, 9, 7, 16},
                            {"WidePayouts.Popularity", 306, 3, 7, 16},
                            {"ReservedPayouts.Combination", 405, 4, 3, 16},
                            {"ReservedPayouts.Payout", 409, 9, 3, 16},
                            {"ReservedPayouts.Popularity", 418, 3, 3, 16},
                            {"ExactaPayouts.Combination", 453, 4, 6, 16},
                            {"ExactaPayouts.Payout", 457, 9, 6, 16},
                            {"ExactaPayouts.Popularity", 466, 3, 6, 16},
                            {"TrioPayouts.Combination", 549, 6, 3, 18},
                            {"TrioPayouts.Payout", 555, 9, 3, 18},
                            {"TrioPayouts.Popularity", 564, 3, 3, 18},
                            {"TrifectaPayouts.Combination", 603, 6, 6, 19},
                            {"TrifectaPayouts.Payout", 609, 9, 6, 19},
                            {"TrifectaPayouts.Popularity", 618, 4, 6, 19},
                            {"LineEnd", 717, 2}}));
    return layout;
}

const RecordLayout& HorseMasterRecordLayout() {
    // The pedigree is 14 entries of 46 bytes from 204, ending at 848. The surface, going and
    // distance placings are packed runs of 18-byte groups: 7 from 1142 reach 1268, 12 more reach
    // 1484, and 6 more reach 1592.
    static const RecordLayout layout(
        "HorseMasterRecord", HorseMasterRecordLength,
        With(CommonHeader(), {{"PedigreeNumber", 11, 10},
                              {"HorseDeletionCategory", 21, 1},
                              {"RegistrationDate", 22, 8, 1, 0, 3},
                              {"DeletionDate", 30, 8, 1, 0, 3},
                              {"BirthDate", 38, 8, 1, 0, 3},
                              {"HorseName", 46, 36},
                              {"HorseNameKana", 82, 36},
                              {"HorseNameEnglish", 118, 60},
                              {"JraFacilityFlag", 178, 1},
                              {"Reserved", 179, 19},
                              {"HorseSymbolCode", 198, 2},
                              {"SexCode", 200, 1},
                              {"BreedCode", 201, 1},
                              {"CoatColourCode", 202, 2},
                              {"Pedigree.BreedingNumber", 204, 10, 14, 46},
                              {"Pedigree.AncestorName", 214, 36, 14, 46},
                              {"EastWestCode", 848, 1},
                              {"TrainerCode", 849, 5},
                              {"TrainerShortName", 854, 8},
                              {"InvitedRegion", 862, 20},
                              {"BreederCode", 882, 8},
                              {"BreederName", 890, 72},
                              {"Birthplace", 962, 20},
                              {"OwnerCode", 982, 6},
                              {"OwnerName", 988, 64},
                              {"FlatMainPrizeTotal", 1052, 9},
                              {"HurdleMainPrizeTotal", 1061, 9},
                              {"FlatAddedPrizeTotal", 1070, 9},
                              {"HurdleAddedPrizeTotal", 1079, 9},
                              {"FlatEarnedPrizeTotal", 1088, 9},
                              {"HurdleEarnedPrizeTotal", 1097, 9},
                              {"OverallPlacings", 1106, 3, 6},
                              {"CentralPlacings", 1124, 3, 6},
                              {"SurfacePlacings", 1142, 18, 7, 0, 6},
                              {"GoingPlacings", 1268, 18, 12, 0, 6},
                              {"DistancePlacings", 1484, 18, 6, 0, 6},
                              {"RunningStyleCounts", 1592, 3, 4},
                              {"RegisteredRaceCount", 1604, 3},
                              {"LineEnd", 1607, 2}}));
    return layout;
}

namespace {

// Bytes 0-1014 of a jockey master record, the same delivered and stored.
std::vector<FieldDef> JockeyMasterHead() {
    // The three race lists have entries of different sizes: 67 bytes for first rides, 64 for first
    // wins, which lack the final order and abnormality category, and 163 for graded wins. They lie
    // end to end, 264 + 2 * 67 = 398, then 526, then 1015, which is the fixed start of the year
    // blocks.
    return With(CommonHeader(), {{"JockeyCode", 11, 5},
                                 {"JockeyDeletionCategory", 16, 1},
                                 {"LicenceIssueDate", 17, 8, 1, 0, 3},
                                 {"LicenceDeletionDate", 25, 8, 1, 0, 3},
                                 {"BirthDate", 33, 8, 1, 0, 3},
                                 {"JockeyName", 41, 34},
                                 {"Reserved", 75, 34},
                                 {"JockeyNameKana", 109, 30},
                                 {"JockeyShortName", 139, 8},
                                 {"JockeyNameEnglish", 147, 80},
                                 {"SexCategory", 227, 1},
                                 {"RidingQualification", 228, 1},
                                 {"ApprenticeCategory", 229, 1},
                                 {"EastWestCode", 230, 1},
                                 {"InvitedRegion", 231, 20},
                                 {"TrainerCode", 251, 5},
                                 {"TrainerShortName", 256, 8},
                                 {"FirstRides.RaceId", 264, 16, 2, 67, 6},
                                 {"FirstRides.StarterCount", 280, 2, 2, 67},
                                 {"FirstRides.PedigreeNumber", 282, 10, 2, 67},
                                 {"FirstRides.HorseName", 292, 36, 2, 67},
                                 {"FirstRides.FinalOrder", 328, 2, 2, 67},
                                 {"FirstRides.AbnormalityCategory", 330, 1, 2, 67},
                                 {"FirstWins.RaceId", 398, 16, 2, 64, 6},
                                 {"FirstWins.StarterCount", 414, 2, 2, 64},
                                 {"FirstWins.PedigreeNumber", 416, 10, 2, 64},
                                 {"FirstWins.HorseName", 426, 36, 2, 64},
                                 {"RecentGradedWins.RaceId", 526, 16, 3, 163, 6},
                                 {"RecentGradedWins.RaceName", 542, 60, 3, 163},
                                 {"RecentGradedWins.RaceShortName10", 602, 20, 3, 163},
                                 {"RecentGradedWins.RaceShortName6", 622, 12, 3, 163},
                                 {"RecentGradedWins.RaceShortName3", 634, 6, 3, 163},
                                 {"RecentGradedWins.RaceGrade", 640, 1, 3, 163},
                                 {"RecentGradedWins.StarterCount", 641, 2, 3, 163},
                                 {"RecentGradedWins.PedigreeNumber", 643, 10, 3, 163},
                                 {"RecentGradedWins.HorseName", 653, 36, 3, 163}});
}

// The three year blocks from 1015 with prize totals of `total` bytes (10 delivered, 9
// stored), then LineEnd. Placing blocks hold six counts of 6 bytes each.
RecordLayout JockeyMasterLayout(std::string_view name, std::size_t total) {
    // Year, four prize totals, flat and hurdle placings, venue placings and distance placings.
    // That is 1052 bytes with totals of 10 bytes and 1048 with totals of 9.
    const std::size_t block = 4 + 4 * total + 36 + 36 + 720 + 216;
    // Start of the placings in the first year block, after the year and the four totals: 1059
    // delivered, 1055 stored. Everything behind the totals shifts with their width, so the offsets
    // below are counted from here.
    const std::size_t placings = 1015 + 4 + 4 * total;
    // The length is 1015 + 3 * 1052 + 2 = 4173 delivered and 1015 + 3 * 1048 + 2 = 4161 stored.
    // The last number of each placing row fits counts of six bytes: 36 / 6, 720 / 120 and 216 /
    // 36.
    return RecordLayout(name, 1015 + 3 * block + 2,
                        With(JockeyMasterHead(), {{"YearResults.SetYear", 1015, 4, 3, block},
                                                  {"YearResults.FlatMainPrizeTotal", 1019, total, 3, block},
                                                  {"YearResults.HurdleMainPrizeTotal", 1019 + total, total, 3, block},
                                                  {"YearResults.FlatAddedPrizeTotal", 1019 + 2 * total, total, 3, block},
                                                  {"YearResults.HurdleAddedPrizeTotal", 1019 + 3 * total, total, 3, block},
                                                  {"YearResults.FlatPlacings", placings, 36, 3, block, 6},
                                                  {"YearResults.HurdlePlacings", placings + 36, 36, 3, block, 6},
                                                  {"YearResults.VenuePlacings", placings + 72, 720, 3, block, 120},
                                                  {"YearResults.DistancePlacings", placings + 792, 216, 3, block, 36},
                                                  {"LineEnd", 1015 + 3 * block, 2}}));
}

}  // namespace

// The layout for parsing incoming jockey masters. It has the same field names as the stored one,
// which is what lets StorePlan match the two field by field.
const RecordLayout& JockeyMasterDeliveredLayout() {
    static const RecordLayout layout = JockeyMasterLayout("JockeyMasterRecord (delivered)", 10);
    return layout;
}

const RecordLayout& JockeyMasterRecordLayout() {
    static const RecordLayout layout = JockeyMasterLayout("JockeyMasterRecord", 9);
    return layout;
}

const RecordLayout& OddsO1Layout() {
    // Unlike the combination kinds, this record holds three tables of different entry sizes: 28
    // win entries of 8 bytes from 43, 28 place entries of 12 from 267, and 36 bracket quinella
    // entries of 9 from 603, ending at 927 where the vote totals begin. The win and place tables
    // name their key HorseNumber and not Combination, which OddsEntriesOf allows for.
    static const RecordLayout layout(
        "WinPlaceOddsRecord", 962,
        With(OddsHeader(), {{"WinSaleFlag", 39, 1},
                            {"PlaceSaleFlag", 40, 1},
                            {"BracketQuinellaSaleFlag", 41, 1},
                            {"PlacePayKey", 42, 1},
                            {"WinOddsTable.HorseNumber", 43, 2, 28, 8},
                            {"WinOddsTable.Odds", 45, 4, 28, 8},
                            {"WinOddsTable.Popularity", 49, 2, 28, 8},
                            {"PlaceOddsTable.HorseNumber", 267, 2, 28, 12},
                            {"PlaceOddsTable.MinOdds", 269, 4, 28, 12},
                            {"PlaceOddsTable.MaxOdds", 273, 4, 28, 12},
                            {"PlaceOddsTable.Popularity", 277, 2, 28, 12},
                            {"BracketQuinellaOddsTable.Combination", 603, 2, 36, 9},
                            {"BracketQuinellaOddsTable.Odds", 605, 5, 36, 9},
                            {"BracketQuinellaOddsTable.Popularity", 610, 2, 36, 9},
                            {"WinVoteTotal", 927, 11},
                            {"PlaceVoteTotal", 938, 11},
                            {"BracketQuinellaVoteTotal", 949, 11},
                            {"LineEnd", 960, 2}}));
    return layout;
}

const RecordLayout& OddsO2Layout() {
    // The numbers are the entry count, then the widths of combination, odds and popularity.
    static const RecordLayout layout = CombinationOddsLayout("QuinellaOddsRecord", 153, 4, 6, 3);
    return layout;
}

const RecordLayout& OddsO4Layout() {
    static const RecordLayout layout = CombinationOddsLayout("ExactaOddsRecord", 306, 4, 6, 3);
    return layout;
}

const RecordLayout& OddsO5Layout() {
    static const RecordLayout layout = CombinationOddsLayout("TrioOddsRecord", 816, 6, 6, 3);
    return layout;
}

const RecordLayout& OddsO6Layout() {
    // The trifecta has wider odds and popularity than the other combination kinds: 40 + 4896 * 17
    // + 13 = 83285 bytes.
    static const RecordLayout layout = CombinationOddsLayout("TrifectaOddsRecord", 4896, 6, 7, 4);
    return layout;
}

namespace {

// Holds the getter and not the layout itself, so the table can be constexpr and a layout is built
// only when its getter is first called.
struct Kind {
    std::string_view kind;
    const RecordLayout& (*layout)();
};

// KS stands here twice, and the delivered layout must stay first: DeliveredLayoutOf takes the
// first match by kind, while RecordSpecOf matches by address and so finds KS for either one.
constexpr Kind kKinds[] = {
    {"RA", RaceDetailRecordLayout}, {"SE", HorseRunRecordLayout}, {"HR", PayoutRecordLayout},
    {"UM", HorseMasterRecordLayout}, {"KS", JockeyMasterDeliveredLayout}, {"KS", JockeyMasterRecordLayout},
    {"O1", OddsO1Layout}, {"O2", OddsO2Layout}, {"O4", OddsO4Layout},
    {"O5", OddsO5Layout}, {"O6", OddsO6Layout},
};

// Holds for the race-level kinds only. In a horse master byte 11 starts the pedigree number and in
// a jockey master the jockey code, so the id functions below must not be given those records.
constexpr std::size_t kRaceIdOffset = 11;

}  // namespace

// Finds the kind by the identity of the layout object. A copy of a layout, or one built elsewhere
// with equal fields, is not recognised and gives an empty view. The search calls the getters in
// table order, so it may build layouts that were not used yet.
std::string_view RecordSpecOf(const RecordLayout& layout) {
    for (const auto& k : kKinds)
        if (&k.layout() == &layout) return k.kind;
    return {};
}

// Null for a kind without a layout here, O3 for instance, even if PublishedRecordLength knows its
// length. A pointer returned refers to a function static, so the caller does not own it.
const RecordLayout* DeliveredLayoutOf(std::string_view recordSpec) {
    for (const auto& k : kKinds)
        if (k.kind == recordSpec) return &k.layout();
    return nullptr;
}

// Covers more kinds than there are layouts. For KS it gives the delivered length, 4173, not the
// 4161 of the stored record. An unlisted kind gives nullopt, so a caller can tell it from a
// length.
std::optional<std::size_t> PublishedRecordLength(std::string_view recordSpec) {
    static constexpr struct {
        std::string_view kind;
        std::size_t length;
    } kPublished[] = {
        {"TK", 21657}, {"RA", 1272}, {"SE", 555},  {"HR", 719},   {"H1", 28955}, {"H6", 102890}, {"O1", 962},
        {"O2", 2042},  {"O3", 2654}, {"O4", 4031}, {"O5", 12293}, {"O6", 83285}, {"UM", 1609},   {"KS", 4173},
        {"CH", 3862},  {"BR", 545},  {"BN", 477},  {"HN", 251},   {"SK", 208},   {"RC", 501},    {"HC", 60},
        {"WH", 847},   {"WE", 42},   {"AV", 78},   {"JC", 161},   {"TC", 45},    {"CC", 50},     {"DM", 303},
        {"YS", 382},   {"HS", 200},  {"HY", 123},  {"CK", 6870},  {"BT", 6889},  {"CS", 6829},   {"TM", 141},
        {"WF", 7215},  {"JG", 80},   {"WC", 105},
    };
    for (const auto& k : kPublished)
        if (k.kind == recordSpec) return k.length;
    return std::nullopt;
}

std::string_view RaceIdText(std::string_view record) { return Slice(record, kRaceIdOffset, 16); }

// The race id without its last two bytes, the race number, so the races of one meeting day share
// it.
std::string_view MeetingIdText(std::string_view record) { return Slice(record, kRaceIdOffset, 14); }

// Joins two separate ranges, which is why it returns a string and not a view. Meeting number and
// day number (bytes 21-24) are left out: a record with "2024051205020811" from byte 11 gives the
// key "202405120511".
std::string RaceKeyText(std::string_view record) {
    std::string key(Slice(record, kRaceIdOffset, 10));  // year, month-day, venue
    key += Slice(record, 25, 2);                        // race number
    return key;
}

std::optional<RaceKey> RaceKeyOf(std::string_view record) { return RaceKey::From(RaceKeyText(record)); }
std::optional<RaceId> RaceIdOf(std::string_view record) { return RaceId::From(RaceIdText(record)); }
std::optional<MeetingId> MeetingIdOf(std::string_view record) { return MeetingId::From(MeetingIdText(record)); }

// The cursor counts from 1 and is moved past the field for the next call. Starting at 1, a width
// of 4 reads bytes 0-3 and leaves the cursor at 5, so the next cut starts at byte 4. It moves by
// the full width even where the record is shorter. The guard keeps a cursor of 0 from wrapping
// round to a huge offset.
std::string_view CutField(std::string_view record, std::size_t& cursor, std::size_t width) {
    const std::size_t start = cursor > 0 ? cursor - 1 : 0;
    cursor += width;
    return Slice(record, start, width);
}

// Keeps the layout's address, so the layout must outlive this object, as the static ones do. Bytes
// beyond the layout's length are dropped; a shorter record is accepted as it is and not padded,
// and the Store functions fill what is lacking with blanks. Neither the kind nor the content is
// checked against the layout.
void ParsedRecord::Parse(const RecordLayout& layout, std::string_view record) {
    layout_ = &layout;
    bytes_.assign(record.substr(0, layout.Length()));
}

const RecordLayout& ParsedRecord::Layout() const {
    // A logic_error because this is a mistake in the calling order, not in the data: Parse has to
    // come first.
    if (!layout_) throw std::logic_error("a record is read before it is parsed");
    return *layout_;
}

void ParseRaceDetail(std::string_view record, ParsedRecord& parsed) { parsed.Parse(RaceDetailRecordLayout(), record); }
void ParseHorseRun(std::string_view record, ParsedRecord& parsed) { parsed.Parse(HorseRunRecordLayout(), record); }
void ParsePayout(std::string_view record, ParsedRecord& parsed) { parsed.Parse(PayoutRecordLayout(), record); }
void ParseHorseMaster(std::string_view record, ParsedRecord& parsed) { parsed.Parse(HorseMasterRecordLayout(), record); }
// Parses with the delivered layout, the one StoreJockeyMaster expects. A record already in the
// stored form has its year blocks at other offsets and must not be given to this function.
void ParseJockeyMaster(std::string_view record, ParsedRecord& parsed) {
    parsed.Parse(JockeyMasterDeliveredLayout(), record);
}
void ParseWinPlaceOdds(std::string_view record, ParsedRecord& parsed) { parsed.Parse(OddsO1Layout(), record); }
void ParseQuinellaOdds(std::string_view record, ParsedRecord& parsed) { parsed.Parse(OddsO2Layout(), record); }
void ParseExactaOdds(std::string_view record, ParsedRecord& parsed) { parsed.Parse(OddsO4Layout(), record); }
void ParseTrioOdds(std::string_view record, ParsedRecord& parsed) { parsed.Parse(OddsO5Layout(), record); }
void ParseTrifectaOdds(std::string_view record, ParsedRecord& parsed) { parsed.Parse(OddsO6Layout(), record); }

// Copies by field name, driven by the target's fields, so the source needs a field for each name
// in the target. The record must not be a view into the stored string, which is overwritten before
// the record is read.
void StoreFields(const RecordLayout& from, std::string_view record, const RecordLayout& to, std::string& stored) {
    // Blanks first, so that whatever the copies do not reach, such as the end of a short record or
    // repeats the source lacks, is left blank at full length.
    stored.assign(to.Length(), ' ');
    for (const FieldDef& t : to.Fields()) {
        const FieldDef& f = from.Find(t.name);
        for (std::size_t i = 0; i < t.repeat && i < f.repeat; ++i) {
            // A value wider than its target keeps its leading bytes: a jockey's 10-byte prize
            // total is stored as its first nine.
            const std::string_view v = Slice(record, f.OffsetOf(i), f.width).substr(0, t.width);
            // Replaces exactly as many bytes as the value has, so the string keeps its length and
            // the later offsets stay right.
            stored.replace(t.OffsetOf(i), v.size(), v);
        }
    }
}

namespace {

// StoreFields between two fixed layouts as the copies it makes, in its order, each field looked
// up once: a copy of `width` bytes (fewer when the record ends first) from `from` to `to`.
// Copies that continue one another in both records are one copy.
class StorePlan {
public:
    // Does the name lookups once, so that Store is left with plain copies. The plan refers to both
    // layouts without owning them, and Store later compares the address of the first, so they must
    // be the static objects of the getters.
    StorePlan(const RecordLayout& from, const RecordLayout& to) : from_(from), to_(to) {
        for (const FieldDef& t : to.Fields()) {
            const FieldDef& f = from.Find(t.name);
            for (std::size_t i = 0; i < t.repeat && i < f.repeat; ++i) {
                // The smaller width is taken, so a copy never runs into the next field of the
                // target.
                const Step step{f.OffsetOf(i), t.OffsetOf(i), std::min(f.width, t.width)};
                // A step may only grow when it continues the last one on both sides. RecordSpec
                // (0-1) and DataCategory (2) become one copy of 3 bytes. The jockey year blocks
                // drift apart, with SetYear read from 1015, 2067 and 3119 but written to 1015,
                // 2063 and 3111, so those copies stay separate. Comparing with the last step alone
                // keeps the copies in field order.
                if (!steps_.empty() && steps_.back().from + steps_.back().width == step.from &&
                    steps_.back().to + steps_.back().width == step.to)
                    steps_.back().width += step.width;
                else
                    steps_.push_back(step);
            }
        }
    }

    void Store(const ParsedRecord& parsed, std::string& out) const {
        // The steps are bare offsets that mean nothing in another layout, so a record parsed with
        // a different one is refused before the output is touched. A record that was never parsed
        // already throws in Layout.
        if (&parsed.Layout() != &from_)
            throw std::logic_error(std::string(parsed.Layout().Name()) + " stored as " + std::string(to_.Name()));
        const std::string_view record = parsed.Bytes();
        out.assign(to_.Length(), ' ');
        for (const Step& s : steps_) {
            // Skips and does not stop, because steps are not sorted by source offset: the repeats
            // of one field come before the next field, which may start nearer the front. It also
            // keeps the subtraction below from wrapping, as both numbers are unsigned.
            if (s.from >= record.size()) continue;
            // With 100 bytes of record and a step of 30 from 90, only 10 bytes are copied and the
            // other 20 stay blank.
            const std::size_t n = std::min(s.width, record.size() - s.from);
            std::memcpy(out.data() + s.to, record.data() + s.from, n);
        }
    }

private:
    struct Step {
        std::size_t from, to, width;
    };
    const RecordLayout& from_;
    const RecordLayout& to_;
    std::vector<Step> steps_;
};

}  // namespace

// The plan is made on the first call and only read afterwards. Source and target are the same
// layout here, so the result is the record at its full length, padded with blanks if it was short.
// The output string is overwritten and can be reused from record to record.
void StoreRaceDetail(const ParsedRecord& parsed, std::string& stored) {
    static const StorePlan plan(RaceDetailRecordLayout(), RaceDetailRecordLayout());
    plan.Store(parsed, stored);
}
void StoreHorseRun(const ParsedRecord& parsed, std::string& stored) {
    static const StorePlan plan(HorseRunRecordLayout(), HorseRunRecordLayout());
    plan.Store(parsed, stored);
}
void StorePayout(const ParsedRecord& parsed, std::string& stored) {
    static const StorePlan plan(PayoutRecordLayout(), PayoutRecordLayout());
    plan.Store(parsed, stored);
}
void StoreHorseMaster(const ParsedRecord& parsed, std::string& stored) {
    static const StorePlan plan(HorseMasterRecordLayout(), HorseMasterRecordLayout());
    plan.Store(parsed, stored);
}
void StoreJockeyMaster(const ParsedRecord& parsed, std::string& stored) {
    // The one pair with two different layouts: 4173 bytes in, 4161 out, with each prize total cut
    // from 10 bytes to 9 and the fields behind it moved forward.
    static const StorePlan plan(JockeyMasterDeliveredLayout(), JockeyMasterRecordLayout());
    plan.Store(parsed, stored);
}

// The block is the name before the dot, "OddsEntries" for the combination kinds or "WinOddsTable"
// in the win and place record. It must have fields named Odds and Popularity; PlaceOddsTable has
// MinOdds and MaxOdds instead, so it cannot be read through this function.
EntryRange<OddsEntry> OddsEntriesOf(const RecordLayout& layout, std::string_view record, std::string_view block) {
    const std::string prefix = std::string(block) + ".";
    const FieldDef* combination = layout.TryFind(prefix + "Combination");
    // TryFind is used for the first name because its absence is normal: the win table is keyed by
    // HorseNumber. One of the two names has to exist.
    if (!combination) combination = &layout.Find(prefix + "HorseNumber");
    return EntryRange<OddsEntry>(record, *combination, layout.Find(prefix + "Odds"),
                                 layout.Find(prefix + "Popularity"));
}

// Takes layout and bytes from the same parsed record, so they cannot be mismatched; throws if
// nothing was parsed yet.
EntryRange<OddsEntry> OddsEntriesOf(const ParsedRecord& parsed, std::string_view block) {
    return OddsEntriesOf(parsed.Layout(), parsed.Bytes(), block);
}

// Takes the raw record and assumes the payout layout, so the caller must know that the record is
// of kind HR. "WinPayouts" gives the three entries from byte 102, "TrifectaPayouts" the six from
// 603.
EntryRange<PayoutEntry> PayoutEntriesOf(std::string_view record, std::string_view block) {
    const RecordLayout& layout = PayoutRecordLayout();
    const std::string prefix = std::string(block) + ".";
    return EntryRange<PayoutEntry>(record, layout.Find(prefix + "Combination"), layout.Find(prefix + "Payout"),
                                   layout.Find(prefix + "Popularity"));
}

}  // namespace gf
