/*
 * Gives the item mappers one shared accessor per field of the expanded run record, so that each
 * field name is spelled in a single place. A mapper calls an accessor with a record and gets that
 * field's text, which it then compares as text or converts itself. The statistics keys at the end
 * pair a statistics file with the accessor for the record's key in it, so they must stay below the
 * accessors they name.
 */
#pragma once
// The fields of the expanded run record the factor items read, and the statistics keys they
// look up, each named once for the item files.
#include "expanded/FactorItems.h"

namespace gf::item_fields {

inline const ExpandedFieldRef kAbnormalityCategory("AbnormalityCategory");
inline const ExpandedFieldRef kApprenticeCategory("ApprenticeCategory");
inline const ExpandedFieldRef kArrivalOrder("ArrivalOrder");
inline const ExpandedFieldRef kBirthDate("BirthDate");
inline const ExpandedFieldRef kBodyWeight("BodyWeight");
inline const ExpandedFieldRef kBracketNumber("BracketNumber");
inline const ExpandedFieldRef kDataCategory("DataCategory");
inline const ExpandedFieldRef kDayNumber("DayNumber");
inline const ExpandedFieldRef kDirtGoingCode("DirtGoingCode");
inline const ExpandedFieldRef kDistance("Distance");
inline const ExpandedFieldRef kHorseNumber("HorseNumber");
inline const ExpandedFieldRef kHorseSymbolCode("HorseSymbolCode");
inline const ExpandedFieldRef kJockeyBirthDate("JockeyBirthDate");
inline const ExpandedFieldRef kJockeyCode("JockeyCode");
// One earlier run whose prize is not a 32-bit whole number fails the whole career prize item.
inline const ExpandedFieldRef kMainPrize("MainPrize");
inline const ExpandedFieldRef kMarginCode("MarginCode");
inline const ExpandedFieldRef kMeetingNumber("MeetingNumber");
inline const ExpandedFieldRef kPedigreeNumber("PedigreeNumber");
inline const ExpandedFieldRef kRaceAgeConditions("RaceAgeConditions");
inline const ExpandedFieldRef kRaceConditionSymbol("RaceConditionSymbol");
inline const ExpandedFieldRef kRaceGrade("RaceGrade");
inline const ExpandedFieldRef kRaceMonthDay("RaceMonthDay");
inline const ExpandedFieldRef kRaceNumber("RaceNumber");
inline const ExpandedFieldRef kRaceYear("RaceYear");
inline const ExpandedFieldRef kRegisteredCount("RegisteredCount");
inline const ExpandedFieldRef kSexCode("SexCode");
inline const ExpandedFieldRef kSireBreedingNumber("Sire.BreedingNumber");
// Compare this as text, sign included: "-000" gives code "0001" and "+000" gives "0007" or a
// margin code, though both are 0 as numbers.
inline const ExpandedFieldRef kTimeDifference("TimeDifference");
inline const ExpandedFieldRef kTrackCode("TrackCode");
inline const ExpandedFieldRef kTrainerCode("TrainerCode");
inline const ExpandedFieldRef kTurfGoingCode("TurfGoingCode");
inline const ExpandedFieldRef kVenueCode("VenueCode");
inline const ExpandedFieldRef kWeekdayCode("WeekdayCode");
// In tenths: 550 counts as 55.0 in the weight ratio.
inline const ExpandedFieldRef kWeightCarried("WeightCarried");
// "0000" or four blanks gives the previous-odds item its fallback "10" without counting as a
// failure.
inline const ExpandedFieldRef kWinOdds("WinOdds");

// The statistics records of the run's jockey, trainer, sire and horse.
inline const StatisticsKey kJockeyStatistics{StatisticsFile::Jockeys, kJockeyCode};
inline const StatisticsKey kTrainerStatistics{StatisticsFile::Trainers, kTrainerCode};
inline const StatisticsKey kSireStatistics{StatisticsFile::Sires, kSireBreedingNumber};
inline const StatisticsKey kHorseStatistics{StatisticsFile::RaceHorsesThisWeek, kPedigreeNumber};

}  // namespace gf::item_fields
