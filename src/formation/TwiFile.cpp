/*
 * Writes one race to the day's short summary file, using the line-up file's own line builders for
 * the race, runner and payout lines. WriteTwiFile collects the text in the DayLineFile's buffer
 * and closes it at the end. Hit lines come from the ticket matches that WriteTwiHitLines is handed
 * one at a time.
 */
#include "formation/TwiFile.h"

#include "common/Cp932.h"
#include "lineup/DayLineFile.h"
#include "lineup/HitCheck.h"
#include "lineup/LineupFile.h"
#include "lineup/TicketLines.h"

namespace gf {

namespace {

// Item 3 of an AT line: the bet type of the pass.
const std::string& BetName(HitPass pass) {
    static const std::string quinella = Cp("馬連"), wide = Cp("ワイド"), exacta = Cp("馬単"), trio = Cp("3連複"),
                             trifecta = Cp("3連単");
    switch (pass) {
    case HitPass::Quinella: return quinella;
    case HitPass::Wide: return wide;
    // Both exacta passes share one name, so the AT line does not tell the order in which the
    // ticket was matched.
    case HitPass::ExactaForward:
    case HitPass::ExactaReverse: return exacta;
    case HitPass::Trio: return trio;
    case HitPass::Trifecta: break;
    }
    return trifecta;
}

}  // namespace

std::filesystem::path TwiFilePath(const AppFolder& app, const MeetingId& meeting, bool results) {
    return (app / "TEKICHU") / (meeting.str() + (results ? "twiRCM.txt" : "twi.txt"));
}

void WriteTwiHitLines(RunState& state, std::string_view payoutRecord, std::string& out) {
    ResetHitRecords(state.day.HitRecords);
    ForEachTicketMatch(state.tickets, payoutRecord, [&](const TicketMatch& m) {
        // Matches on tickets that were not bought are passed over here.
        if (m.Bought()) out += HitLine(m, BetName(m.pass));
    });
}

void WriteTwiFile(RunState& state, const RaceInHand& race) {
    const MeetingId meeting = race.Meeting();
    const bool results = state.race.ResultsFinal != 0;

    DayLineFile twi(state, TwiFilePath(state.Folder, meeting, results));
    std::string& out = twi.Lines();
    if (twi.Started())
        out += DayDateLine(meeting) + DayPlaceLine(meeting, state.race.CodeTable.VenueName(meeting.venue()));
    out += LineupRaceHeadingLine(race) +
           LineupColumnHeadingLine(state, race, {"連番", "枠番", "馬番", "予順"}, {"人気", "入線"}) +
           LineupRunnerLines(state);
    // Both conditions are needed: a payout record of another race would give false hits and wrong
    // payout lines.
    if (results && race.PayoutIsOwn()) {
        WriteTwiHitLines(state, race.Payout, out);
        out += LineupPayoutLines(race.Payout);
    }
    twi.Close();
}

}  // namespace gf
