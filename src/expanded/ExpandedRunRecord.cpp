/*
 * Defines the byte layout of the 2603-byte expanded run record, and fills, reads and changes such
 * records in a string the caller owns. Layout() places the fields and kSources names where each
 * top-level field comes from; MakeSources checks the two against each other and against the source
 * layouts on first use. FillRuns merges that list into longer copies, which FillExpandedRecord
 * writes, leaving the four computed blocks to the setters further down. The tables are built once
 * and shared by all calls. ExpandedRecordFile stores one horse's records in a file of fixed-length
 * records.
 */
#include "expanded/ExpandedRunRecord.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace gf {

namespace {

using S = ExpandedSource;

// The rows do not all lie end to end: the Item... rows lie inside ItemCodes, and the
// CornerPassings.* rows inside CornerPassings. Only the fields listed in kSources divide the
// record without overlap. The Dam block has no AncestorName, so it takes 34 bytes where the other
// ancestor blocks take 70. Since the table is static, ItemCodeField can keep pointers to its
// fields.
const RecordLayout& Layout() {
    // A row gives name, offset and width, then a repeat count, then the distance between repeats
    // where it is more than the width. CornerPassings.PassingOrder starts at 1423 and repeats
    // every 72 bytes, so its second entry is at 1495. When a field moves or changes width, the
    // rows after it, the block constants in the header and any overlapping part rows have to move
    // with it.
    static const RecordLayout layout("ExpandedRunRecord", kExpandedRecordLength, {
        {"RecordSpec", 0, 2},
        {"DataCategory", 2, 1},
        {"CreationDate", 3, 8},
        {"RaceYear", 11, 4},
        {"RaceMonthDay", 15, 4},
        {"VenueCode", 19, 2},
        {"MeetingNumber", 21, 2},
        {"DayNumber", 23, 2},
        {"RaceNumber", 25, 2},
        {"BracketNumber", 27, 1},
        {"HorseNumber", 28, 2},
        {"PedigreeNumber", 30, 10},
        {"DamFoalOrder", 40, 2},
        {"WeekdayCode", 42, 1},
        {"Spare43", 43, 10},
        {"SaleMarketCode", 53, 6},
        {"SaleOrganizer", 59, 40},
        {"SaleMarketName", 99, 80},
        {"SaleStartDate", 179, 8},
        {"SaleEndDate", 187, 8},
        {"SaleAge", 195, 1},
        {"SalePrice", 196, 10},
        {"BirthDate", 206, 8},
        {"InvitedRegion", 214, 20},
        {"BreederCode", 234, 8},
        {"BreederName", 242, 72},
        {"Birthplace", 314, 20},
        {"Sire.BreedingNumber", 334, 10},
        {"Sire.AncestorName", 344, 36},
        {"Sire.BirthYear", 380, 4},
        {"Sire.Birthplace", 384, 20},
        {"Dam.BreedingNumber", 404, 10},
        {"Dam.BirthYear", 414, 4},
        {"Dam.Birthplace", 418, 20},
        {"Ancestor3.BreedingNumber", 438, 10},
        {"Ancestor3.AncestorName", 448, 36},
        {"Ancestor3.BirthYear", 484, 4},
        {"Ancestor3.Birthplace", 488, 20},
        {"DamSire.BreedingNumber", 508, 10},
        {"DamSire.AncestorName", 518, 36},
        {"DamSire.BirthYear", 554, 4},
        {"DamSire.Birthplace", 558, 20},
        {"Ancestor5.BreedingNumber", 578, 10},
        {"Ancestor5.AncestorName", 588, 36},
        {"Ancestor5.BirthYear", 624, 4},
        {"Ancestor5.Birthplace", 628, 20},
        {"Ancestor6.BreedingNumber", 648, 10},
        {"Ancestor6.AncestorName", 658, 36},
        {"Ancestor6.BirthYear", 694, 4},
        {"Ancestor6.Birthplace", 698, 20},
        {"Ancestor7.BreedingNumber", 718, 10},
        {"Ancestor7.AncestorName", 728, 36},
        {"Ancestor7.BirthYear", 764, 4},
        {"Ancestor7.Birthplace", 768, 20},
        {"HorseName", 788, 36},
        {"Spare824", 824, 1},
        {"HorseSymbolCode", 825, 2},
        {"SexCode", 827, 1},
        {"BreedCode", 828, 1},
        {"CoatColourCode", 829, 2},
        {"EastWestCode", 831, 1},
        {"TrainerCode", 832, 5},
        {"TrainerShortName", 837, 8},
        {"OwnerCode", 845, 6},
        {"OwnerName", 851, 64},
        {"Silks", 915, 60},
        {"WeightCarried", 975, 3},
        {"WeightCarriedBeforeChange", 978, 3},
        {"BlinkerCategory", 981, 1},
        {"Reserved1", 982, 1},
        {"JockeyCode", 983, 5},
        {"JockeyBirthDate", 988, 8},
        {"JockeySexCategory", 996, 1},
        {"JockeyInvitedRegion", 997, 20},
        {"RidingQualification", 1017, 1},
        {"JockeyCodeBeforeChange", 1018, 5},
        {"JockeyShortName", 1023, 8},
        {"JockeyShortNameBeforeChange", 1031, 8},
        {"ApprenticeCategory", 1039, 1},
        {"ApprenticeCategoryBeforeChange", 1040, 1},
        {"BodyWeight", 1041, 3},
        {"WeightChangeSign", 1044, 1},
        {"WeightChange", 1045, 3},
        {"AbnormalityCategory", 1048, 1},
        {"ArrivalOrder", 1049, 2},
        {"FinalOrder", 1051, 2},
        {"DeadHeatCategory", 1053, 1},
        {"DeadHeatCount", 1054, 1},
        {"RunTime", 1055, 4},
        {"MarginCode", 1059, 3},
        {"MarginCodePlus", 1062, 3},
        {"MarginCodePlusPlus", 1065, 3},
        {"Corner1Order", 1068, 2},
        {"Corner2Order", 1070, 2},
        {"Corner3Order", 1072, 2},
        {"Corner4Order", 1074, 2},
        {"WinOdds", 1076, 4},
        {"WinPopularity", 1080, 2},
        {"MainPrize", 1082, 8},
        {"AddedPrize", 1090, 8},
        {"Reserved2", 1098, 3},
        {"Reserved3", 1101, 3},
        {"Last4FTime", 1104, 3},
        {"Last3FTime", 1107, 3},
        {"TimeDifference", 1110, 4},
        {"RaceGrade", 1114, 1},
        {"RaceGradeBeforeChange", 1115, 1},
        {"RaceConditionType", 1116, 2},
        {"RaceConditionSymbol", 1118, 3},
        {"RaceWeightType", 1121, 1},
        {"RaceAgeConditions", 1122, 3, 5},
        {"Distance", 1137, 4},
        {"DistanceBeforeChange", 1141, 4},
        {"TrackCode", 1145, 2},
        {"TrackCodeBeforeChange", 1147, 2},
        {"CourseCategory", 1149, 2},
        {"CourseCategoryBeforeChange", 1151, 2},
        {"MainPrizes", 1153, 8, 7},
        {"MainPrizesBeforeChange", 1209, 8, 5},
        {"AddedPrizes", 1249, 8, 5},
        {"AddedPrizesBeforeChange", 1289, 8, 3},
        {"PostTime", 1313, 4},
        {"PostTimeBeforeChange", 1317, 4},
        {"RegisteredCount", 1321, 2},
        {"StarterCount", 1323, 2},
        {"FinisherCount", 1325, 2},
        {"WeatherCode", 1327, 1},
        {"TurfGoingCode", 1328, 1},
        {"DirtGoingCode", 1329, 1},
        {"LapTimes", 1330, 3, 25},
        {"HurdleMileTime", 1405, 4},
        {"First3FLapTotal", 1409, 3},
        {"First4FLapTotal", 1412, 3},
        {"Last3FLapTotal", 1415, 3},
        {"Last4FLapTotal", 1418, 3},
        {"CornerPassings", 1421, 72, 4},
        {"CornerPassings.Corner", 1421, 1, 4, 72},
        {"CornerPassings.LapCount", 1422, 1, 4, 72},
        {"CornerPassings.PassingOrder", 1423, 70, 4, 72},
        {"SpeedTexts", kSpeedTextsOffset, kSpeedTextWidth, kSpeedTextCount},
        {"ItemCodes", kItemCodesOffset, kItemCodesWidth},
        {"ItemRaceYear", 1849, 9},
        {"ItemCourseAndDraw", 1858, 11},
        {"ItemDistanceChange", 1869, 9},
        {"ItemWeightCarried", 1878, 4},
        {"ItemCareerPrize", 1882, 5},
        {"ItemRaceSymbol", 1887, 6},
        {"ItemJockeyRating", 1893, 5},
        {"ItemHorseRating", 1898, 4},
        {"ItemCareerRunNumber", 1902, 3},
        {"ItemWeightRatio", 1905, 3},
        {"ItemBodyWeight", 1908, 4},
        {"ItemAgeAndSex", 1912, 3},
        {"ItemSireRating", 1915, 6},
        {"ItemIntervalAndVenue", 1921, 6},
        {"ItemPreviousOdds", 1927, 6},
        {"ItemSireGoingRating", 1933, 4},
        {"ItemPreviousPaceDeviation", 1937, 4},
        {"ItemJockeyAge", 1941, 6},
        {"ItemTrainerRating", 1947, 5},
        {"ItemSireSurfaceRating", 1952, 10},
        {"ItemGradeAndRaceNumber", 1962, 10},
        {"ItemDistanceClass", 1972, 5},
        {"ItemSireDistanceRating", 1977, 10},
        {"ItemHorseNumber", 1987, 6},
        {"ItemHorseSymbol", 1993, 4},
        {"ItemPreviousTimeDifference", 1997, 4},
        {"ItemMeetingDay", 2001, 8},
        {"ItemFieldSize", 2009, 6},
        {"ItemPreviousClosingDeviation", 2015, 6},
        {"ItemHorseStatistics", 2021, 4},
        {"CategoryIndexes", kCategoryIndexesOffset, kCategoryIndexWidth, FactorItemCount + 1},
        {"ModelValues", kModelValuesOffset, 4, kModelValueCount},
        {"LineEnd", kLineEndOffset, 2},
    });
    return layout;
}

// Item code fields in item order (k = 1..30 at index k - 1).
constexpr std::array<std::string_view, FactorItemCount> kItemFieldNames = {
    "ItemRaceYear", "ItemCourseAndDraw", "ItemDistanceChange", "ItemWeightCarried",
    "ItemCareerPrize", "ItemRaceSymbol", "ItemJockeyRating", "ItemHorseRating",
    "ItemCareerRunNumber", "ItemWeightRatio", "ItemBodyWeight", "ItemAgeAndSex",
    "ItemSireRating", "ItemIntervalAndVenue", "ItemPreviousOdds", "ItemSireGoingRating",
    "ItemPreviousPaceDeviation", "ItemJockeyAge", "ItemTrainerRating", "ItemSireSurfaceRating",
    "ItemGradeAndRaceNumber", "ItemDistanceClass", "ItemSireDistanceRating", "ItemHorseNumber",
    "ItemHorseSymbol", "ItemPreviousTimeDifference", "ItemMeetingDay", "ItemFieldSize",
    "ItemPreviousClosingDeviation", "ItemHorseStatistics",
};

// One row of kSources. Rows that are not copied give just the first two members and leave the rest
// at their defaults. For a copied row, sourceOffset repeats what the source layout already knows,
// so that MakeSources can catch a change in either place: Distance is taken from 697 of the race
// record and lands at 1137, the +440 of its run.
struct SourceEntry {
    std::string_view field;
    S source;
    std::string_view sourceField = {};  // field of the source record's layout
    std::size_t sourceIndex = 0;        // its occurrence
    std::size_t sourceOffset = 0;       // where that field lies in the source record
};

// Source of every top-level field; offsets and widths come from the layouts. Each copied
// field names its field in the source record's layout and gives the offset it must have
// there, so the two tables are checked against each other. Runs of consecutive fields from
// one source keep a fixed distance to their source: SE 301..392 lies at +717, RA 614..636
// at +500, RA 697..1268 at +440.
constexpr SourceEntry kSources[] = {
    {"RecordSpec", S::HorseRun, "RecordSpec", 0, 0},
    {"DataCategory", S::HorseRun, "DataCategory", 0, 2},
    {"CreationDate", S::HorseRun, "CreationDate", 0, 3},
    {"RaceYear", S::HorseRun, "RaceYear", 0, 11},
    {"RaceMonthDay", S::HorseRun, "RaceMonthDay", 0, 15},
    {"VenueCode", S::HorseRun, "VenueCode", 0, 19},
    {"MeetingNumber", S::HorseRun, "MeetingNumber", 0, 21},
    {"DayNumber", S::HorseRun, "DayNumber", 0, 23},
    {"RaceNumber", S::HorseRun, "RaceNumber", 0, 25},
    {"BracketNumber", S::HorseRun, "BracketNumber", 0, 27},
    {"HorseNumber", S::HorseRun, "HorseNumber", 0, 28},
    {"PedigreeNumber", S::HorseRun, "PedigreeNumber", 0, 30},
    {"DamFoalOrder", S::DamFoalOrder},
    {"WeekdayCode", S::RaceDetail, "WeekdayCode", 0, 27},
    {"Spare43", S::Spaces},
    {"SaleMarketCode", S::Spaces},
    {"SaleOrganizer", S::Spaces},
    {"SaleMarketName", S::Spaces},
    {"SaleStartDate", S::Spaces},
    {"SaleEndDate", S::Spaces},
    {"SaleAge", S::Spaces},
    {"SalePrice", S::Spaces},
    {"BirthDate", S::HorseMaster, "BirthDate", 0, 38},
    {"InvitedRegion", S::HorseMaster, "InvitedRegion", 0, 862},
    {"BreederCode", S::HorseMaster, "BreederCode", 0, 882},
    {"BreederName", S::HorseMaster, "BreederName", 0, 890},
    {"Birthplace", S::HorseMaster, "Birthplace", 0, 962},
    {"Sire.BreedingNumber", S::HorseMaster, "Pedigree.BreedingNumber", 0, 204},
    {"Sire.AncestorName", S::HorseMaster, "Pedigree.AncestorName", 0, 214},
    {"Sire.BirthYear", S::Spaces},
    {"Sire.Birthplace", S::Spaces},
    {"Dam.BreedingNumber", S::Spaces},
    {"Dam.BirthYear", S::Spaces},
    {"Dam.Birthplace", S::Spaces},
    {"Ancestor3.BreedingNumber", S::ZeroBytes},
    {"Ancestor3.AncestorName", S::ZeroBytes},
    {"Ancestor3.BirthYear", S::ZeroBytes},
    {"Ancestor3.Birthplace", S::ZeroBytes},
    {"DamSire.BreedingNumber", S::Spaces},
    {"DamSire.AncestorName", S::ZeroBytes},
    {"DamSire.BirthYear", S::Spaces},
    {"DamSire.Birthplace", S::Spaces},
    {"Ancestor5.BreedingNumber", S::Spaces},
    {"Ancestor5.AncestorName", S::ZeroBytes},
    {"Ancestor5.BirthYear", S::Spaces},
    {"Ancestor5.Birthplace", S::Spaces},
    {"Ancestor6.BreedingNumber", S::Spaces},
    {"Ancestor6.AncestorName", S::ZeroBytes},
    {"Ancestor6.BirthYear", S::Spaces},
    {"Ancestor6.Birthplace", S::Spaces},
    {"Ancestor7.BreedingNumber", S::Spaces},
    {"Ancestor7.AncestorName", S::HorseMaster, "Pedigree.AncestorName", 3, 352},  // pedigree entry 4: the sire's dam
    {"Ancestor7.BirthYear", S::Spaces},
    {"Ancestor7.Birthplace", S::Spaces},
    {"HorseName", S::HorseRun, "HorseName", 0, 40},
    {"Spare824", S::ZeroBytes},
    {"HorseSymbolCode", S::HorseRun, "HorseSymbolCode", 0, 76},
    {"SexCode", S::HorseRun, "SexCode", 0, 78},
    {"BreedCode", S::HorseRun, "BreedCode", 0, 79},
    {"CoatColourCode", S::HorseRun, "CoatColourCode", 0, 80},
    {"EastWestCode", S::HorseRun, "EastWestCode", 0, 84},
    {"TrainerCode", S::HorseRun, "TrainerCode", 0, 85},
    {"TrainerShortName", S::HorseRun, "TrainerShortName", 0, 90},
    {"OwnerCode", S::HorseRun, "OwnerCode", 0, 98},
    {"OwnerName", S::ZeroBytes},
    {"Silks", S::HorseRun, "Silks", 0, 168},
    {"WeightCarried", S::HorseRun, "WeightCarried", 0, 288},
    {"WeightCarriedBeforeChange", S::HorseRun, "WeightCarriedBeforeChange", 0, 291},
    {"BlinkerCategory", S::HorseRun, "BlinkerCategory", 0, 294},
    {"Reserved1", S::HorseRun, "Reserved1", 0, 295},
    {"JockeyCode", S::HorseRun, "JockeyCode", 0, 296},
    {"JockeyBirthDate", S::JockeyMaster, "BirthDate", 0, 33},
    {"JockeySexCategory", S::JockeyMaster, "SexCategory", 0, 227},
    {"JockeyInvitedRegion", S::JockeyMaster, "InvitedRegion", 0, 231},
    {"RidingQualification", S::JockeyMaster, "RidingQualification", 0, 228},
    {"JockeyCodeBeforeChange", S::HorseRun, "JockeyCodeBeforeChange", 0, 301},
    {"JockeyShortName", S::HorseRun, "JockeyShortName", 0, 306},
    {"JockeyShortNameBeforeChange", S::HorseRun, "JockeyShortNameBeforeChange", 0, 314},
    {"ApprenticeCategory", S::HorseRun, "ApprenticeCategory", 0, 322},
    {"ApprenticeCategoryBeforeChange", S::HorseRun, "ApprenticeCategoryBeforeChange", 0, 323},
    {"BodyWeight", S::HorseRun, "BodyWeight", 0, 324},
    {"WeightChangeSign", S::HorseRun, "WeightChangeSign", 0, 327},
    {"WeightChange", S::HorseRun, "WeightChange", 0, 328},
    {"AbnormalityCategory", S::HorseRun, "AbnormalityCategory", 0, 331},
    {"ArrivalOrder", S::HorseRun, "ArrivalOrder", 0, 332},
    {"FinalOrder", S::HorseRun, "FinalOrder", 0, 334},
    {"DeadHeatCategory", S::HorseRun, "DeadHeatCategory", 0, 336},
    {"DeadHeatCount", S::HorseRun, "DeadHeatCount", 0, 337},
    {"RunTime", S::HorseRun, "RunTime", 0, 338},
    {"MarginCode", S::HorseRun, "MarginCode", 0, 342},
    {"MarginCodePlus", S::HorseRun, "MarginCodePlus", 0, 345},
    {"MarginCodePlusPlus", S::HorseRun, "MarginCodePlusPlus", 0, 348},
    {"Corner1Order", S::HorseRun, "Corner1Order", 0, 351},
    {"Corner2Order", S::HorseRun, "Corner2Order", 0, 353},
    {"Corner3Order", S::HorseRun, "Corner3Order", 0, 355},
    {"Corner4Order", S::HorseRun, "Corner4Order", 0, 357},
    {"WinOdds", S::HorseRun, "WinOdds", 0, 359},
    {"WinPopularity", S::HorseRun, "WinPopularity", 0, 363},
    {"MainPrize", S::HorseRun, "MainPrize", 0, 365},
    {"AddedPrize", S::HorseRun, "AddedPrize", 0, 373},
    {"Reserved2", S::HorseRun, "Reserved2", 0, 381},
    {"Reserved3", S::HorseRun, "Reserved3", 0, 384},
    {"Last4FTime", S::HorseRun, "Last4FTime", 0, 387},
    {"Last3FTime", S::HorseRun, "Last3FTime", 0, 390},
    {"TimeDifference", S::HorseRun, "TimeDifference", 0, 531},
    {"RaceGrade", S::RaceDetail, "RaceGrade", 0, 614},
    {"RaceGradeBeforeChange", S::RaceDetail, "RaceGradeBeforeChange", 0, 615},
    {"RaceConditionType", S::RaceDetail, "RaceConditionType", 0, 616},
    {"RaceConditionSymbol", S::RaceDetail, "RaceConditionSymbol", 0, 618},
    {"RaceWeightType", S::RaceDetail, "RaceWeightType", 0, 621},
    {"RaceAgeConditions", S::RaceDetail, "RaceAgeConditions", 0, 622},
    {"Distance", S::RaceDetail, "Distance", 0, 697},
    {"DistanceBeforeChange", S::RaceDetail, "DistanceBeforeChange", 0, 701},
    {"TrackCode", S::RaceDetail, "TrackCode", 0, 705},
    {"TrackCodeBeforeChange", S::RaceDetail, "TrackCodeBeforeChange", 0, 707},
    {"CourseCategory", S::RaceDetail, "CourseCategory", 0, 709},
    {"CourseCategoryBeforeChange", S::RaceDetail, "CourseCategoryBeforeChange", 0, 711},
    {"MainPrizes", S::RaceDetail, "MainPrizes", 0, 713},
    {"MainPrizesBeforeChange", S::RaceDetail, "MainPrizesBeforeChange", 0, 769},
    {"AddedPrizes", S::RaceDetail, "AddedPrizes", 0, 809},
    {"AddedPrizesBeforeChange", S::RaceDetail, "AddedPrizesBeforeChange", 0, 849},
    {"PostTime", S::RaceDetail, "PostTime", 0, 873},
    {"PostTimeBeforeChange", S::RaceDetail, "PostTimeBeforeChange", 0, 877},
    {"RegisteredCount", S::RaceDetail, "RegisteredCount", 0, 881},
    {"StarterCount", S::RaceDetail, "StarterCount", 0, 883},
    {"FinisherCount", S::RaceDetail, "FinisherCount", 0, 885},
    {"WeatherCode", S::RaceDetail, "WeatherCode", 0, 887},
    {"TurfGoingCode", S::RaceDetail, "TurfGoingCode", 0, 888},
    {"DirtGoingCode", S::RaceDetail, "DirtGoingCode", 0, 889},
    {"LapTimes", S::RaceDetail, "LapTimes", 0, 890},
    {"HurdleMileTime", S::RaceDetail, "HurdleMileTime", 0, 965},
    {"First3FLapTotal", S::RaceDetail, "First3FLapTotal", 0, 969},
    {"First4FLapTotal", S::RaceDetail, "First4FLapTotal", 0, 972},
    {"Last3FLapTotal", S::RaceDetail, "Last3FLapTotal", 0, 975},
    {"Last4FLapTotal", S::RaceDetail, "Last4FLapTotal", 0, 978},
    {"CornerPassings", S::RaceDetail, "CornerPassings.Corner", 0, 981},
    {"SpeedTexts", S::Computed},
    {"ItemCodes", S::Computed},
    {"CategoryIndexes", S::Computed},
    {"ModelValues", S::Computed},
    {"LineEnd", S::LineEnd},
};

// Null means that the kind is not copied from a record, and MakeSources then skips its check. A
// new copied kind needs a case here, in the `copied` test of FillRuns and in the switch of
// FillExpandedRecord; without the one here its rows would go through unchecked.
const RecordLayout* SourceLayout(S source) {
    switch (source) {
        case S::HorseRun: return &HorseRunRecordLayout();
        case S::RaceDetail: return &RaceDetailRecordLayout();
        case S::HorseMaster: return &HorseMasterRecordLayout();
        case S::JockeyMaster: return &JockeyMasterRecordLayout();
        default: return nullptr;
    }
}

// Bytes from the start of the first repeat to the end of the last, with any gaps between repeats
// counted in. MainPrizes has 7 repeats of 8 bytes from 1153: the last starts at 1201, so the span
// is 1201 + 8 - 1153 = 56. The repeat count must be at least 1, or the subtraction wraps.
std::size_t Span(const FieldDef& f) { return f.OffsetOf(f.repeat - 1) + f.width - f.offset; }

// Joins kSources with the layout, keeping the order of the rows. FillRuns depends on that order
// being by offset, because it compares a field only with the run just before it.
std::vector<ExpandedFieldSource> MakeSources() {
    const RecordLayout& layout = Layout();
    std::vector<ExpandedFieldSource> out;
    out.reserve(std::size(kSources));
    for (const auto& s : kSources) {
        // Offset and width are looked up by name, so kSources never states where a field lies in
        // the expanded record.
        const FieldDef& f = layout.Find(s.field);
        const std::size_t width = Span(f);
        if (const RecordLayout* from = SourceLayout(s.source)) {
            const FieldDef& g = from->Find(s.sourceField);
            // A block copied whole starts with its first part; other fields match in width.
            bool widthOk = g.stride > g.width || Span(g) == width;
            // Three things must hold: the chosen repeat lies at the stated offset, the width
            // agrees, and the copy ends inside the source record. For Ancestor7.AncestorName,
            // repeat 3 has to be at 352, which is 214 + 3 * 46. Where the source field's repeats
            // lie apart, its width is not compared, since one repeat or a whole block may be
            // meant; the offset and end checks still apply. A mismatch is an error in the tables,
            // not in the data, hence logic_error.
            if (g.OffsetOf(s.sourceIndex) != s.sourceOffset || !widthOk ||
                s.sourceOffset + width > from->Length())
                throw std::logic_error("ExpandedRunRecord." + std::string(s.field) + " does not match " +
                                       std::string(from->Name()) + "." + std::string(s.sourceField));
        }
        // For the kinds that are not copied, sourceOffset is the default 0 and carries no meaning.
        out.push_back({s.field, f.offset, width, s.source, s.sourceOffset});
    }
    return out;
}

// Only lengthens: a record that is already 2603 bytes or more keeps its size and content. The
// resize may move the string's buffer, so callers take record.data() after this call and not
// before.
void Grow(std::string& record) {
    if (record.size() < kExpandedRecordLength) record.resize(kExpandedRecordLength, '\0');
}

// Indexes are unsigned, so a negative number passed by a caller arrives here as a very large one,
// which the upper bound checks catch. Being noreturn, it lets the accessors go straight on after
// their check.
[[noreturn]] void OutOfRange(const char* what, std::size_t index) {
    throw std::out_of_range(std::string("ExpandedRunRecord.") + what + " index " + std::to_string(index));
}

// Writes `value` into [offset, offset + width), left-aligned, cut or padded with blanks.
void Put(std::string& record, std::size_t offset, std::size_t width, std::string_view value) {
    Grow(record);
    const std::size_t n = std::min(width, value.size());
    char* at = record.data() + offset;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes. FillExpandedRecord depends on this for blank fields: it passes an empty view and the
    // memset below blanks the whole width.
    if (n) std::memcpy(at, value.data(), n);
    if (n < width) std::memset(at + n, ' ', width - n);
}

// The same for the short fields written per item of a record (a dozen bytes at most), where a
// loop costs less than the library calls.
void PutShort(std::string& record, std::size_t offset, std::size_t width, std::string_view value) {
    Grow(record);
    char* at = record.data() + offset;
    // Every place is written, so a shorter value leaves nothing of an earlier, longer one behind.
    // Bytes of `value` beyond `width` are dropped without an error.
    for (std::size_t i = 0; i < width; ++i) at[i] = i < value.size() ? value[i] : ' ';
}

}  // namespace

const RecordLayout& ExpandedRunRecordLayout() { return Layout(); }

// MakeSources runs on the first call, so a mismatch in the tables shows up there as
// std::logic_error. A static whose initialiser throws stays uninitialised, so each later call
// tries again and throws again.
const std::vector<ExpandedFieldSource>& ExpandedRecordSources() {
    static const std::vector<ExpandedFieldSource> sources = MakeSources();
    return sources;
}

namespace {

// The copied and blank fields merged into runs: fields side by side in the record that come
// from side by side bytes of one source (or are all blanks) are copied as one. Cut and padded
// as a whole, a run gives the bytes its fields would give one by one.
const std::vector<ExpandedFieldSource>& FillRuns() {
    // Built once from the checked list. The first twelve fields, RecordSpec to PedigreeNumber,
    // have the same offsets in the horse run record and become one copy of 40 bytes; the blank
    // fields from Spare43 to SalePrice become one run of 163 bytes at 43.
    static const std::vector<ExpandedFieldSource> runs = [] {
        std::vector<ExpandedFieldSource> out;
        for (const auto& f : ExpandedRecordSources()) {
            // These two kinds get no run, which is what keeps their bytes untouched during a fill.
            // The hole they leave also stops a merge across them: the blanks of
            // DamSire.BreedingNumber end at 518 and the next blank field starts at 554.
            if (f.source == S::ZeroBytes || f.source == S::Computed) continue;
            if (!out.empty()) {
                ExpandedFieldSource& last = out.back();
                const bool adjacent = last.offset + last.width == f.offset && last.source == f.source;
                const bool copied = f.source == S::HorseRun || f.source == S::RaceDetail ||
                                    f.source == S::HorseMaster || f.source == S::JockeyMaster;
                // Blanks need only lie side by side in the record, while copied fields must be
                // side by side in the source too. JockeySexCategory and JockeyInvitedRegion touch
                // at 997 here but come from 227 and 231 of the jockey record, so they stay
                // separate. DamFoalOrder and LineEnd are neither blank nor copied and always form
                // a run of their own.
                if (adjacent && (f.source == S::Spaces || (copied && last.sourceOffset + last.width == f.sourceOffset))) {
                    // Only the width grows. The run keeps the name and both offsets of its first
                    // field, so `field` no longer describes the whole run.
                    last.width += f.width;
                    continue;
                }
            }
            out.push_back(f);
        }
        return out;
    }();
    return runs;
}

}  // namespace

// Goes through the merged runs, picks the bytes for each and lets Put cut or pad them. The bytes
// it writes and those of the computed blocks do not overlap, so filling a record again keeps its
// calculated values, and the setters may run before or after it.
void FillExpandedRecord(std::string& record, const ExpandedSourceRecords& src) {
    Grow(record);
    for (const auto& f : FillRuns()) {
        // Starts empty for each run; the Spaces case leaves it so, and Put turns that into blanks.
        std::string_view from;
        switch (f.source) {
            case S::HorseRun: from = Slice(src.horseRun, f.sourceOffset, f.width); break;
            case S::RaceDetail: from = Slice(src.raceDetail, f.sourceOffset, f.width); break;
            case S::HorseMaster: from = Slice(src.horseMaster, f.sourceOffset, f.width); break;
            case S::JockeyMaster: from = Slice(src.jockeyMaster, f.sourceOffset, f.width); break;
            // Supplied by the caller as text rather than cut from a record. The field is two bytes
            // wide, so a longer text is cut and an empty one gives two blanks.
            case S::DamFoalOrder: from = src.damFoalOrder; break;
            case S::Spaces: break;
            case S::LineEnd: from = "\r\n"; break;
            // FillRuns already leaves these kinds out; the cases complete the switch over
            // ExpandedSource. The `continue` goes on to the next run and so passes over the Put
            // below.
            case S::ZeroBytes:
            case S::Computed: continue;
        }
        Put(record, f.offset, f.width, from);
    }
}

std::string ZeroExpandedRecord() { return std::string(kExpandedRecordLength, '\0'); }

// Has to run before the setters whose results are to be kept, because it wipes all four blocks.
void ClearComputedBlocks(std::string& record) {
    Grow(record);
    // One call is enough because the blocks follow each other without a gap: 1709 + 140 = 1849, +
    // 176 = 2025, + 124 = 2149, + 452 = 2601. That is 892 bytes, ending just before the line end.
    // A block moved elsewhere would need its own call.
    std::memset(record.data() + kSpeedTextsOffset, 0, kLineEndOffset - kSpeedTextsOffset);
}

std::string_view ExpandedField(std::string_view record, std::string_view field, std::size_t index) {
    return Layout().Get(record, field, index);
}

// Entries are 7 bytes apart, so entry 3 is read at 1709 + 21 = 1730. The padding blanks are part
// of the result.
std::string_view GetSpeedText(std::string_view record, std::size_t i) {
    if (i >= kSpeedTextCount) OutOfRange("SpeedTexts", i);
    return Slice(record, kSpeedTextsOffset + kSpeedTextWidth * i, kSpeedTextWidth);
}

// A text of more than 7 bytes is cut without an error, so the caller has to format it to fit.
void SetSpeedText(std::string& record, std::size_t i, std::string_view text) {
    if (i >= kSpeedTextCount) OutOfRange("SpeedTexts", i);
    PutShort(record, kSpeedTextsOffset + kSpeedTextWidth * i, kSpeedTextWidth, text);
}

// Turns an item number into its field. Items count from 1 while the table counts from 0, so item 6
// is entry 5, ItemRaceSymbol, 6 bytes at 1887. The order of kItemFieldNames alone decides this
// mapping.
const FieldDef& ItemCodeField(std::size_t k) {
    // Zero must be refused as well, because k - 1 would wrap round to a huge index.
    if (k < 1 || k > FactorItemCount) OutOfRange("ItemCodes", k);
    // The lookups by name are done once, on the first valid call; later calls only index the
    // array. The pointers stay good because they refer to the static layout.
    static const std::array<const FieldDef*, FactorItemCount> fields = [] {
        std::array<const FieldDef*, FactorItemCount> a{};
        for (std::size_t i = 0; i < FactorItemCount; ++i) a[i] = &Layout().Find(kItemFieldNames[i]);
        return a;
    }();
    return *fields[k - 1];
}

std::string_view GetItemCode(std::string_view record, std::size_t k) {
    const FieldDef& f = ItemCodeField(k);
    return Slice(record, f.offset, f.width);
}

// Item codes differ in width, from 3 to 11 bytes, so the width comes from the field and not from a
// constant.
void SetItemCode(std::string& record, std::size_t k, std::string_view code) {
    const FieldDef& f = ItemCodeField(k);
    PutShort(record, f.offset, f.width, code);
}

// Unlike item codes, place 0 exists here: there are 31 places and k is used without subtracting 1.
// Item 12 is at 2025 + 48 = 2073.
std::string_view GetCategoryIndexText(std::string_view record, std::size_t k) {
    if (k > FactorItemCount) OutOfRange("CategoryIndexes", k);
    return Slice(record, kCategoryIndexesOffset + kCategoryIndexWidth * k, kCategoryIndexWidth);
}

// Stores the text as given, with no check that it is a number; more than four bytes are cut,
// whereas SetCategoryIndex throws for a number that is too long.
void SetCategoryIndexText(std::string& record, std::size_t k, std::string_view text) {
    if (k > FactorItemCount) OutOfRange("CategoryIndexes", k);
    PutShort(record, kCategoryIndexesOffset + kCategoryIndexWidth * k, kCategoryIndexWidth, text);
}

namespace {

// The decimal text of `index` left-aligned in the four places at `at` (a record grown whole).
void PutCategoryIndex(char* at, long index) {
    // Wide enough for any long: a 64-bit value takes at most 20 characters with its sign, so
    // to_chars below cannot run out of room.
    char text[24];
    std::size_t n = 0;
    if (index >= 0 && index <= 9999) {
        // The usual case, one per item of a record: the digits written directly.
        const int digits = index >= 1000 ? 4 : index >= 100 ? 3 : index >= 10 ? 2 : 1;
        // Fills from the last digit backwards. For 305, three digits: '5' goes to place 2, '0' to
        // place 1 and '3' to place 0, stored as "305 ". Zero counts as one digit, so it is written
        // as "0" and not left blank.
        for (long v = index, i = digits - 1; i >= 0; --i, v /= 10) text[i] = static_cast<char>('0' + v % 10);
        n = static_cast<std::size_t>(digits);
    } else {
        // Reached by negative numbers and by those above 9999. The sign takes a place, so -999
        // still fits while -1000 and 10000 are refused below.
        n = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, index).ptr - text);
    }
    // Checked before the first byte is written, so the four places keep their old content when
    // this throws. Cutting instead would store a different number.
    if (n > kCategoryIndexWidth)
        throw std::out_of_range("category index " + std::string(text, n) + " does not fit its 4 places");
    for (std::size_t i = 0; i < kCategoryIndexWidth; ++i) at[i] = i < n ? text[i] : ' ';
}

}  // namespace

void SetCategoryIndex(std::string& record, std::size_t k, long index) {
    if (k > FactorItemCount) OutOfRange("CategoryIndexes", k);
    // Must come before record.data(), because growing can move the buffer and PutCategoryIndex
    // writes through a bare pointer without checking the length.
    Grow(record);
    PutCategoryIndex(record.data() + kCategoryIndexesOffset + kCategoryIndexWidth * k, index);
}

// The fixed span length guarantees that indexes[k] exists for each item. An int16_t can still hold
// values that need five places, such as 10000, and PutCategoryIndex throws for those.
void SetCategoryIndexes(std::string& record, std::span<const std::int16_t, FactorItemCount + 1> indexes) {
    Grow(record);
    // Items 1..30 in order: a failing one leaves the items before it written, as one by one.
    for (std::size_t k = 1; k <= FactorItemCount; ++k)
        PutCategoryIndex(record.data() + kCategoryIndexesOffset + kCategoryIndexWidth * k, indexes[k]);
}

// The functions below copy the raw bytes of a float without swapping them, so on a big-endian
// machine the stored values would have their bytes reversed. The build stops there instead.
static_assert(std::endian::native == std::endian::little, "model values are stored little-endian");

float GetModelValue(std::string_view record, std::size_t j) {
    if (j >= kModelValueCount) OutOfRange("ModelValues", j);
    std::size_t at = kModelValuesOffset + 4 * j;
    // A record too short to hold this value reads as 0, the same result as after growing it with
    // zero bytes. Only the end of this one value counts: j = 99 lies at 2545 and needs 2549 bytes,
    // not the full 2603.
    if (record.size() < at + 4) return 0.0f;
    float v;
    // Offset 2149 is odd, so the values are not aligned for float; memcpy reads them correctly
    // where a cast pointer would be undefined behaviour.
    std::memcpy(&v, record.data() + at, 4);
    return v;
}

// Copies the bits unchanged, with no rounding or check for NaN or infinity. The last value, j =
// 112, takes bytes 2597 to 2600, right up to the line end.
void SetModelValue(std::string& record, std::size_t j, float value) {
    if (j >= kModelValueCount) OutOfRange("ModelValues", j);
    Grow(record);
    std::memcpy(record.data() + kModelValuesOffset + 4 * j, &value, 4);
}

void SetModelValues(std::string& record, std::size_t first, std::span<const float> values) {
    // `first` is tested before the subtraction, so kModelValueCount - first cannot wrap, and no
    // sum is formed that could overflow. From 93 there is room for 20 values; 21 would throw and
    // report 114, the position after the last one asked for. The test comes before any write, so a
    // refused call changes nothing. first = 113 is accepted with an empty span.
    if (first > kModelValueCount || values.size() > kModelValueCount - first)
        OutOfRange("ModelValues", first + values.size());
    Grow(record);
    // The stored values are packed 4 bytes apart just like a float array, so one copy does them
    // all. An empty span may have a null pointer, which memcpy must not get.
    if (!values.empty()) std::memcpy(record.data() + kModelValuesOffset + 4 * first, values.data(), 4 * values.size());
}

// The backslash separates folder and file name only on Windows. CreateEmpty relies on that when it
// takes parent_path() as the folder to make.
std::filesystem::path ExpandedRecordFilePath(const AppFolder& folder, const PedigreeNumber& horse) {
    return folder / ("UMAGOTOEXTHISWEEKN\\" + horse.str() + "EX.dat");
}

// The record length given here must be the length of the records handed to Write and Append; it is
// also what Truncate uses to turn a count into bytes.
ExpandedRecordFile::ExpandedRecordFile(const AppFolder& folder, const PedigreeNumber& horse)
    : file_(ExpandedRecordFilePath(folder, horse), kExpandedRecordLength) {}

void ExpandedRecordFile::CreateEmpty() {
    // Comes first so that records written earlier are done with before the file is replaced, and
    // cannot end up in the new, empty one.
    file_.Finish();
    std::error_code ec;
    // The error code is deliberately left unread: a folder that already exists is no error, and if
    // it could not be made, the write that follows fails and reports it.
    std::filesystem::create_directories(file_.Path().parent_path(), ec);
    WriteFileBytes(file_.Path(), "");
}

void ExpandedRecordFile::Truncate(std::size_t count) {
    // Equal counts return here too, so in that case nothing is finished or closed.
    if (count >= file_.Count()) return;  // only ever shortens
    file_.Finish();
    // The cast comes before the multiplication so that the product is formed in the wide type even
    // where size_t has 32 bits. Keeping 3 records cuts the file at 7809 bytes; a count of 0 leaves
    // it empty but does not delete it.
    CutFile(file_.Path(), static_cast<std::uintmax_t>(count) * kExpandedRecordLength);
}

}  // namespace gf
