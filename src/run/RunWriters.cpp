/*
 * Closes one race of a run: the race writers are called, their failures go into a report, and in
 * results mode the day's counters become rates and two tables on disk. FinishRace drives this.
 * ComputeDayRates leaves its results in state.day, where the two content builders read them, so it
 * has to run before WriteRateTables. Each time the tables are built whole from that state.
 */
#include "run/RunWriters.h"

#include "common/Cp932.h"
#include "common/FileIo.h"
#include "common/ItemText.h"
#include "common/Numbers.h"
#include "run/DailySpeedCsv.h"
#include "run/RaceRunnerFile.h"
#include "run/WinPlaceCsvs.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace gf {

// Sets these four slots and leaves the others of the set as they are.
void AddRunWriters(RaceWriterSet& w) {
    w.WriteWinPlaceCsvRank1 = WriteWinPlaceCsvRank1;
    w.WriteWinPlaceCsvRank2 = WriteWinPlaceCsvRank2;
    w.WriteWinBetCsv = WriteWinBetCsv;
    w.AppendDailySpeedCsv = AppendDailySpeedCsv;
}

namespace {

// Int(numerator / divisor) x 0.1 in double; 0 when the divisor is 0, so no rate of an earlier
// race or day survives.
double TenthRate(long long numerator, long long divisor) {
    // A zero divisor is answered before the division, which in double would give infinity or NaN.
    // Otherwise 3000 / 7 = 428.57 is cut to 428 and becomes 42.8, not rounded to 42.9.
    if (divisor == 0) return 0.0;
    return static_cast<double>(Int(static_cast<double>(numerator) / static_cast<double>(divisor))) * 0.1;
}

constexpr std::size_t kPerRaceColumns = 4;  // Win1, Place1, Win2, Place2: divided by Races

// The date line both tables begin with.
std::string DateLine(const RunState& state, const MeetingId& meeting) {
    return MeetingDateLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));
}

ItemLine& Rate(ItemLine& line, const std::optional<double>& rate) {
    return rate ? line.Double(*rate) : line.Empty();
}

}  // namespace

// Year, month and day of month go in as the key holds them, while the meeting number and day pass
// through ToWhole, so "03" becomes "3". Both must be whole numbers, because the results are
// dereferenced directly. The reader counts six items here (kRateTableDateItems), so one more or
// less shifts all that follows.
std::string MeetingDateLine(const MeetingId& meeting, const std::optional<std::string>& venue) {
    ItemLine line;
    line.Text(std::string(meeting.year()) + Cp("年"))
        .Text(std::string(meeting.month()) + Cp("月"))
        .Text(std::string(meeting.dayOfMonth()) + Cp("日"))
        .Text(std::to_string(*ToWhole(meeting.meeting())) + Cp("回"))
        .Value(venue)
        .Text(std::to_string(*ToWhole(meeting.day())) + Cp("日目"));
    return line.Line();
}

void ComputeDayRates(RunState& state, const RaceInHand& race) {
    DayStatistics& day = state.day;
    // The race's number serves as the count of races so far: after race 7 the divisor is 7. A
    // number that cannot be read gives 0, and with it 0 for each rate divided by races.
    const long long races = ToWhole(race.Key().race()).value_or(0);
    day.DayCounters.Races() = races;

    for (std::size_t c = 0; c < PcColumnCount; ++c) {
        PcHitColumn& col = day.PcHitColumns[c];
        col.HitRate = TenthRate(static_cast<long long>(col.HitCount) * 1000, races);
        const long long tickets = c < kPerRaceColumns ? races : static_cast<long long>(col.TicketTotal);
        // The payout per 100 yen ticket is already a percentage, so the factor is 10 and not 1000:
        // 1250 yen on 7 tickets gives 12500 / 7, cut to 1785, hence 178.5.
        col.ReturnRate = TenthRate(static_cast<long long>(col.PayoutTotal) * 10, tickets);
    }

    // Tickets of 100 yen per line: six pair tickets, seven trios, 42 trifecta orders.
    constexpr std::array<long long, BetGroupCount> yenPerLine = {600, 600, 600, 600, 700, 4200};
    for (std::size_t g = 0; g < BetGroupCount; ++g) {
        const auto group = static_cast<BetGroup>(g);
        const CounterGroup& counters = day.DayCounters[group];
        // These two groups divide by the results they counted themselves, the others by the number
        // of races.
        const bool ownCount = group == BetGroup::Trio || group == BetGroup::Trifecta;
        const long long d = ownCount ? counters.ResultCount : races;
        for (std::size_t l = 0; l < LineCount; ++l) {
            LineRates& rates = day.DayRates[g][l];
            rates.Hit = TenthRate(counters.HitCount[l] * 1000, d);
            // The stake is the yen per line times the count: a trifecta line with 50000 yen paid
            // over 5 results gives 50000000 / 21000, cut to 2380, hence 238.0. With a count of 0
            // the stake is 0 and so is the rate.
            rates.Return = TenthRate(counters.PayoutSum[l] * 1000, yenPerLine[g] * d);
        }
    }
}

std::filesystem::path RateTablePath(const AppFolder& app, const MeetingId& meeting) {
    return (app / "TEKICHU") / (meeting.str() + "kaiteki.txt");
}

std::filesystem::path RateTablePcPath(const AppFolder& app, const MeetingId& meeting) {
    return (app / "TEKICHU") / (meeting.str() + "kaitekiPC.txt");
}

std::string RateTableContent(const RunState& state, const MeetingId& meeting) {
    std::string out = DateLine(state, meeting);
    auto texts = [&](std::initializer_list<const char*> items) {
        ItemLine line;
        for (const char* t : items) line.Text(Cp(t));
        out += line.Line();
    };
    texts({"　　", "回収率", "％", "　　", "的中率", "％", "　　"});
    texts({"券種", "本線", "準本線", "伏兵", "本線", "準本線", "伏兵"});
    // The file's order, which is not the group order: Wide comes last.
    const std::pair<const char*, BetGroup> rows[] = {
        {"馬連", BetGroup::Quinella}, {"馬単表", BetGroup::ExactaFront}, {"馬単裏", BetGroup::ExactaBack},
        {"３連複", BetGroup::Trio},   {"３連単", BetGroup::Trifecta},    {"ワイド", BetGroup::Wide},
    };
    for (const auto& [label, group] : rows) {
        // DayRates is indexed by the enum value, so the rows above can be listed in another order
        // than the counters.
        const auto& rates = state.day.DayRates[static_cast<std::size_t>(group)];
        ItemLine line;
        line.Text(Cp(label));
        for (const LineRates& r : rates) Rate(line, r.Return);
        for (const LineRates& r : rates) Rate(line, r.Hit);
        out += line.Line();
    }
    return out;
}

std::string RateTablePcContent(const RunState& state, const MeetingId& meeting) {
    const auto& cols = state.day.PcHitColumns;
    const long long races = state.day.DayCounters.Races();
    std::string out = DateLine(state, meeting);
    {
        ItemLine line;
        line.Text(Cp("券種"));
        // These labels have to follow the order of PcHitColumns, because the rows below place
        // their items by index alone.
        for (const char* t : {"単勝1", "複勝1", "単勝2", "複勝2", "馬連F", "馬連B", "馬単F", "  3連複B", "  3連単12",
                              "  3連単23", "  3連単13"})
            line.Text(Cp(t));
        out += line.Line();
    }
    // Each callback has to add exactly one item per column, or the rows lose their equal length.
    auto row = [&](const char* label, auto&& item) {
        ItemLine line;
        line.Text(Cp(label));
        for (std::size_t c = 0; c < PcColumnCount; ++c) item(line, c, cols[c]);
        out += line.Line();
    };
    row("予想R数", [&](ItemLine& l, std::size_t, const PcHitColumn&) { l.Integer(races); });
    row("的中R数", [](ItemLine& l, std::size_t, const PcHitColumn& c) { l.Integer(c.HitCount); });
    row("的中率", [](ItemLine& l, std::size_t, const PcHitColumn& c) { Rate(l, c.HitRate); });
    // The same choice as in ComputeDayRates, so the count shown is the divisor of the return rate.
    row("購入点数", [&](ItemLine& l, std::size_t i, const PcHitColumn& c) {
        l.Integer(i < kPerRaceColumns ? races : static_cast<long long>(c.TicketTotal));
    });
    row("回収金額", [](ItemLine& l, std::size_t, const PcHitColumn& c) { l.Integer(c.PayoutTotal); });
    row("回収率", [](ItemLine& l, std::size_t, const PcHitColumn& c) { Rate(l, c.ReturnRate); });
    return out;
}

void WriteRateTables(RunState& state, const MeetingId& meeting) {
    // Both texts are made before the disk is touched, so an exception while building leaves the
    // old tables as they were.
    const std::string table = RateTableContent(state, meeting);
    const std::string pcTable = RateTablePcContent(state, meeting);
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the write below fails and names
    // the file.
    std::filesystem::create_directories(state.Folder / "TEKICHU", ec);
    WriteFileBytes(RateTablePath(state.Folder, meeting), table);
    WriteFileBytes(RateTablePcPath(state.Folder, meeting), pcTable);
}

void FinishRace(RunState& state, const RaceInHand& inHand, const RaceWriterSet& writers, RaceWritersReport& report) {
    ++report.races;
    auto race = [&] {
        const int row = state.race.CurrentRaceRow;
        const auto& keys = state.race.RaceKeyList;
        // Rows count from 1: with 13 entries, rows 1 to 12 give a key, and another row is named by
        // its number.
        const bool listed = row >= 1 && static_cast<std::size_t>(row) < keys.size();
        return "レース " + (listed ? keys[static_cast<std::size_t>(row)] : std::to_string(row) + " 行目");
    };
    // A file not written leads with the file and its reason, the race and what was being written
    // following; a writer abandoned on bad data names the race first, then the data at fault.
    auto failure = [&](const std::string& files, const std::string& what, bool badData) {
        return badData ? race() + " の" + files + "を書き出していません: " + what
                       : what + "（" + race() + " の" + files + "）";
    };
    // A race whose meeting day is not digits is refused by the writers of its day files before
    // they write: no writer failed, and the race loop names the race.
    for (const WriterFailure& f : CallRaceWriters(state, inHand, writers)) {
        if (f.refused) continue;
        std::string what = failure(f.files, f.what, f.badData);
        // The text is copied here first, because the next line moves it away.
        if (!f.badData) report.unwritten.Add(what);
        report.problems.Add(RaceWritersReport::kWriterFailure, std::move(what));
    }
    // In other modes neither the day's rates nor the tables are touched.
    if (state.race.ResultsFinal != 1) return;
    ComputeDayRates(state, inHand);
    try {
        // Meeting() is called inside the try, so a NoMeetingDay from it ends in the handler below.
        // By then the rates in state.day are already renewed.
        WriteRateTables(state, inHand.Meeting());
    } catch (const NoMeetingDay&) {
        // the same refusal: the tables are the meeting day's
    } catch (const std::exception& e) {
        const bool badData = IsDataFault(e);
        std::string what = failure("的中率表", e.what(), badData);
        if (!badData) report.unwritten.Add(what);
        report.problems.Add(RaceWritersReport::kRateTableFailure, std::move(what));
    }
}

}  // namespace gf
