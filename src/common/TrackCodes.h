#pragma once
// Bands of the two-character track code: every rule that chooses by the track code names one
// of these. The courses are 10..22 turf, 23..29 dirt (23 and 24 the plain left- and
// right-handed ones) and 51..59 jumps; "00" is a race without a course code, and no course
// has 01..09, 30..50.
//
// A rule reads the code in one of two forms, and the two differ for a code with a blank:
// - HasText compares the two characters with the band's two-digit ends, as text: " 5" sorts
//   before "00" and "5 " between "49" and "50" (a blank sorts before "0");
// - HasNumber takes the code's whole number (ToWhole): " 5", "5 " and "05" are all track 5, and
//   the caller decides what a code that is not a number gives.
#include <string_view>

namespace gf {

struct TrackBand {
    int low, high;

    constexpr bool HasText(std::string_view code) const {
        const char lo[2] = {static_cast<char>('0' + low / 10), static_cast<char>('0' + low % 10)};
        const char hi[2] = {static_cast<char>('0' + high / 10), static_cast<char>('0' + high % 10)};
        return code >= std::string_view(lo, 2) && code <= std::string_view(hi, 2);
    }
    constexpr bool HasNumber(long long t) const { return t >= low && t <= high; }
};

// ---- The courses themselves ----------------------------------------------------------------

// The turf and dirt courses: the calculation's turf and dirt in its index and prediction passes
// (text). The dirt courses also give the dirt going in the race header file (text), the dirt
// colour of a residual cell (text), and the bracket form of item 2 and the dirt column of the
// jockey's rating, item 7 (number).
inline constexpr TrackBand kTurfCourses{10, 22};
inline constexpr TrackBand kDirtCourses{23, 29};

// The calculation's jumps take in "50" beside the jumps courses (text); the actual speeds take
// the courses alone.
inline constexpr TrackBand kJumpsRaces{50, 59};
inline constexpr TrackBand kJumpsCourses{51, 59};

// The flat courses whose run times give the actual speeds over a 600 m closing section (text):
// "00" gives no speed, unlike the flat races below.
inline constexpr TrackBand kTurfAndDirtCourses{1, 29};

// The plain left- and right-handed dirt courses: the only dirt of the in-memory factor lookups
// (number), where 25..29 count as jumps although the calculation weighs them as dirt; the dirt
// class of the previous run in item 3 (text) and the dirt form of the race symbol, item 6
// (number).
inline constexpr TrackBand kPlainDirtCourses{23, 24};

// ---- Bands from "00" -------------------------------------------------------------------------

// Every flat race, jumps being 50 on: the 600 m closing section of the race files and the
// tickets' headings (text), and the flat columns of the statistics items (number).
inline constexpr TrackBand kFlatRaces{0, 49};

// Turf, counting "00" and the unused 01..09: the turf of the in-memory lookups and of the items'
// value columns (number), the turf class of the previous run in item 3 and the turf colour of a
// residual cell (text). The calculation's turf starts at the first course, 10.
inline constexpr TrackBand kTurfRaces{0, 22};

// The flat races off the turf: the dirt value column of the items (number) and the dirt going
// of the race runner files (text), both taking in the unused 30..49, where the race header file
// and the calculation stop at the last dirt course, 29.
inline constexpr TrackBand kDirtRaces{23, 49};

// Turf or dirt, "00" included: the field size of item 28 (text) and the flat forms of items 12,
// 20 and 22 (number).
inline constexpr TrackBand kTurfOrDirtRaces{0, 29};

// Turf or plain dirt: the race-number form of item 21 and the horse-number form of item 24
// (number), the codes the in-memory lookups do not count as jumps.
inline constexpr TrackBand kTurfOrPlainDirtRaces{0, 24};

// ---- Bands of single rules -------------------------------------------------------------------

// The records the calculation codes (text), from the first turf course to the last jumps
// course; of these 30..49 get no surface, so no indexes and no weights.
inline constexpr TrackBand kCodedTracks{10, 59};

// The jumps colour of a residual cell (text), which takes in the unused 30..50.
inline constexpr TrackBand kJumpsOrUnusedCodes{30, 59};

}  // namespace gf
