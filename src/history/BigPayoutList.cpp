/*
 * Gathers the hits of the stored results line-up files into one list file and shows the large
 * payouts in a grid. LoadBigPayoutList walks the dates and hands the matching meetings to
 * BigPayoutScan, which reads a file as a flat run of items and reacts to the tags RC, AT and KK.
 * Race texts are held from the RC line and repeated on the hit lines after it. The new list
 * replaces the old one only through Save, which is left out when a file could not be read.
 */
#include "history/BigPayoutList.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "history/ItemStream.h"
#include "lineup/LineupItemCounts.h"
#include "run/CodeTable.h"

#include <array>
#include <limits>
#include <optional>

namespace gf {

namespace {

struct Column {
    const char* heading;
    std::optional<int> width;  // twips; the grid's own width when none
};
// The position in this table is the grid's column number, and GridTest fills the cells by those
// same numbers. Move an entry here and the cells there have to move with it.
const std::array<Column, kTekichuFGCols> kColumns = {{{"年  本数", 1700},
                                                     {"月", 600},
                                                     {"日", 600},
                                                     {"場所", 600},
                                                     {"回次", 600},
                                                     {"日次", 600},
                                                     {"R", 600},
                                                     {"レース名", 2200},
                                                     {"券種", std::nullopt},
                                                     {"配当(円)", std::nullopt},
                                                     {"的中状況", 1700},
                                                     {"当たり目", 1700},
                                                     {"馬齢条件", 1700},
                                                     {"収得条件", 1700},
                                                     {"G", 600},
                                                     {"芝ダ", 600},
                                                     {"距離(m)", std::nullopt},
                                                     {"SD", 600},
                                                     {"天場", 600},
                                                     {"本数", std::nullopt}}};

// Gives the last two digits of a number that is not negative: 7 becomes "07" and 123 becomes "23".
std::string TwoDigits(int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; }

// The hit kind of a HitKindCode. A wide hit beyond the third (code "8") is a wide hit.
std::optional<std::string> KindName(std::string_view code) {
    // Indexed by the code less one, so "1" gives the first name and "5" the fifth. Any other text
    // gives no name, and the caller then keeps the name it holds.
    static const std::array<const char*, 8> names = {"馬連", "ワイド1", "ワイド2", "ワイド3", "馬単", "３連複", "３連単", "ワイド"};
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '8') return Cp(names[static_cast<std::size_t>(code[0] - '1')]);
    return std::nullopt;
}

// The texts the scan holds; each block replaces only what it reads, and they persist across
// candidates and files.
struct HeldTexts {
    // Candidate: year, month, day, venue name, meeting, day number (CP932).
    std::array<std::string, 6> candidate;
    std::string raceText, raceName;
    std::array<std::string, items::kLineupRC - 5> rcItems;  // RC items 5 to 11
    std::string kindName, label, combination, payout;
    // Kept apart from the AT texts above, because a payout line repeats the last hit and adds
    // these three items behind it.
    std::string payoutKind, payoutCombination, payoutPayout;
};

// Keeps references to the folder and the result, so both must outlive it. One object serves the
// whole load: the list file, the held texts and the read buffer carry over from one meeting to the
// next.
class BigPayoutScan {
public:
    BigPayoutScan(const AppFolder& app, BigPayoutListResult& result)
        : app_(app), result_(result), list_(HitListPath(app)) {}

    // Lists the hits of one day; false when its file is there but cannot be read (named in the
    // problems).
    bool Candidate(const MeetingId& id, const std::string& venueName) {
        const auto part = [](std::string_view digits, const char* unit) { return std::string(digits) + Cp(unit); };
        held_.candidate = {part(id.year(), "年"),       part(id.month(), "月"), part(id.dayOfMonth(), "日"), venueName,
                           part(id.meeting(), "回"), part(id.day(), "日")};
        // A file may end before a bracket-quinella line has cleared the flag; without this reset,
        // payout lines of the next meeting could be taken.
        takeKkLines_ = 0;
        auto items = ItemStream::Open((app_ / "TEKICHU") / (id.str() + "lupRCM.txt"), buffer_);
        if (items.Unreadable()) {
            result_.problems.Add(items.Error().Message());
            return false;
        }
        // The file is simply not there, for instance gone since the folder was listed. That counts
        // as a meeting without hits, not as a failure.
        if (!items) return true;
        std::string_view current;
        // The current item is tested against the tags, and then the next one is read. The first
        // turn has an empty item and just fetches the first tag. The blocks move the current item
        // forward themselves, so the item where RcBlock stops is still tested for AT and KK in the
        // same turn. An item read last is not tested, since a tag there would have nothing behind
        // it.
        while (!items->AtEnd()) {
            if (current == "RC") RcBlock(*items, current);
            if (current == "AT") {
                AtBlock(*items, current);
                HitLine().MoveLineTo(line_);
                WriteLine();
                GridTest();
            }
            if (current == "KK" && takeKkLines_ == 1) {
                KkBlock(*items, current);
                // The 19 items of the last hit, then the payout's kind, combination and amount,
                // which makes 22 items. A reader can tell a payout line from a hit line by that
                // length.
                HitLine().Text(held_.payoutKind).Text(held_.payoutCombination).Text(held_.payoutPayout).MoveLineTo(line_);
                WriteLine();
            }
            current = items->Next();
        }
        return true;
    }

    // Puts the hit list in place: the lines of the meetings scanned (none when none hit).
    void Save() {
        try {
            list_.Commit();
        } catch (const std::exception& e) {
            result_.problems.Add(e.what());
        }
    }

private:
    // The line made in line_ to the hit list.
    void WriteLine() {
        list_.Write(line_);
        line_.clear();
    }

    void RcBlock(ItemStream& items, std::string_view& current) {
        current = items.Next();
        // An empty item also means the end of the file. The texts of the race before are then left
        // as they were.
        if (current.empty()) return;
        current = items.Next();
        current = items.Next();
        (held_.raceText = current) += 'R';
        current = items.Next();
        held_.raceName = current;
        for (std::size_t i = 0; i < held_.rcItems.size(); ++i) {
            current = items.Next();
            held_.rcItems[i] = current;
            // A race without a name is listed under its first condition text, RC item 5, which is
            // also kept in its own place.
            if (i == 0 && held_.raceName.empty()) held_.raceName = current;
        }
        current = items.Next();  // the next line's tag
    }

    void AtBlock(ItemStream& items, std::string_view& current) {
        current = items.Next();
        if (current.empty()) return;
        current = items.Next();
        // An unknown code leaves the last kind name standing.
        if (const auto name = KindName(current)) held_.kindName = *name;
        // A quinella hit switches on the payout lines that follow it.
        if (current == "1") takeKkLines_ = 1;
        current = items.Next();
        held_.label = current;
        current = items.Next();
        held_.combination = current;
        current = items.Next();
        held_.payout = current;
    }

    void KkBlock(ItemStream& items, std::string_view& current) {
        current = items.Next();
        if (current.empty()) return;
        if (current == "1") held_.payoutKind = Cp("単勝");
        if (current == "2") held_.payoutKind = Cp("複勝");
        if (current == "3") {
            held_.payoutKind = Cp("枠連");
            // Bracket quinella is the last payout kind wanted, so later KK lines are passed over
            // until the next quinella hit. The present line is still written, as the flag was
            // tested before this block began.
            takeKkLines_ = 0;
        }
        current = items.Next();
        held_.payoutCombination = current;
        current = items.Next();
        held_.payoutPayout = current;
        current = items.Next();
    }

    // Item order of the list file: six for the meeting, two for the race, seven RC items and four
    // for the hit. The texts stay in CP932 here.
    ItemLine HitLine() const {
        ItemLine line;
        for (const auto& t : held_.candidate) line.Text(t);
        line.Text(held_.raceText).Text(held_.raceName);
        for (const auto& t : held_.rcItems) line.Text(t);
        line.Text(held_.kindName).Text(held_.label).Text(held_.combination).Text(held_.payout);
        return line;
    }

    // Lists the hit just read if it pays more than 10,000: a payout of 10000 is left out, 10010 is
    // taken. Text that gives no whole number, or one outside 32 bits, is left out too.
    void GridTest() {
        const auto payout = ToWhole(held_.payout);
        if (!payout || *payout > std::numeric_limits<int32_t>::max() || *payout < std::numeric_limits<int32_t>::min() ||
            *payout <= 10000)
            return;
        // The count stops at 32767 instead of running over.
        if (result_.HitRowCount < std::numeric_limits<int16_t>::max()) ++result_.HitRowCount;
        // Row 0 holds the headings, so the first hit goes to row 1 and the count doubles as the
        // row number.
        const int row = result_.HitRowCount;
        GridData& g = result_.tekichuFG;
        // Beyond the last row the hit is still counted but not shown.
        if (row >= g.Rows) return;
        auto u = [](const std::string& cp932) { return Cp932ToUtf8Lossy(cp932); };
        const std::string count = std::to_string(row);
        // The first cell joins year and running number, as in " 2028年 1"; the number stands again
        // in the last column.
        g.SetText(row, 0, " " + u(held_.candidate[0]) + " " + count);
        for (int c = 1; c <= 5; ++c) g.SetText(row, c, u(held_.candidate[static_cast<std::size_t>(c)]));
        g.SetText(row, 6, u(held_.raceText));
        g.SetText(row, 7, u(held_.raceName));
        g.SetText(row, 8, u(held_.kindName));
        g.SetText(row, 9, u(held_.payout));
        g.SetText(row, 10, u(held_.label));
        g.SetText(row, 11, " " + u(held_.combination));
        // Columns 12 to 18 take RC items 5 to 11, held at indexes 0 to 6.
        for (int c = 12; c <= 18; ++c) g.SetText(row, c, u(held_.rcItems[static_cast<std::size_t>(c - 12)]));
        g.SetText(row, 19, count);
    }

    const AppFolder& app_;
    BigPayoutListResult& result_;
    ReplacingFile list_;  // the hit list, written as the lines come
    std::string line_;
    HeldTexts held_;
    // 1 from a quinella hit until the bracket-quinella payout line or the next file; KK lines are
    // taken only while it is 1.
    int16_t takeKkLines_ = 0;
    std::string buffer_;  // each line-up file read into it in turn
};

}  // namespace

std::filesystem::path HitListPath(const AppFolder& app) { return app / "TEKICHU/ATARILIST.txt"; }

GridData EmptyTekichuFG() {
    GridData g;
    g.Resize(kTekichuFGRows, kTekichuFGCols);
    g.FixedRows = 1;
    g.FixedCols = 1;
    for (int c = 0; c < kTekichuFGCols; ++c) {
        const Column& col = kColumns[static_cast<std::size_t>(c)];
        g.SetText(0, c, col.heading);
        // Columns without a width of their own are left as Resize made them.
        if (col.width) g.SetColWidth(c, *col.width);
    }
    return g;
}

BigPayoutListResult LoadBigPayoutList(const AppFolder& app, Host& host, const MeetingScanRange& range,
                                      const std::function<bool()>& stopRequested) {
    BigPayoutListResult result;
    result.tekichuFG = EmptyTekichuFG();
    BigPayoutScan scan(app, result);

    // A file there that cannot be read ends the load before the hit list is put in place: the
    // old list stays rather than lose that file's hits.
    CodeTable codes;
    if (const auto loaded = codes.Load(app / "JRACODE/CodeTable.csv"); loaded.Unreadable()) {
        result.problems.Add(loaded.Error().Message());
        return result;
    }
    // The venue names, looked up once: the table does not change during the scan.
    std::array<std::string, 11> venues;
    for (int v = 1; v <= 10; ++v)
        venues[static_cast<std::size_t>(v)] = codes.VenueName(TwoDigits(v)).value_or("");

    const std::vector<MeetingId> candidates = ListedMeetingCandidates(app, range, "lupRCM.txt");
    // Moves forward only. The candidates are sorted newest date first, as the dates below run, so
    // one pass over them is enough.
    std::size_t next = 0;
    // Set only by a read failure. A stop request leaves it false, so the hits found up to then are
    // saved.
    bool unread = false;
    ForEachScanDate(range, [&](int y, int m, int d) {
        if (stopRequested && stopRequested()) {
            result.stopped = true;
            return false;
        }
        host.SetText(kMeetingStatusBox, MeetingScanStatus(y, m, d));
        host.PumpEvents();
        const std::string date = std::to_string(y) + TwoDigits(m) + TwoDigits(d);
        for (; next < candidates.size() && candidates[next].str().compare(0, 8, date) == 0; ++next) {
            const MeetingId& id = candidates[next];
            // The index is in bounds because the candidate listing admits only venues 1 to 10.
            if (!scan.Candidate(id, venues[static_cast<std::size_t>(*ToWhole(id.venue()))])) {
                unread = true;
                return false;
            }
        }
        return true;
    });
    if (!unread) scan.Save();
    return result;
}

}  // namespace gf
