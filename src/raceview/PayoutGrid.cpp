// ShowPayoutGrid: one row per ticket type, entry e of a row in columns 3e-2 (combination),
// 3e-1 (payout in yen) and 3e (popularity).
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include "common/JvRecords.h"

#include <string>
#include <string_view>

namespace gf {

namespace {

// The value of a payout field: blanks skipped, then the digits read as a number; no digits
// give 0.
long long FieldValue(std::string_view field) {
    long long v = 0;
    for (char c : field) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        if (v < 100000000000000000LL) v = v * 10 + (c - '0');
    }
    return v;
}

enum class ShowWhen { CombinationSet, PayoutSet };

struct PayoutRow {
    std::string_view block;
    int entries;
    ShowWhen show;
    std::size_t partWidth;  // characters per horse or bracket in the combination; 0: as stored
    const char* separator;
};

// Rows 1..8: win, place, bracket quinella, quinella, wide, exacta, trio, trifecta.
constexpr PayoutRow kRows[] = {
    {"WinPayouts", 3, ShowWhen::CombinationSet, 0, ""},
    {"PlacePayouts", 5, ShowWhen::CombinationSet, 0, ""},
    {"BracketQuinellaPayouts", 3, ShowWhen::PayoutSet, 1, "-"},
    {"QuinellaPayouts", 3, ShowWhen::PayoutSet, 2, "-"},
    {"WidePayouts", 7, ShowWhen::PayoutSet, 2, "-"},
    {"ExactaPayouts", 6, ShowWhen::PayoutSet, 2, "→"},
    {"TrioPayouts", 3, ShowWhen::PayoutSet, 2, "-"},
    {"TrifectaPayouts", 6, ShowWhen::PayoutSet, 2, "→"},
};

std::string CombinationText(std::string_view combination, const PayoutRow& row) {
    if (row.partWidth == 0) return DisplayText(combination);
    std::string out;
    for (std::size_t i = 0; i < combination.size(); i += row.partWidth) {
        if (i > 0) out += row.separator;
        out += DisplayText(combination.substr(i, row.partWidth));
    }
    return out;
}

}  // namespace

void ShowPayoutGrid(GridData& grid, std::string_view record) {
    for (int r = 1; r <= 8; ++r)
        for (int e = 1; e <= kRows[r - 1].entries; ++e)
            for (int c = 3 * e - 2; c <= 3 * e; ++c) grid.SetText(r, c, "");
    for (int r = 1; r <= 8; ++r) {
        const PayoutRow& row = kRows[r - 1];
        const auto entries = PayoutEntriesOf(record, row.block);
        for (int e = 1; e <= row.entries; ++e) {
            const PayoutEntry entry = entries[static_cast<std::size_t>(e - 1)];
            const std::string_view tested = row.show == ShowWhen::CombinationSet ? entry.Combination : entry.Payout;
            if (FieldValue(tested) == 0) continue;
            grid.SetText(r, 3 * e - 2, CombinationText(entry.Combination, row));
            grid.SetText(r, 3 * e - 1, std::to_string(FieldValue(entry.Payout)));
            grid.SetText(r, 3 * e, std::to_string(FieldValue(entry.Popularity)));
        }
    }
}

}  // namespace gf
