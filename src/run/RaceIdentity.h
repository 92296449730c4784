#pragma once
// The identity of the race in hand, read from slot 0 of RunnerBuffer: the same bytes every
// per-race writer uses to name its files and lines.
#include "common/Keys.h"
#include "run/RunState.h"

#include <optional>
#include <string>

namespace gf {

struct RaceIdentity {
    // The fields as they stand in the record (CP932 bytes, not checked).
    std::string RaceYear, RaceMonthDay, VenueCode, MeetingNumber, DayNumber, RaceNumber;

    std::string RaceKeyText() const { return RaceYear + RaceMonthDay + VenueCode + RaceNumber; }
    std::string MeetingIdText() const { return RaceYear + RaceMonthDay + VenueCode + MeetingNumber + DayNumber; }
    std::string RaceIdText() const { return MeetingIdText() + RaceNumber; }
    std::string DateText() const { return RaceYear + RaceMonthDay; }

    // The validated keys: nullopt when the text is not all digits of its length.
    std::optional<gf::RaceKey> Key() const { return RaceKey::From(RaceKeyText()); }
    std::optional<gf::MeetingId> Meeting() const { return MeetingId::From(MeetingIdText()); }
    std::optional<gf::RaceId> Id() const { return RaceId::From(RaceIdText()); }

    // The validated keys, or std::invalid_argument naming the text that is not a key.
    gf::RaceKey RequireKey() const;
    gf::MeetingId RequireMeeting() const;
    gf::RaceId RequireId() const;
};

// Slot 0 of RunnerBuffer; a field the buffer is too short for is cut short or empty.
RaceIdentity RunnerRaceIdentity(const RunState& state);

}  // namespace gf
