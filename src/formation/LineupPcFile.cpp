/*
 * Builds the formation line-up text of one race and, in results mode, its part of the day's hit
 * summary. WriteLineupPcFile drives the work: it opens the day files, puts headings into a file
 * that has just been started, then adds the race's lines and formations. The ResultsFinal flag
 * picks the file name and the extra items alike, so one race's lines are all of one mode. The
 * summary lines come from PcHitColumns, which the hit check has to fill first.
 */
#include "formation/LineupPcFile.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "formation/FormationPlans.h"
#include "lineup/Combinations.h"
#include "lineup/DayLineFile.h"
#include "lineup/LineupFile.h"
#include "run/DayFile.h"
#include "run/RunWriters.h"

#include <optional>

namespace gf {

namespace {

// The tag and the header columns, copied in enum order from HeaderRaceNumberValue to
// HeaderWeatherGoing inclusive; a change to that enum changes the file.
std::string RaceLine(const RaceInHand& race, bool results) {
    const RaceHeaderRow& h = race.HeaderRow();
    ItemLine line;
    line.Text("RC");
    for (std::size_t c = HeaderRaceNumberValue; c <= HeaderWeatherGoing; ++c) line.Text(h[c]);
    if (results) line.Text("");
    return line.Line();
}

// The headings have to keep the item order of RunnerLine: four items, two more in results mode,
// six items, and one more in results mode. With the tag that makes 11 or 14 items.
std::string ColumnHeadingLine(bool results) {
    ItemLine line;
    line.Text("RR");
    auto texts = [&](std::initializer_list<const char*> items) {
        for (const char* t : items) line.Text(Cp(t));
    };
    texts({"n", "w", "馬", "予"});
    if (results) texts({"人", "入"});
    texts({"性", "齢", "馬名　　　　　　　", "負担", "騎手名　", "推定タイム"});
    if (results) texts({"実タイム"});
    return line.Line();
}

// The rank r is written as the first item, while the horse number h is the index into the member
// arrays; the two must not be swapped. The limits 9 and 4 for the names match the lengths of the
// padded name and jockey headings.
std::string RunnerLine(const RunState& state, int r, int h, bool results) {
    const auto i = static_cast<std::size_t>(h);
    const HorseMembers& m = state.horses;
    const FixedHorseMembers& f = state.fixed;
    ItemLine line;
    line.Text("HS").Text(std::to_string(r)).Text(m.HorseBracket.at(i)).Text(HorseNumberText(h)).Text(f.PredictedRank.at(i));
    if (results) line.Text(f.HorsePopularity.at(i)).Text(f.HorseFinishOrder.at(i));
    line.Text(m.HorseSex.at(i))
        .Text(RunnerAgeText(m.HorseAge.at(i)))
        .Text(Cp932Left(m.HorseName.at(i), 9))
        .Text(m.HorseWeightCarried.at(i))
        .Text(Cp932Left(m.HorseJockey.at(i), 4))
        .Text(m.HorseEstimatedTime.at(i));
    if (results) line.Text(m.HorseActualTime.at(i));
    return line.Line();
}

}  // namespace

std::filesystem::path LineupPcFilePath(const AppFolder& app, const MeetingId& meeting, bool results) {
    return (app / "TEKICHU") / (meeting.str() + (results ? "lupRCMPC.txt" : "lupPC.txt"));
}

std::filesystem::path HitSummaryPcFilePath(const AppFolder& app, const MeetingId& meeting) {
    return (app / "TEKICHU") / (meeting.str() + "tekichuPC.txt");
}

std::string LineupPcRaceLines(const RunState& state, const RaceInHand& race) {
    const bool results = state.race.ResultsFinal != 0;
    std::string out = RaceLine(race, results) + ColumnHeadingLine(results);
    for (const RankedHorse& runner : RunnersInPredictedOrder(state))
        out += RunnerLine(state, runner.rank, runner.horse, results);
    return out;
}

std::string HitSummaryPcHeading() {
    ItemLine line;
    for (const char* t : {" R番号", "単勝1", "複勝1", "単勝2", "複勝2", "馬連F", "馬連B", "馬単F", "  3連複B", "  3連単12",
                          "  3連単23", "  3連単13"})
        line.Text(Cp(t));
    return line.Line();
}

// Three lines under the twelve headings: a label item, then one item per plan column. PcHitColumns
// is read as it stands, so the check for this same race must have run before the call.
std::string HitSummaryPcRaceLines(const RunState& state, const RaceInHand& race) {
    const auto& cols = state.day.PcHitColumns;
    ItemLine counts, hits, payouts;
    counts.Text(std::string(race.Key().race()) + "R" + Cp("点数  "));
    hits.Text(Cp("  的中目"));
    payouts.Text(Cp("  配当"));
    for (std::size_t c = 0; c < PcColumnCount; ++c) {
        // One ticket each for the win and place columns; the others' counts are bare numbers.
        if (c < PcColumnCount - kMultiTicketColumns)
            counts.Text("1");
        else
            counts.Integer(cols[c].TicketCount);
        hits.Text(cols[c].HitCombo);
        payouts.Text(cols[c].Payout);
    }
    return counts.Line() + hits.Line() + payouts.Line();
}

void WriteLineupPcFile(RunState& state, const RaceInHand& race) {
    const MeetingId meeting = race.Meeting();
    const bool results = state.race.ResultsFinal != 0;

    DayLineFile lineup(state, LineupPcFilePath(state.Folder, meeting, results));
    // Stays empty in prediction mode, so no summary file is touched then. When present it is
    // destroyed before the line-up file if an exception leaves the function.
    std::optional<DayLineFile> summary;
    if (results) summary.emplace(state, HitSummaryPcFilePath(state.Folder, meeting));

    if (summary && summary->Started())
        summary->Lines() +=
            MeetingDateLine(meeting, state.race.CodeTable.VenueName(meeting.venue())) + HitSummaryPcHeading();
    std::string& out = lineup.Lines();
    if (lineup.Started())
        out += DayDateLine(meeting) + DayPlaceLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));

    out += LineupPcRaceLines(state, race);
    WriteLineupPcFormations(state, race, out);
    if (summary) {
        // Without the race's own payout record there is nothing to check against. The summary then
        // gets no lines for this race, but a heading added above is kept and the file is closed as
        // usual.
        if (race.PayoutIsOwn()) {
            // Must come before the summary lines, which print the columns this call fills.
            CheckLineupPcHits(state, race);
            summary->Lines() += HitSummaryPcRaceLines(state, race);
        }
        summary->Close();
    }
    lineup.Close();
}

}  // namespace gf
