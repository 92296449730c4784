/*
 * Adds one race to the meeting day's line-up file and, in results mode, four rows to the hit
 * summary. WriteLineupFile gathers the text in DayLineFile buffers: day headers when a file is
 * started, then the race and runner lines, the ticket lines, and the hit and payout lines.
 * ResultsFinal chooses the file name and the extra columns. The hit check leaves its findings in
 * the day's HitRecords, which the summary rows read, so it has to run before them. The line
 * builders are also offered to other writers.
 */
#include "lineup/LineupFile.h"

#include "common/Cp932.h"
#include "common/ItemText.h"
#include "common/JvRecords.h"
#include "common/Numbers.h"
#include "common/TrackCodes.h"
#include "lineup/Combinations.h"
#include "lineup/DayLineFile.h"
#include "lineup/HitCheck.h"
#include "lineup/TicketLines.h"
#include "run/DayFile.h"
#include "run/RunWriters.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace gf {

namespace {

// Meeting and day numbers of a valid MeetingId, without leading zeros.
std::string MeetingNumberOf(const MeetingId& m) { return std::to_string(*ToWhole(m.meeting())); }
std::string DayNumberOf(const MeetingId& m) { return std::to_string(*ToWhole(m.day())); }

// Readers take kLineupRC = 12 items: five come first, two stand for the name and the type, and the
// loop over the header columns must give the other five.
std::string RaceHeadingLine(const RaceInHand& race) {
    const RaceHeaderRow& h = race.HeaderRow();
    const std::string typeAndCondition = h[HeaderRaceType] + h[HeaderAgeCondition];
    ItemLine line;
    line.Text("RC").Text(h[HeaderRaceNumberValue]).Text(h[HeaderPostTime]).Text(h[HeaderRaceNumber]).Text("");
    // A race without a name repeats its type and condition in the name's place, so the items after
    // it do not shift.
    if (!h[HeaderRaceName].empty())
        line.Text(h[HeaderRaceName]).Text(typeAndCondition);
    else
        line.Text(typeAndCondition).Text(typeAndCondition);
    for (std::size_t c = HeaderGrade; c <= HeaderWeatherGoing; ++c) line.Text(h[c]);
    return line.Line();
}

// The age right-aligned in two; a runner without an age (no expanded record: blanks) gets two
// blanks, so its race still reaches the file and the hit check.
std::string AgeText(const std::string& age) {
    const auto v = ToWhole(age);
    return v ? HorseNumberText(*v) : std::string("  ");
}

// r is the predicted rank, written as item 2; h is the horse number and indexes every member list,
// where at() throws if the horse is missing. The line has 13 items, or 17 with results, and its
// order must follow the captions of LineupColumnHeadingLine.
std::string RunnerLine(const RunState& state, int r, int h, bool results) {
    const auto i = static_cast<std::size_t>(h);
    const HorseMembers& m = state.horses;
    const FixedHorseMembers& f = state.fixed;
    ItemLine line;
    line.Text("HS").Text(std::to_string(r)).Text(m.HorseBracket.at(i)).Text(HorseNumberText(h)).Text(f.PredictedRank.at(i));
    // Popularity and finish order go between the predicted rank and the sex, where the heading
    // puts its resultsLead captions.
    if (results) line.Text(f.HorsePopularity.at(i)).Text(f.HorseFinishOrder.at(i));
    line.Text(m.HorseSex.at(i)).Text(AgeText(m.HorseAge.at(i)));
    line.Text(Cp932Left(m.HorseName.at(i), 9))
        .Text(m.HorseWeightCarried.at(i))
        .Text(Cp932Left(m.HorseJockey.at(i), 4))
        .Text(Cp932Left(m.HorseTrainer.at(i), results ? 4 : 3))
        .Text(m.HorseEstimatedTime.at(i));
    // Each actual value follows its estimate, so the actual time comes before the estimated last
    // 3F.
    if (results)
        line.Text(m.HorseActualTime.at(i)).Text(m.HorseEstimatedLast3F.at(i)).Text(m.HorseActualLast3F.at(i));
    else
        line.Text(m.HorseEstimatedLast3F.at(i));
    return line.Line();
}

// One payout line: the tag, the kind, then combination and payout of the first `count` entries.
std::string PayoutLine(std::string_view payout, const char* tag, const char* kind, std::string_view block,
                       std::size_t count, std::string (*format)(std::string_view)) {
    // The first count entries are written even when unused, so a line has 2 + 2 * count items: 2
    // entries give 6 and 5 give 12. These totals must agree with kLineupKK and kLineupKS, and
    // count must not exceed the entries of the block.
    const auto entries = PayoutEntriesOf(payout, block);
    ItemLine line;
    line.Text(tag).Text(kind);
    for (std::size_t e = 0; e < count; ++e) line.Text(format(entries[e].Combination)).Text(FormatPayout(entries[e].Payout));
    return line.Line();
}

}  // namespace

void AddLineupWriters(RaceWriterSet& w) { w.WriteLineupFile = WriteLineupFile; }

std::filesystem::path LineupFilePath(const AppFolder& app, const MeetingId& meeting, bool results) {
    return (app / "TEKICHU") / (meeting.str() + (results ? "lupRCM.txt" : "lup.txt"));
}

std::filesystem::path HitSummaryFilePath(const AppFolder& app, const MeetingId& meeting) {
    return (app / "TEKICHU") / (meeting.str() + "tekichu.txt");
}

std::string DayDateLine(const MeetingId& meeting) {
    return ItemLine().Text("DY").Text("1").Text(std::string(meeting.date())).Line();
}

std::string DayPlaceLine(const MeetingId& meeting, const std::optional<std::string>& venue) {
    ItemLine line;
    // Value() keeps the place of a missing venue, so the line still has the six items of
    // kLineupPL.
    line.Text("PL").Text("1").Text(MeetingNumberOf(meeting)).Value(venue).Text(DayNumberOf(meeting)).Text("11");
    return line.Line();
}

namespace {

// The runner lines in predicted order.
void AppendRunnerLines(const RunState& state, std::string& out) {
    const bool results = state.race.ResultsFinal != 0;
    for (const RankedHorse& runner : RunnersInPredictedOrder(state))
        out += RunnerLine(state, runner.rank, runner.horse, results);
}

}  // namespace

std::string LineupRaceLines(const RunState& state, const RaceInHand& race) {
    // The captions stand over the items of RunnerLine in order: rank, bracket, horse number and
    // predicted rank, then popularity and finish order with results.
    std::string out =
        RaceHeadingLine(race) + LineupColumnHeadingLine(state, race, {"n", "w", "馬", "予"}, {"人", "入"});
    AppendRunnerLines(state, out);
    return out;
}

std::string LineupPayoutLines(std::string_view p) {
    std::string out;
    out += PayoutLine(p, "KK", "1", "WinPayouts", 2, FormatHorseNumber);
    out += PayoutLine(p, "KK", "2", "PlacePayouts", 4, FormatHorseNumber);
    out += PayoutLine(p, "KK", "3", "BracketQuinellaPayouts", 2, FormatBracketCombo);
    out += PayoutLine(p, "KK", "4", "QuinellaPayouts", 2, FormatPairCombo);
    out += PayoutLine(p, "KK", "5", "WidePayouts", 5, FormatPairCombo);
    out += PayoutLine(p, "KS", "1", "ExactaPayouts", 6, FormatExactaCombo);
    out += PayoutLine(p, "KS", "2", "TrioPayouts", 3, FormatTrioCombo);
    // A first combination of "000000" counts as zero, so such a record gives seven payout lines
    // instead of eight.
    if (Val(PayoutEntriesOf(p, "TrifectaPayouts")[0].Combination) != 0.0)
        out += PayoutLine(p, "KS", "3", "TrifectaPayouts", 6, FormatTrifectaCombo);
    return out;
}

// The four rows are built side by side in one loop, so a column holds the same bet type in each. A
// row label and seven kinds make the eight items of kHitSummaryRow.
std::string HitSummaryRows(const RunState& state, const RaceInHand& race) {
    // The header's column order, not the records' order.
    constexpr std::array<HitKind, 7> columns = {HitKind::Quinella, HitKind::Exacta, HitKind::Trio, HitKind::Trifecta,
                                                HitKind::Wide1,    HitKind::Wide2,  HitKind::Wide3};
    const auto& records = state.day.HitRecords;
    // Records are found by the enum's value, so the order of columns can change without touching
    // HitRecords.
    auto record = [&](HitKind k) -> const HitRecord& { return records[static_cast<std::size_t>(k)]; };
    ItemLine hits, combinations, payouts, popularity;
    hits.Text(std::string(race.Key().race()) + "R" + Cp(" 的中"));
    combinations.Text(Cp("    当目"));
    payouts.Text(Cp("    配当"));
    popularity.Text(Cp("    予人"));
    for (HitKind k : columns) {
        hits.Text(record(k).Label);
        combinations.Text(record(k).Combination);
        payouts.Text(record(k).Payout);
        popularity.Value(record(k).Popularity);
    }
    return hits.Line() + combinations.Line() + payouts.Line() + popularity.Line();
}

// Lines go into the buffers as they are made. If a step throws, the DayLineFile destructors still
// hand over what was added before it.
void WriteLineupFile(RunState& state, const RaceInHand& race) {
    const MeetingId meeting = race.Meeting();
    const bool results = state.race.ResultsFinal != 0;

    DayLineFile lineup(state, LineupFilePath(state.Folder, meeting, results));
    std::optional<DayLineFile> summary;
    // Built in place because DayLineFile can be neither copied nor moved. In prediction mode the
    // summary stays empty and its file is not touched.
    if (results) summary.emplace(state, HitSummaryFilePath(state.Folder, meeting));

    if (summary && summary->Started()) {
        summary->Lines() += MeetingDateLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));
        ItemLine header;
        // The caption order must match the columns array in HitSummaryRows; with the race number
        // caption it makes eight items.
        for (const char* t : {"R番号", "馬連", "馬単", "3連複", "3連単", "ワイド1", "ワイド2", "ワイド3"}) header.Text(Cp(t));
        summary->Lines() += header.Line();
    }
    // A reference to the file's own buffer, not a copy, so text added by the writers below is kept
    // when one of them throws.
    std::string& out = lineup.Lines();
    if (lineup.Started())
        out += DayDateLine(meeting) + DayPlaceLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));

    out += LineupRaceLines(state, race);
    // Readers go through the file item by item, so the order of these calls is part of the format:
    // predicted order lines, short ticket lines, then the longer ones.
    WritePredictedOrderLines(state, race, out);
    WriteTaggedTicketLinesShort(state, race, out);
    WriteTaggedTicketLines(state, race, out);
    // Results mode alone is not enough: hits and payouts are written only from a payout record
    // that belongs to this race.
    if (results && race.PayoutIsOwn()) {
        WriteLineupHitLines(state, race.Payout, out);
        out += LineupPayoutLines(race.Payout);
    }
    if (summary) {
        // Comes after the hit check, which resets and fills the records read here.
        summary->Lines() += HitSummaryRows(state, race);
        summary->Close();
    }
    // Close() marks the file closed before writing, so a failed write is not tried again by the
    // destructor. If closing the summary throws, this call is not reached and the destructor hands
    // over the line-up lines.
    lineup.Close();
}

// With four lead and two resultsLead captions the line has 13 items in prediction mode and 17 with
// results, the same as a runner line. Captions are passed unconverted, since Cp() is applied here.
std::string LineupColumnHeadingLine(const RunState& state, const RaceInHand& race,
                                    std::initializer_list<const char*> lead,
                                    std::initializer_list<const char*> resultsLead) {
    const bool results = state.race.ResultsFinal != 0;
    const bool flat = kFlatRaces.HasText(race.RunnerField("TrackCode"));
    ItemLine line;
    line.Text("RR");
    auto texts = [&](std::initializer_list<const char*> items) {
        for (const char* t : items) line.Text(Cp(t));
    };
    texts(lead);
    if (results) texts(resultsLead);
    texts({"性", "齢", "馬名　　　　　　　", "負担", "騎手名　", "調教師名", "推定タイム"});
    if (results) texts({"実タイム"});
    // Only the captions depend on the track: RunnerLine fills these columns from the same last 3F
    // members in both cases, and both branches add the same number of items.
    if (flat) {
        texts({"推定上3F"});
        if (results) texts({"実上3F"});
    } else {
        texts({"推定平1F"});
        if (results) texts({"実平1F"});
    }
    return line.Line();
}

std::string LineupRaceHeadingLine(const RaceInHand& race) { return RaceHeadingLine(race); }

// The mode is read from the state, so the heading line must be made from the same state for the
// columns to agree.
std::string LineupRunnerLines(const RunState& state) {
    std::string out;
    AppendRunnerLines(state, out);
    return out;
}

// Gives other writers the same two-wide age item: "5" becomes " 5", and an age that is no number
// becomes two blanks.
std::string RunnerAgeText(const std::string& age) { return AgeText(age); }

}  // namespace gf
