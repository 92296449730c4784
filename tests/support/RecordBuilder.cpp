/*
 * Turns a field map into fixture bytes. A builder starts from the layout's blank record, each Set
 * overwrites one field in place, and str() hands out the result, so the length stays the layout's
 * throughout. Bad names, indexes and widths throw instead of giving a slightly wrong record. For
 * odds, CanonicalCombinations supplies the order of the entries, and BuildOddsRecord uses the
 * position in that list as the occurrence index.
 */
#include "support/RecordBuilder.h"

#include "common/JvRecords.h"

#include <charconv>
#include <stdexcept>

namespace gf::test {
namespace {

// "Name[3]" -> ("Name", 3); a name without brackets -> (name, 0).
std::pair<std::string_view, std::size_t> SplitIndex(std::string_view field) {
    // "WinPayouts.Payout[2]" gives ("WinPayouts.Payout", 2). The returned name is a view into
    // `field`, so it lives only as long as the caller's text.
    if (field.empty() || field.back() != ']') return {field, 0};
    const std::size_t open = field.rfind('[');
    if (open == std::string_view::npos) throw std::invalid_argument("bad field name " + std::string(field));
    std::size_t index = 0;
    const char* first = field.data() + open + 1;
    const char* last = field.data() + field.size() - 1;
    auto [end, ec] = std::from_chars(first, last, index);
    // Both checks are needed: "[]" and "[-1]" fail in `ec`, while "[2x]" parses as 2 and shows
    // only by `end` stopping before the bracket.
    if (ec != std::errc() || end != last) throw std::invalid_argument("bad field index " + std::string(field));
    return {field.substr(0, open), index};
}

// A horse number 1-99 as two digits.
std::string TwoDigits(int n) { return {char('0' + n / 10), char('0' + n % 10)}; }

}  // namespace

// Only the layout's address is kept, so the layout must outlive the builder.
RecordBuilder::RecordBuilder(const RecordLayout& layout) : layout_(&layout), record_(layout.Blank()) {
    if (layout.TryFind("RecordSpec")) layout.Set(record_, "RecordSpec", RecordSpecOf(layout));
}

RecordBuilder& RecordBuilder::Set(std::string_view field, std::string_view value) {
    auto [name, index] = SplitIndex(field);
    return Set(name, index, value);
}

RecordBuilder& RecordBuilder::Set(std::string_view field, std::size_t index, std::string_view value) {
    // The shortcut applies only where the layout has RaceYear and no RaceId field of its own;
    // otherwise the name goes through the normal lookup below.
    if (field == "RaceId" && !layout_->TryFind("RaceId") && layout_->TryFind("RaceYear")) {
        if (value.size() > 16) throw std::invalid_argument("RaceId wider than 16 bytes");
        std::string v(value);
        // A short id is padded with blanks to 16, so that all of bytes 11-26 are replaced and
        // nothing from an earlier Set stays behind.
        v.resize(16, ' ');
        record_.replace(11, 16, v);
        return *this;
    }
    const FieldDef& f = layout_->Find(field);
    if (value.size() > f.width)
        throw std::invalid_argument(std::string(layout_->Name()) + "." + std::string(field) + " is " +
                                    std::to_string(f.width) + " bytes wide, the value " +
                                    std::to_string(value.size()));
    layout_->Set(record_, field, value, index);
    return *this;
}

RecordBuilder& RecordBuilder::Set(FieldValues fields) {
    // Applied in the order given, so a later pair overwrites an earlier one for the same bytes.
    for (const auto& [name, value] : fields) Set(name, value);
    return *this;
}

std::string BuildRecord(const RecordLayout& layout, FieldValues fields) {
    return RecordBuilder(layout).Set(fields).str();
}

std::vector<std::string> CanonicalCombinations(const RecordLayout& layout, std::string_view block) {
    std::vector<std::string> out;
    if (block == "WinOddsTable" || block == "PlaceOddsTable") {
        for (int h = 1; h <= 28; ++h) out.push_back(TwoDigits(h));
    } else if (block == "BracketQuinellaOddsTable") {
        // Starting b at a keeps pairs of one bracket: 11, 12 .. 18, 22 .. 88, 36 in all.
        for (int a = 1; a <= 8; ++a)
            for (int b = a; b <= 8; ++b) out.push_back(std::to_string(a) + std::to_string(b));
    } else if (&layout == &OddsO2Layout() || &layout == &OddsO4Layout()) {
        // Layouts are told apart by address, so a copy of one would end in the throw below.
        // Unordered pairs start b after a (0102 but not 0201, 153 in all); ordered pairs start at
        // 1 and skip a == b (306).
        const bool ordered = &layout == &OddsO4Layout();
        for (int a = 1; a <= 18; ++a)
            for (int b = ordered ? 1 : a + 1; b <= 18; ++b)
                if (a != b) out.push_back(TwoDigits(a) + TwoDigits(b));
    } else if (&layout == &OddsO5Layout() || &layout == &OddsO6Layout()) {
        const bool ordered = &layout == &OddsO6Layout();
        for (int a = 1; a <= 18; ++a)
            for (int b = ordered ? 1 : a + 1; b <= 18; ++b)
                for (int c = ordered ? 1 : b + 1; c <= 18; ++c)
                    if (a != b && b != c && a != c) out.push_back(TwoDigits(a) + TwoDigits(b) + TwoDigits(c));
    } else {
        throw std::invalid_argument(std::string(layout.Name()) + " has no odds block " + std::string(block));
    }
    return out;
}

std::string BuildOddsRecord(const RecordLayout& layout, FieldValues fields,
                            const std::map<std::string, OddsValue>& entries, std::string_view block) {
    RecordBuilder b(layout);
    b.Set(fields);
    const std::string prefix = std::string(block) + ".";
    const std::string key = prefix + (layout.TryFind(prefix + "Combination") ? "Combination" : "HorseNumber");
    const bool place = block == "PlaceOddsTable";
    const auto combinations = CanonicalCombinations(layout, block);
    std::size_t found = 0;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        b.Set(key, i, combinations[i]);
        auto it = entries.find(combinations[i]);
        // An entry without odds still has its combination written above; its odds and popularity
        // stay as `fields` left them.
        if (it == entries.end()) continue;
        ++found;
        b.Set(prefix + (place ? "MinOdds" : "Odds"), i, it->second.odds);
        b.Set(prefix + "Popularity", i, it->second.popularity);
    }
    // The combinations are distinct and so are the map's keys, so equal counts mean that each
    // fixture entry was placed. "0201" given for O2 is not found, 0 differs from 1, and it throws.
    if (found != entries.size())
        throw std::invalid_argument(std::string(layout.Name()) + "." + std::string(block) +
                                    " lacks a combination of the fixture");
    return b.str();
}

}  // namespace gf::test
