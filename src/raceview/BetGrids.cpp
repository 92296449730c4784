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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

namespace {

// An odds column: its heading, the ticket's horses in the order it prices them (places in the
// ticket, from 0), and what a win in that order does to the row: the colour of column 1 and of
// this column, and the label column 1 then shows before the ticket (none: column 1 keeps its text).
struct OddsColumn {
    const char* heading;
    std::array<std::size_t, 3> order;
    std::uint32_t hitColour;
    const char* hitLabel = nullptr;
};

// One pass over a payout table: each combination in turn is compared with the keys of the odds
// columns named, in that order, so a later hit's colour and label replace an earlier one's.
struct HitPass {
    const char* payouts;
    std::vector<std::size_t> columns;       // odds columns, from 0
    std::optional<std::uint32_t> colour{};  // in place of the columns' hit colours
};

struct BetGridDesign {
    GridData RaceViewState::*grid;
    const char* name;                   // heading of column 0
    std::optional<int> ticketWidth;     // column 1, twips; column 0 is always 1200
    std::size_t horses;                 // per ticket
    const char* separator;              // between the horses in column 1
    std::vector<OddsColumn> odds;       // columns 2 on
    std::vector<HitPass> hits;
    const char* ticketFile;             // suffixes in KAIME
    const char* oddsFile;
    std::size_t oddsCells;
    int band;                           // tickets per line: 6 pairs, 7 trios
    int clearedRows;                    // ticket rows 1..clearedRows are cleared
    const char* footerThird;            // the footer's third line
};

const BetGridDesign kUmaren{&RaceViewState::UMARENGrid1, "馬連", std::nullopt, 2, "-",
                            {{"実オッズ", {0, 1}, kViewGreen}},
                            // A ticket that wins both wide and quinella ends green.
                            {{"WidePayouts", {0}, kViewYellow}, {"QuinellaPayouts", {0}}},
                            "UMARENSORT", "UMARENODDS", kPairOddsCells, 6, 153, "るには本線の"};
const BetGridDesign kUmatan{&RaceViewState::UMATANGrid2, "馬単", 1500, 2, "→",
                            {{"正順オッズ", {0, 1}, kViewGreen, "　　正順　　"},
                             {"逆順オッズ", {1, 0}, kViewMagenta, "　　逆順　　"}},
                            // Each exacta combination is tried straight, then reversed, before the next.
                            {{"ExactaPayouts", {0, 1}}},
                            "UMATANSORT", "UMATANODDS", kPairOddsCells, 6, 153, "るには本線の"};
const BetGridDesign kSanren{&RaceViewState::SANRENGrid3, "３連複", std::nullopt, 3, "-",
                            {{"実オッズ", {0, 1, 2}, kViewGreen}},
                            {{"TrioPayouts", {0}}},
                            "SANRENSORT", "SANRENODDS", kTrioOddsCells, 7, 816, "るのは本線の"};
// The six orders ABC, ACB, BAC, BCA, CAB, CBA of the ticket's horses A, B, C, each tried
// against every trifecta combination before the next.
const BetGridDesign kSantan{&RaceViewState::SANTANGrid4, "３連単", 1500, 3, "→",
                            {{"第1順Odds", {0, 1, 2}, kViewGreen, " 第1順"},
                             {"第2順Odds", {0, 2, 1}, kViewMagenta, " 第2順"},
                             {"第3順Odds", {1, 0, 2}, kViewMagenta, " 第3順"},
                             {"第4順Odds", {1, 2, 0}, kViewMagenta, " 第4順"},
                             {"第5順Odds", {2, 0, 1}, kViewMagenta, " 第5順"},
                             {"第6順Odds", {2, 1, 0}, kViewMagenta, " 第6順"}},
                            {{"TrifectaPayouts", {0}}, {"TrifectaPayouts", {1}}, {"TrifectaPayouts", {2}},
                             {"TrifectaPayouts", {3}}, {"TrifectaPayouts", {4}}, {"TrifectaPayouts", {5}}},
                            "SANRENTANSORT", "SANRENTANODDS", kTrioOddsCells, 7, 816, "るのは本線の"};

// Column 1 is the ticket; the odds columns follow.
int OddsColumnOf(std::size_t j) { return static_cast<int>(j) + 2; }

// Headings, widths, line labels, footer, and the ticket cells emptied and whitened.
GridData& Prepare(RaceViewState& view, const BetGridDesign& d) {
    GridData& g = view.*d.grid;
    g.SetText(0, 0, d.name);
    g.SetText(0, 1, "買い目");
    for (std::size_t j = 0; j < d.odds.size(); ++j) g.SetText(0, OddsColumnOf(j), d.odds[j].heading);
    g.SetColWidth(0, 1200);
    if (d.ticketWidth) g.SetColWidth(1, *d.ticketWidth);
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
    const int lastColumn = OddsColumnOf(d.odds.size() - 1);
    for (int r = 1; r <= d.clearedRows; ++r)
        for (int c = 1; c <= lastColumn; ++c) {
            g.SetBack(r, c, kViewWhite);
            g.SetText(r, c, "");
        }
    return g;
}

// Horse i of a ticket: its two characters as read (fewer at the end of a short ticket).
std::string_view Part(std::string_view t, std::size_t i) {
    return 2 * i < t.size() ? t.substr(2 * i, 2) : std::string_view();
}

// The horse number of a two-character part, when it names a cell of the odds tables.
std::optional<std::size_t> Horse(std::string_view part) {
    const auto v = ToWhole(part);
    if (!v || part.size() != 2 || *v < 0 || *v > 18) return std::nullopt;
    return static_cast<std::size_t>(*v);
}

// The odds text of the ticket's horses in `order`: the matrix cell 19a + b or 361a + 19b + c;
// empty when a horse names no cell.
std::string OddsText(const std::vector<float>& cells, std::string_view t, std::size_t horses,
                     const std::array<std::size_t, 3>& order) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < horses; ++i) {
        const auto h = Horse(Part(t, order[i]));
        if (!h) return std::string();
        index = index * 19 + *h;
    }
    return GeneralText(cells[index]);
}

// The ticket's horses in `order`, as the payout tables write a combination.
std::string Key(std::string_view t, std::size_t horses, const std::array<std::size_t, 3>& order) {
    std::string key;
    for (std::size_t i = 0; i < horses; ++i) key += Part(t, order[i]);
    return key;
}

struct RaceFiles {
    const AppFolder& folder;
    const RaceKey& key;
    ProblemReport& problems;

    std::string Bytes(std::string_view suffix) const {
        return ReadFileBytes(KaimeFilePath(folder, key, suffix)).OrEmptyWhenMissing(problems);
    }
    std::vector<std::string> Tickets(std::string_view suffix, int capacity) const {
        std::vector<std::string> t = ReadSortedBetTickets(Bytes(suffix));
        if (t.size() > static_cast<std::size_t>(capacity)) {
            problems.Add("KAIME/" + key.str() + std::string(suffix) + ".dat の買い目 " + std::to_string(t.size()) +
                         " 点のうち、表に出せるのは " + std::to_string(capacity) + " 点です");
            t.resize(static_cast<std::size_t>(capacity));
        }
        return t;
    }
    std::vector<float> Odds(std::string_view suffix, std::size_t cells) const {
        OddsMatrixCells m = ReadOddsMatrix(Bytes(suffix), cells);
        if (m.badItems)
            problems.Add("KAIME/" + key.str() + std::string(suffix) + ".dat: 数でない項目 " + std::to_string(m.badItems) +
                         " 個を 0 と表示しています");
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

// One grid: every ticket of its sorted bet file with its odds, marked where it won.
void Show(RaceViewState& view, const BetGridDesign& d, const RaceFiles& files, std::string_view payout, bool marks) {
    GridData& g = Prepare(view, d);
    const std::vector<std::string> tickets = files.Tickets(d.ticketFile, d.clearedRows);
    const std::vector<float> odds = files.Odds(d.oddsFile, d.oddsCells);
    std::vector<std::vector<std::string_view>> won;
    for (const HitPass& pass : d.hits) won.push_back(Combinations(payout, marks, pass.payouts));
    for (std::size_t k = 1; k <= tickets.size(); ++k) {
        const std::string& t = tickets[k - 1];
        const int r = static_cast<int>(k);
        std::string text = DisplayText(Part(t, 0));
        for (std::size_t i = 1; i < d.horses; ++i) text += d.separator + DisplayText(Part(t, i));
        g.SetText(r, 1, text);
        for (std::size_t j = 0; j < d.odds.size(); ++j)
            g.SetText(r, OddsColumnOf(j), OddsText(odds, t, d.horses, d.odds[j].order));
        for (std::size_t p = 0; p < d.hits.size(); ++p)
            for (std::string_view c : won[p])
                for (std::size_t j : d.hits[p].columns) {
                    const OddsColumn& column = d.odds[j];
                    if (c != Key(t, d.horses, column.order)) continue;
                    const std::uint32_t colour = d.hits[p].colour.value_or(column.hitColour);
                    g.SetBack(r, 1, colour);
                    g.SetBack(r, OddsColumnOf(j), colour);
                    if (column.hitLabel) g.SetText(r, 1, column.hitLabel + text);
                }
    }
}

}  // namespace

void ShowBetGridsWithOdds(RaceViewState& view, const AppFolder& folder, const RaceKey& key,
                          std::string_view payoutRecord, ProblemReport& problems) {
    const RaceFiles files{folder, key, problems};
    const bool marks = !payoutRecord.empty() && RaceKeyText(payoutRecord) == key.str();
    for (const BetGridDesign* d : {&kUmaren, &kUmatan, &kSanren, &kSantan}) Show(view, *d, files, payoutRecord, marks);
}

void ClearBetGrids(RaceViewState& view) {
    for (const BetGridDesign* d : {&kUmaren, &kUmatan, &kSanren, &kSantan}) Prepare(view, *d);
}

}  // namespace gf
