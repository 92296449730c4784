/*
 * Cuts the six identity fields out of the runner buffer and turns their joined texts into checked
 * keys. RunnerRaceIdentity copies the bytes unchecked; digits are tested only when a key is asked
 * for, and the Require methods then throw where the plain ones give nullopt.
 */
#include "run/RaceIdentity.h"

#include "run/RaceRunnerFile.h"

#include <stdexcept>

namespace gf {

namespace {

// `digits` only words the message; the length test itself was made when `key` was built.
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
    // The fields are found once: every writer of every race reads the identity.
    static const FieldSpec* const fields[] = {
        &RaceRunnerRecordLayout().Find("RaceYear"),      &RaceRunnerRecordLayout().Find("RaceMonthDay"),
        &RaceRunnerRecordLayout().Find("VenueCode"),     &RaceRunnerRecordLayout().Find("MeetingNumber"),
        &RaceRunnerRecordLayout().Find("DayNumber"),     &RaceRunnerRecordLayout().Find("RaceNumber"),
    };
    const std::string_view runner = state.buffers.RunnerBuffer;
    // `f` is a position in `fields`, so that array and the assignments below must keep the same
    // order. Each field is copied, so the identity outlives later changes to the buffer.
    auto field = [&](std::size_t f) { return std::string(Slice(runner, fields[f]->offset, fields[f]->width)); };
    RaceIdentity id;
    id.RaceYear = field(0);
    id.RaceMonthDay = field(1);
    id.VenueCode = field(2);
    id.MeetingNumber = field(3);
    id.DayNumber = field(4);
    id.RaceNumber = field(5);
    return id;
}

}  // namespace gf
