#pragma once
// Keys taken from records. A key is validated before it becomes part of a path: a record
// whose key fails is skipped and counted by its job, never used to build a path.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

bool IsDigits(std::string_view s, std::size_t length);
bool IsAlnum(std::string_view s, std::size_t length);

// Where a named part lies in a key's text.
struct KeyPart {
    std::size_t at, length;
};

// A key of fixed form; From() gives nullopt when the text does not have that form. The parts
// its tag names can be had by name: date (YYYYMMDD, and its year, month and day of the month),
// venue code, meeting number, day number and race number, each as the key's digits.
template <class Tag>
class Key {
public:
    static std::optional<Key> From(std::string_view text) {
        if (!Tag::Valid(text)) return std::nullopt;
        return Key(std::string(text));
    }
    const std::string& str() const { return value_; }

    std::string_view date() const requires requires { Tag::kDate; } { return Part(Tag::kDate); }
    std::string_view year() const requires requires { Tag::kDate; } { return date().substr(0, 4); }
    std::string_view month() const requires requires { Tag::kDate; } { return date().substr(4, 2); }
    std::string_view dayOfMonth() const requires requires { Tag::kDate; } { return date().substr(6, 2); }
    std::string_view venue() const requires requires { Tag::kVenue; } { return Part(Tag::kVenue); }
    std::string_view meeting() const requires requires { Tag::kMeeting; } { return Part(Tag::kMeeting); }
    std::string_view day() const requires requires { Tag::kDay; } { return Part(Tag::kDay); }
    std::string_view race() const requires requires { Tag::kRace; } { return Part(Tag::kRace); }
    operator std::string_view() const { return value_; }
    friend bool operator==(const Key&, const Key&) = default;
    friend auto operator<=>(const Key&, const Key&) = default;

private:
    explicit Key(std::string v) : value_(std::move(v)) {}
    std::string_view Part(KeyPart p) const { return std::string_view(value_).substr(p.at, p.length); }
    std::string value_;
};

// Year, month-day, venue code, race number: 12 digits.
struct RaceKeyTag {
    static bool Valid(std::string_view s) { return IsDigits(s, 12); }
    static constexpr KeyPart kDate{0, 8}, kVenue{8, 2}, kRace{10, 2};
};
// Year, month-day, venue code, meeting number, day number, race number: 16 digits.
struct RaceIdTag {
    static bool Valid(std::string_view s) { return IsDigits(s, 16); }
    static constexpr KeyPart kDate{0, 8}, kVenue{8, 2}, kMeeting{10, 2}, kDay{12, 2}, kRace{14, 2};
};
// RaceId without the race number: 14 digits.
struct MeetingIdTag {
    static bool Valid(std::string_view s) { return IsDigits(s, 14); }
    static constexpr KeyPart kDate{0, 8}, kVenue{8, 2}, kMeeting{10, 2}, kDay{12, 2};
};
// A horse: 10 letters or digits.
struct PedigreeNumberTag { static bool Valid(std::string_view s) { return IsAlnum(s, 10); } };
// A breeding horse: 10 letters or digits.
struct BreedingNumberTag { static bool Valid(std::string_view s) { return IsAlnum(s, 10); } };
// A date YYYYMMDD: 8 digits.
struct DateKeyTag {
    static bool Valid(std::string_view s) { return IsDigits(s, 8); }
    static constexpr KeyPart kDate{0, 8};
};

using RaceKey = Key<RaceKeyTag>;
using RaceId = Key<RaceIdTag>;
using MeetingId = Key<MeetingIdTag>;
using PedigreeNumber = Key<PedigreeNumberTag>;
using BreedingNumber = Key<BreedingNumberTag>;
using DateKey = Key<DateKeyTag>;

// A name (say from the code table) that may become part of a file name: not empty, no "/",
// no "\", no "..", no control characters.
bool IsSafeFileNamePart(std::string_view name);

}  // namespace gf
