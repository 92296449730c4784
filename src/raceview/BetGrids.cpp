// ShowBetGridsWithOdds: every pair and trio ticket of the race with its odds, in four grids,
// marked where the race's payout record shows it won.
#include "raceview/RaceFiles.h"
#include "raceview/RaceView.h"
#include "raceview/ViewText.h"

#include "common/FileIo.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "run/RunFiles.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

namespace {

struct BetGridDesign {
    GridData RaceViewState::*grid;
    std::vector<const char*> headings;  // row 0 from column 0
    std::optional<int> column1Width;    // twips; column 0 is always 1200
    int band;                           // tickets per line: 6 pairs, 7 trios
    int clearedRows;                    // ticket rows 1..clearedRows are cleared
    int clearedLastColumn;              // ticket columns 1..clearedLastColumn are cleared
    const char* footerThird;            // the footer's third line
};

const BetGridDesign kUmaren{&RaceViewState::UMARENGrid1, {"馬連", "買い目", "実オッズ"}, std::nullopt, 6, 153, 2,
                            "るには本線の"};
const BetGridDesign kUmatan{&RaceViewState::UMATANGrid2, {"馬単", "買い目", "正順オッズ", "逆順オッズ"}, 1500, 6, 153, 3,
                            "るには本線の"};
const BetGridDesign kSanren{&RaceViewState::SANRENGrid3, {"３連複", "買い目", "実オッズ"}, std::nullopt, 7, 816, 2,
                            "るのは本線の"};
const BetGridDesign kSantan{&RaceViewState::SANTANGrid4,
                            {"３連単", "買い目", "第1順Odds", "第2順Odds", "第3順Odds", "第4順Odds", "第5順Odds",
                             "第6順Odds"},
                            1500, 7, 816, 7, "るのは本線の"};

// Headings, widths, line labels, footer, and the ticket cells emptied and whitened.
GridData& Prepare(RaceViewState& view, const BetGridDesign& d) {
    GridData& g = view.*d.grid;
    for (std::size_t c = 0; c < d.headings.size(); ++c) g.SetText(0, static_cast<int>(c), d.headings[c]);
    g.SetColWidth(0, 1200);
    if (d.column1Width) g.SetColWidth(1, *d.column1Width);
    for (int i = 1; i <= d.band; ++i) {
        const std::string n = std::to_string(i);
        g.SetText(i, 0, "本線　" + n + " 点目");
        g.SetText(i + d.band, 0, "準本線 " + n + " 点目");
        g.SetText(i + 2 * d.band, 0, "伏兵　" + n + " 点目");
    }
    const int footer = 3 * d.band + 1;
    g.SetText(footer, 0, "買い目として");
    g.SetText(footer + 1, 0, "強く推奨でき");
    g.SetText(footer + 2, 0, d.footerThird);
    g.SetText(footer + 3, 0, "みです。");
    for (int r = 1; r <= d.clearedRows; ++r)
        for (int c = 1; c <= d.clearedLastColumn; ++c) {
            g.SetBack(r, c, kViewWhite);
            g.SetText(r, c, "");
        }
    return g;
}

std::string_view Part(std::string_view t, std::size_t i) { return i < t.size() ? t.substr(i, 2) : std::string_view(); }
// The same for a cell.
std::string PartText(std::string_view t, std::size_t i) { return DisplayText(Part(t, i)); }

// The horse number of a two-character part, when it names a cell of the odds tables.
std::optional<std::size_t> Horse(std::string_view part) {
    const auto v = ToWhole(part);
    if (!v || part.size() != 2 || *v < 0 || *v > 18) return std::nullopt;
    return static_cast<std::size_t>(*v);
}

std::string OddsText(const std::vector<float>& cells, std::optional<std::size_t> index) {
    return index ? GeneralText(cells[*index]) : std::string();
}

std::optional<std::size_t> PairCell(std::string_view a, std::string_view b) {
    const auto x = Horse(a), y = Horse(b);
    if (!x || !y) return std::nullopt;
    return *x * 19 + *y;
}

std::optional<std::size_t> TrioCell(std::string_view a, std::string_view b, std::string_view c) {
    const auto x = Horse(a), y = Horse(b), z = Horse(c);
    if (!x || !y || !z) return std::nullopt;
    return *x * 361 + *y * 19 + *z;
}

struct RaceFiles {
    const AppFolder& folder;
    const RaceKey& key;
    ProblemReport& problems;

    std::string Bytes(std::string_view suffix) const {
        const auto path = KaimeFilePath(folder, key, suffix);
        return ReadFileBytes(path).value_or(std::string());
    }
    std::vector<std::string> Tickets(std::string_view suffix, int capacity) const {
        std::vector<std::string> t = ReadSortedBetTickets(Bytes(suffix));
        if (t.size() > static_cast<std::size_t>(capacity)) {
            problems.Add("KAIME/" + key.str() + std::string(suffix) + ".dat holds " + std::to_string(t.size()) +
                         " tickets; the grid shows " + std::to_string(capacity));
            t.resize(static_cast<std::size_t>(capacity));
        }
        return t;
    }
    std::vector<float> Odds(std::string_view suffix, std::size_t cells) const {
        OddsMatrixCells m = ReadOddsMatrix(Bytes(suffix), cells);
        if (m.badItems)
            problems.Add("KAIME/" + key.str() + std::string(suffix) + ".dat: " + std::to_string(m.badItems) +
                         " items that are not numbers, shown as 0");
        return std::move(m.cells);
    }
};

// The combinations of one payout table, or none when the record is not of the race.
std::vector<std::string_view> Combinations(std::string_view payout, bool marks, std::string_view block) {
    std::vector<std::string_view> out;
    if (!marks) return out;
    for (const PayoutEntry e : PayoutEntriesOf(payout, block)) out.push_back(e.Combination);
    return out;
}

void Umaren(RaceViewState& view, const RaceFiles& files, std::string_view payout, bool marks) {
    GridData& g = Prepare(view, kUmaren);
    const std::vector<std::string> tickets = files.Tickets("UMARENSORT", kUmaren.clearedRows);
    const std::vector<float> odds = files.Odds("UMARENODDS", kPairOddsCells);
    const auto wide = Combinations(payout, marks, "WidePayouts");
    const auto quinella = Combinations(payout, marks, "QuinellaPayouts");
    for (std::size_t k = 1; k <= tickets.size(); ++k) {
        const std::string& t = tickets[k - 1];
        const int r = static_cast<int>(k);
        g.SetText(r, 1, PartText(t, 0) + "-" + PartText(t, 2));
        g.SetText(r, 2, OddsText(odds, PairCell(Part(t, 0), Part(t, 2))));
        for (std::string_view c : wide)
            if (c == t) g.SetBack(r, 1, kViewYellow), g.SetBack(r, 2, kViewYellow);
        for (std::string_view c : quinella)
            if (c == t) g.SetBack(r, 1, kViewGreen), g.SetBack(r, 2, kViewGreen);
    }
}

void Umatan(RaceViewState& view, const RaceFiles& files, std::string_view payout, bool marks) {
    GridData& g = Prepare(view, kUmatan);
    const std::vector<std::string> tickets = files.Tickets("UMATANSORT", kUmatan.clearedRows);
    const std::vector<float> odds = files.Odds("UMATANODDS", kPairOddsCells);
    const auto exacta = Combinations(payout, marks, "ExactaPayouts");
    for (std::size_t k = 1; k <= tickets.size(); ++k) {
        const std::string& t = tickets[k - 1];
        const int r = static_cast<int>(k);
        const std::string_view a = Part(t, 0), b = Part(t, 2);
        const std::string text = PartText(t, 0) + "→" + PartText(t, 2);
        const std::string reversed = std::string(b) + std::string(a);
        g.SetText(r, 1, text);
        g.SetText(r, 2, OddsText(odds, PairCell(a, b)));
        g.SetText(r, 3, OddsText(odds, PairCell(b, a)));
        for (std::string_view c : exacta) {
            if (c == t) {
                g.SetBack(r, 1, kViewGreen), g.SetBack(r, 2, kViewGreen);
                g.SetText(r, 1, "　　正順　　" + text);
            }
            if (c == reversed) {
                g.SetBack(r, 1, kViewMagenta), g.SetBack(r, 3, kViewMagenta);
                g.SetText(r, 1, "　　逆順　　" + text);
            }
        }
    }
}

void Sanren(RaceViewState& view, const RaceFiles& files, std::string_view payout, bool marks) {
    GridData& g = Prepare(view, kSanren);
    const std::vector<float> odds = files.Odds("SANRENODDS", kTrioOddsCells);
    const std::vector<std::string> tickets = files.Tickets("SANRENSORT", kSanren.clearedRows);
    const auto trio = Combinations(payout, marks, "TrioPayouts");
    for (std::size_t k = 1; k <= tickets.size(); ++k) {
        const std::string& t = tickets[k - 1];
        const int r = static_cast<int>(k);
        g.SetText(r, 1, PartText(t, 0) + "-" + PartText(t, 2) + "-" + PartText(t, 4));
        g.SetText(r, 2, OddsText(odds, TrioCell(Part(t, 0), Part(t, 2), Part(t, 4))));
        for (std::string_view c : trio)
            if (c == t) g.SetBack(r, 1, kViewGreen), g.SetBack(r, 2, kViewGreen);
    }
}

void Santan(RaceViewState& view, const RaceFiles& files, std::string_view payout, bool marks) {
    GridData& g = Prepare(view, kSantan);
    const std::vector<float> odds = files.Odds("SANRENTANODDS", kTrioOddsCells);
    const std::vector<std::string> tickets = files.Tickets("SANRENTANSORT", kSantan.clearedRows);
    const auto trifecta = Combinations(payout, marks, "TrifectaPayouts");
    for (std::size_t k = 1; k <= tickets.size(); ++k) {
        const std::string& t = tickets[k - 1];
        const int r = static_cast<int>(k);
        // OrderedTrioA, OrderedTrioB, OrderedTrioC: the ticket's horses as read.
        const std::array<std::string_view, 3> h{Part(t, 0), Part(t, 2), Part(t, 4)};
        const std::string ticket = PartText(t, 0) + "→" + PartText(t, 2) + "→" + PartText(t, 4);
        g.SetText(r, 1, ticket);
        // The six orders ABC, ACB, BAC, BCA, CAB, CBA in columns 2..7.
        constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int j = 0; j < 6; ++j) {
            const auto& o = kOrders[j];
            g.SetText(r, j + 2, OddsText(odds, TrioCell(h[o[0]], h[o[1]], h[o[2]])));
        }
        for (int j = 0; j < 6; ++j) {
            const auto& o = kOrders[j];
            const std::string key = std::string(h[o[0]]) + std::string(h[o[1]]) + std::string(h[o[2]]);
            const std::uint32_t colour = j == 0 ? kViewGreen : kViewMagenta;
            for (std::string_view c : trifecta) {
                if (c != key) continue;
                g.SetBack(r, 1, colour);
                g.SetBack(r, j + 2, colour);
                g.SetText(r, 1, " 第" + std::to_string(j + 1) + "順" + ticket);
            }
        }
    }
}

}  // namespace

void ShowBetGridsWithOdds(RaceViewState& view, const AppFolder& folder, const RaceKey& key,
                          std::string_view payoutRecord, ProblemReport& problems) {
    const RaceFiles files{folder, key, problems};
    const bool marks = !payoutRecord.empty() && RaceKeyText(payoutRecord) == key.str();
    Umaren(view, files, payoutRecord, marks);
    Umatan(view, files, payoutRecord, marks);
    Sanren(view, files, payoutRecord, marks);
    Santan(view, files, payoutRecord, marks);
}

void ClearBetGrids(RaceViewState& view) {
    for (const BetGridDesign* d : {&kUmaren, &kUmatan, &kSanren, &kSantan}) Prepare(view, *d);
}

}  // namespace gf
