#pragma once
// Record builders for test fixtures: a field map gives a fixed-width CP932 record of a
// layout, blanks elsewhere, RecordSpec filled from the layout unless given, CR LF at its end.
//
// Field names are the layout's; "Name[i]" sets occurrence i (from 0, as RecordLayout::Get)
// of a repeated field. On a race-level layout the name "RaceId" sets bytes 11-26 (RaceYear to
// RaceNumber) in one go. Values are CP932 bytes (use Sj for Japanese); a value wider than
// its field or an unknown name throws, so a fixture cannot silently differ from its intent.
#include "common/Layout.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf::test {

using FieldValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;

class RecordBuilder {
public:
    explicit RecordBuilder(const RecordLayout& layout);
    // `field` may carry an index: "WinPayouts.Payout[2]".
    RecordBuilder& Set(std::string_view field, std::string_view value);
    RecordBuilder& Set(std::string_view field, std::size_t index, std::string_view value);
    RecordBuilder& Set(FieldValues fields);

    const RecordLayout& Layout() const { return *layout_; }
    const std::string& str() const { return record_; }
    operator const std::string&() const { return record_; }

private:
    const RecordLayout* layout_;
    std::string record_;
};

std::string BuildRecord(const RecordLayout& layout, FieldValues fields);

// Odds of one combination in an odds fixture.
struct OddsValue {
    std::string odds;
    std::string popularity;
};

// Every combination of an odds block in the order of delivery: "OddsEntries" of O2 (unordered
// pairs of 18 horses), O4 (ordered pairs), O5 (unordered triples), O6 (ordered triples);
// "WinOddsTable" and "PlaceOddsTable" of O1 (horses 01-28); "BracketQuinellaOddsTable" of O1
// (bracket pairs 11-88).
std::vector<std::string> CanonicalCombinations(const RecordLayout& layout, std::string_view block = "OddsEntries");

// An odds record: `fields` as in BuildRecord, then every entry of `block` with its
// combination in delivery order, odds and popularity from `entries` where given (else
// blank). A combination in `entries` that the block lacks throws.
std::string BuildOddsRecord(const RecordLayout& layout, FieldValues fields,
                            const std::map<std::string, OddsValue>& entries,
                            std::string_view block = "OddsEntries");

}  // namespace gf::test
