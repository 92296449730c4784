#pragma once
// The factor-item mappers of items 21 to 30, in the shape of items 1 to 20 (FactorItems.h):
// small functions with their inputs explicit, and MapFactorItems21to30() gathering those
// inputs for item k from a horse's records. No failure leaves a mapper: an input that cannot
// be converted gives the item's default code (the blank code where the item has none).
#include "expanded/FactorItems.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// 21: RaceNumber & RaceGrade on tracks 0..24, RaceGrade alone on other tracks; blank when
// TrackCode is not a number.
std::string MapItemGradeAndRaceNumber(std::string_view current);
// 22: the Distance text on tracks 0..29; over jumps the distance class "2800", "2900", "3500"
// or "4000". Blank when TrackCode, or Distance over jumps, is not a number.
std::string MapItemDistanceClass(std::string_view current);
// 23: distance class & the sire's rating at that distance from STALLION.dat, collapsed to
// "10", "19", "29" or "39" for small ratings; default "10".
std::string MapItemSireDistanceRating(std::string_view current, const std::optional<std::string>& sire);
// 24: HorseNumber & "1" on tracks 0..24; otherwise HorseNumber up to "14". Blank when a
// number it needs is not one.
std::string MapItemHorseNumber(std::string_view current);
// 25: HorseSymbolCode, or the birth month & "1" for symbol "00".
std::string MapItemHorseSymbol(std::string_view current);
// 26: the previous valid run's TimeDifference by table; "0099" for a first run.
std::string MapItemPreviousTimeDifference(std::optional<std::string_view> previous);
// 27: MeetingNumber & DayNumber.
std::string MapItemMeetingDay(std::string_view current);
// 28: RegisteredCount, "08" at the least, and at most "14" over jumps (text comparisons).
std::string MapItemFieldSize(std::string_view current);
// 29: the previous valid run's actual closing speed against the closing speed the surface
// tables predict from its stored item codes; default "10" (also without tables).
std::string MapItemPreviousClosingDeviation(std::optional<std::string_view> previous,
                                            const std::array<FactorTable, 3>* surfaceTables);
// 30: log scale of the horse's prize ratio from KYOSOBATHISWEEK.dat; a ratio of 1 (or none)
// gives the record number k (at most "19"); over jumps within "3".."53". Default "10".
std::string MapItemHorseStatistics(std::string_view current, std::size_t k, const std::optional<std::string>& horse);

// The code of item k (21..30) for the last record of `context.records`, with its outcome.
// Throws std::invalid_argument for another k or an empty record list.
ItemOutcome MapFactorItemOutcome21to30(int k, const ItemContext& context);
// The same on inputs gathered once for all the items of a record.
ItemOutcome MapFactorItemOutcome21to30(int k, const ItemInputs& inputs);
// The code alone.
std::string MapFactorItems21to30(int k, const ItemContext& context);

}  // namespace gf
