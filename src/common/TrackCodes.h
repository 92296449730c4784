#pragma once
// Bands of the two-character track code, compared as text.
#include <string_view>

namespace gf {

// A flat race, "00".."49": its closing section is 600 m (200 m over jumps) in the race files,
// the tickets' column headings and the estimated closing times.
inline bool IsFlatRace(std::string_view track) { return track >= "00" && track <= "49"; }

// The turf and dirt courses, "01".."29", and the jumps, "51".."59", whose run times give the
// measured speeds; any other code gives no speed.
inline bool IsTurfOrDirtCourse(std::string_view track) { return track >= "01" && track <= "29"; }
inline bool IsJumpsCourse(std::string_view track) { return track >= "51" && track <= "59"; }

// A race on turf or dirt, "00".."29": the field size's band, which takes in "00" (no course)
// besides the turf and dirt courses.
inline bool IsTurfOrDirtRace(std::string_view track) { return track >= "00" && track <= "29"; }

}  // namespace gf
