#pragma once
// What the factor-item tests start from: the shared run with fields changed, statistics records
// with values at their offsets, and surface tables that weigh the codes stored in a run.
#include "expanded/ExpandedRunFixture.h"
#include "expanded/ExpandedRunRecord.h"
#include "expanded/FactorTable.h"
#include "expanded/StatisticsFiles.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gf::test {

// The shared run (ExpandedRunFixture.h) with `overrides`.
inline std::string Rec(const Fields& overrides = {}) { return ExpandedRun(overrides); }

// Records 1..k, oldest first.
inline std::vector<std::string> Recs(const std::vector<Fields>& runs) {
    std::vector<std::string> records;
    for (const Fields& f : runs) records.push_back(Rec(f));
    return records;
}

struct Case {
    Fields fields;
    std::string want;
};

// Values of a statistics record: the text at an offset.
using StatValues = std::vector<std::pair<std::size_t, std::string>>;

// A statistics record of `layout` with `key` and each value blank-padded to its column: nine
// characters within the layout's Values9, six elsewhere.
inline std::string StatRecord(const RecordLayout& layout, std::string_view key, const StatValues& values) {
    std::string r = layout.Blank();
    r.replace(0, key.size(), key);
    const FieldDef& nine = layout.Find("Values9");
    for (auto [offset, text] : values) {
        const std::size_t width = offset >= nine.offset && offset < nine.OffsetOf(nine.repeat) ? 9 : 6;
        text.resize(width, ' ');
        r.replace(offset, width, text);
    }
    return r;
}
inline std::string PersonStat(std::string_view code, const StatValues& values = {}) {
    return StatRecord(PersonStatRecordLayout(), code, values);
}
inline std::string HorseStat(std::string_view key, const StatValues& values = {}) {
    return StatRecord(HorseStatRecordLayout(), key, values);
}
inline std::string SireStat(std::string_view key, const StatValues& values = {}) {
    return StatRecord(BreedingStatRecordLayout(), key, values);
}

// Surface tables in which a run's item 1 code "2023" and item 4 code "550" carry pace (or,
// with `closing`, closing) weights; the other kind is 99 everywhere, never read.
inline std::array<FactorTable, 3> WeighingTables(bool closing) {
    std::array<FactorTable, 3> tables;
    auto add = [&](Surface s, int k, std::string code, float weight) {
        FactorTable& t = tables[static_cast<std::size_t>(s)];
        t.SetCategoryCount(k, 1);
        code.resize(ItemCodeWidths[k], ' ');
        t.CategoryCode[k][1] = code;
        (closing ? t.CategoryClosingWeight : t.CategoryPaceWeight)[k][1] = weight;
        (closing ? t.CategoryPaceWeight : t.CategoryClosingWeight)[k][1] = 99.0f;
    };
    add(Surface::Turf, 1, "2023", closing ? 52.0f : 50.0f);
    add(Surface::Turf, 4, "550", 5.9f);
    add(Surface::Dirt, 1, "2023", closing ? 60.0f : 57.2f);
    add(Surface::Jumps, 1, "2023", closing ? 50.0f : 55.5f);
    return tables;
}
inline std::array<FactorTable, 3> PaceTables() { return WeighingTables(false); }
inline std::array<FactorTable, 3> ClosingTables() { return WeighingTables(true); }

// The shared run with `fields` and the item codes those tables weigh stored in it.
inline std::string CodedRec(const Fields& fields) {
    std::string r = Rec(fields);
    SetItemCode(r, 1, "2023");
    SetItemCode(r, 4, "550");
    return r;
}

}  // namespace gf::test
