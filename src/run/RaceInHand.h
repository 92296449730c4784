#pragma once
// The race in hand: the race the per-race writers write, as the race loop hands it to them once
// the race is ranked. Its parts are views into what the loop holds for the race, valid for the
// writers' call.
#include "common/Keys.h"
#include "run/RunState.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace gf {

// What RaceInHand::Id and Meeting throw for a race whose meeting number or day is not digits: a
// writer that names its files or lines by the meeting refuses the race before it writes.
class NoMeetingDay : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct RaceInHand {
    // Its row of the race list; nullptr when the list has none.
    const RaceHeaderRow* Header = nullptr;
    // Its runner records in the order of its runner file; never empty. The last one's RaceId (as
    // the file ends it) names the race; its date, venue and race number are checked digits.
    std::vector<std::string_view> Runners;
    // The payout record read for its row. In card mode it may be another race's, or empty:
    // PayoutIsOwn says whether it is this race's.
    std::string_view Payout;

    // The RaceId of the last runner record as it stands (16 bytes).
    std::string_view IdText() const;
    // Its date, venue and race number.
    RaceKey Key() const;
    // The whole id and the meeting day it names; NoMeetingDay naming the id when its meeting
    // number or day is not digits. The writers of the day files, which the meeting names,
    // refuse such a race; the race's own files, named by its key, are still written.
    RaceId Id() const;
    MeetingId Meeting() const;
    // The meeting number and the day of the meeting as they stand, for the texts that print them.
    std::string_view MeetingText() const;
    std::string_view DayText() const;
    // Its header row; std::out_of_range when the list has none.
    const RaceHeaderRow& HeaderRow() const;
    // A race-level field of the runner records (RegisteredCount, TrackCode), as the last runner
    // holds it: the bytes as they stand.
    std::string_view RunnerField(std::string_view field) const;
    // True when the payout record's RaceKey is this race's.
    bool PayoutIsOwn() const;
};

// The race of `runners`. Throws std::invalid_argument when there are none or the date, venue or
// race number of the last one's RaceId is not digits.
RaceInHand MakeRaceInHand(std::vector<std::string_view> runners, const RaceHeaderRow* header, std::string_view payout);

}  // namespace gf
