/*
 * Builds the race in hand and reads its identity from the last runner's RaceId. MakeRaceInHand
 * checks date, venue and race number once, which Key relies on; meeting and day are checked only
 * when Id or Meeting is called.
 */
#include "run/RaceInHand.h"

#include "common/JvRecords.h"
#include "run/RaceRunnerFile.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace gf {

namespace {

// The RaceId's parts: date 0-8, venue 8-2, meeting 10-2, day 12-2, race number 14-2.
constexpr std::size_t kIdLength = 16;

// Skips the meeting and day at 10 to 13: "2024050506010811" gives "202405050611".
std::optional<RaceKey> KeyOf(std::string_view id) {
    if (id.size() != kIdLength) return std::nullopt;
    return RaceKey::From(std::string(id.substr(0, 10)) + std::string(id.substr(14, 2)));
}

}  // namespace

std::string_view RaceInHand::IdText() const { return RaceRunnerRecordLayout().Get(Runners.back(), "RaceId"); }

// Dereferences unchecked: MakeRaceInHand has already refused an id without a key, so a race must
// be built through it.
RaceKey RaceInHand::Key() const { return *KeyOf(IdText()); }

RaceId RaceInHand::Id() const {
    const std::string_view text = IdText();
    const std::optional<RaceId> id = RaceId::From(text);
    if (!id) throw NoMeetingDay("出走レコードの RaceId \"" + std::string(text) + "\" が16桁の数字ではありません");
    return *id;
}

// Id has thrown unless all 16 characters are digits, so the first 14 form a meeting. The temporary
// id lives until the whole expression ends, which keeps the view valid.
MeetingId RaceInHand::Meeting() const { return *MeetingId::From(std::string_view(Id().str()).substr(0, 14)); }

std::string_view RaceInHand::MeetingText() const { return IdText().substr(10, 2); }
std::string_view RaceInHand::DayText() const { return IdText().substr(12, 2); }

const RaceHeaderRow& RaceInHand::HeaderRow() const {
    if (!Header) throw std::out_of_range("レース " + std::string(IdText()) + " の行がレース一覧にありません");
    return *Header;
}

std::string_view RaceInHand::RunnerField(std::string_view field) const {
    return RaceRunnerRecordLayout().Get(Runners.back(), field);
}

bool RaceInHand::PayoutIsOwn() const { return RaceKeyText(Payout) == Key().str(); }

// The empty test must come first, as back() on an empty vector is undefined.
RaceInHand MakeRaceInHand(std::vector<std::string_view> runners, const RaceHeaderRow* header, std::string_view payout) {
    if (runners.empty()) throw std::invalid_argument("出走レコードがありません");
    const std::string_view text = RaceRunnerRecordLayout().Get(runners.back(), "RaceId");
    if (!KeyOf(text))
        throw std::invalid_argument("出走レコードの RaceId \"" + std::string(text) +
                                    "\" に12桁の日付・場・レース番号がありません");
    return RaceInHand{header, std::move(runners), payout};
}

}  // namespace gf
