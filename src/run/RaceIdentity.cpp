#include "run/RaceIdentity.h"

#include "run/RaceRunnerFile.h"

#include <stdexcept>

namespace gf {

namespace {

template <class K>
K Require(const std::optional<K>& key, const char* name, const std::string& text, std::size_t digits) {
    if (!key)
        throw std::invalid_argument(std::string(name) + " \"" + text + "\" of the runner record is not " +
                                    std::to_string(digits) + " digits");
    return *key;
}

}  // namespace

RaceKey RaceIdentity::RequireKey() const { return Require(Key(), "RaceKey", RaceKeyText(), 12); }
MeetingId RaceIdentity::RequireMeeting() const { return Require(Meeting(), "MeetingId", MeetingIdText(), 14); }
RaceId RaceIdentity::RequireId() const { return Require(Id(), "RaceId", RaceIdText(), 16); }

RaceIdentity RunnerRaceIdentity(const RunState& state) {
    RaceIdentity id;
    const std::string& runner = state.buffers.RunnerBuffer;
    const RecordLayout& l = RaceRunnerRecordLayout();
    id.RaceYear = l.Get(runner, "RaceYear");
    id.RaceMonthDay = l.Get(runner, "RaceMonthDay");
    id.VenueCode = l.Get(runner, "VenueCode");
    id.MeetingNumber = l.Get(runner, "MeetingNumber");
    id.DayNumber = l.Get(runner, "DayNumber");
    id.RaceNumber = l.Get(runner, "RaceNumber");
    return id;
}

}  // namespace gf
