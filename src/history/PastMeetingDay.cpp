/*
 * Turns the five text files of one chosen meeting day into the grid texts and colours of a
 * PastMeetingDayView, without touching a widget. ShowPastMeetingDay cuts the MeetingId from the
 * list text, reads each file through DayFile and hands its items to one Show function per table.
 * The table files are taken strictly by position, so one item read too few or too many shifts the
 * cells after it. The line-up file is searched by tags instead, in three passes, and
 * PrepareRaceTabs must have emptied the race tabs before them.
 */
#include "history/PastMeetingDay.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/Keys.h"
#include "common/Numbers.h"
#include "history/ItemStream.h"
#include "lineup/LineupItemCounts.h"
#include "run/RunWriters.h"

#include <optional>

namespace gf {

namespace {

GridData Grid(int rows, int cols, int fixedRows, int fixedCols) {
    GridData g;
    g.Resize(rows, cols);
    g.FixedRows = fixedRows;
    g.FixedCols = fixedCols;
    return g;
}

// The day files hold CP932 while the view's grid texts are UTF-8, so file items pass through here
// on their way into a cell. HitSummaryTable alone keeps the raw bytes.
std::string U(std::string_view cp932) { return Cp932ToUtf8Lossy(cp932); }

// The bytes of one of the day's files; none (every item empty) when it is missing, or when it
// cannot be read (added to `problems`).
std::string DayFile(const AppFolder& app, const std::optional<MeetingId>& id, const char* suffix,
                    ProblemReport& problems) {
    // A list text without a valid id is no problem to report: the day simply shows empty.
    if (!id) return {};
    return ReadFileBytes((app / "TEKICHU") / (id->str() + suffix)).OrEmptyWhenMissing(problems);
}

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, std::size_t n) {
    std::size_t i = 0;
    // Each turn takes one lead byte and then its continuation bytes (10xxxxxx), so a character is
    // never cut in half. A text shorter than n comes back whole.
    for (std::size_t count = 0; i < utf8.size() && count < n; ++count) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return utf8.substr(0, i);
}

// The last n characters of a UTF-8 text.
std::string LastCharacters(const std::string& utf8, std::size_t n) {
    std::size_t i = utf8.size();
    // Walks back over continuation bytes until it stands on a lead byte, which counts as one
    // character.
    for (std::size_t count = 0; i > 0 && count < n; ++count) {
        --i;
        while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    }
    return utf8.substr(i);
}

// The last two characters of the value + 100 ("01" for 1); a text that is not a whole number
// stays as it is.
std::string TwoDigitForm(std::string_view item) {
    const auto v = ToWhole(item);
    if (!v) return std::string(item);
    const std::string t = std::to_string(*v + 100);
    return t.substr(t.size() - 2);
}

// Expects the form TwoDigitForm gives: "01" is yellow, "05" magenta. "06", "11" or a bare "1" have
// no colour, and the caller then leaves the background as it is.
std::optional<std::uint32_t> PlaceColour(const std::string& twoDigits) {
    static const std::array<std::uint32_t, 5> colours = {kPastYellow, kPastCyan, kPastGreen, kPastBlue, kPastMagenta};
    if (twoDigits.size() == 2 && twoDigits[0] == '0' && twoDigits[1] >= '1' && twoDigits[1] <= '5')
        return colours[static_cast<std::size_t>(twoDigits[1] - '1')];
    return std::nullopt;
}

// Foreground `colour` when Val(text) > limit, else the standard colour.
void ForeOver(GridData& g, int r, int c, double limit, std::uint32_t colour) {
    // The limit itself does not count: with limit 100, "100" keeps the standard colour. Clearing
    // in the other case removes a colour left by the day shown before.
    if (Val(g.Text(r, c)) > limit)
        g.SetFore(r, c, colour);
    else
        g.ClearFore(r, c);
}

void ShowHitSummary(PastMeetingDayView& v, ItemStream items) {
    auto& table = v.HitSummaryTable;
    // The reading below can stop early at the end of the file, so the cells are emptied first or
    // the rows not reached would keep the last day's items.
    for (auto& row : table)
        for (auto& cell : row) cell.clear();
    for (std::size_t c = 1; c <= items::kHitSummaryDate; ++c) table[1][c] = items.Next();
    // The end is tested once per row, so a row in which the file breaks off is still completed,
    // with empty items.
    for (std::size_t r = 2; r < table.size() && !items.AtEnd(); ++r)
        for (std::size_t c = 1; c <= items::kHitSummaryRow; ++c) table[r][c] = items.Next();

    GridData& g = v.KakoSeiFG;
    g.SetColWidth(2, 1100);
    g.SetColWidth(4, 1200);
    // Race k has its coloured row at 4k - 2: row 2 for race 1, row 46 for race 12. White goes on
    // first because the loop at the end paints only cells with a known line.
    for (int k = 1; k <= 12; ++k)
        for (int c = 1; c <= 7; ++c) g.SetBack(4 * k - 2, c, kPastWhite);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 8; ++c)
            g.SetText(r, c, U(table[static_cast<std::size_t>(r + 1)][static_cast<std::size_t>(c + 1)]));
    static const std::array<std::uint32_t, 3> lineColours = {kPastYellow, kPastCyan, kPastRed};
    for (int k = 1; k <= 12; ++k)
        for (int c = 1; c <= 7; ++c) {
            // The ticket number stands three rows below the coloured cell, in row 4k + 1: row 5
            // for race 1, row 49, the grid's last, for race 12. The texts must be in the grid by
            // now, as they are read back from it.
            const int line = HitSummaryLine(c, HitSummaryTicketNumber(g.Text(4 * k + 1, c)));
            // A line of -1 has no entry in lineColours and leaves the cell white.
            if (line >= 0) g.SetBack(4 * k - 2, c, lineColours[static_cast<std::size_t>(line)]);
        }
}

void ShowRateTable(PastMeetingDayView& v, ItemStream items) {
    GridData& g = v.TekiKaiFG;
    for (int c = 0; c < static_cast<int>(kRateTableDateItems); ++c) g.SetText(0, c, U(items.Next()));
    for (int r = 1; r <= static_cast<int>(kRateTableRows); ++r)
        for (int c = 0; c < static_cast<int>(kRateTableRowItems); ++c) g.SetText(r, c, U(items.Next()));
    // Runs after the texts are set, because ForeOver judges what the cell holds. Columns 4 to 6
    // turn navy above 30, columns 1 to 3 red above 100.
    for (int r = 3; r <= 8; ++r) {
        for (int c = 4; c <= 6; ++c) ForeOver(g, r, c, 30, kPastNavy);
        for (int c = 1; c <= 3; ++c) ForeOver(g, r, c, 100, kPastRed);
    }
    v.Text1 = kKakoSeisekiZText1;
}

// Shared by both formation grids so that their columns line up. Columns 0 and 8 keep the width
// they have.
void SetFormationWidths(GridData& g) {
    for (int c = 1; c <= 7; ++c) g.SetColWidth(c, 600);
    for (int c = 9; c <= 11; ++c) g.SetColWidth(c, 950);
}

void ShowFormationHits(PastMeetingDayView& v, ItemStream items) {
    GridData& g = v.TanFukuFG;
    SetFormationWidths(g);
    for (int c = 0; c < static_cast<int>(items::kHitSummaryPcDate); ++c) g.SetText(0, c, U(items.Next()));
    // The heading line and twelve races of three lines.
    for (int r = 1; r <= 37; ++r)
        for (int c = 0; c < static_cast<int>(items::kHitSummaryPcRow); ++c) g.SetText(r, c, U(items.Next()));
    for (int k = 1; k <= 12; ++k) {
        // p is the payout row, the last of the race's three: race 1 covers rows 2 to 4, race 12
        // rows 35 to 37.
        const int p = 3 * k + 1;
        for (int c = 1; c <= 11; ++c) {
            const double payout = Val(g.Text(p, c));
            for (int r = p - 2; r <= p; ++r) {
                // A payout above 0 marks the whole column of the race, all three rows. The other
                // branch clears what an earlier day may have marked.
                if (payout > 0)
                    g.SetBack(r, c, kPastYellow);
                else
                    g.ClearBack(r, c);
            }
            // Only the payout cell itself turns red, and only above 10000; exactly 10000 does not.
            if (payout > 10000)
                g.SetFore(p, c, kPastRed);
            else
                g.ClearFore(p, c);
        }
    }
}

void ShowFormationRates(PastMeetingDayView& v, ItemStream items) {
    GridData& g = v.TFTekiKaiFG;
    SetFormationWidths(g);
    // This grid has no date line, but the file starts with one. Without the skip, its items would
    // land in row 0 and push the table out of place.
    items.Skip(kRateTableDateItems);
    for (int r = 0; r < static_cast<int>(kRateTablePcRows); ++r)
        for (int c = 0; c < static_cast<int>(kRateTablePcRowItems); ++c) g.SetText(r, c, U(items.Next()));
    // The limits are those of ShowRateTable, but here the rates to judge lie in rows 3 and 6
    // instead of in groups of columns.
    for (int c = 1; c <= 11; ++c) {
        ForeOver(g, 3, c, 30, kPastNavy);
        ForeOver(g, 6, c, 100, kPastRed);
    }
}

// The index is the grid row and also the code that ShowHits finds in an "AT" line: 1 is 馬連, 7 is
// ３連単. Reordering the names would put hits beside the wrong kind.
const std::array<const char*, 8> kTkfgKinds = {"券種", "馬連", "ワイド1", "ワイド2", "ワイド3", "馬単", "３連複", "３連単"};
const std::array<const char*, 4> kTkfgHeadings = {"券種", "的中順位", "当たり目", "配当（円）"};
struct RunnerColumn {
    const char* heading;
    int width;
};
// The order is tied to ShowRunners: column 0 joins h[2] and h[3], and each column c from 1 on
// shows h[c + 3].
const std::array<RunnerColumn, 14> kRunnerColumns = {{{"枠・馬番", 500},
                                                     {"予想順位", 500},
                                                     {"単勝人気", 500},
                                                     {"入線順位", 500},
                                                     {"性別", 500},
                                                     {"馬齢", 500},
                                                     {"馬名", 1700},
                                                     {"ハンデKg", 500},
                                                     {"騎手名", 1000},
                                                     {"調教師名", 1000},
                                                     {"推定タイム", 1000},
                                                     {"実タイム", 1000},
                                                     {"推定上3F", 1000},
                                                     {"実上3F", 1000}}};

// Must run before ShowRunners and ShowHits. Those write only the rows the file names, so a race
// with 10 runners would otherwise keep rows 11 to 18, and their colours, from the previous day.
void PrepareRaceTabs(PastMeetingDayView& v) {
    for (int k = 0; k < kPastRaceTabs; ++k) {
        const auto i = static_cast<std::size_t>(k);
        v.Text2[i].clear();
        GridData& hits = v.TKFG[i];
        hits.SetColWidth(1, 1700);
        hits.SetColWidth(2, 1700);
        for (int c = 0; c < 4; ++c) hits.SetText(0, c, kTkfgHeadings[static_cast<std::size_t>(c)]);
        for (int r = 1; r < 8; ++r) {
            hits.SetText(r, 0, kTkfgKinds[static_cast<std::size_t>(r)]);
            for (int c = 1; c <= 3; ++c) hits.SetText(r, c, "");
        }
        GridData& runners = v.RACEFG[i];
        for (int c = 0; c < 14; ++c) {
            runners.SetText(0, c, kRunnerColumns[static_cast<std::size_t>(c)].heading);
            runners.SetColWidth(c, kRunnerColumns[static_cast<std::size_t>(c)].width);
        }
        for (int r = 1; r <= 18; ++r)
            for (int c = 0; c < 14; ++c) {
                runners.SetBack(r, c, kPastWhite);
                runners.SetText(r, c, "");
            }
        runners.SetRowHeight(0, 500);
    }
}

// Tabs are filled by the order of the "RC" tags, not by the race number in p[3]. Each search goes
// on where the last race ended, so the stream is passed through once for all tabs.
void ShowRaceLines(PastMeetingDayView& v, ItemStream items, const std::string& listItem) {
    const std::string description = FirstCharacters(listItem, 20);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kPastRaceTabs); ++k) {
        bool found = false;
        while (!items.AtEnd() && !found) found = items.Next() == "RC";
        // Set before the checks, so that a tab without a race, or with an empty p[3], still shows
        // the day.
        v.Text2[k] = description;
        if (!found) continue;
        std::array<std::string_view, items::kLineupRC> p;  // p[1]..p[11], the items after the tag
        for (std::size_t i = 1; i < p.size(); ++i) p[i] = items.Next();
        if (p[3].empty()) continue;
        // With p[3] "11" and p[9] "1600" this builds "11R ", then p[4] to p[8] run together, then
        // "1600m  SD=", p[10], a blank and p[11].
        std::string line(p[3]);
        line += "R ";
        for (std::size_t i = 4; i <= 9; ++i) line += p[i];
        ((((line += "m ") += " SD=") += p[10]) += ' ') += p[11];
        v.Text2[k] += U(line);
    }
}

// n counts the "RR" tags passed and so picks the tab: runners after the third "RR" go to
// RACEFG[2]. Runners before the first one have no tab and are dropped.
void ShowRunners(PastMeetingDayView& v, ItemStream items) {
    int n = 0;
    while (!items.AtEnd()) {
        const std::string_view item = items.Next();
        if (item == "RR") ++n;
        if (item != "HS") continue;
        const std::string_view h1 = items.Next();
        if (h1.empty()) continue;
        std::array<std::string_view, items::kLineupHSResults> h;  // h[2]..h[16]
        // All items of the runner are taken before its row number is checked, so a rejected
        // runner's items are not searched for tags.
        for (std::size_t i = 2; i < h.size(); ++i) h[i] = items.Next();
        const auto r = ToWhole(h1);
        if (!r || *r < 1 || *r > 18 || n < 1 || n > kPastRaceTabs) continue;
        GridData& g = v.RACEFG[static_cast<std::size_t>(n - 1)];
        const int row = static_cast<int>(*r);
        // h[2] "3" and h[3] "5" show as "3  05".
        g.SetText(row, 0, U(h[2]) + "  " + U(TwoDigitForm(h[3])));
        for (int c = 1; c <= 3; ++c) {
            const std::string t = TwoDigitForm(h[static_cast<std::size_t>(c + 3)]);
            g.SetText(row, c, U(t));
            // Without a colour the cell keeps the white that PrepareRaceTabs gave it.
            if (const auto colour = PlaceColour(t)) g.SetBack(row, c, *colour);
        }
        for (int c = 4; c <= 13; ++c) g.SetText(row, c, U(h[static_cast<std::size_t>(c + 3)]));
    }
}

// Finds the tab by counting "RR" as ShowRunners does. The kind code a[2] is the row and a[3] to
// a[5] fill columns 1 to 3; a later "AT" with the same code in the same race replaces the earlier
// one.
void ShowHits(PastMeetingDayView& v, ItemStream items) {
    int n = 0;
    while (!items.AtEnd()) {
        const std::string_view item = items.Next();
        if (item == "RR") ++n;
        if (item != "AT") continue;
        const std::string_view a1 = items.Next();
        if (a1.empty()) continue;
        std::array<std::string_view, items::kLineupAT> a;  // a[2]..a[5]
        for (std::size_t i = 2; i < a.size(); ++i) a[i] = items.Next();
        // Codes above 7 (a wide hit beyond the third) have no row.
        const auto row = ToWhole(a[2]);
        if (!row || *row < 1 || *row > 7 || n < 1 || n > kPastRaceTabs) continue;
        GridData& g = v.TKFG[static_cast<std::size_t>(n - 1)];
        for (int c = 1; c <= 3; ++c) g.SetText(static_cast<int>(*row), c, U(a[static_cast<std::size_t>(c + 2)]));
    }
}

}  // namespace

// The Show functions write to fixed cells, so a view must come from here before its first day. The
// sizes follow the files: 38 rows in TanFukuFG are the date line, the heading line and 12 races of
// 3; 19 in RACEFG are the heading and 18 runners.
PastMeetingDayView EmptyPastMeetingDayView() {
    PastMeetingDayView v;
    v.KakoSeiFG = Grid(50, 8, 2, 1);
    v.TekiKaiFG = Grid(9, 7, 2, 1);
    v.TanFukuFG = Grid(38, 12, 2, 1);
    v.TFTekiKaiFG = Grid(7, 12, 1, 1);
    for (auto& g : v.TKFG) g = Grid(8, 4, 1, 1);
    for (auto& g : v.RACEFG) g = Grid(19, 14, 1, 1);
    return v;
}

int HitSummaryTicketNumber(const std::string& item) {
    if (item.empty() || item[0] == ' ') return 0;
    const auto n = ToWhole(item.substr(0, item.find(' ')));
    // Text that is not a number also gives 0, which HitSummaryLine answers with -1. The bound of
    // 999 keeps the cast in range and lies well above the largest band end, 126.
    return n && *n > 0 && *n < 1000 ? static_cast<int>(*n) : 0;
}

int HitSummaryLine(int column, int ticket) {
    int perLine = 6;  // 馬連 and the three wide columns
    if (column == 2) perLine = 12;
    if (column == 3) perLine = 7;
    if (column == 4) perLine = 42;
    // Each column has three bands of perLine tickets, so column 3 ends at 21 and ticket 22 belongs
    // to no line.
    if (ticket < 1 || ticket > 3 * perLine) return -1;
    // One is subtracted so that a band's last ticket stays in it: in column 3, ticket 7 gives 0, 8
    // gives 1 and 21 gives 2.
    return (ticket - 1) / perLine;
}

ProblemReport ShowPastMeetingDay(PastMeetingDayView& view, const AppFolder& app, const std::string& listItem) {
    ProblemReport problems;
    view.CurrentMeetingId = LastCharacters(listItem, 14);
    // Only a MeetingId of 14 digits names a file; anything else reads as a missing day.
    const std::optional<MeetingId> id = MeetingId::From(view.CurrentMeetingId);
    // The string from DayFile lives until the whole call has returned, so its bytes outlast the
    // stream's use of them.
    ShowHitSummary(view, ItemStream(DayFile(app, id, "tekichu.txt", problems)));
    ShowRateTable(view, ItemStream(DayFile(app, id, "kaiteki.txt", problems)));
    ShowFormationHits(view, ItemStream(DayFile(app, id, "tekichuPC.txt", problems)));
    ShowFormationRates(view, ItemStream(DayFile(app, id, "kaitekiPC.txt", problems)));
    PrepareRaceTabs(view);
    // The line-up file is read once; its three passes each read its items from the start.
    const std::string lineup = DayFile(app, id, "lupRCM.txt", problems);
    ShowRaceLines(view, ItemStream(lineup), listItem);
    ShowRunners(view, ItemStream(lineup));
    ShowHits(view, ItemStream(lineup));
    return problems;
}

}  // namespace gf
