#include "run/RaceInHand.h"

#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace gf {

RaceKey RaceInHand::Key() const {
    return *RaceKey::From(std::string(Id.date()) + std::string(Id.venue()) + std::string(Id.race()));
}

MeetingId RaceInHand::Meeting() const { return *MeetingId::From(std::string_view(Id.str()).substr(0, 14)); }

const RaceHeaderRow& RaceInHand::HeaderRow() const {
    if (!Header) throw std::out_of_range("no race header row for race " + Id.str());
    return *Header;
}

std::string_view RaceInHand::RunnerField(std::string_view field) const {
    return RaceRunnerRecordLayout().Get(Runners.back(), field);
}

bool RaceInHand::PayoutIsOwn() const { return RaceKeyText(Payout) == Key().str(); }

RaceInHand MakeRaceInHand(std::vector<std::string_view> runners, const RaceHeaderRow* header, std::string_view payout) {
    if (runners.empty()) throw std::invalid_argument("the race has no runner record");
    const std::string_view text = RaceRunnerRecordLayout().Get(runners.back(), "RaceId");
    const std::optional<RaceId> id = RaceId::From(text);
    if (!id) throw std::invalid_argument("RaceId \"" + std::string(text) + "\" of the runner record is not 16 digits");
    return RaceInHand{*id, header, std::move(runners), payout};
}

}  // namespace gf
